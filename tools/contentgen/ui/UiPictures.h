// The "ui" subcommand of the content generator: the pictures around the board (the frame, the
// stack holder, the discard slot, the progress bar and its segments), the bonus signs and the
// map's path points, painted with cairo in the glazed-tile style of the pieces.
#pragma once

#include <string>
#include <vector>

namespace zv::ui {

// contentgen ui --out DIR [--sheet SHEET.png] NAME.png...
// Paints each named picture into DIR (an unknown name is an error); with --sheet, also a sample
// screen that lays them out where the game draws them.
int RunUiCommand(const std::vector<std::string>& args);

// The names the command knows, in a fixed order.
std::vector<std::string> UiPictureNames();

}  // namespace zv::ui
