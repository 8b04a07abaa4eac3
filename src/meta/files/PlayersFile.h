#pragma once
// The players file "Players.dat": the named players in the order they were made, which one is
// current, and each one's saved game. It is the game's XML (the tree of data/KovParser)
// enciphered with the data key; a plain file is read as it is, so one written by hand works.
//
//   <PlayersListXML CurrentPlayer="0">
//       <Player Name="Anna">
//           <CurrentState>
//               <CurrentScene>3</CurrentScene>  <CurrentLevel>2</CurrentLevel>
//               <GlobalCurrentLevel>14</GlobalCurrentLevel>  <CurrentScore>5120</CurrentScore>
//               <PrevScore>4800</PrevScore>  <GameMode>2</GameMode>
//           </CurrentState>
//       </Player>
//   </PlayersListXML>
//
// Map of this file:
// - TPlayerProgress: a saved game, every value inside its range.
// - TPlayer, TPlayerRow: an entry of the file; a row of the players grid and the entry it shows.
// - TKovPlayers: the file in memory. Load and Save read and write it whole; the operations of
//   the name and change-player windows change only the memory, and the caller saves after each
//   one that reports a change.
//
// What is never lost: the file is replaced only through the crash-safe writer (the old or the new
// file survives a crash). A file that cannot be used is set aside as "Players.dat.bad-STAMP" and
// the game goes on as without one; one that is damaged but readable in part (cut short) is set
// aside the same way and what could be read is written back. Values out of range are read as
// their defaults and names are cleaned, each with a line in the log.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A saved game, the file's "CurrentState", with the names of the game record it mirrors.
struct TPlayerProgress {
    int32_t Scene = 1;              // "CurrentScene": 1 .. 12
    int32_t LevelIndex = 0;         // "CurrentLevel": the level within the scene, from 0
    int32_t LevelsDone = 0;         // "GlobalCurrentLevel": levels completed in this game
    int32_t Score = 0;              // "CurrentScore"
    int32_t ScoreAtLevelStart = 0;  // "PrevScore": the score when the current level began
    int32_t Mode = 2;               // "GameMode": 2 Normal, 1 NoLose

    // A game under way: past the first level of the first scene (the change-player window then
    // shows the game's mode).
    bool InProgress() const { return Scene > 1 || LevelIndex != 0; }
    friend bool operator==(const TPlayerProgress&, const TPlayerProgress&) = default;
};

inline constexpr int32_t kSceneCount = 12;

// The progress with every value brought inside its range: the scene 1 .. 12 (else 1), the level
// index, levels done and scores at least 0 (else 0), the mode 1 or 2 (else 2). The level index is
// brought inside the scene's list when the scene is loaded. Each value changed is described in
// faults (when given), "CurrentScene 17" and so on, joined by ", ".
TPlayerProgress CheckedProgress(const TPlayerProgress& progress, std::string* faults = nullptr);

struct TPlayer {
    // Cleaned (meta/files/PlayerName.h). Empty for an entry the file holds without a usable
    // name: it is kept in the file but shown in no row and never made current.
    std::string Name;
    std::optional<TPlayerProgress> State;  // none until the player's first save
    friend bool operator==(const TPlayer&, const TPlayer&) = default;
};

// A row of the players grid: the name shown and the entry of Players() it stands for. Rows skip
// entries without a name, so a row's number and its player's index may differ.
struct TPlayerRow {
    std::string Name;
    int32_t Player = -1;
};

enum class TPlayersFileState {
    Missing,   // no file: no players (the game asks for a name)
    Read,      // read; values and names it had to fix are in the log
    Salvaged,  // damaged (cut short): set aside, what could be read is kept and written back
    SetAside,  // could not be used: set aside, the game goes on without players
    Kept,      // could not be used nor moved: left as it is, and Save never replaces it
};

struct TPlayersLoadResult {
    TPlayersFileState State = TPlayersFileState::Missing;
    std::string ReadFrom;  // the file read: the players file, or the legacy "players.dat"
    std::string Aside;     // where it went (Salvaged, SetAside)
    std::string Fault;     // why it could not be used as it was
    // The player is to be told that the file could not be used as it was.
    bool TellPlayer() const {
        return State == TPlayersFileState::Salvaged || State == TPlayersFileState::SetAside ||
               State == TPlayersFileState::Kept;
    }
};

