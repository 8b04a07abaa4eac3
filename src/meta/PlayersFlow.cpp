// The players and the high scores as the windows show them: the your-name, new-player,
// change-player, rename and delete windows, the title's greeting and the high-score window.
//
// The players file is read once at start-up into TKovPlayers (meta/files/PlayersFile.h) and
// written through the crash-safe writer after every change; the high-score table is read afresh
// whenever it is shown or a score goes into it. Grid rows are found again through PlayerRows, so a
// row always names the player it shows.
#include <filesystem>

#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "meta/files/PlayerName.h"
#include "platform/SystemInfo.h"
#include "shell/KovGameEngine.h"
#include "ui/KovEdit.h"

namespace {
const std::string kPlayersGrid = "WChangePlayer_GPlayers";
const std::string kHighScoresGrid = "WHighScores_GHighScores";

// The title cat back at its place.
void CatHome(TKovGameEngine& e) {
    e.Game.Cat.X = 500;
    e.Game.Cat.Y = 450;
}

// The temporary files a crash left beside the players' files ("Players.dat.PID-N.tmp"): with the
// lock held no other copy is writing them, so each is a write that never finished. Answers how
// many were removed.
int32_t RemoveStaleTempFiles(const std::string& folder) {
    int32_t removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        for (const std::string base : {"Players.dat.", "HighScores.dat."}) {
            if (name.size() <= base.size() + 4 || name.rfind(base, 0) != 0 ||
                !name.ends_with(".tmp"))
                continue;
            const std::string middle = name.substr(base.size(), name.size() - base.size() - 4);
            if (middle.find_first_not_of("0123456789-") != std::string::npos) continue;
            std::error_code removeError;
            if (std::filesystem::remove(entry.path(), removeError)) ++removed;
        }
    }
    return removed;
}

std::string LevelText(const TGame& game) {
    return std::to_string(game.Scene) + " - " + std::to_string(game.LevelIndex + 1);
}
}  // namespace

// ---- Where files go ----

bool TKovGameEngine::PrepareUserFolders() {
    if (AppPath.empty()) {
        AppPath = options_.GameDir.empty() ? ExecutableFolder() : options_.GameDir;
        if (AppPath.empty() || AppPath.back() != '/') AppPath += '/';
    }
    TUserFoldersSetup setup;
    setup.AppPath = AppPath;
    setup.ForceXdg = options_.ForceXdg;
    UserFolders = std::make_unique<TUserFolders>(setup);
    std::string error;
    if (!UserFolders->MakeFolders(error)) userFoldersNote_ = error;
    std::string message;
    switch (UserDataLock.Acquire(UserFolders->Folder(TUserFileKind::Players), message)) {
        case TLockResult::Taken:
            if (const int32_t removed =
                    RemoveStaleTempFiles(UserFolders->Folder(TUserFileKind::Players)))
                userFoldersNote_ += (userFoldersNote_.empty() ? "" : "; ") +
                                    std::to_string(removed) +
                                    " unfinished temporary files of the players' files removed.";
            break;
        case TLockResult::Held:
            // Nothing is written, the log included: it belongs to the copy that runs.
            platform_.MessageBox("Zorvan One", message);
            exitCode_ = 2;
            closing_ = true;
            return false;
        case TLockResult::NotTaken:
            if (!userFoldersNote_.empty()) userFoldersNote_ += "; ";
            userFoldersNote_ += message;
            break;
    }
    return true;
}

std::string TKovGameEngine::UserPath(TUserFileKind kind, const std::string& relative) const {
    if (UserFolders) return UserFolders->Path(kind, relative);
    return GamePath(AppPath, relative);
}

// ---- The players file ----

void TKovGameEngine::LoadMapAndPlayers() {
    KovGuard("Exception error in TKovGameEngine.LoadMapAndPlayers!", [&] {
        Players = std::make_unique<TKovPlayers>(UserPath(TUserFileKind::Players, "Players.dat"));
        const TPlayersLoadResult result = Players->Load();
        LoadPlayer();
        if (result.TellPlayer()) {
            // The file was set aside (or left, when it could not be moved); the game goes on as
            // without it, and the player learns why the names are gone.
            WriteLog("The players file could not be used (" + result.Fault + ")" +
                     (result.Aside.empty() ? std::string(": it was left as it is.")
                                           : "; it was kept as " + result.Aside + "."));
            ShowInterfaceWindow("WPlayersFileBad");
        }
    });
}

