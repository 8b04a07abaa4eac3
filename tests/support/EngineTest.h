#pragma once
// The main form in a test: on the headless back end with a virtual clock, its game folder and log
// in the test's scratch folder, and a test archive made on the spot. Also the set-up that loads
// the game's own content from the archive the build made, for the golden frames, the monkey and
// the frame benchmark.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "shell/KovGameEngine.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

// A fixture with the main form. The game folder (AppPath) and the log are the scratch folder;
// nothing else is set up: a test adds an archive, pictures and state as it needs them.
class TEngineTest : public ::testing::Test {
  protected:
    // frameMs: how far the virtual clock advances with every frame.
    explicit TEngineTest(const TKovStartOptions& options = {}, uint32_t frameMs = 16);

    // A new archive at name inside the scratch folder as the engine's folder; written only by
    // its Save().
    void NewArchive(const std::string& name = "game.zxc");
    // An entry of the engine's archive.
    void Add(const std::string& name, const std::string& bytes);
    // Starts over with a new engine on a new clock and a new log, as if the game had just started
    // (engine_ then names the new one).
    void NewEngine();
    // The log's text, and its messages without their time stamps.
    std::string Log() const { return ReadTestLog(); }
    std::vector<std::string> LogMessages() const { return TestLogMessages(); }

    // Declared first: removed last, after the engine has written its last log line.
    TScratchFolder scratch_;
    const std::filesystem::path dir_ = scratch_.Path();
    std::unique_ptr<IKovPlatform> platform_;
    std::unique_ptr<IKovClock> clock_;

  private:
    TKovStartOptions options_;
    uint32_t frameMs_;
    std::optional<TKovGameEngine> engineStore_;

  protected:
    TKovGameEngine& engine_;
};

// The headless start options.
TKovStartOptions HeadlessOptions();

// The working archive the build made (game/temp/game.zxc), and the folder of the game the build
// assembled (game/).
std::filesystem::path BuiltGameFolder();
std::filesystem::path BuiltArchive();

// Copies the built working archive to dir/temp/game.zxc and opens it as the engine's folder, with
// dir as the game folder and the build's level key: a level load opens it again from there.
// Throws std::runtime_error naming the archive when the build has not made it, so that a test
// without it fails instead of passing unseen.
void UseBuiltArchive(TKovGameEngine& e, const std::filesystem::path& dir);

// A surface engine drawing a logical 800 x 600 frame in 16 bits (R5G6B5) or 32, with the frame
// surfaces made.
void AttachFrame(TKovGameEngine& e, int32_t bitCount);

// What the game loads from the archive before a level can be drawn, in the game's order: the
// pictures of surfaces.dat, the catalogue "Romb" and the offsets of its pictures, the map's points
// and path, the game's effects and the pointer. Random draws follow the seed set before.
void LoadBuiltContent(TKovGameEngine& e);
