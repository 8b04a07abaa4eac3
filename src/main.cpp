// ZorvanOne: reads the command line, picks the platform back end and runs the main form.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "shell/CommandLine.h"
#include "shell/KovGameEngine.h"
#include "shell/Script.h"

// Exit codes: 0 after help, 2 for a bad command line, game folder or script, 1 for a failure while
// running, and otherwise the engine's own result.
int main(int argc, char** argv) {
    TKovStartOptions options;
    std::unique_ptr<TKovScript> script;
    // Everything the command line names is checked before anything starts.
    try {
        // The first argument is the program's name and is not parsed.
        options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (options.ShowHelp) {
            std::fputs(CommandLineHelp(), stdout);
            return 0;
        }
        if (!options.GameDir.empty()) {
            std::error_code ec;
            // With an error code this test does not throw. A folder that cannot be examined reads
            // as missing.
            if (!std::filesystem::is_directory(options.GameDir, ec)) {
                std::fprintf(stderr, "ZorvanOne: the game folder \"%s\" does not exist\n",
                             options.GameDir.c_str());
                return 2;
            }
            // Made absolute against the current working directory.
            options.GameDir = std::filesystem::absolute(options.GameDir).string();
        }
        if (!options.ScriptFile.empty())
            script = std::make_unique<TKovScript>(TKovScript::Load(options.ScriptFile));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ZorvanOne: %s\n", e.what());
        return 2;
    }

    try {
        std::unique_ptr<IKovPlatform> platform =
            options.Headless ? CreateHeadlessPlatform() : CreateSdlPlatform();
        // A nonzero FixedStep selects the virtual clock with that step instead of the real one.
        std::unique_ptr<IKovClock> clock =
            options.FixedStep ? CreateVirtualClock(options.FixedStep) : CreateRealClock();
        // The platform and clock are declared before the engine, so they are destroyed after it.
        TKovGameEngine engine(*platform, *clock, options);
        // With no script file the pointer passed is null.
        return engine.Run(script.get());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ZorvanOne: %s\n", e.what());
        return 1;
    }
}
