#pragma once
// The fish of the title: two rows of six swimming up the brook beside the walking cat. Each row
// starts at its own point and moves by (+186, -150) over one period; a fish that falls whole
// periods behind (the title was not shown, the speed changed) jumps ahead and becomes another
// piece.
#include <array>
#include <cstdint>

#include "data/KovTypes.h"

struct TTitleFish {
    int32_t X = 0, Y = 0;
    int32_t Start = 0;    // when the fish left its row's start
    int32_t Variant = 0;  // a piece type 0 .. 14, whose picture the fish wears
    int32_t Colour = 0;
};

inline constexpr int32_t kTitleFishPerRow = 6;
inline constexpr int32_t kTitleFishVariants = 15;
inline constexpr double kTitleFishDefaultSpeed = 100.0;
inline constexpr std::array<TPoint, 2> kTitleFishRowStart{{{390, 550}, {420, 575}}};
inline constexpr TPoint kTitleFishTrip{186, 150};  // right and up over one period

// The two rows, row A first.
using TTitleFishes = std::array<std::array<TTitleFish, kTitleFishPerRow>, 2>;

// Milliseconds of one trip at the speed; 0 when the speed is 0 or less, which stops the fish.
double TitleFishPeriod(double speed);

// Moves the fish of the row to now. A fish more than a period behind first jumps forward by the
// whole periods it lagged; the result says whether it jumped, and so needs a new variant.
bool MoveTitleFish(TTitleFish& fish, int32_t row, int32_t now, double period);

// The fish fades in as it leaves the bottom of the brook and out near its top; row B runs a
// little lower. Never below 0.
int32_t TitleFishAlpha(int32_t row, int32_t y);
