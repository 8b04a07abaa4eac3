/*
 * Runs the font subcommand: reads the arguments, loads the recipe and renders its atlas. It then
 * writes the PNG and after it the XML, which names that PNG by its file name alone, and prints one
 * summary line. Faults are thrown as std::runtime_error.
 */
#include "FontCommands.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "FontAtlas.h"
#include "FontRecipe.h"
#include "data/SafeFile.h"

namespace zv::fonts {

namespace {

void WriteTextAtomically(const std::string& fileName, const std::string& text) {
    // A bare file name has an empty parent path; making the name absolute first yields the folder
    // the XML goes into, which is created if needed.
    std::filesystem::create_directories(std::filesystem::absolute(fileName).parent_path());
    WriteFileSafely(fileName, text);
}

}  // namespace

int RunFontCommand(const std::vector<std::string>& args) {
    std::string recipeFile, png, xml;
    for (size_t i = 0; i < args.size(); ++i) {
        bool hasValue = i + 1 < args.size();
        if (args[i] == "--png" && hasValue) {
            png = args[++i];
        } else if (args[i] == "--xml" && hasValue) {
            xml = args[++i];
        } else if (recipeFile.empty() && !args[i].starts_with("--")) {
            recipeFile = args[i];
        } else {
            throw std::runtime_error("unexpected argument \"" + args[i] + "\"");
        }
    }
    if (recipeFile.empty() || png.empty() || xml.empty())
        throw std::runtime_error("usage: font RECIPE.txt --png OUT.png --xml OUT.xml");

    FontRecipe recipe = LoadFontRecipe(recipeFile);
    FontAtlas atlas = BuildFontAtlas(recipe);
    std::string pictureName = std::filesystem::path(png).filename().string();
    WriteAtlasPng(atlas, png);
    WriteTextAtomically(xml, FontXml(atlas, pictureName));
    std::printf("%-16s height %3d  %4zu glyphs  %4d x %d picture\n", atlas.name.c_str(),
                atlas.height, atlas.items.size(), atlas.pictureWidth, atlas.pictureHeight);
    return 0;
}

}  // namespace zv::fonts