bool TKovGameEngine::SavePlayersFile() {
    if (!Players) return false;
    return Players->Save();
}

void TKovGameEngine::LoadPlayer() {
    KovGuard("Exception error in TKovGameEngine.LoadPlayer!", [&] {
        if (!Players) return;
        // A player without a saved game (or no player at all) starts a new one: nothing of the
        // player before is carried over.
        const TPlayerProgress progress = Players->CurrentProgress();
        Game.Scene = progress.Scene;
        Game.LevelIndex = progress.LevelIndex;
        Game.LevelsDone = progress.LevelsDone;
        Game.Score = progress.Score;
        Game.ScoreAtLevelStart = progress.ScoreAtLevelStart;
        Game.Mode = progress.Mode;
        CurrentPlayerName = Players->CurrentName();
        if (!Players->HasCurrent()) {
            ShowInterfaceWindow("WYourName");
            SetInterfaceProperty("WYourName_EYourName", "Caption", "");
            UpdateWelcome();
            return;
        }
        UpdateWelcome();
        const std::string score = std::to_string(Game.Score);
        SetInterfaceProperty("WChangePlayer_LScoreCount", "Caption", score);
        SetInterfaceProperty("WGame_LScoreCount", "Caption", score);
        SetInterfaceProperty("WChangePlayer_LLevelCount", "Caption", LevelText(Game));
        SetInterfaceProperty("WGame_LLevelCount", "Caption", LevelText(Game));
        const bool inProgress = progress.InProgress();
        SetInterfaceProperty("WChangePlayer_TFNormal", "Visible",
                             inProgress && Game.Mode == 2 ? "True" : "False");
        SetInterfaceProperty("WChangePlayer_TFNoLose", "Visible",
                             inProgress && Game.Mode == 1 ? "True" : "False");
    });
}

void TKovGameEngine::MakeNewPlayersFile() {
    KovGuard("TKovGameEngine.MakeNewPlayersFile!", [&] {
        if (!Players) return;
        // The name joins the players that are there (or selects the one of that name): a file
        // that said "no current player" keeps its players.
        if (Players->Enter(CurrentPlayerName) == TNameResult::Empty) return;
        SavePlayersFile();
    });
}

void TKovGameEngine::FillPlayersGrid() {
    KovGuard("Exception error in TKovGameEngine.FillPlayersGrid!", [&] {
        if (!Players) return;
        PlayerRows = Players->Rows();
        std::vector<std::vector<std::string>> rows;
        rows.reserve(PlayerRows.size());
        for (const TPlayerRow& row : PlayerRows) rows.push_back({row.Name});
        SetGridRows(kPlayersGrid, rows, Players->CurrentRow());
    });
}

bool TKovGameEngine::AddNewPlayer(const std::string& name) {
    bool added = false;
    KovGuard("Exception error in TKovGameEngine.AddNewPlayer!", [&] {
        if (!Players) return;
        switch (Players->Add(name)) {
            case TNameResult::Done:
                SavePlayersFile();
                FillPlayersGrid();
                added = true;
                break;
            case TNameResult::Exists:
                ShowInterfaceWindow("WPlayerExist");
                break;
            default:
                WriteLog("A player without a name is not added.");
                break;
        }
    });
    return added;
}

void TKovGameEngine::SelectPlayer(const std::string& name) {
    KovGuard("Exception error in TKovGameEngine.SelectPlayer!", [&] {
        if (!Players) return;
        const int32_t before = Players->CurrentIndex();
        if (Players->Select(name) && Players->CurrentIndex() != before) SavePlayersFile();
        CurrentPlayerName = Players->CurrentName();
        UpdateWelcome();
        LoadPlayer();
    });
}

bool TKovGameEngine::RenamePlayer(const std::string& newName) {
    bool renamed = false;
    KovGuard("Exception error in TKovGameEngine.RenamePlayer!", [&] {
        if (!Players) return;
        switch (Players->Rename(newName)) {
            case TNameResult::Exists:
                ShowInterfaceWindow("WPlayerExist");
                return;
            case TNameResult::Empty:
                return;
            case TNameResult::Done:
                SavePlayersFile();
                break;
            case TNameResult::NoPlayer:
                break;
        }
        CurrentPlayerName = Players->CurrentName();
        UpdateWelcome();
        LoadPlayer();
        renamed = true;
    });
    return renamed;
}

