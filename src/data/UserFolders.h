#pragma once
// Where the game writes. One helper decides the path of every file the game writes: the log,
// the options, the settings, the players and high-score files, recorded demos, the working archive
// with its stamp and the picture caches.
//
// - The game folder, when it can be written (a copy unpacked anywhere, the build's game folder,
//   the tests): everything stays beside the executable, as it always has.
// - The XDG folders, when the game is installed (the install leaves kInstalledMark in the game
//   folder), when the game folder cannot be written, or when asked (ForceXdg: the tests reach
//   this case through it, never through file rights, which do not bind root):
//     $XDG_CONFIG_HOME/zorvan-one/  options and settings
//     $XDG_DATA_HOME/zorvan-one/    players, high scores, recorded demos
//     $XDG_CACHE_HOME/zorvan-one/   the working archive, its stamp and the picture caches
//     $XDG_STATE_HOME/zorvan-one/   the log
//   An unset, empty or relative variable counts as unset and gives the default under $HOME
//   (~/.config, ~/.local/share, ~/.cache, ~/.local/state).
//
// TUserDataLock keeps a second copy of the game off the same player data: it holds a flock on a
// file in the data folder, which the kernel releases when the process ends, however it ends.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

enum class TUserFileKind {
    Log,             // ZorvanOne.log and the other logs
    Options,         // options.cfg
    Settings,        // the settings file (language, ...)
    Players,         // Players.dat
    HighScores,      // HighScores.dat
    Demo,            // recorded demos
    WorkingArchive,  // temp/game.zxc and its stamp
    PictureCache,    // the picture caches
};

// The file whose presence in the game folder marks an installed game.
inline constexpr const char* kInstalledMark = "ZorvanOne.installed";
// The name of the XDG folders' subfolder.
inline constexpr const char* kXdgFolderName = "zorvan-one";

struct TUserFoldersSetup {
    std::string AppPath;    // the game folder, with trailing '/'
    bool ForceXdg = false;  // the XDG folders whatever the game folder allows
    // Reads an environment variable; none: the process's own environment.
    std::function<std::optional<std::string>(const char*)> Environment;
};

class TUserFolders {
  public:
    // Decides once, at construction, between the game folder and the XDG folders.
    explicit TUserFolders(const TUserFoldersSetup& setup);

    bool InXdg() const { return inXdg_; }
    // Why the XDG folders are used ("forced", "installed", "the game folder can not be written"),
    // empty when they are not; for the log.
    const std::string& Reason() const { return reason_; }

    // The folder of a kind of file, with trailing '/'.
    const std::string& Folder(TUserFileKind kind) const;
    // A file of that kind: the game's way of writing a path ("temp\game.zxc") turned into one
    // under the kind's folder ("…/temp/game.zxc").
    std::string Path(TUserFileKind kind, std::string_view relative) const;

    // Makes the folders that are missing (the XDG ones readable by the user alone). False, with
    // the reason in error, when one cannot be made.
    bool MakeFolders(std::string& error) const;

  private:
    bool inXdg_ = false;
    std::string reason_;
    std::string config_, data_, cache_, state_;
};

// Whether a file can be made in the folder: the test is to make one, which holds for root and
// on a read-only mount alike.
bool FolderWritable(const std::string& folder);

enum class TLockResult {
    Taken,     // this process holds the lock
    Held,      // another process holds it: the game must not start
    NotTaken,  // it could not be taken for another reason (no lock file, no locks on this file
               // system): the game may start, the message says why
};

class TUserDataLock {
  public:
    static constexpr const char* kLockFileName = "ZorvanOne.lock";

    TUserDataLock() = default;
    ~TUserDataLock() { Release(); }
    TUserDataLock(const TUserDataLock&) = delete;
    TUserDataLock& operator=(const TUserDataLock&) = delete;

    // Takes the lock of the player data in folder (with trailing '/'). message gets the text for
    // the player (Held) or for the log (NotTaken).
    TLockResult Acquire(const std::string& folder, std::string& message);
    void Release();
    bool HeldHere() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};
