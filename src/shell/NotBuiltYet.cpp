// Operations of the main form whose subsystems are not built yet. Each body stays empty until
// its subsystem lands; the caller's order and conditions are already in place.
#include "shell/KovGameEngine.h"

// Interface.
void TKovGameEngine::ReadLanguageSettings() {}
// Presentation and meta-game.
void TKovGameEngine::LoadMapAndPlayers() {}
void TKovGameEngine::LoadHighScores() {}
void TKovGameEngine::SavePlayerState() {}
// Players and high scores: the windows' operations.
void TKovGameEngine::WYourName_BOk_MouseUp() {}
void TKovGameEngine::WNewPlayer_BOk_MouseUp() {}
void TKovGameEngine::WRenamePlayer_BOk_MouseUp() {}
void TKovGameEngine::AddHighScore(const std::string&, int32_t) {}
void TKovGameEngine::ShowHighScores() {}
// Language, options and display.
void TKovGameEngine::ChangewindowMode() {}
void TKovGameEngine::StopDemo() {}
void TKovGameEngine::DoNexttutorialStep() {}
void TKovGameEngine::MakeGameHint() {}
void TKovGameEngine::RecordDemoEvent(const std::string&) {}
void TKovGameEngine::FreeEngines() {}