void TKovGameEngine::DeletePlayer(const std::string& name) {
    KovGuard("Exception error in TKovGameEngine.DeletePlayer!", [&] {
        if (!Players) return;
        if (Players->Delete(name)) SavePlayersFile();
        CurrentPlayerName = Players->CurrentName();
    });
}

void TKovGameEngine::UpdateWelcome() {
    if (!InterfaceEngine || !InterfaceEngine->FindObject("WTitle_LWelcome") ||
        !InterfaceEngine->FindObject("WResource_LWelcome"))
        return;
    SetInterfaceProperty(
        "WTitle_LWelcome", "Caption",
        // Nobody to greet while the game asks for a name.
        CurrentPlayerName.empty()
            ? std::string()
            : GetInterfaceProperty("WResource_LWelcome", "Caption") + " " + CurrentPlayerName);
}

void TKovGameEngine::SavePlayerState() {
    KovGuard("Exception error in TKovGameEngine.SavePlayerState!", [&] {
        if (!Players) return;
        if (CurrentPlayerName.empty()) {
            WriteLog("No current player: the progress is not saved.");
            return;
        }
        TPlayerProgress progress;
        progress.Scene = Game.Scene;
        progress.LevelIndex = Game.LevelIndex;
        progress.LevelsDone = Game.LevelsDone;
        progress.Score = Game.Score;
        progress.ScoreAtLevelStart = Game.ScoreAtLevelStart;
        progress.Mode = Game.Mode;
        if (Players->StoreProgress(CurrentPlayerName, progress)) SavePlayersFile();
    });
}

// ---- The players' windows ----

void TKovGameEngine::WTitle_BChangePlayer_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WTitle_BChangePlayer_MouseUp!", [&] {
        FillPlayersGrid();
        RememberedPlayerName = CurrentPlayerName;
        LoadPlayer();
    });
}

void TKovGameEngine::WChangePlayer_BDone_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WChangePlayer_BDone_MouseUp!", [&] {
        if (!Players) return;
        const int32_t row = GridPosition(kPlayersGrid);
        if (row >= 0 && row < static_cast<int32_t>(PlayerRows.size())) {
            // The row's own player: a name written twice by hand selects the one shown.
            const int32_t before = Players->CurrentIndex();
            if (Players->SelectRow(row) && Players->CurrentIndex() != before) SavePlayersFile();
            CurrentPlayerName = Players->CurrentName();
            UpdateWelcome();
        } else {
            // No players left to choose: a name is asked for.
            HideAllInterfaceWindows();
            ShowInterfaceWindow("WTitle");
            CatHome(*this);
        }
        LoadPlayer();
    });
}

void TKovGameEngine::WChangePlayer_GPlayers_DblClick() {
    WChangePlayer_BDone_MouseUp();
    if (WindowOnStack("WChangePlayer")) HideInterfaceWindow("WChangePlayer");
}

void TKovGameEngine::WChangePlayer_BCancel_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WChangePlayer_BCancel_MouseUp!", [&] {
        CurrentPlayerName = RememberedPlayerName;
        SelectPlayer(CurrentPlayerName);
    });
}

void TKovGameEngine::WChangePlayer_BDelete_MouseUp() {
    const int32_t row = GridPosition(kPlayersGrid);
    if (row >= 0 && row < static_cast<int32_t>(PlayerRows.size())) ShowInterfaceWindow("WDelete");
}

void TKovGameEngine::WChangePlayer_BRename_MouseUp() {
    SetInterfaceProperty("WRenamePlayer_EPlayerName", "Caption", CurrentPlayerName);
    // Typing replaces the old name at once.
    if (auto* edit = InterfaceEngine ? dynamic_cast<TKovEdit*>(
                                           InterfaceEngine->FindObject("WRenamePlayer_EPlayerName"))
                                     : nullptr) {
        edit->SelectAll();
        edit->SetFocused(true);
    }
}

void TKovGameEngine::WDelete_BOk_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WDelete_BOk_MouseUp!", [&] {
        if (!Players || !WindowOnStack("WDelete")) return;
        const int32_t row = GridPosition(kPlayersGrid);
        if (row < 0 || row >= static_cast<int32_t>(PlayerRows.size())) return;
        // The row's own player, even when a player without a name sits between the rows.
        const int32_t index = PlayerRows[static_cast<size_t>(row)].Player;
        if (index < 0 || index >= static_cast<int32_t>(Players->Players().size())) return;
        DeletePlayer(Players->Players()[static_cast<size_t>(index)].Name);
        if (RememberedPlayerName != CurrentPlayerName && Players->Find(RememberedPlayerName) < 0)
            RememberedPlayerName = CurrentPlayerName;
        if (Players->HasCurrent()) {
            FillPlayersGrid();
            HideInterfaceWindow("WDelete");
            LoadPlayer();
        } else {
            HideAllInterfaceWindows();
            ShowInterfaceWindow("WTitle");
            // Asks for a name, and the deleted player's game is gone from memory too.
            LoadPlayer();
        }
    });
}

