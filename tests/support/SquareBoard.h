#pragma once
// A small board for the rules' tests: 3 x 3 squares of 30 pixels, simple types by name, a cross.
#include <cstdint>

#include "game/Catalogue.h"
#include "game/GameTypes.h"

// A 3 x 3 board of 30-pixel squares from (0, 30); frag r * 3 + c. Borders: 1 top, 2 right,
// 4 bottom, 5 left. Simple types by name; the cross "X" has four "0" cells.
struct SquareBoard {
    TCatalogue c;
    SquareBoard() {
        c.FragsTypes = {{4, 0, 0}};
        for (int r = 0; r <= 3; ++r)
            for (int col = 0; col <= 3; ++col) c.Points.push_back({col * 30, 30 + r * 30});
        auto pt = [](int r, int col) { return static_cast<uint16_t>(r * 4 + col); };
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) {
                TFrag f;
                f.PointIdx = {pt(r, col), pt(r, col + 1), pt(r + 1, col + 1), pt(r + 1, col)};
                c.Frags.push_back(f);
                const int16_t i = static_cast<int16_t>(r * 3 + col);
                if (col < 2) c.Connects.push_back({{{{i, 2}, {static_cast<int16_t>(i + 1), 5}}}});
                if (r < 2) c.Connects.push_back({{{{i, 4}, {static_cast<int16_t>(i + 3), 1}}}});
            }
        for (const char* n : {"0", "1", "2", "4", "5", "14", "25", "12"})
            c.FishkasTypes.push_back({n, n});
        AddSimpleComplexTypes(c);
        TComplexFishkaType cross;
        cross.Name = cross.NextRotateName = cross.Image = "X";
        cross.Count = 4;
        c.CompFishkaTypes.push_back(cross);
    }
    int32_t T(const char* name) const { return FindFishkaType(c, name); }
    int32_t Cross() const { return FindComplexType(c, "X"); }
};
