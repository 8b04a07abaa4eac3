// The options window: full screen, 32-bit colour, hints off, the music and sound sliders that act
// while they move, OK and Cancel.
#include <algorithm>
#include <cmath>

#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "data/SFunctions.h"
#include "shell/KovGameEngine.h"
#include "ui/KovInterfaceEngine.h"

namespace {
bool IsChecked(const std::string& value) {
    return SameText(value, "True");
}
}  // namespace

void TKovGameEngine::WOptions_BCancel_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WOptions_BCancel_MouseUp!", [&] {
        if (!SameText(PreviousLanguageCode, LanguageCode)) {
            LanguageCode = PreviousLanguageCode;
            ChangeLanguage();
            SaveLanguageToReg();
        }
        // The options file undoes what the window changed; the run's own decisions stay: the
        // display's mode and depth as they show, no picture caches when the disk was low.
        const int32_t mode = FullScreenMode, bits = BitsPerPixel, images = AnimationImages;
        const std::optional<int32_t> overrideMode = FullScreenOverride;
        LoadOptions();
        FullScreenMode = mode;
        BitsPerPixel = bits;
        FullScreenOverride = overrideMode;
        if (images < 0) AnimationImages = images;
        ShowDisplayOptions();
        SetInterfaceProperty("WOptions_CBTurnOffHints", "Checked",
                             TurnOffHint != 0 ? "True" : "False");
        SettingControls = true;
        SetInterfaceProperty("WOptions_SMusicVolume", "Position", std::to_string(MusicVolume));
        SetInterfaceProperty("WOptions_SSoundVolume", "Position", std::to_string(SoundVolume));
        SettingControls = false;
        ChangeVolumes(MusicVolume, SoundVolume);
    });
}

void TKovGameEngine::WOptions_SMusicVolume_Change() {
    KovGuard("Exception error in TKovGameEngine.WOptions_SMusicVolume_Change!", [&] {
        const int32_t volume = static_cast<int32_t>(
            std::lrint(StrToFloatLoose(GetInterfaceProperty("WOptions_SMusicVolume", "Position"))));
        ChangeVolumes(std::clamp(volume, 0, 100), SoundVolume);
    });
}

void TKovGameEngine::WOptions_SSoundVolume_Change() {
    KovGuard("Exception error in TKovGameEngine.WOptions_SSoundVolume_Change!", [&] {
        const int32_t volume = static_cast<int32_t>(
            std::lrint(StrToFloatLoose(GetInterfaceProperty("WOptions_SSoundVolume", "Position"))));
        const int32_t before = SoundVolume;
        ChangeVolumes(MusicVolume, std::clamp(volume, 0, 100));
        // The player hears the new volume, but not when the game itself set the slider: its
        // change script runs a frame later, when the slider already shows the volume in force.
        if (!Loading && Game.GameStartTime >= 0 && !SettingControls && SoundVolume != before)
            PlaySound("PutBigFishka.ogg");
    });
}

void TKovGameEngine::WOptions_BOk_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WOptions_BOk_MouseUp!", [&] {
        PreviousLanguageCode = LanguageCode;
        TurnOffHint = IsChecked(GetInterfaceProperty("WOptions_CBTurnOffHints", "Checked")) ? 1 : 0;
        SaveOptions();
        const bool full = IsChecked(GetInterfaceProperty("WOptions_CBFullScreen", "Checked"));
        const bool deep = IsChecked(GetInterfaceProperty("WOptions_CB32bitColor", "Checked"));
        const int32_t previousMode = FullScreenMode, previousBits = BitsPerPixel;
        bool rebuild = false;
        // In a window the depth box is hidden and its state means nothing.
        if (FullScreenMode == 1 && (deep ? BitsPerPixel != 32 : BitsPerPixel != 16)) {
            BitsPerPixel = deep ? 32 : 16;
            rebuild = true;
        }
        if (full != (FullScreenMode == 1)) {
            PauseGameTime();
            FullScreenMode = full ? 1 : 0;
            SwitchDisplay(previousMode, previousBits);
        } else if (rebuild) {
            // Written by the switch only once the new depth shows.
            SwitchDisplay(previousMode, previousBits);
        }
    });
}
