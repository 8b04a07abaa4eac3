// The hint balloons of the game window: ShowGameHint points one at a place, HideGameHints hides
// them all. The balloon's window is the game window, so the balloon is placed relative to it
// whatever window is on top.
#include "meta/GameHints.h"

#include <algorithm>

#include "data/KovLog.h"
#include "shell/KovGameEngine.h"
#include "ui/KovForms.h"
#include "ui/KovInterfaceEngine.h"
#include "ui/KovRichLabel.h"

// Placements 1 to 4 and -1 are answered directly; any other value picks one of 1 to 4 from the
// target and calls itself once with it, so the recursion always ends on a direct case. For
// example, a target at (400, 120) is in the upper half and past x = 349, so it gets placement 2
// with the tip (168, 1).
THintBalloon ChooseHintBalloon(int32_t x, int32_t y, int32_t placement) {
    switch (placement) {
        case 1:
            return {"HintWindowLeftTop.png", {93, 1}, pvaBottom};
        case 2:
            return {"HintWindowRightTop.png", {168, 1}, pvaBottom};
        case 3:
            return {"HintWindowLeft.png", {92, 165}, pvaTop};
        case 4:
            return {"HintWindowRight.png", {169, 165}, pvaTop};
        case -1:
            return {"", {169, 165}, pvaTop};
        default:
            break;
    }
    if (y >= 300) return ChooseHintBalloon(x, y, x < 350 ? 3 : 4);
    // For whole numbers, x <= 349 is the same test as x < 350 above, so both halves split at the
    // same column.
    return ChooseHintBalloon(x, y, x <= 349 ? 1 : 2);
}

// The list is built once, on the first call, and the same reference is returned afterwards: ten
// WGame_Hint names numbered 1 to 10, then four WGame_HWarning names numbered 1 to 4.
const std::vector<std::string>& GameHintNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int i = 1; i <= 10; ++i) list.push_back("WGame_Hint" + std::to_string(i));
        for (int i = 1; i <= 4; ++i) list.push_back("WGame_HWarning" + std::to_string(i));
        return list;
    }();
    return names;
}

void TKovGameEngine::HideGameHints() {
    KovGuard("Exception error in TKovGameEngine.HideGameHints!", [&] {
        if (!InterfaceEngine) return;
        // A name that finds nothing, or finds an object that is not an interface object, is passed
        // over; only balloons that are visible are hidden.
        for (const std::string& name : GameHintNames())
            if (auto* balloon =
                    dynamic_cast<TKovInterfaceObject*>(InterfaceEngine->FindObject(name));
                balloon && balloon->Visible)
                balloon->SetVisible(false);
    });
}

void TKovGameEngine::ShowGameHint(const std::string& name, int32_t x, int32_t y,
                                  int32_t placement) {
    KovGuard("Exception error in TKovGameEngine.ShowGameHint!", [&] {
        if (!InterfaceEngine) return;
        auto* balloon = dynamic_cast<TKovHint*>(InterfaceEngine->FindObject(name));
        if (!balloon) return;
        // Only one balloon is shown at a time, and the whole screen is redrawn so that no trace of
        // an earlier balloon is left.
        HideGameHints();
        InvalidateWholeScreen();
        const THintBalloon choice = ChooseHintBalloon(x, y, placement);
        // Placement -1 has an empty picture, so the balloon keeps its own picture and alignment
        // and only the tip (169, 165) is used.
        if (!choice.Picture.empty()) {
            balloon->SetPictureVAlign(choice.VAlign);
            balloon->SetPicture(choice.Picture);
        }
        // The tip lands on the target: the picture's place inside the balloon counts too.
        const TKovInterfaceObject* window = balloon->ParentForm();
        // A balloon without a parent form is placed as if its window were at (0, 0).
        const int64_t windowX = window ? window->X : 0, windowY = window ? window->Y : 0;
        // The sum is taken in 64 bits and cut to plus or minus kMaxCoordinate, so far-off targets
        // cannot overflow. For example, x = 500, a window at X = 100, tip X = 168 and PictureX =
        // 10 give Left = 222.
        auto clamp = [](int64_t v) {
            return static_cast<int32_t>(std::clamp<int64_t>(v, -kMaxCoordinate, kMaxCoordinate));
        };
        balloon->SetLeft(clamp(int64_t{x} - windowX - choice.Tip.X - balloon->PictureX));
        balloon->SetTop(clamp(int64_t{y} - windowY - choice.Tip.Y - balloon->PictureY));
        balloon->ShowHint(FrameNow);
    });
}
