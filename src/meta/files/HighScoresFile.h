#pragma once
// The high-score file "HighScores.dat" and the table shown in the high-score window.
//
// The file holds one entry a line, each line ended by CR LF and passed through the character
// scramble of the data cipher (data/KovCrypt.h); unscrambled a line reads
//   <High name="Anna" score="5120" />
// At most kMaxHighScores entries are read and written. The table keeps the best score first; an
// equal score goes after the ones that have it already.
//
// The window's table also shows the running scores of the games in progress (AddRunningScores).
// Those entries are marked and never saved, and a finished game's score goes into a table read
// afresh from the file (EnterFinalScore), so a view never ends up in the file.
//
// A file that cannot be used at all is set aside as "HighScores.dat.bad-STAMP"; one with some
// lines that cannot be read is copied there before it is written again without them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TKovPlayers;

inline constexpr int32_t kMaxHighScores = 21;

struct THighScore {
    std::string Name;
    int32_t Score = 0;
    bool Running = false;  // a game in progress shown in the view: never saved
    friend bool operator==(const THighScore&, const THighScore&) = default;
};

enum class THighScoresFileState {
    Missing,   // no file: an empty table
    Read,      // read whole
    Repaired,  // lines that could not be read were skipped: the file was copied aside and
               // written again with the entries read
    SetAside,  // nothing usable: set aside, an empty table
    Kept,      // could not be used nor set aside: left as it is, and never replaced
};

struct THighScoresLoadResult {
    THighScoresFileState State = THighScoresFileState::Missing;
    int32_t BadLines = 0;  // lines skipped as unreadable
    std::string Aside;     // the copy or the moved file (Repaired, SetAside)
};

class TKovHighScores {
  public:
    // Replaces the table by the file's entries (none when it is missing or unusable).
    THighScoresLoadResult Load(const std::string& fileName);
    // Writes the entries that are not running, at most kMaxHighScores of them, through the
    // crash-safe writer. False, with a line in the log, when it cannot be written or when the
    // file was found unusable and could not be set aside.
    bool Save(const std::string& fileName) const;
    // Deletes the file (clearing the table in the window). False when it is there and stays.
    static bool DeleteFile(const std::string& fileName);

    // Replaces the table by the entries of a file's bytes: the first kMaxHighScores lines that
    // hold a name and a score from 0 to 2^31-1; the lines before them that do not are skipped
    // and counted in the answer. Names are cleaned (meta/files/PlayerName.h).
    int32_t ReadBytes(std::string_view bytes);
    // The bytes the file gets (see Save).
    std::string FileBytes() const;

    const std::vector<THighScore>& Entries() const { return entries_; }
    // Puts an entry (its name cleaned) before the first one with a lower score and answers its
    // index: an equal score goes after those that have it.
    int32_t Add(std::string_view name, int32_t score, bool running = false);
    // The running scores of the players' games in progress (a saved score other than 0), marked
    // as running: the high-score window's view.
    void AddRunningScores(const TKovPlayers& players);
    void Clear() { entries_.clear(); }

    // The window's rows: the place (from 1), the name and the score, as text.
    std::vector<std::vector<std::string>> Rows() const;

  private:
    std::vector<THighScore> entries_;
    // The file that was found unusable and could not be set aside: never replaced.
    std::string blocked_;
};

// A finished game's score: added to the table as the file holds it now and saved at once.
// Answers the entry's place in that table (from 0; from kMaxHighScores on it is not kept), or -1
// when the file could not be written.
int32_t EnterFinalScore(const std::string& fileName, std::string_view name, int32_t score);
