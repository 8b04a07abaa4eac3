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
// Effects.
void TKovGameEngine::DrawMouseCursor() {}
// Game rules.
// Level load and placement: the cat's pictures of the level, hint balloons (interface).
void TKovGameEngine::LoadLevelCatPictures() {}
void TKovGameEngine::ShowGameHint(const std::string&, int32_t, int32_t) {}
// Presentation and meta-game.
void TKovGameEngine::DrawFrameContent() {}
void TKovGameEngine::DrawGameStateBackground() {}
void TKovGameEngine::DrawLevelRevealBackground() {}
void TKovGameEngine::TickSceneFinish(uint32_t) {}
void TKovGameEngine::MakeSceneBack() {}
void TKovGameEngine::TickCatThinkTimer(uint32_t) {}
void TKovGameEngine::TickTitleTimer(uint32_t) {}
void TKovGameEngine::LoadCatPictures() {}
void TKovGameEngine::LoadMapAndPlayers() {}
void TKovGameEngine::LoadHighScores() {}
void TKovGameEngine::LoadAddLogos() {}
void TKovGameEngine::StopDemo() {}
void TKovGameEngine::DoNexttutorialStep() {}
void TKovGameEngine::HideGameHints() {}
void TKovGameEngine::MakeGameHint() {}
void TKovGameEngine::ChangeCursorType(int32_t) {}
void TKovGameEngine::RecordDemoEvent(const std::string&) {}
void TKovGameEngine::FreeEngines() {}
