/*
 * Keeps the players, with the index of the current one, and their file: an XML document under the
 * PlayersListXML root, ciphered with DataKey when written. Load reads the file, or the lower-case
 * name when only that exists, and ReadBytes tries in turn the bytes as plain text, the deciphered
 * text, that text cut to whole 8-byte blocks, and bytes that merely start with a tag. A file read
 * only in part is set aside and written anew from the players read; one that can be neither read
 * nor set aside sets blocked_, which stops Save. The window operations change players_ and
 * current_, which is -1 for no player.
 */
#include "meta/files/PlayersFile.h"

#include <filesystem>
#include <utility>

#include "data/KovCrypt.h"
#include "data/KovParser.h"
#include "data/KovStrings.h"
#include "data/MemoryStream.h"
#include "data/SafeFile.h"
#include "meta/files/PlayerName.h"
#include "meta/files/UserFile.h"

namespace {

constexpr const char* kRootTag = "PlayersListXML";

// A value from a file as the log shows it: short, without control characters.
std::string Shown(std::string_view value) {
    // Example: a 50-byte value holding a tab shows as its first 40 bytes, with the tab as '?' and
    // "..." after them.
    std::string text;
    for (char c : value.substr(0, 40)) text += static_cast<unsigned char>(c) < 32 ? '?' : c;
    if (value.size() > 40) text += "...";
    return text;
}

void AddFault(std::string* faults, const std::string& fault) {
    // A null list drops the fault; CheckedProgress still corrects the value.
    if (!faults) return;
    if (!faults->empty()) *faults += ", ";
    *faults += fault;
}

// The value of the child tag, when it is there and a number; otherwise value stays and a fault
// names the tag and what it held.
void ReadNumber(const TKovXMLTag& state, const char* tagName, int32_t& value, std::string& faults) {
    const TKovXMLTag* tag = state.FindTag(tagName);
    // A missing tag is no fault: the value keeps what the caller put there.
    if (!tag) return;
    if (!ParseTrimmedInteger(tag->Value, value))
        AddFault(&faults, std::string(tagName) + " \"" + Shown(tag->Value) + "\"");
}

// The name of the element a typified start or empty-element line opens.
std::string_view TypifiedName(std::string_view line) {
    // The first character is the line's type, on which PlayersListClosed switches; the name runs
    // to the first blank or to the line's end.
    std::string_view inside = line.substr(1);
    return inside.substr(0, inside.find(' '));
}

// Whether the first top-level players list of the typified lines is closed: a file cut short
// loses the end tags, which the reader does not miss.
bool PlayersListClosed(const std::vector<std::string>& lines) {
    // Only the first root at depth 0 counts. A '2' line for it answers whole at once; a '3' line
    // for it opens it, every '3' raises the depth, every '1' lowers it, and coming back to 0 with
    // the root open answers whole. Example: 3 root, 3 Player, 1, 1 goes 1, 2, 1, 0 and is closed;
    // cut before the last '1' it ends at depth 1 and is not.
    int depth = 0;
    bool open = false;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        switch (line[0]) {
            case '2':
                if (depth == 0 && !open && TypifiedName(line) == kRootTag) return true;
                break;
            case '3':
                if (depth == 0 && !open && TypifiedName(line) == kRootTag) open = true;
                ++depth;
                break;
            case '1':
                // A '1' at depth 0 is ignored, so the depth never goes below 0.
                if (depth > 0 && --depth == 0 && open) return true;
                break;
            default:
                break;
        }
    }
    return false;
}

// Parses text into doc; answers the players list, or none. closed tells whether it was whole.
TKovXMLTag* ParsePlayersList(std::string_view text, TKovParser& doc, bool& closed) {
    doc.SetText(text);
    doc.MakeTypifiedLines();
    closed = PlayersListClosed(doc.Lines);
    doc.BuildTree();
    return doc.FindTag(kRootTag);
}

// A plain file whose line ends an editor turned into LF alone fails the plain-text test; its
// text still begins with a tag (after blanks or a byte-order mark).
bool StartsWithTag(std::string_view bytes) {
    // Example: a byte-order mark, two blanks and then '<' pass; an empty or all-blank text fails.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] == '<';
}

}  // namespace