void TKovGameEngine::WYourName_BOk_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WYourName_BOk_MouseUp!", [&] {
        if (!WindowOnStack("WYourName")) return;
        const std::string name =
            CleanPlayerName(GetInterfaceProperty("WYourName_EYourName", "Caption"));
        if (name.empty()) return;
        CurrentPlayerName = name;
        UpdateWelcome();
        MakeNewPlayersFile();
        // A name that was there already continues that player's game.
        LoadPlayer();
        HideInterfaceWindow("WYourName");
    });
}

void TKovGameEngine::WNewPlayer_BOk_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WNewPlayer_BOk_MouseUp!", [&] {
        const std::string name =
            CleanPlayerName(GetInterfaceProperty("WNewPlayer_ENewPlayer", "Caption"));
        if (name.empty()) return;
        if (AddNewPlayer(name)) {
            SelectPlayer(name);
            HideAllInterfaceWindows();
            Game.State = gsTitle;
            ShowInterfaceWindow("WTitle");
        }
        SetInterfaceProperty("WNewPlayer_ENewPlayer", "Caption", "");
    });
}

void TKovGameEngine::WRenamePlayer_BOk_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WRenamePlayer_BOk_MouseUp!", [&] {
        if (!WindowOnStack("WRenamePlayer")) return;
        const std::string name =
            CleanPlayerName(GetInterfaceProperty("WRenamePlayer_EPlayerName", "Caption"));
        if (name.empty()) return;
        if (name == CurrentPlayerName) {
            HideInterfaceWindow("WRenamePlayer");
            return;
        }
        const bool rememberedIsCurrent = RememberedPlayerName == CurrentPlayerName;
        if (RenamePlayer(name)) {
            if (rememberedIsCurrent) RememberedPlayerName = CurrentPlayerName;
            FillPlayersGrid();
            HideInterfaceWindow("WRenamePlayer");
        }
    });
}

// ---- High scores ----

void TKovGameEngine::LoadHighScores() {
    KovGuard("Exception error in TKovGameEngine.LoadHighScores!", [&] {
        const std::string file = UserPath(TUserFileKind::HighScores, "HighScores.dat");
        const THighScoresLoadResult result = HighScores.Load(file);
        if (result.BadLines > 0)
            WriteLog("High scores: " + std::to_string(result.BadLines) +
                     " lines could not be read" +
                     (result.Aside.empty() ? std::string(".") : "; kept as " + result.Aside + "."));
    });
}

void TKovGameEngine::BuildHighScoreView() {
    KovGuard("Exception error in TKovGameEngine.BuildHighScoreView!", [&] {
        LoadHighScores();
        if (Players) HighScores.AddRunningScores(*Players);
    });
}

void TKovGameEngine::AddHighScore(const std::string& name, int32_t score) {
    KovGuard("Exception error in TKovGameEngine.AddHighScore!", [&] {
        // Into the file's own table: the running scores of a view shown earlier stay out.
        LoadHighScores();
        HighScores.Add(name, score);
        HighScores.Save(UserPath(TUserFileKind::HighScores, "HighScores.dat"));
    });
}

void TKovGameEngine::ShowHighScores() {
    BuildHighScoreView();
    SetGridRows(kHighScoresGrid, HighScores.Rows(), -1);
}

void TKovGameEngine::WTitle_BHighScores_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WTitle_BHighScores_MouseUp!",
             [&] { ShowHighScores(); });
}

void TKovGameEngine::WHighScores_BClear_MouseUp() {
    if (!HighScores.Entries().empty()) ShowInterfaceWindow("WClearHighScores");
}

void TKovGameEngine::WClearHighScores_BOk_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WClearHighScores_BOk_MouseUp!", [&] {
        if (!WindowOnStack("WClearHighScores")) return;
        HighScores.Clear();
        TKovHighScores::DeleteFile(UserPath(TUserFileKind::HighScores, "HighScores.dat"));
        SetGridRows(kHighScoresGrid, {}, -1);
    });
}
