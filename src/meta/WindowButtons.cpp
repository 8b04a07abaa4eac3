// What the windows' buttons do: the handlers that the interface file's scripts call by name
// (ExecMethod). Each later part of the game adds its handlers to the table here.
#include "data/KovLog.h"
#include "shell/KovGameEngine.h"

// Binds each name an interface script calls to a lambda on this engine; several names share one
// handler, so buttons that must act alike point at the same method. The lambdas capture this, so
// none of them may run after the engine is gone.
void TKovGameEngine::RegisterInterfaceMethods() {
    TKovMethodTable& methods = InterfaceEngine->Methods;
    methods.Register("WTitle_BQuit_MouseUp", [this] { WTitle_BQuit_MouseUp(); });
    methods.Register("WGame_BMenu_MouseUp", [this] { WGame_BMenu_MouseUp(); });
    // The game window's quit button opens the menu as well.
    methods.Register("WGame_BQuit_MouseUp", [this] { WGame_BMenu_MouseUp(); });
    methods.Register("WGameMenu_BResume_MouseUp", [this] { WGameMenu_BResume_MouseUp(); });
    // Quitting from the game menu ends the game as the title's quit button does.
    methods.Register("WGameMenu_BQuit_MouseUp", [this] { WTitle_BQuit_MouseUp(); });
    methods.Register("WTitle_BStartGame_MouseUp", [this] { WTitle_BStartGame_MouseUp(); });
    methods.Register("WContinue_BNewGame_MouseUp", [this] { WContinue_BNewGame_MouseUp(); });
    methods.Register("WContinue_BPlaySaved_MouseUp", [this] { WContinue_BPlaySaved_MouseUp(); });
    // The window's own script closes it; there is nothing else to do.
    methods.Register("WContinue_BCancel_MouseUp", [] {});
    // The two mode buttons run one handler and differ only in the number they pass.
    methods.Register("WGameMode_BNormal_MouseUp", [this] { WGameMode_Choose(2); });
    methods.Register("WGameMode_BNoLose_MouseUp", [this] { WGameMode_Choose(1); });
    methods.Register("WBetweenLevel_BPlayGame_MouseUp",
                     [this] { WBetweenLevel_BPlayGame_MouseUp(); });
    methods.Register("WGame_BHelp_MouseUp", [this] { WGame_BHelp_MouseUp(); });
    methods.Register("WHelp_BClose_MouseUp", [this] { WHelp_BClose_MouseUp(); });
    // Cancelling the quit window runs the help window's close handler.
    methods.Register("WQuit_BCancel_MouseUp", [this] { WHelp_BClose_MouseUp(); });
    methods.Register("WGame_BGenerateFish_MouseUp", [this] { WGame_BGenerateFish_MouseUp(); });
    methods.Register("WType_BOK_MouseUp", [this] { WType_BOK_MouseUp(); });
    methods.Register("WGameOver_BOk_MouseUp", [this] { WGameOver_BOk_MouseUp(); });
    // Confirming an aborted level runs the game-over handler.
    methods.Register("WAbortLevel_BOk_MouseUp", [this] { WGameOver_BOk_MouseUp(); });
    methods.Register("WLevelComplete_BOk_MouseUp", [this] { WLevelComplete_BOk_MouseUp(); });
    methods.Register("WExitToMainMenu_BOk_MouseUp", [this] { WExitToMainMenu_BOk_MouseUp(); });
    methods.Register("WGame_BMize_MouseUp", [this] { WGame_BMize_MouseUp(); });
    methods.Register("WGameComplete_BOk_MouseUp", [this] { WGameComplete_BOk_MouseUp(); });
    methods.Register("WAfterGameComplete_BOk_MouseUp",
                     [this] { WAfterGameComplete_BOk_MouseUp(); });
    methods.Register("WTitle_LQuintaroLink_MouseUp", [this] { WTitle_LQuintaroLink_MouseUp(); });
    methods.Register("AddLogoMouseUp", [this] { AddLogoMouseUp(); });
    // Players and high scores (meta/PlayersFlow.cpp).
    methods.Register("WTitle_BChangePlayer_MouseUp", [this] { WTitle_BChangePlayer_MouseUp(); });
    methods.Register("WChangePlayer_BDone_MouseUp", [this] { WChangePlayer_BDone_MouseUp(); });
    // A mouse press in the players grid runs the same handler as the Done button.
    methods.Register("WChangePlayer_GPlayers_MouseDown", [this] { WChangePlayer_BDone_MouseUp(); });
    methods.Register("WChangePlayer_GPlayers_DblClick",
                     [this] { WChangePlayer_GPlayers_DblClick(); });
    methods.Register("WChangePlayer_BCancel_MouseUp", [this] { WChangePlayer_BCancel_MouseUp(); });
    methods.Register("WChangePlayer_BDelete_MouseUp", [this] { WChangePlayer_BDelete_MouseUp(); });
    methods.Register("WChangePlayer_BRename_MouseUp", [this] { WChangePlayer_BRename_MouseUp(); });
    methods.Register("WDelete_BOk_MouseUp", [this] { WDelete_BOk_MouseUp(); });
    methods.Register("WNewPlayer_BOk_MouseUp", [this] { WNewPlayer_BOk_MouseUp(); });
    methods.Register("WYourName_BOk_MouseUp", [this] { WYourName_BOk_MouseUp(); });
    methods.Register("WRenamePlayer_BOk_MouseUp", [this] { WRenamePlayer_BOk_MouseUp(); });
    methods.Register("WTitle_BHighScores_MouseUp", [this] { WTitle_BHighScores_MouseUp(); });
    methods.Register("WHighScores_BClear_MouseUp", [this] { WHighScores_BClear_MouseUp(); });
    methods.Register("WClearHighScores_BOk_MouseUp", [this] { WClearHighScores_BOk_MouseUp(); });
    // The options and language windows (meta/OptionsWindow.cpp, meta/LanguageFlow.cpp).
    methods.Register("WOptions_BOk_MouseUp", [this] { WOptions_BOk_MouseUp(); });
    methods.Register("WOptions_BCancel_MouseUp", [this] { WOptions_BCancel_MouseUp(); });
    methods.Register("WOptions_SMusicVolume_Change", [this] { WOptions_SMusicVolume_Change(); });
    methods.Register("WOptions_SSoundVolume_Change", [this] { WOptions_SSoundVolume_Change(); });
    methods.Register("WLanguage_BOk_MouseUp", [this] { WLanguage_BOk_MouseUp(); });
    // Hint 4's button passes 100 to BackToPlay; the loop gives hints 6, 7 and 10 one handler each,
    // all passing -1.
    methods.Register("WHint4_BOk_MouseUp", [this] { BackToPlay(100); });
    for (const char* hint : {"WHint6_BOk_MouseUp", "WHint7_BOk_MouseUp", "WHint10_BOk_MouseUp"})
        methods.Register(hint, [this] { BackToPlay(-1); });
}

void TKovGameEngine::WTitle_BQuit_MouseUp() {
    Close();
}

// Keeps the running state in SavedState before switching to gsWindow, so the menu's Resume button
// can put it back; the whole screen is always invalidated, but the scene is drawn only with a
// surface engine and a ready display.
void TKovGameEngine::WGame_BMenu_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WGame_BMenu_MouseUp!", [&] {
        // Play stops while the menu covers the board.
        PauseGameTime();
        Game.SavedState = Game.State;
        Game.State = gsWindow;
        InvalidateWholeScreen();
        if (SurfEngine && displayReady_) DrawScene();
    });
}

// Puts back what WGame_BMenu_MouseUp kept; the background is drawn before the whole screen is
// invalidated, and as there the scene is drawn only with a surface engine and a ready display.
void TKovGameEngine::WGameMenu_BResume_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WGameMenu_BResume_MouseUp!", [&] {
        // A menu opened by no game-menu button has nothing to go back to.
        if (Game.SavedState != gsNone) Game.State = Game.SavedState;
        DrawGameStateBackground();
        InvalidateWholeScreen();
        if (SurfEngine && displayReady_) DrawScene();
    });
}
