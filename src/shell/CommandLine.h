#pragma once
// Options of the ZorvanOne executable.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct TKovStartOptions {
    std::string GameDir;  // empty: the executable's folder
    bool Headless = false;
    std::optional<uint64_t> Seed;  // fixed seed of the random generator
    uint32_t FixedStep = 0;        // >0: virtual clock advancing this many ms a frame
    std::string ScriptFile;
    std::optional<int32_t> FullScreen;  // run-only override of the options file: 1 or 0
    std::optional<int32_t> Bpp;         // run-only pixel mode: 16 or 32
    // What the game writes goes to the XDG folders even when the game folder can be written.
    bool ForceXdg = false;
    bool FullRedraw = false;      // every frame drawn whole, not only what changed
    std::string FrameHashesFile;  // a hash of every frame shown, one a line
    bool ShowHelp = false;
    // Developer mode: the scene whose level list LoadScene reads instead of the one asked for.
    std::optional<int32_t> Scene;
    // After start-up, load this scene (1 .. 12) and start its level (0-based) without menus.
    struct TPlayLevel {
        int32_t Scene = 1;
        int32_t Index = 0;
    };
    std::optional<TPlayLevel> PlayLevel;
    // After start-up, stay on a screen: the title, or the map before the first level of a scene.
    struct TShowScreen {
        bool Map = false;
        int32_t Scene = 1;  // of the map
    };
    std::optional<TShowScreen> Show;
};

struct TCommandLineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws TCommandLineError naming the offending argument.
TKovStartOptions ParseCommandLine(const std::vector<std::string>& args);
const char* CommandLineHelp();
