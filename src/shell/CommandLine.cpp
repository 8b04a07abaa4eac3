/*
 * Turns the executable's argument list into a TKovStartOptions by reading it left to right. Each
 * recognised flag either sets a field or takes the next argument as its value. The first unknown
 * option, missing value or out-of-range number throws TCommandLineError. A repeated option
 * overwrites the earlier one, so "--fullscreen --window" leaves FullScreen at 0. CommandLineHelp
 * gives the matching usage text.
 */
#include "shell/CommandLine.h"

#include "data/KovStrings.h"

namespace {
// Upper bound for --scene, --play-level and --show map; the error texts below spell out 12 by hand
// and must change with it.
constexpr int32_t kSceneCount = 12;

template <class T>
T Number(const std::string& option, const std::string& text) {
    // A failed ParseInteger becomes an error that quotes both the option and the rejected text.
    T value{};
    if (!ParseInteger(text, value))
        throw TCommandLineError("Option " + option + " needs a whole number, not \"" + text + "\"");
    return value;
}
}  // namespace

TKovStartOptions ParseCommandLine(const std::vector<std::string>& args) {
    TKovStartOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Captures i by reference and steps it onto the value, so the loop's ++i then lands on the
        // argument after it; for {"--seed","7"}, i goes 0 to 1 here and the loop ends.
        auto value = [&]() -> const std::string& {
            // A value-taking option as the last argument has nothing to read, so it fails here
            // instead of reading past the end.
            if (i + 1 >= args.size()) throw TCommandLineError("Option " + arg + " needs a value");
            return args[++i];
        };
        if (arg == "--game-dir") {
            options.GameDir = value();
        } else if (arg == "--headless") {
            options.Headless = true;
        } else if (arg == "--seed") {
            options.Seed = Number<uint64_t>(arg, value());
        } else if (arg == "--fixed-step") {
            options.FixedStep = Number<uint32_t>(arg, value());
            // Zero is refused because a FixedStep of 0 means no virtual clock at all.
            if (options.FixedStep == 0)
                throw TCommandLineError("Option --fixed-step needs a step above 0");
        } else if (arg == "--script") {
            options.ScriptFile = value();
        } else if (arg == "--fullscreen") {
            options.FullScreen = 1;
        } else if (arg == "--window") {
            options.FullScreen = 0;
        } else if (arg == "--bpp") {
            int32_t bpp = Number<int32_t>(arg, value());
            if (bpp != 16 && bpp != 32) throw TCommandLineError("Option --bpp takes 16 or 32");
            options.Bpp = bpp;
        } else if (arg == "--scene") {
            int32_t scene = Number<int32_t>(arg, value());
            if (scene < 1 || scene > kSceneCount)
                throw TCommandLineError("Option --scene takes a scene from 1 to 12");
            options.Scene = scene;
        } else if (arg == "--play-level") {
            const std::string& text = value();
            // Splits at the first colon: "3:2" gives scene 3 and level 2.
            const size_t colon = text.find(':');
            if (colon == std::string::npos)
                throw TCommandLineError("Option --play-level needs SCENE:INDEX, not \"" + text +
                                        "\"");
            TKovStartOptions::TPlayLevel level;
            level.Scene = Number<int32_t>(arg, text.substr(0, colon));
            level.Index = Number<int32_t>(arg, text.substr(colon + 1));
            // The level is bounded only from below; the number of levels in a scene is not known
            // at this point.
            if (level.Scene < 1 || level.Scene > kSceneCount || level.Index < 0)
                throw TCommandLineError(
                    "Option --play-level takes a scene from 1 to 12 and a level from 0");
            options.PlayLevel = level;
        } else if (arg == "--show") {
            const std::string& screen = value();
            TKovStartOptions::TShowScreen show;
            // "map" needs one more argument; the count is checked first so the message names the
            // missing scene rather than a generic value.
            if (screen == "map") {
                if (i + 1 >= args.size())
                    throw TCommandLineError("Option --show map needs a scene from 1 to 12");
                show.Map = true;
                show.Scene = Number<int32_t>(arg, value());
                if (show.Scene < 1 || show.Scene > kSceneCount)
                    throw TCommandLineError("Option --show map takes a scene from 1 to 12");
            } else if (screen != "title") {
                throw TCommandLineError("Option --show takes title or map N, not \"" + screen +
                                        "\"");
            }
            options.Show = show;
        } else if (arg == "--xdg") {
            options.ForceXdg = true;
        } else if (arg == "--full-redraw") {
            options.FullRedraw = true;
        } else if (arg == "--frame-hashes") {
            options.FrameHashesFile = value();
        } else if (arg == "--help" || arg == "-h") {
            options.ShowHelp = true;
        } else {
            throw TCommandLineError("Unknown option \"" + arg + "\" (try --help)");
        }
    }
    // Checked after the loop, so the clash is caught whichever of the two options comes first.
    if (options.PlayLevel && options.Show)
        throw TCommandLineError("Options --play-level and --show exclude each other");
    return options;
}

const char* CommandLineHelp() {
    // Every option parsed above is listed here, so a new option needs a line in both places.
    return "Usage: ZorvanOne [options]\n"
           "  --game-dir DIR     the game folder (default: the executable's folder)\n"
           "  --headless         no window and no sound device\n"
           "  --seed N           fixed seed for the random generator\n"
           "  --fixed-step MS    virtual clock: every frame advances the time by MS\n"
           "  --script FILE      scripted input, one command a line\n"
           "  --fullscreen       full screen for this run\n"
           "  --window           window for this run\n"
           "  --bpp 16|32        pixel mode of the pictures for this run\n"
           "  --play-level S:I   after start-up, play level I (from 0) of scene S (1-12)\n"
           "  --show title       after start-up, stay on the title with its animation\n"
           "  --show map N       after start-up, show the map before the first level of scene N\n"
           "  --scene N          developer mode: levels of scene N whatever scene is loaded\n"
           "  --xdg              keep what the game writes in the XDG folders (~/.config,\n"
           "                     ~/.local/share, ~/.cache, ~/.local/state) even when the\n"
           "                     game folder can be written\n"
           "  --full-redraw      draw every frame whole, not only what changed\n"
           "  --frame-hashes FILE  write a hash of every frame shown, one a line\n";
}
