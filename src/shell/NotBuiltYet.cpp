// Operations of the main form whose subsystems are not built yet. Each body stays empty until
// its subsystem lands; the caller's order and conditions are already in place.
#include "shell/KovGameEngine.h"

// Game rules.
// Level load and placement: hint balloons (interface).
void TKovGameEngine::ShowGameHint(const std::string&, int32_t, int32_t) {}
// Presentation and meta-game.
// The grids (edit fields and grids).
void TKovGameEngine::SetGridRows(const std::string&, const std::vector<std::vector<std::string>>&,
                                 int32_t) {}
int32_t TKovGameEngine::GridPosition(const std::string&) const {
    return -1;
}
// Language, options and display.
void TKovGameEngine::StopDemo() {}
void TKovGameEngine::DoNexttutorialStep() {}
void TKovGameEngine::HideGameHints() {}
void TKovGameEngine::MakeGameHint() {}
void TKovGameEngine::RecordDemoEvent(const std::string&) {}
void TKovGameEngine::FreeEngines() {}
