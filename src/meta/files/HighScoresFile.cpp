/*
 * Reads, keeps and writes the high-score table. Load gets the file's bytes through ReadUserFile,
 * ReadBytes turns each unscrambled line into an entry, Add keeps entries_ best first, and Save
 * writes FileBytes through WriteFileSafely. Load decides what a damaged file becomes; when it can
 * neither copy nor move the file aside it records the name in blocked_, and Save then refuses that
 * file until a later Load of it. EnterFinalScore loads a table of its own, adds one score and
 * saves, so running entries from a window's view never reach the file.
 */
#include "meta/files/HighScoresFile.h"

#include <filesystem>

#include "data/KovCrypt.h"
#include "data/KovStrings.h"
#include "data/SafeFile.h"
#include "meta/files/PlayerName.h"
#include "meta/files/PlayersFile.h"
#include "meta/files/UserFile.h"

namespace {

// The value of name="value" in a line: the text after the first name=" up to the next double
// quote; found tells whether both were there, end where the value ended (past its quote).
std::string_view AttributeValue(std::string_view line, std::string_view name, bool& found,
                                size_t& end) {
    found = false;
    // Example: for the line <High name="Ann" score="7" /> and the name "name", start lands on A,
    // close on the quote after Ann, the value is Ann and end points just past that quote.
    const std::string key = std::string(name) + "=\"";
    size_t start = line.find(key);
    if (start == std::string_view::npos) return {};
    start += key.size();
    size_t close = line.find('"', start);
    if (close == std::string_view::npos) return {};
    found = true;
    end = close + 1;
    return line.substr(start, close - start);
}

// One unscrambled line as an entry. The score is looked for after the name's value, so a name
// that holds score="..." (written by an older game) cannot set the score.
bool ReadLine(std::string_view line, THighScore& entry) {
    bool found = false;
    size_t end = 0;
    std::string_view name = AttributeValue(line, "name", found, end);
    if (!found) return false;
    std::string_view rest = line.substr(end);
    std::string_view score = AttributeValue(rest, "score", found, end);
    int32_t value = 0;
    // A missing score, text that ParseInteger rejects or a negative value makes the whole line
    // bad; no entry is kept from it.
    if (!found || !ParseInteger(score, value) || value < 0) return false;
    entry.Name = CleanPlayerName(name);
    entry.Score = value;
    entry.Running = false;
    return true;
}

}  // namespace

THighScoresLoadResult TKovHighScores::Load(const std::string& fileName) {
    entries_.clear();
    // Loading the blocked file again lifts the block, so a later Save may write over it.
    if (blocked_ == fileName) blocked_.clear();
    THighScoresLoadResult result;
    std::string bytes;
    const TUserFileRead read = ReadUserFile(fileName, kMaxUserFileSize, bytes);
    // A missing file is no fault: the result stays Missing with an empty table.
    if (read == TUserFileRead::Missing) return result;
    std::string fault;
    if (read == TUserFileRead::TooLarge) {
        fault = "it is larger than any high-score file";
    } else if (read == TUserFileRead::Unreadable) {
        fault = "it can not be read";
    } else {
        result.BadLines = ReadBytes(bytes);
        if (result.BadLines == 0) {
            result.State = THighScoresFileState::Read;
            return result;
        }
        // With no entry read, the file falls through and is set aside whole, like an unreadable
        // one.
        if (!entries_.empty()) {
            // Written again without the bad lines, but only once they are kept elsewhere.
            result.Aside = KeepBadCopy(fileName, bytes);
            if (result.Aside.empty()) {
                blocked_ = fileName;
                result.State = THighScoresFileState::Kept;
                UserFileLog("The high-score file " + fileName + " has " +
                            std::to_string(result.BadLines) +
                            " lines that can not be read and can not be copied aside; it is "
                            "left as it is.");
                return result;
            }
            result.State = THighScoresFileState::Repaired;
            UserFileLog("The high-score file " + fileName + " has " +
                        std::to_string(result.BadLines) +
                        " lines that can not be read; it is kept as " + result.Aside +
                        " and written again without them.");
            // Save's answer is not checked here; a failure shows only in its log line.
            Save(fileName);
            return result;
        }
        fault = "no line of it can be read";
    }
    result.Aside = SetBadFileAside(fileName);
    if (result.Aside.empty()) {
        blocked_ = fileName;
        result.State = THighScoresFileState::Kept;
        UserFileLog("The high-score file " + fileName + " can not be used (" + fault +
                    ") nor moved aside; it is left as it is.");
        return result;
    }
    result.State = THighScoresFileState::SetAside;
    UserFileLog("The high-score file " + fileName + " can not be used (" + fault +
                "); it is kept as " + result.Aside + " and the table starts empty.");
    return result;
}

