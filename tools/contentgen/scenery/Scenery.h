// The "scenery" subcommand of the content generator: the twelve panoramas of the seaside trip
// ("Scene1.jpg" ... "Scene12.jpg", the levels' back pictures), the map of the trip ("map.jpg"),
// the title picture ("Title.jpg") and the block pictures the levels' finished layers are built
// of, painted with cairo.
#pragma once

#include <string>
#include <vector>

namespace zv::scenery {

// A panorama is as high as the play window shows (590) and wider than its 790 pixels, so that a
// finished scene swings from side to side.
inline constexpr int kSceneWidth = 1200;
inline constexpr int kSceneHeight = 590;
inline constexpr int kMapWidth = 800;
inline constexpr int kMapHeight = 600;

struct Place {
    const char* Title;
    int MapX, MapY;  // the scene's spot on the map
};

// The twelve scenes in the order of the trip.
const std::vector<Place>& Places();

// The block pictures, in a fixed order.
std::vector<std::string> BlockNames();

// contentgen scenery DESCRIPTION.txt --out DIR [--sheet SHEET.png]
int RunSceneryCommand(const std::vector<std::string>& args);

}  // namespace zv::scenery
