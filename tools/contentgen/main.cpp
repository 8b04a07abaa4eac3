// The content generator: one executable, one subcommand per kind of content.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "board/Board.h"
#include "cat/CatPictures.h"
#include "fonts/FontCommands.h"
#include "particles/ParticlePictures.h"
#include "pictures/Pictures.h"
#include "scenery/Scenery.h"
#include "sound/SoundCommands.h"
#include "ui/UiPictures.h"

// The generator is a build tool: fontconfig (behind cairo's text) keeps its caches until the
// process ends, which a sanitizer build would report as leaks and fail the build for.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& args);
    const char* usage;
};

const Command kCommands[] = {
    {"sound", zv::sound::RunSoundCommand, "sound RECIPE.txt --ogg OUT.ogg [--wav LISTING.wav]"},
    {"music", zv::sound::RunMusicCommand, "music PARAMS.txt --module OUT.mo3 [--wav LISTING.wav]"},
    {"catalogue", zv::board::RunCatalogueCommand, "catalogue DESCRIPTION.txt --out DIR"},
    {"pictures", zv::pictures::RunPicturesCommand,
     "pictures DESCRIPTION.txt --out DIR [--sheet SHEET.png]"},
    {"font", zv::fonts::RunFontCommand, "font RECIPE.txt --png OUT.png --xml OUT.xml"},
    {"particles", zv::particles::RunParticlesCommand, "particles --out DIR NAME.png..."},
    {"cat", zv::cat::RunCatCommand, "cat --out DIR [--sheet SHEET.png]"},
    {"scenery", zv::scenery::RunSceneryCommand,
     "scenery DESCRIPTION.txt --out DIR [--sheet SHEET.png]"},
    {"ui", zv::ui::RunUiCommand, "ui --out DIR [--sheet SHEET.png] NAME.png..."},
};

int Usage() {
    std::fprintf(stderr, "usage:\n");
    for (const auto& c : kCommands) std::fprintf(stderr, "  contentgen %s\n", c.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string name = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& c : kCommands) {
        if (name != c.name) continue;
        try {
            return c.run(args);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "contentgen %s: %s\n", c.name, e.what());
            return 1;
        }
    }
    return Usage();
}
