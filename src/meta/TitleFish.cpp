/*
 * Places the title's fish: TitleFishPeriod turns a speed into the milliseconds of one trip,
 * MoveTitleFish puts a fish on its row's straight path from the time since its Start, and
 * TitleFishAlpha fades it by its height.
 */
#include "meta/TitleFish.h"

#include <cmath>

double TitleFishPeriod(double speed) {
    if (!(speed > 0)) return 0;
    // At speed 100 a trip takes about 2.34 s.
    return 1000 * std::sqrt(54900.0) / speed;
}

bool MoveTitleFish(TTitleFish& fish, int32_t row, int32_t now, double period) {
    if (!(period > 0)) return false;
    int64_t e = int64_t{now} - fish.Start;
    bool jumped = false;
    // Start moves ahead by the whole periods lagged: with a period of 2343 and 5000 ms elapsed, k
    // is 2, Start gains 4686 and the fish goes on 314 ms into its trip.
    if (static_cast<double>(e) > period) {
        const int64_t whole = std::llrint(period);
        const int64_t k = whole > 0 ? e / whole : 0;
        fish.Start = static_cast<int32_t>(fish.Start + std::llrint(period + (k - 1) * period));
        e = int64_t{now} - fish.Start;
        jumped = true;
    }
    const double dx = kTitleFishTrip.X * static_cast<double>(e) / period;
    const double dy = kTitleFishTrip.Y * static_cast<double>(e) / period;
    const TPoint start = kTitleFishRowStart[row == 0 ? 0 : 1];
    fish.X = static_cast<int32_t>(std::lrint(start.X + dx));
    fish.Y = static_cast<int32_t>(std::lrint(start.Y - dy));
    return jumped;
}

int32_t TitleFishAlpha(int32_t row, int32_t y) {
    // Row B is 12 pixels lower at its bottom and 13 pixels shorter at its top.
    const int32_t d = 550 - y + (row == 0 ? 0 : 12);
    const int32_t u = y + (row == 0 ? 138 : 125) - 550;
    int32_t alpha = 200;
    if (d < 50)
        alpha = static_cast<int32_t>(std::lrint(d * 200.0 / 50));
    else if (u < 50)
        alpha = static_cast<int32_t>(std::lrint(u * 200.0 / 50));
    return alpha < 0 ? 0 : alpha;
}
