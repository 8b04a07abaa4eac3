// Operations of the main form whose subsystems are not built yet. Each body stays empty until
// its subsystem lands; the caller's order and conditions are already in place.
#include "shell/KovGameEngine.h"

// Presentation and meta-game.
// Language, options and display.
void TKovGameEngine::StopDemo() {}
void TKovGameEngine::DoNexttutorialStep() {}
void TKovGameEngine::MakeGameHint() {}
void TKovGameEngine::RecordDemoEvent(const std::string&) {}
void TKovGameEngine::FreeEngines() {}