TPlayerProgress CheckedProgress(const TPlayerProgress& progress, std::string* faults) {
    // Works on a copy. Each field out of range is set to its default and named in faults with the
    // value it held: Scene must lie from 1 to kSceneCount, so 0 becomes 1 and adds "CurrentScene
    // 0", and Mode accepts only 1 and 2, falling back to 2.
    TPlayerProgress p = progress;
    auto atLeastZero = [&](int32_t& value, const char* tagName) {
        if (value >= 0) return;
        AddFault(faults, std::string(tagName) + " " + std::to_string(value));
        value = 0;
    };
    if (p.Scene < 1 || p.Scene > kSceneCount) {
        AddFault(faults, "CurrentScene " + std::to_string(p.Scene));
        p.Scene = 1;
    }
    atLeastZero(p.LevelIndex, "CurrentLevel");
    atLeastZero(p.LevelsDone, "GlobalCurrentLevel");
    atLeastZero(p.Score, "CurrentScore");
    atLeastZero(p.ScoreAtLevelStart, "PrevScore");
    if (p.Mode != 1 && p.Mode != 2) {
        AddFault(faults, "GameMode " + std::to_string(p.Mode));
        p.Mode = 2;
    }
    return p;
}

TKovPlayers::TKovPlayers(std::string fileName) : fileName_(std::move(fileName)) {}

// ---- The file ----

TPlayersLoadResult TKovPlayers::Load() {
    // Cleared first, so every way out of Load starts from no players, no current one and no block.
    players_.clear();
    current_ = -1;
    blocked_ = false;
    TPlayersLoadResult result;
    result.ReadFrom = fileName_;
    std::string bytes;
    TUserFileRead read = ReadUserFile(fileName_, kMaxUserFileSize, bytes);
    if (read == TUserFileRead::Missing) {
        // Older copies of the game wrote the name in lower case; the file is read under that
        // name only while it is the only one, and saved under the right name from then on.
        namespace fs = std::filesystem;
        const fs::path path(fileName_);
        const std::string legacy =
            (path.parent_path() / LowerCase(path.filename().string())).string();
        // A name already in lower case has no other file to try.
        if (legacy == fileName_) return result;
        read = ReadUserFile(legacy, kMaxUserFileSize, bytes);
        if (read == TUserFileRead::Missing) return result;
        result.ReadFrom = legacy;
        UserFileLog("The players file is read from " + legacy + "; it is saved as " + fileName_ +
                    " from now on.");
    }

    // TooLarge and Unreadable files keep SetAside with an empty list; only ReadBytes can answer
    // Read or Salvaged.
    TPlayersFileState state = TPlayersFileState::SetAside;
    if (read == TUserFileRead::TooLarge)
        result.Fault = "it is larger than any players file";
    else if (read == TUserFileRead::Unreadable)
        result.Fault = "it can not be read";
    else
        state = ReadBytes(bytes, result.Fault);
    if (state == TPlayersFileState::Read) {
        result.State = state;
        return result;
    }

    result.Aside = SetBadFileAside(result.ReadFrom);
    if (result.Aside.empty()) {
        // Never written over: the player may still want it back.
        blocked_ = result.ReadFrom == fileName_;
        result.State = TPlayersFileState::Kept;
        UserFileLog("The players file " + result.ReadFrom + " can not be used (" + result.Fault +
                    ") nor moved aside; it is left as it is and the players are not saved.");
        return result;
    }
    result.State = state;
    if (state == TPlayersFileState::Salvaged) {
        UserFileLog("The players file " + result.ReadFrom + " is damaged (" + result.Fault +
                    "); it is kept as " + result.Aside + " and the " +
                    std::to_string(players_.size()) + " players read from it are saved anew.");
        // The players read go to fileName_, so a salvaged legacy file is saved under the right
        // name; Save's answer is not checked.
        Save();
    } else {
        UserFileLog("The players file " + result.ReadFrom + " can not be used (" + result.Fault +
                    "); it is kept as " + result.Aside + " and the game goes on without it.");
    }
    return result;
}

