// Mouse and keyboard of the game window, routed by game state. In play the left button reaches
// the rules, the right button and the wheel turn the piece in the hand, and the held piece follows
// the pointer.
#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "data/SFunctions.h"
#include "shell/KovGameEngine.h"

namespace {
// The modifier bits of an event as the widgets read them.
TKovShiftState ShiftState(uint32_t shift) {
    return static_cast<TKovShiftState>(shift & 0xFF);
}

// The held piece is drawn with the pointer at the centre of its type's picture.
void Recentre(TFishka& piece, TPoint grip, TPoint mouse) {
    piece.X = mouse.X - grip.X;
    piece.Y = mouse.Y - grip.Y;
}
}  // namespace

void TKovGameEngine::FormMouseMove(uint32_t shift, int32_t x, int32_t y) {
    try {
        // A demo in playback moves the pointer itself.
        if (DemoPlaying) return;
        MousePos = {x, y};
        if (InterfaceEngine) {
            try {
                InterfaceEngine->DispatchMouseMove(ShiftState(shift), x, y);
            } catch (const std::exception&) {
                // The widgets' fault is logged; the game goes on with the move.
                WriteLog("Error in KovInterfaceEngine.MouseMove!");
            }
        }
        if (Game.State == gsPlay) {
            if (DemoRecording) RecordDemoEvent("<MouseMove>");
            if (DraggedFishka >= 0 && static_cast<size_t>(DraggedFishka) < Fishkas.size())
                Recentre(Fishkas[static_cast<size_t>(DraggedFishka)], FishkaGrip(DraggedFishka),
                         MousePos);
            Game.Cat.Hover = Game.CatMind != -1 && CatClickable(x, y);
        } else if (Game.State == gsTitle) {
            // The title cat brightens under the pointer.
            Game.Cat.Hover = TitleWindowOnTop() && x >= 420 && x <= 580 && y >= 420 && y <= 540;
        }
        MousePosText = " " + std::to_string(x) + " " + std::to_string(y);
    } catch (...) {
        throw KovException("Exception error in TKovGameEngine.MouseMove! " +
                           std::to_string(Game.State));
    }
}

void TKovGameEngine::FormMouseDown(TKovMouseButton button, uint32_t shift, int32_t x, int32_t y) {
    KovGuard("Exception error in TKovGameEngine.FormMouseDown", [&] {
        if (DemoRecording)
            RecordDemoEvent(button == TKovMouseButton::mbLeft ? "<MouseLDown>" : "<MouseRDown>");
        // A real click ends a demo in playback.
        if (DemoPlaying) {
            StopDemo();
            return;
        }
        MousePos = {x, y};
        if (Game.State != gsPlay) {
            // The cat on the title answers a click.
            if (TitleWindowOnTop() && x >= 420 && x <= 580 && y >= 420 && y <= 540)
                PlaySound("ClickTitleCat.ogg");
        } else if (button == TKovMouseButton::mbLeft) {
            if (!Level.LevelDone) {
                LeftMouseDownInGamePlay(x, y);
                if (TutorialLevel(Game, 0) && Game.TutorialStep < 8) DoNexttutorialStep();
            }
        } else if (button == TKovMouseButton::mbRight) {
            ChangeCursorType(1);
            if (DraggedFishka >= 0 && static_cast<size_t>(DraggedFishka) < Fishkas.size()) {
                PlaySound("RotateFishka.ogg");
                if (shift & ssShift)
                    RotateFishka(DraggedFishka);
                else
                    RotateFishkaForward(DraggedFishka);
                Recentre(Fishkas[static_cast<size_t>(DraggedFishka)], FishkaGrip(DraggedFishka),
                         MousePos);
                InvalidRects.assign(1, kScreenRectInclusive);
            }
        }
        // After the game, the windows: a button over the board gets the press too.
        if (InterfaceEngine) InterfaceEngine->DispatchMouseDown(button, ShiftState(shift), x, y);
    });
}

