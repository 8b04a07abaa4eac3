/*
 * Builds the headless engine from the built archive as a level needs it, with a 32-bit surface
 * engine, the catalogue, the play parameters, the effects and the stack's pictures. Frame moves
 * the virtual clock and runs the game timer, and Start uses Frame to let a level's intro run.
 */
#include "support/ContentEngine.h"

#include "game/Stack.h"

void ContentEngine::SetUp() {
    TKovGameEngine& e = engine_;
    UseBuiltArchive(e, dir_);
    e.SurfEngine = std::make_unique<TSurfEngine>();
    e.SurfEngine->BitCount = 32;
    e.FrameNow = clock_->TickCount();
    e.LoadCatalogue("Romb");
    // The game's own play parameters, so that bonuses are born.
    e.LoadGameParams((BuiltGameFolder() / "GameParams.xml").string());
    e.LoadGameEffects();
    e.SurfEngine->LoadPNGFromFolder(e.Folder.get(), kSteckMask, kSteckMask);
    // Every picture an effect may be asked to draw, by name.
    for (const char* name : {"FishStar.png", "FishStar_1.png", "FishStar_2.png", "FishBomb.png",
                             "Stack.png", "DropSection.png"})
        if (e.SurfEngine->FindSurface(name) < 0) {
            // Missing pictures are added as empty surfaces carrying only their name, so lookups by
            // name find them.
            TSurface s;
            s.Name = name;
            e.SurfEngine->AddSurface(std::move(s));
        }
}

void ContentEngine::Frame(int32_t steps) {
    // The timer runs once per call, after all the steps, and sees the whole jump in time at once.
    for (int32_t i = 0; i < steps; ++i) clock_->BeginFrame();
    engine_.FrameNow = clock_->TickCount();
    engine_.TickTimer(engine_.FrameNow);
}

bool ContentEngine::Start(int32_t scene, int32_t index) {
    TKovGameEngine& e = engine_;
    e.Game.Scene = scene;
    e.LoadScene(scene);
    if (!e.StartLevel(index)) return false;
    // Gives up after 400 frames, returning false if play has not begun.
    for (int i = 0; i < 400 && e.Game.State != gsPlay; ++i) Frame();
    return e.Game.State == gsPlay;
}