bool TKovPlayers::Save() {
    if (blocked_) {
        UserFileLog("The players file " + fileName_ +
                    " could not be read and is left as it is; the players are not saved.");
        return false;
    }
    try {
        std::error_code ec;
        // Checked before the write so the log tells when the file is first made; an error from
        // exists counts as not existing.
        const bool made = !std::filesystem::exists(fileName_, ec);
        WriteFileSafely(fileName_, FileBytes());
        if (made) UserFileLog("The players file " + fileName_ + " is made.");
        return true;
    } catch (const std::exception& e) {
        UserFileLog(std::string("The players are not saved: ") + e.what());
        return false;
    }
}

TPlayersFileState TKovPlayers::ReadBytes(std::string_view bytes, std::string& fault) {
    players_.clear();
    current_ = -1;
    fault.clear();

    TKovParser doc;
    TKovXMLTag* list = nullptr;
    bool closed = false, cut = false;
    // Plain text is tried first; only when no list is found there are the bytes deciphered.
    if (IsPlainText(bytes)) list = ParsePlayersList(bytes, doc, closed);
    if (!list) {
        TMemoryStream source(bytes), plain;
        CryptStream(source, plain, DataKey());
        std::string_view text = plain.View();
        if (IsPlainText(text)) {
            list = ParsePlayersList(text, doc, closed);
        } else {
            // A file cut short inside a block: that block deciphers to noise, the ones before
            // it to their text.
            std::string_view whole = text.substr(0, text.size() - text.size() % 8);
            if (whole.size() != text.size() && IsPlainText(whole)) {
                list = ParsePlayersList(whole, doc, closed);
                // cut is set only when the shortened text gave a list.
                cut = list != nullptr;
            }
        }
    }
    // Last, bytes that fail the plain-text test yet start with a tag are parsed as they are.
    if (!list && !IsPlainText(bytes) && StartsWithTag(bytes))
        list = ParsePlayersList(bytes, doc, closed);
    if (!list) {
        fault = "no list of players can be read from it";
        return TPlayersFileState::SetAside;
    }

    const std::string source = "The players file " + fileName_;
    int32_t nameless = 0;
    // Every child of the list becomes a player, whatever its tag name, and keeps its place, so
    // CurrentPlayer counts nameless players too.
    for (const auto& child : list->Tags) {
        TPlayer player;
        if (const TKovParserAttribute* name = child->FindAttribute("Name")) {
            player.Name = CleanPlayerName(name->Value);
            // A name changed by cleaning is logged; one cleaned to nothing is counted as nameless
            // below instead.
            if (player.Name != name->Value && !player.Name.empty())
                UserFileLog(source + ": the name \"" + Shown(name->Value) + "\" is read as \"" +
                            player.Name + "\".");
        }
        if (player.Name.empty()) ++nameless;
        if (const TKovXMLTag* state = child->FindTag("CurrentState")) {
            TPlayerProgress progress;
            std::string faults;
            ReadNumber(*state, "CurrentScene", progress.Scene, faults);
            ReadNumber(*state, "CurrentLevel", progress.LevelIndex, faults);
            ReadNumber(*state, "GlobalCurrentLevel", progress.LevelsDone, faults);
            ReadNumber(*state, "CurrentScore", progress.Score, faults);
            ReadNumber(*state, "PrevScore", progress.ScoreAtLevelStart, faults);
            ReadNumber(*state, "GameMode", progress.Mode, faults);
            player.State = CheckedProgress(progress, &faults);
            if (!faults.empty())
                UserFileLog(source + ": the saved game of \"" + player.Name +
                            "\" holds values out of range, read as their defaults: " + faults +
                            ".");
        }
        players_.push_back(std::move(player));
    }
    if (nameless > 0)
        UserFileLog(source + " holds " + std::to_string(nameless) +
                    " players without a name; they are kept but not shown.");

    // The current player: -1 none, a missing attribute counts as 0, anything else that is not
    // one of the players as the first one.
    int32_t index = 0;
    const TKovParserAttribute* currentAttr = list->FindAttribute("CurrentPlayer");
    if (currentAttr && !ParseTrimmedInteger(currentAttr->Value, index)) {
        UserFileLog(source + ": the current player \"" + Shown(currentAttr->Value) +
                    "\" is no number; the first player is current.");
        index = 0;
    }
    // With no players current_ stays -1, whatever the attribute says.
    if (index != -1 && !players_.empty()) {
        if (index < 0 || index >= static_cast<int32_t>(players_.size())) {
            UserFileLog(source + ": the current player " + std::to_string(index) +
                        " is not one of its " + std::to_string(players_.size()) +
                        " players; the first player is current.");
            index = 0;
        }
        // A current player without a name is replaced by the first named one, or by -1 when none
        // has a name.
        current_ = players_[static_cast<size_t>(index)].Name.empty() ? FirstNamed() : index;
    }

    // A cut file is reported before an unclosed one, since cutting also loses the end tags.
    if (cut) {
        fault = "it is cut short";
        return TPlayersFileState::Salvaged;
    }
    if (!closed) {
        fault = "its list of players is not closed, it may be cut short";
        return TPlayersFileState::Salvaged;
    }
    return TPlayersFileState::Read;
}