void TKovGameEngine::FormMouseUp(TKovMouseButton button, uint32_t shift, int32_t x, int32_t y) {
    KovGuard("Exception error in TKovGameEngine.FormMouseUp", [&] {
        if (DemoRecording)
            RecordDemoEvent(button == TKovMouseButton::mbLeft ? "<MouseLUp>" : "<MouseRUp>");
        if (!DemoPlaying) MousePos = {x, y};
        if (InterfaceEngine) InterfaceEngine->DispatchMouseUp(button, ShiftState(shift), x, y);
    });
}

void TKovGameEngine::FormMouseWheel(uint32_t shift, int32_t wheelDelta, TPoint mousePos) {
    if (Game.State != gsPlay) {
        // In play the wheel turns the piece; elsewhere it scrolls the windows.
        if (InterfaceEngine)
            InterfaceEngine->DispatchMouseWheel(ShiftState(shift), wheelDelta, mousePos.X,
                                                mousePos.Y);
        return;
    }
    if (DraggedFishka < 0 || static_cast<size_t>(DraggedFishka) >= Fishkas.size()) return;
    PlaySound("RotateFishka.ogg");
    // Towards the user turns as the plain right button does, away from the user as with Shift.
    if (wheelDelta < 1)
        RotateFishkaForward(DraggedFishka);
    else
        RotateFishka(DraggedFishka);
    Recentre(Fishkas[static_cast<size_t>(DraggedFishka)], FishkaGrip(DraggedFishka), MousePos);
    InvalidRects.assign(1, kScreenRect);
}

void TKovGameEngine::FormKeyDown(uint16_t key, uint32_t shift) {
    // A key ends a demo in playback and does nothing else.
    if (DemoPlaying) {
        StopDemo();
        return;
    }
    if (key == vkReturn) {
        CheckPressEnter(key, shift);
    } else if (key == vkEscape) {
        CheckPressEscape(key, shift);
    } else {
        if (DeveloperMode()) DeveloperKey(key, shift);
        if (InterfaceEngine) InterfaceEngine->DispatchKeyDown(key, ShiftState(shift));
        // Ctrl and a letter also types its control character (Ctrl+A is 1, ... Ctrl+Z 26): the
        // edits select, copy, paste and cut with them. The desktop sends no text for these.
        if ((shift & ssCtrl) && !(shift & ssAlt) && key >= 'A' && key <= 'Z' && InterfaceEngine)
            InterfaceEngine->DispatchKeyPress(static_cast<char16_t>(key - 'A' + 1));
    }
}

void TKovGameEngine::FormKeyPress(const std::string& text) {
    if (!InterfaceEngine) return;
    for (const char16_t c : Utf8ToUtf16(text)) InterfaceEngine->DispatchKeyPress(c);
}

void TKovGameEngine::FormKeyUp(uint16_t key, uint32_t shift) {
    (void)key;
    (void)shift;
}

void TKovGameEngine::CheckPressEnter(uint16_t key, uint32_t shift) {
    (void)key;
    KovGuard("Exception error in TKovGameEngine.CheckPressEnter!", [&] {
        if ((ShiftState(shift) & ssAlt) != 0) {
            if (Game.State == gsPlay) PauseGameTime();
            ChangewindowMode();
            return;
        }
        const std::string top = TopWindowName();
        if (top == "WYourName") {
            WYourName_BOk_MouseUp();
        } else if (top == "WNewPlayer") {
            WNewPlayer_BOk_MouseUp();
            ResetInterfaceInput();
        } else if (top == "WRenamePlayer") {
            WRenamePlayer_BOk_MouseUp();
        } else if (top == "WPlayerExist") {
            HideInterfaceWindow("WPlayerExist");
        }
    });
}

void TKovGameEngine::CheckPressEscape(uint16_t key, uint32_t shift) {
    (void)key;
    (void)shift;
    KovGuard("Exception error in TKovGameEngine.CheckPressEscape!", [&] {
        // The small player dialogs close one after the other with a single Escape.
        for (const char* window : {"WNewPlayer", "WPlayerExist", "WDelete"})
            if (TopWindowName() == window) HideInterfaceWindow(window);
        const std::string top = TopWindowName();
        if (top == "WGame") {
            WGame_BMenu_MouseUp();
            ShowInterfaceWindow("WGameMenu");
        } else if (top == "WGameMenu") {
            WGameMenu_BResume_MouseUp();
            HideInterfaceWindow("WGameMenu");
        }
    });
}
