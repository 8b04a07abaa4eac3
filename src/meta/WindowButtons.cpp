// What the windows' buttons do: the handlers that the interface file's scripts call by name
// (ExecMethod). Each later part of the game adds its handlers to the table here.
#include "data/KovLog.h"
#include "shell/KovGameEngine.h"

void TKovGameEngine::RegisterInterfaceMethods() {
    TKovMethodTable& methods = InterfaceEngine->Methods;
    methods.Register("WTitle_BQuit_MouseUp", [this] { WTitle_BQuit_MouseUp(); });
    methods.Register("WGame_BMenu_MouseUp", [this] { WGame_BMenu_MouseUp(); });
    // The game window's quit button opens the menu as well.
    methods.Register("WGame_BQuit_MouseUp", [this] { WGame_BMenu_MouseUp(); });
    methods.Register("WGameMenu_BResume_MouseUp", [this] { WGameMenu_BResume_MouseUp(); });
    // Quitting from the game menu ends the game as the title's quit button does.
    methods.Register("WGameMenu_BQuit_MouseUp", [this] { WTitle_BQuit_MouseUp(); });
}

void TKovGameEngine::WTitle_BQuit_MouseUp() {
    Close();
}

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

void TKovGameEngine::WGameMenu_BResume_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WGameMenu_BResume_MouseUp!", [&] {
        // A menu opened by no game-menu button has nothing to go back to.
        if (Game.SavedState != gsNone) Game.State = Game.SavedState;
        DrawGameStateBackground();
        InvalidateWholeScreen();
        if (SurfEngine && displayReady_) DrawScene();
    });
}