std::string TKovPlayers::XmlText() const {
    TKovParser doc;
    TKovXMLTag* list = doc.AddTag(kRootTag);
    // CurrentPlayer is written even when it is -1, which ReadBytes reads back as no current
    // player.
    list->AddAttribute("CurrentPlayer", std::to_string(current_));
    for (const TPlayer& player : players_) {
        TKovXMLTag* tag = list->AddTag("Player");
        // A nameless player is still written, without a Name, so the indexes after it keep their
        // meaning.
        if (!player.Name.empty()) {
            // Attribute values are written and read raw: a character that would end or break
            // the value must never get there.
            std::string name = CleanPlayerName(player.Name);
            if (name != player.Name)
                UserFileLog("The name \"" + Shown(player.Name) + "\" is written as \"" + name +
                            "\".");
            tag->AddAttribute("Name", name);
        }
        // A player with no saved game gets no CurrentState tag.
        if (!player.State) continue;
        const TPlayerProgress& p = *player.State;
        TKovXMLTag* state = tag->AddTag("CurrentState");
        state->AddTag("CurrentScene", std::to_string(p.Scene));
        state->AddTag("CurrentLevel", std::to_string(p.LevelIndex));
        state->AddTag("GlobalCurrentLevel", std::to_string(p.LevelsDone));
        state->AddTag("CurrentScore", std::to_string(p.Score));
        state->AddTag("PrevScore", std::to_string(p.ScoreAtLevelStart));
        state->AddTag("GameMode", std::to_string(p.Mode));
    }
    doc.MakeText();
    return doc.Text();
}

std::string TKovPlayers::FileBytes() const {
    TMemoryStream plain(XmlText()), ciphered;
    // Ciphered with the same CryptStream and DataKey that ReadBytes uses to decipher.
    CryptStream(plain, ciphered, DataKey());
    return std::string(ciphered.View());
}

// ---- The players ----

std::string TKovPlayers::CurrentName() const {
    return HasCurrent() ? players_[static_cast<size_t>(current_)].Name : std::string();
}

TPlayerProgress TKovPlayers::CurrentProgress() const {
    if (!HasCurrent()) return TPlayerProgress{};
    // A current player without a saved game answers a default TPlayerProgress.
    return players_[static_cast<size_t>(current_)].State.value_or(TPlayerProgress{});
}

