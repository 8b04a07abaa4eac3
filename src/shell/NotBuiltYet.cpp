// Operations of the main form whose subsystems are not built yet. Each body stays empty until
// its subsystem lands; the caller's order and conditions are already in place.
#include "shell/KovGameEngine.h"

// Pictures that the interface names (loaded with "surfaces.dat").
std::vector<std::string> TKovGameEngine::InterfacePictureList() {
    return {};
}
// Interface.
void TKovGameEngine::LoadInterface() {}
void TKovGameEngine::ReadLanguageSettings() {}
void TKovGameEngine::TickInterface(uint32_t) {}
void TKovGameEngine::ShowTitleWindow() {}
void TKovGameEngine::ShowInterfaceWindow(const std::string&) {}
void TKovGameEngine::SetInterfaceProperty(const std::string&, const std::string&,
                                          const std::string&) {}
void TKovGameEngine::CheckPressEnter(uint16_t, uint32_t) {}
void TKovGameEngine::CheckPressEscape(uint16_t, uint32_t) {}
// The interface's window stack, its changed areas and its drawing; until it exists no window
// lies over the board.
std::string TKovGameEngine::TopWindowName() const {
    return {};
}
TRects TKovGameEngine::CollectRedrawRects() {
    return {};
}
void TKovGameEngine::DrawInterface() {}
// Game rules.
// Level load and placement: hint balloons (interface).
void TKovGameEngine::ShowGameHint(const std::string&, int32_t, int32_t) {}
// Presentation and meta-game.
void TKovGameEngine::LoadMapAndPlayers() {}
void TKovGameEngine::LoadHighScores() {}
void TKovGameEngine::LoadAddLogos() {}
void TKovGameEngine::StopDemo() {}
void TKovGameEngine::DoNexttutorialStep() {}
void TKovGameEngine::HideGameHints() {}
void TKovGameEngine::MakeGameHint() {}
void TKovGameEngine::RecordDemoEvent(const std::string&) {}
void TKovGameEngine::FreeEngines() {}
