// The "cat" subcommand of the content generator: the game's mascot, a ginger cartoon cat, as the
// animation strips its six mood effects play (efCat*.xml), its thought bubble and the pictures of
// the six kinds of magic it offers.
#pragma once

#include <string>
#include <vector>

namespace zv::cat {

// The cat's point (where a level puts the cat) lies this far above the middle of the sitting
// cat, its seat: the game's click area reaches 50 pixels above the point and 100 below it, and the
// thought bubble ends 10 pixels above it, at the top right of the cat's head.
inline constexpr int kPointAboveSeat = 24;

// One animation strip: FrameCount frames of FrameWidth x FrameHeight, FramePerLine to a row. The
// cat's seat lies at (SeatX, SeatY) of every frame; the mood's effect file moves its particle by
// (FrameWidth / 2 - SeatX, FrameHeight / 2 - SeatY + kPointAboveSeat), so that every mood puts
// the cat on the same spot.
struct Strip {
    std::string Name;  // archive entry name
    int FrameCount;
    int FramePerLine;
    int FrameWidth, FrameHeight;
    int SeatX, SeatY;
    double Seconds;  // how long the effect plays the strip once (the reactions' lifetime)
    bool Loops;

    int Width() const { return FramePerLine * FrameWidth; }
    int Height() const { return (FrameCount + FramePerLine - 1) / FramePerLine * FrameHeight; }
    // The particle's position in the mood's effect file.
    int OffsetX() const { return FrameWidth / 2 - SeatX; }
    int OffsetY() const { return FrameHeight / 2 - SeatY + kPointAboveSeat; }
};

// The six strips: idle, walking, and the reactions to the four bonus kinds.
const std::vector<Strip>& CatStrips();

// The bubble and the six thought pictures, in the order of the cat's magic numbers.
std::vector<std::string> CatMindNames();

// The archive entry listing every strip as "name width height stamp" (the stamp: the CRC-32 of
// the PNG's bytes, 8 lower-case hex digits), one a line; "#" starts a comment.
inline constexpr const char* kCatPictureTable = "CatPictures.dat";

// The stamp of a picture file in the table.
std::string PictureStamp(const std::string& path);

// contentgen cat --out DIR [--sheet SHEET.png]
int RunCatCommand(const std::vector<std::string>& args);

}  // namespace zv::cat