bool TKovHighScores::Save(const std::string& fileName) const {
    // An empty blocked_ never matches, so only the one file found unusable is refused.
    if (!blocked_.empty() && blocked_ == fileName) {
        UserFileLog("The high-score file " + fileName +
                    " could not be read and is left as it is; the high scores are not saved.");
        return false;
    }
    // An exception from the write becomes false, with its message in the log.
    try {
        WriteFileSafely(fileName, FileBytes());
        return true;
    } catch (const std::exception& e) {
        UserFileLog(std::string("The high scores are not saved: ") + e.what());
        return false;
    }
}

bool TKovHighScores::DeleteFile(const std::string& fileName) {
    std::error_code ec;
    std::filesystem::remove(fileName, ec);
    if (!ec) return true;
    UserFileLog("The high-score file " + fileName + " can not be deleted: " + ec.message());
    return false;
}

int32_t TKovHighScores::ReadBytes(std::string_view bytes) {
    entries_.clear();
    int32_t bad = 0;
    size_t start = 0;
    // Reading stops once kMaxHighScores entries are kept, so lines after them are neither read nor
    // counted bad.
    while (start < bytes.size() && static_cast<int32_t>(entries_.size()) < kMaxHighScores) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        // A last line without a newline is still read: end becomes the size, and start passes it,
        // which ends the loop.
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Blank lines, their CR already cut off, are skipped without counting as bad.
        if (TrimView(line).empty()) continue;
        THighScore entry;
        if (ReadLine(UnscrambleString(line), entry))
            entries_.push_back(std::move(entry));
        else
            ++bad;
    }
    return bad;
}

std::string TKovHighScores::FileBytes() const {
    std::string bytes;
    int32_t written = 0;
    for (const THighScore& entry : entries_) {
        if (entry.Running) continue;
        // written counts before it is compared, so 21 entries go out and the 22nd ends the loop;
        // running entries are not counted.
        if (written++ == kMaxHighScores) break;
        const std::string line = "<High name=\"" + CleanPlayerName(entry.Name) + "\" score=\"" +
                                 std::to_string(entry.Score) + "\" />";
        bytes += ScrambleString(line);
        bytes += "\r\n";
    }
    return bytes;
}

int32_t TKovHighScores::Add(std::string_view name, int32_t score, bool running) {
    THighScore entry{CleanPlayerName(name), score < 0 ? 0 : score, running};
    size_t at = 0;
    while (at < entries_.size() && entries_[at].Score >= entry.Score) ++at;
    entries_.insert(entries_.begin() + static_cast<ptrdiff_t>(at), std::move(entry));
    return static_cast<int32_t>(at);
}

void TKovHighScores::AddRunningScores(const TKovPlayers& players) {
    // A player without a name, without a saved game or with a score of 0 adds nothing.
    for (const TPlayer& player : players.Players())
        if (!player.Name.empty() && player.State && player.State->Score != 0)
            Add(player.Name, player.State->Score, true);
}

std::vector<std::vector<std::string>> TKovHighScores::Rows() const {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(entries_.size());
    // Places are the index plus 1 and count running entries like saved ones.
    for (size_t i = 0; i < entries_.size(); ++i)
        rows.push_back(
            {std::to_string(i + 1), entries_[i].Name, std::to_string(entries_[i].Score)});
    return rows;
}

int32_t EnterFinalScore(const std::string& fileName, std::string_view name, int32_t score) {
    TKovHighScores table;
    table.Load(fileName);
    const int32_t place = table.Add(name, score);
    // Load's outcome is not checked: a blocked file makes Save fail and the answer -1, and any
    // other failed load leaves an empty table that takes the score.
    return table.Save(fileName) ? place : -1;
}