// What a name operation did.
enum class TNameResult {
    Done,      // added, renamed or selected as asked
    Exists,    // another player already has the name: nothing changed (Enter: selected instead)
    Empty,     // nothing was left of the name after cleaning: nothing changed
    NoPlayer,  // there is no current player (Rename): nothing changed
};

class TKovPlayers {
  public:
    static constexpr const char* kFileName = "Players.dat";

    // fileName: the players file, normally the user-data folder's "Players.dat".
    explicit TKovPlayers(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    // ---- The file ----
    // Replaces the players in memory by the file's (none when it is missing or unusable). When
    // the file is missing but a legacy lower-case "players.dat" lies beside it, that one is read
    // (and the next Save writes the file under its own name).
    TPlayersLoadResult Load();
    // Writes the players through the crash-safe writer. False, with a line in the log, when it
    // cannot be written or when an unusable file stands there that could not be set aside.
    bool Save();

    // Reads the players from the bytes of a file (enciphered, plain with CR LF, or plain with LF
    // only). Answers Read, Salvaged (readable in part, cut short) or SetAside (nothing usable);
    // fault says why it was not read whole. Nothing is written or moved.
    TPlayersFileState ReadBytes(std::string_view bytes, std::string& fault);
    // The plain XML text of the players, and the bytes of the file (that text enciphered).
    std::string XmlText() const;
    std::string FileBytes() const;

    // ---- The players ----
    const std::vector<TPlayer>& Players() const { return players_; }
    // The current player's index in Players(), -1 when there is none.
    int32_t CurrentIndex() const { return current_; }
    bool HasCurrent() const { return current_ >= 0; }
    // Empty when there is no current player.
    std::string CurrentName() const;
    // The current player's saved game, or a new game (scene 1, level 0, score 0, nothing done,
    // Normal mode) when it has none or there is no current player. A player without a saved game
    // never keeps the levels done or the mode of the one before.
    TPlayerProgress CurrentProgress() const;
    // The index of the first player with exactly this name (case counts), -1 when none.
    int32_t Find(std::string_view name) const;

    // The players grid: one row per player with a name, in file order, and the current one's
    // row (-1 when there is none).
    std::vector<TPlayerRow> Rows() const;
    int32_t CurrentRow() const;

    // ---- Operations of the windows (each cleans the name first) ----
    // The name typed in the your-name window: a new player appended and made current (Done), or
    // the player of that name made current when it exists (Exists). The others stay.
    TNameResult Enter(std::string_view name);
    // The new-player window: appends a player; the current player stays.
    TNameResult Add(std::string_view name);
    // Makes the first player with this name current; false when there is none.
    bool Select(std::string_view name);
    // Makes the player of a grid row current; false for a row that does not exist.
    bool SelectRow(int32_t row);
    // Renames the current player. Renaming it to its own name changes nothing and is Done.
    TNameResult Rename(std::string_view newName);
    // Removes the first player with this name. The first remaining player with a name becomes
    // current, none when no one is left; the caller then takes CurrentProgress() anew, so that
    // the removed player's game never goes on under the next one. False when there is none.
    bool Delete(std::string_view name);
    // Stores a saved game (checked, see CheckedProgress) under the player of that name: the
    // current one when it has the name, else the first one with it; when no player has it, one
    // is appended and made current, with a line in the log. False (logged) when nothing is left
    // of the name after cleaning.
    bool StoreProgress(std::string_view name, const TPlayerProgress& progress);

  private:
    bool NameTaken(const std::string& name, int32_t except = -1) const;
    // The first player with a name, -1 when none has one.
    int32_t FirstNamed() const;

    std::string fileName_;
    std::vector<TPlayer> players_;
    int32_t current_ = -1;
    // An unusable file stands at fileName_ that could not be moved: it is never replaced.
    bool blocked_ = false;
};
