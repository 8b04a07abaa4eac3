/*
 * Decides, once, where the game writes, and keeps a second process off the same player data. The
 * TUserFolders constructor either uses the game folder for all four folders or builds four XDG
 * folders from the setup's environment reader, with HOME or the password database as the home.
 * Folder, Path and MakeFolders only read those strings afterwards. TUserDataLock holds an
 * exclusive non-blocking flock through one descriptor it owns, and Release closes that descriptor.
 */
#include "data/UserFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "data/KovStrings.h"

namespace fs = std::filesystem;

namespace {

// The default environment reader. An unset variable gives nullopt, while a set but empty one gives
// an empty string, which the callers treat like unset.
std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// Appends '/' unless one is already there, so an empty folder becomes "/".
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// HOME is used only when it is absolute. Otherwise the password entry of the real user id is
// looked up with the reentrant call into a 16 KiB buffer. An empty answer means neither source
// gave an absolute home.
std::string HomeFolder(const TUserFoldersSetup& setup) {
    auto env = setup.Environment ? setup.Environment : ProcessEnvironment;
    if (auto home = env("HOME"); home && !home->empty() && home->front() == '/') return *home;
    // No usable HOME (a service, a stripped environment): the account's own home.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

// The folder of one XDG variable: $name when it is an absolute path, else home + fallback;
// without a home the game folder stands in.
std::string XdgFolder(const TUserFoldersSetup& setup, const char* name, const std::string& home,
                      const char* fallback, const std::string& appPath) {
    auto env = setup.Environment ? setup.Environment : ProcessEnvironment;
    // For example, XDG_CONFIG_HOME=/x/cfg gives "/x/cfg/zorvan-one/", while a relative value such
    // as "cfg" falls through to the home default.
    if (auto value = env(name); value && !value->empty() && value->front() == '/')
        return WithSlash(*value) + kXdgFolderName + "/";
    // appPath already ends in '/', so without a home every XDG folder becomes the game folder
    // itself.
    if (home.empty()) return appPath;
    // For example, home "/home/p" with fallback ".local/share" gives
    // "/home/p/.local/share/zorvan-one/".
    return WithSlash(home) + fallback + "/" + kXdgFolderName + "/";
}

}  // namespace

bool FolderWritable(const std::string& folder) {
    // The pid in the name keeps two processes probing the same folder from using the same name.
    // O_EXCL makes an existing file of that name count as not writable rather than being opened.
    const std::string probe = WithSlash(folder) + ".zv-write-test-" + std::to_string(::getpid());
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

TUserFolders::TUserFolders(const TUserFoldersSetup& setup) {
    const std::string appPath = WithSlash(setup.AppPath);
    std::error_code ec;
    // ForceXdg is checked first, then the install mark, and only then the write probe, so reason_
    // names the first cause that applies. With an error_code, fs::exists answers false instead of
    // throwing when the mark cannot be checked.
    if (setup.ForceXdg)
        reason_ = "forced";
    else if (fs::exists(appPath + kInstalledMark, ec))
        reason_ = "installed";
    else if (!FolderWritable(appPath))
        reason_ = "the game folder can not be written";
    // Any reason at all means the XDG folders. All four folders start as the game folder, so the
    // game-folder case is finished here.
    inXdg_ = !reason_.empty();
    config_ = data_ = cache_ = state_ = appPath;
    if (!inXdg_) return;
    const std::string home = HomeFolder(setup);
    // The folders still fall back to appPath in XdgFolder, and the reason records that for the
    // log.
    if (home.empty()) reason_ += " (no home folder)";
    config_ = XdgFolder(setup, "XDG_CONFIG_HOME", home, ".config", appPath);
    data_ = XdgFolder(setup, "XDG_DATA_HOME", home, ".local/share", appPath);
    cache_ = XdgFolder(setup, "XDG_CACHE_HOME", home, ".cache", appPath);
    state_ = XdgFolder(setup, "XDG_STATE_HOME", home, ".local/state", appPath);
}

// Maps each kind to one of the four folders. The final return runs only for a value outside the
// enumerators, which then gets the data folder.
const std::string& TUserFolders::Folder(TUserFileKind kind) const {
    switch (kind) {
        case TUserFileKind::Log:
            return state_;
        case TUserFileKind::Options:
        case TUserFileKind::Settings:
            return config_;
        case TUserFileKind::Players:
        case TUserFileKind::HighScores:
        case TUserFileKind::Demo:
            return data_;
        case TUserFileKind::WorkingArchive:
        case TUserFileKind::PictureCache:
            return cache_;
    }
    return data_;
}

std::string TUserFolders::Path(TUserFileKind kind, std::string_view relative) const {
    return GamePath(Folder(kind), relative);
}

bool TUserFolders::MakeFolders(std::string& error) const {
    // In the game-folder case all four strings hold the same path, so the first pass makes it and
    // the others find it already a directory.
    for (const std::string* folder : {&config_, &data_, &cache_, &state_}) {
        std::error_code ec;
        // A folder that already exists is skipped, so it keeps whatever rights it has. Only
        // folders made here in XDG mode are narrowed to the owner.
        if (fs::is_directory(*folder, ec)) continue;
        fs::create_directories(*folder, ec);
        if (ec) {
            error = "The folder " + *folder + " can not be made: " + ec.message();
            return false;
        }
        // The player's own data: no one else reads it.
        if (inXdg_) fs::permissions(*folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    return true;
}

// Any lock held before is released first, so a second Acquire moves the lock. The file is created
// with mode 0600 if it is missing and is never removed, because the flock, not the file's
// presence, is the lock.
TLockResult TUserDataLock::Acquire(const std::string& folder, std::string& message) {
    Release();
    message.clear();
    const std::string fileName = WithSlash(folder) + kLockFileName;
    int fd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        message = "The lock file " + fileName + " can not be made (" + std::strerror(errno) +
                  "); nothing keeps a second copy of the game off the same players.";
        return TLockResult::NotTaken;
    }
    int rc;
    // The call is retried when a signal interrupts it. LOCK_NB makes a lock held by another
    // process fail at once with EWOULDBLOCK instead of waiting for it.
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // errno is saved before close, which may change it.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            message = "Zorvan One is already running with the same players and saved games (" +
                      WithSlash(folder) +
                      "). Close the other copy of the game, then start it again.";
            return TLockResult::Held;
        }
        message = "The lock file " + fileName + " can not be locked (" + std::strerror(error) +
                  "); nothing keeps a second copy of the game off the same players.";
        return TLockResult::NotTaken;
    }
    // The descriptor stays open for as long as the lock is held. On Held and NotTaken it was
    // closed above, so fd_ stays -1 and HeldHere answers false.
    fd_ = fd;
    return TLockResult::Taken;
}

void TUserDataLock::Release() {
    // A second call does nothing, because fd_ is reset to -1 below.
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor releases the flock
    fd_ = -1;
}
