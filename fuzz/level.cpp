// A level file on arbitrary bytes: loaded into a fresh state over a small board of square frags,
// then every placement query is run over the board. A level the checks let through must never
// lead to an index out of range, and its pieces, stack and layers must keep their rules.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "game/Catalogue.h"
#include "game/LevelFile.h"
#include "game/LevelSolver.h"
#include "game/Placement.h"
#include "support/ScratchFolder.h"

namespace {

// 4 x 4 squares of 30 pixels from (0, 30); borders 1 top, 2 right, 4 bottom, 5 left; a simple
// type for every set of those borders and a cross of four cells.
TCatalogue Board() {
    TCatalogue c;
    c.FragsTypes = {{4, 0, 0}};
    for (int r = 0; r <= 4; ++r)
        for (int col = 0; col <= 4; ++col) c.Points.push_back({col * 30, 30 + r * 30});
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) {
            auto pt = [](int rr, int cc) { return static_cast<uint16_t>(rr * 5 + cc); };
            TFrag f;
            f.PointIdx = {pt(r, col), pt(r, col + 1), pt(r + 1, col + 1), pt(r + 1, col)};
            c.Frags.push_back(f);
            const auto i = static_cast<int16_t>(r * 4 + col);
            if (col < 3) c.Connects.push_back({{{{i, 2}, {static_cast<int16_t>(i + 1), 5}}}});
            if (r < 3) c.Connects.push_back({{{{i, 4}, {static_cast<int16_t>(i + 4), 1}}}});
        }
    const int borders[] = {1, 2, 4, 5};
    for (int mask = 0; mask < 16; ++mask) {
        std::string name;
        for (int b = 0; b < 4; ++b)
            if (mask & (1 << b)) name += static_cast<char>('0' + borders[b]);
        if (name.empty()) name = "0";
        c.FishkasTypes.push_back({name, name});
    }
    AddSimpleComplexTypes(c);
    TComplexFishkaType cross;
    cross.Name = cross.NextRotateName = cross.Image = "Cross";
    cross.Count = 4;
    c.CompFishkaTypes.push_back(cross);
    CheckCatalogue(c);
    return c;
}

void Fail(const char* what) {
    std::fprintf(stderr, "level: %s\n", what);
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static long calls = 0;
    if (calls++ % 500 == 0) {
        // A folder of this process, removed when it ends.
        static TScratchFolder dir("zv_fuzz_level");
        KovLogConfig().AppPath = dir.AppPath();
        ResetMainLog();
    }
    static const TCatalogue catalogue = Board();
    TKovParser parser;
    parser.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (parser.TagCount() == 0) return 0;
    TPlayContext play;
    TLevel& level = play.Level;
    TFishkas& fishkas = play.Fishkas;
    ClearLevelRecords(catalogue, play);
    TLevelFileResult result;
    try {
        result = ReadLevel(catalogue, *parser.TagAt(0), "Fuzz.xml", 0, level, fishkas);
    } catch (const KovException&) {
        return 0;
    }
    if (result.Refused) return 0;
    if (level.NewFishkaPeriod < kMinNewFishkaPeriod) Fail("piece period below the minimum");
    if (!PieceInvariantFaults(catalogue, play).empty())
        Fail("a loaded level breaks the piece rules");

    for (size_t li = 0; li < level.Layers.size(); ++li) {
        TLayer& layer = level.Layers[li];
        for (int32_t f : layer.Frags) {
            NeededFishInLayerFrag(catalogue, layer, f);
            for (int32_t t = 0; t < static_cast<int32_t>(catalogue.FishkasTypes.size()); t += 5)
                InspectConnects(catalogue, layer, f, t);
        }
    }
    for (int32_t y = 20; y < 160; y += 13)
        for (int32_t x = -5; x < 130; x += 11)
            for (int32_t t = 0; t < static_cast<int32_t>(catalogue.CompFishkaTypes.size()); t += 4)
                CanPutFishka(catalogue, level, t, {x, y});
    SolveLevel(catalogue, level, 20000);
    // Take every piece back and remove it, as the game does.
    for (TLayer& layer : level.Layers)
        while (!layer.Occupied.empty()) {
            const int32_t piece = TakePieceFromLayer(layer, layer.Occupied.front());
            if (piece < 0 || static_cast<size_t>(piece) >= fishkas.size())
                Fail("an occupied frag names no piece");
            if (!DeleteFishka(play, piece)) Fail("delete refused");
        }
    if (!fishkas.empty()) Fail("pieces left after taking every one back");
    return 0;
}
