// The catalogue readers on arbitrary bytes. The input holds the seven catalogue files, the first
// six each behind a 2-byte little-endian length: frag types, points, frags, connects, simple
// types, the complex types' XML; the rest is the combinations file. After the check every index
// the catalogue holds must lie inside it, and turning any type must stay inside the types.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "game/Catalogue.h"
#include "support/ScratchFolder.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "catalogue: %s\n", what);
    __builtin_trap();
}

std::string_view Section(std::string_view& rest) {
    if (rest.size() < 2) {
        std::string_view all = rest;
        rest = {};
        return all;
    }
    size_t length = static_cast<uint8_t>(rest[0]) | static_cast<uint8_t>(rest[1]) << 8;
    rest.remove_prefix(2);
    length = std::min(length, rest.size());
    std::string_view part = rest.substr(0, length);
    rest.remove_prefix(length);
    return part;
}

void CheckIndices(const TCatalogue& c) {
    if (c.CompFishkaTypes.size() > 256) Fail("more types than a piece can name");
    for (size_t f = 0; f < c.Frags.size(); ++f) {
        const TFrag& frag = c.Frags[f];
        if (frag.FragType >= c.FragsTypes.size()) Fail("frag type out of range");
        const TFragsType& t = c.FragsTypes[frag.FragType];
        if (t.VertexCount > kMaxFragVertices || t.AnchorX >= kMaxFragVertices ||
            t.AnchorY >= kMaxFragVertices)
            Fail("frag type slots out of range");
        for (size_t s = 0; s < t.VertexCount; ++s)
            if (frag.PointIdx[s] >= c.Points.size()) Fail("vertex out of range");
        if (frag.PointIdx[t.AnchorX] >= c.Points.size() ||
            frag.PointIdx[t.AnchorY] >= c.Points.size())
            Fail("anchor out of range");
        FragAnchor(c, static_cast<int32_t>(f));
        FragPolygon(c, static_cast<int32_t>(f));
    }
    for (const TConnect& k : c.Connects)
        for (const TConnectSide& s : k.Sides)
            if (s.Frag < 0 || static_cast<size_t>(s.Frag) >= c.Frags.size() || s.Border < 1 ||
                s.Border > 6)
                Fail("connect out of range");
    const auto types = static_cast<int32_t>(c.CompFishkaTypes.size());
    for (int32_t i = 0; i < types; ++i) {
        const TComplexFishkaType& t = c.CompFishkaTypes[static_cast<size_t>(i)];
        if (t.Count < 1 || t.Count > 4) Fail("component count out of range");
        for (int32_t k = 0; k < t.Count; ++k)
            if (t.Components[static_cast<size_t>(k)].FishType < 0 ||
                static_cast<size_t>(t.Components[static_cast<size_t>(k)].FishType) >=
                    c.FishkasTypes.size())
                Fail("component type out of range");
        int32_t at = i;
        for (int step = 0; step < 8; ++step) {
            at = step % 2 ? RotatedBack(c, at) : RotatedForward(c, at);
            if (at < 0 || at >= types) Fail("turned out of the types");
            if (c.CompFishkaTypes[static_cast<size_t>(at)].Count != t.Count)
                Fail("turned into a piece of another size");
        }
        if (RotatedBack(c, RotatedForward(c, i)) != i) Fail("back does not undo forward");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Faults of the markup go to the log: keep it out of the working folder and small.
    static long calls = 0;
    if (calls++ % 500 == 0) {
        // A folder of this process, removed when it ends.
        static TScratchFolder dir("zv_fuzz_catalogue");
        KovLogConfig().AppPath = dir.AppPath();
        ResetMainLog();
    }
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    TCatalogue c;
    std::vector<std::string> faults;
    c.FragsTypes = ReadFragsTypes(Section(rest));
    c.Points = ReadPoints(Section(rest));
    c.Frags = ReadFrags(Section(rest));
    c.Connects = ReadConnects(Section(rest));
    c.FishkasTypes = ReadFishkasTypes(Section(rest), &faults);
    AddSimpleComplexTypes(c);
    TKovParser parser;
    parser.LoadFromText(Section(rest));
    if (parser.TagCount() > 0) AddComplexFishkaTypes(c, *parser.TagAt(0));
    CheckCatalogue(c);
    CheckIndices(c);
    // Checking again repairs nothing more.
    TCatalogue again = c;
    CheckCatalogue(again);
    if (again.Frags.size() != c.Frags.size() || again.Connects.size() != c.Connects.size() ||
        again.CompFishkaTypes.size() != c.CompFishkaTypes.size())
        Fail("a second check changed the catalogue");
    ReadFishCombinations(rest, faults);
    return 0;
}