int32_t TKovPlayers::Find(std::string_view name) const {
    // An empty name never matches, so a nameless player cannot be found by name.
    if (name.empty()) return -1;
    for (size_t i = 0; i < players_.size(); ++i)
        if (players_[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

std::vector<TPlayerRow> TKovPlayers::Rows() const {
    std::vector<TPlayerRow> rows;
    for (size_t i = 0; i < players_.size(); ++i)
        if (!players_[i].Name.empty())
            rows.push_back(TPlayerRow{players_[i].Name, static_cast<int32_t>(i)});
    return rows;
}

// The place of the current player among Rows, counting the named players before it. Example:
// named, nameless, named with current_ 2 gives row 1.
int32_t TKovPlayers::CurrentRow() const {
    if (!HasCurrent()) return -1;
    int32_t row = 0;
    for (int32_t i = 0; i < current_; ++i)
        if (!players_[static_cast<size_t>(i)].Name.empty()) ++row;
    return row;
}

// except skips one index, so Rename can keep the current player's own name.
bool TKovPlayers::NameTaken(const std::string& name, int32_t except) const {
    for (size_t i = 0; i < players_.size(); ++i)
        if (static_cast<int32_t>(i) != except && players_[i].Name == name) return true;
    return false;
}

int32_t TKovPlayers::FirstNamed() const {
    for (size_t i = 0; i < players_.size(); ++i)
        if (!players_[i].Name.empty()) return static_cast<int32_t>(i);
    return -1;
}

// ---- Operations of the windows ----

TNameResult TKovPlayers::Enter(std::string_view name) {
    // An existing name becomes current and answers Exists; a new one is appended without a saved
    // game and becomes current.
    const std::string clean = CleanPlayerName(name);
    if (clean.empty()) return TNameResult::Empty;
    if (int32_t existing = Find(clean); existing >= 0) {
        current_ = existing;
        return TNameResult::Exists;
    }
    players_.push_back(TPlayer{clean, std::nullopt});
    current_ = static_cast<int32_t>(players_.size()) - 1;
    return TNameResult::Done;
}

TNameResult TKovPlayers::Add(std::string_view name) {
    const std::string clean = CleanPlayerName(name);
    if (clean.empty()) return TNameResult::Empty;
    // Unlike Enter, Add leaves the current player as it is.
    if (NameTaken(clean)) return TNameResult::Exists;
    players_.push_back(TPlayer{clean, std::nullopt});
    return TNameResult::Done;
}

bool TKovPlayers::Select(std::string_view name) {
    // The name is cleaned before the search, so it matches the stored form.
    int32_t index = Find(CleanPlayerName(name));
    if (index < 0) return false;
    current_ = index;
    return true;
}

bool TKovPlayers::SelectRow(int32_t row) {
    const std::vector<TPlayerRow> rows = Rows();
    if (row < 0 || row >= static_cast<int32_t>(rows.size())) return false;
    // Rows maps the row to a player index, leaving out nameless players.
    current_ = rows[static_cast<size_t>(row)].Player;
    return true;
}

TNameResult TKovPlayers::Rename(std::string_view newName) {
    if (!HasCurrent()) return TNameResult::NoPlayer;
    const std::string clean = CleanPlayerName(newName);
    if (clean.empty()) return TNameResult::Empty;
    if (NameTaken(clean, current_)) return TNameResult::Exists;
    players_[static_cast<size_t>(current_)].Name = clean;
    return TNameResult::Done;
}

// The name is matched as given, without cleaning; after any deletion the first named player
// becomes current, whoever was current before.
bool TKovPlayers::Delete(std::string_view name) {
    int32_t index = Find(name);
    if (index < 0) return false;
    players_.erase(players_.begin() + index);
    current_ = FirstNamed();
    return true;
}

bool TKovPlayers::StoreProgress(std::string_view name, const TPlayerProgress& progress) {
    const std::string clean = CleanPlayerName(name);
    if (clean.empty()) {
        UserFileLog("A saved game without a player's name is not stored.");
        return false;
    }
    int32_t index = current_;
    // Uses current_ when it holds this name and otherwise searches; index < 0 is tested first, so
    // players_ is never read at -1.
    if (index < 0 || players_[static_cast<size_t>(index)].Name != clean) index = Find(clean);
    if (index < 0) {
        players_.push_back(TPlayer{clean, std::nullopt});
        index = static_cast<int32_t>(players_.size()) - 1;
        // A player not found is appended and made current.
        current_ = index;
        UserFileLog("The player \"" + clean +
                    "\" was not in the players file; it is added with its saved game.");
    }
    std::string faults;
    // The progress is stored through CheckedProgress, so out-of-range values are kept as their
    // defaults.
    players_[static_cast<size_t>(index)].State = CheckedProgress(progress, &faults);
    if (!faults.empty())
        UserFileLog("The saved game of \"" + clean + "\" is stored with defaults for " + faults +
                    ".");
    return true;
}
