// The generated "Romb" catalogue against the rules that read it: the polygon test and the
// 60-pixel band of the frag lookup, the cross offsets of complex pieces, the drawing rule for
// pieces of several cells, the connects, the rotation chains and the pictures in the archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "data/FileFolder.h"
#include "data/KovParser.h"
#include "game/Catalogue.h"
#include "support/CatalogueFolder.h"
#include "support/Files.h"

namespace {

struct Loaded {
    TCatalogue catalogue;
    TFishCombinations combinations;
    std::vector<std::string> faults;
};

// The catalogue as start-up builds it, from the generator's output folder.
const Loaded& Generated() {
    static const Loaded loaded = [] {
        Loaded l;
        const std::string dir = std::string(ZV_CATALOGUE_DIR) + "/";
        l.catalogue = ReadCatalogueFolder(dir, &l.faults);
        TCatalogue& c = l.catalogue;
        std::vector<std::string> more = CheckCatalogue(c);
        l.faults.insert(l.faults.end(), more.begin(), more.end());
        l.combinations =
            ReadFishCombinations(ReadWholeFile(dir + "FishCombinations.dat"), l.faults);
        return l;
    }();
    return loaded;
}

const TCatalogue& Cat() {
    return Generated().catalogue;
}

// The placement rules' polygon test: every edge, the closing one too, has the point on its
// non-negative side.
bool PointInFrag(const TPoints& poly, int32_t x, int32_t y) {
    if (poly.size() < 3) return false;
    for (size_t i = 0; i < poly.size(); ++i) {
        const TPoint& a = poly[i];
        const TPoint& b = poly[(i + 1) % poly.size()];
        if (int64_t(y - a.Y) * (b.X - a.X) - int64_t(x - a.X) * (b.Y - a.Y) < 0) return false;
    }
    return true;
}

// The frag lookup over a layer holding every frag in number order: only frags whose anchor lies
// less than 60 pixels above the point are tried, the first that contains it wins.
int32_t FragAt(int32_t x, int32_t y) {
    const TCatalogue& c = Cat();
    for (int32_t f = 0; f < static_cast<int32_t>(c.Frags.size()); ++f) {
        int32_t ay = FragAnchor(c, f).Y;
        if (!(ay < y && y < ay + 60)) continue;
        if (PointInFrag(FragPolygon(c, f), x, y)) return f;
    }
    return -1;
}

// The neighbour of frag f through border b, -1 if none.
int32_t Neighbour(int32_t f, int b) {
    for (const TConnect& k : Cat().Connects)
        for (int s = 0; s < 2; ++s)
            if (k.Sides[s].Frag == f && k.Sides[s].Border == b) return k.Sides[1 - s].Frag;
    return -1;
}

TEST(GeneratedCatalogueTest, LoadsWithoutFaults) {
    for (const std::string& f : Generated().faults) ADD_FAILURE() << f;
    const TCatalogue& c = Cat();
    EXPECT_EQ(c.FragsTypes.size(), 1u);
    EXPECT_GT(c.Frags.size(), 200u);
    EXPECT_EQ(c.FishkasTypes.size(), 64u);
    EXPECT_GT(c.CompFishkaTypes.size(), 64u);
    EXPECT_EQ(Generated().combinations.size(), 6u);
}

TEST(GeneratedCatalogueTest, EveryFragIsAConvexHexagonWoundForThePolygonTest) {
    const TCatalogue& c = Cat();
    for (int32_t f = 0; f < static_cast<int32_t>(c.Frags.size()); ++f) {
        SCOPED_TRACE("frag " + std::to_string(f));
        TPoints poly = FragPolygon(c, f);
        ASSERT_EQ(poly.size(), 6u);
        int32_t minX = poly[0].X, minY = poly[0].Y, maxX = minX, maxY = minY;
        int64_t sx = 0, sy = 0;
        for (const TPoint& p : poly) {
            minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
            sx += p.X, sy += p.Y;
            // Convex, and wound so that the inside is on the test's side of every edge.
            EXPECT_TRUE(PointInFrag(poly, p.X, p.Y));
        }
        EXPECT_TRUE(PointInFrag(poly, static_cast<int32_t>(sx / 6), static_cast<int32_t>(sy / 6)));
        EXPECT_FALSE(PointInFrag(poly, minX - 1, minY + 23));
        // The anchor is the top-left of the box; the box is a piece picture's face.
        EXPECT_EQ(FragAnchor(c, f), (TPoint{minX, minY}));
        EXPECT_EQ(maxX - minX, 54);
        EXPECT_EQ(maxY - minY, 46);
        EXPECT_LT(maxY - minY, 60);  // inside the frag lookup's band
    }
}

TEST(GeneratedCatalogueTest, ConnectsPairOppositeBordersOfFragsSharingThatEdge) {
    const TCatalogue& c = Cat();
    std::set<std::pair<int, int>> seen;
    for (const TConnect& k : c.Connects) {
        const TConnectSide& a = k.Sides[0];
        const TConnectSide& b = k.Sides[1];
        EXPECT_EQ(b.Border, (a.Border + 2) % 6 + 1);
        EXPECT_NE(a.Frag, b.Frag);
        EXPECT_TRUE(seen.insert({a.Frag, a.Border}).second) << "border used twice";
        EXPECT_TRUE(seen.insert({b.Frag, b.Border}).second) << "border used twice";
        // Border n is the edge from vertex n-1 to vertex n; the neighbour has it reversed.
        TPoints pa = FragPolygon(c, a.Frag), pb = FragPolygon(c, b.Frag);
        EXPECT_EQ(pa[a.Border - 1u], pb[b.Border % 6u]);
        EXPECT_EQ(pa[a.Border % 6u], pb[b.Border - 1u]);
    }
    // Away from the edges of the board every frag has all six neighbours.
    std::map<int, int> borders;
    for (const auto& [frag, border] : seen) ++borders[frag];
    EXPECT_GT(std::count_if(borders.begin(), borders.end(), [](auto& e) { return e.second == 6; }),
              200);
}

TEST(GeneratedCatalogueTest, EveryPointOfThePlayAreaDownToAltitude4LiesInAFrag) {
    // Layers are drawn 25 pixels higher per altitude, and the pointer is moved down as much.
    for (int32_t y = 30; y <= 595 + 4 * 25; y += 3)
        for (int32_t x = 5; x <= 794; x += 3) ASSERT_GE(FragAt(x, y), 0) << x << "," << y;
}

TEST(GeneratedCatalogueTest, CrossOffsetsLandInFourNeighbouringFragsAroundEveryInnerFrag) {
    const TCatalogue& c = Cat();
    int crosses = 0;
    for (int32_t top = 0; top < static_cast<int32_t>(c.Frags.size()); ++top) {
        const int32_t bottom = Neighbour(top, 4), left = Neighbour(top, 5),
                      right = Neighbour(top, 3);
        if (bottom < 0 || left < 0 || right < 0) continue;
        ++crosses;
        SCOPED_TRACE("top frag " + std::to_string(top));
        // Left and bottom, right and bottom touch: the four cells are one cross.
        EXPECT_EQ(Neighbour(left, 3), bottom);
        EXPECT_EQ(Neighbour(right, 5), bottom);
        // The pointer anywhere near the middle of the top cell's bottom edge.
        TPoint a = FragAnchor(c, top);
        for (int dx = -6; dx <= 6; dx += 3)
            for (int dy = -6; dy <= 6; dy += 3) {
                const int32_t x = a.X + 27 + dx, y = a.Y + 46 + dy;
                EXPECT_EQ(FragAt(x, y - 22), top);
                EXPECT_EQ(FragAt(x - 27, y), left);
                EXPECT_EQ(FragAt(x + 27, y), right);
                EXPECT_EQ(FragAt(x, y + 23), bottom);
            }
        // The drawing rule: over the layer's frag list (in number order) the piece is drawn
        // where the next entry is the next number and holds the same piece, exactly once, at
        // the left cell moved up 23 pixels, which is the top-left of the cross.
        std::vector<int32_t> cells = {top, left, right, bottom};
        std::sort(cells.begin(), cells.end());
        int draws = 0;
        for (size_t j = 0; j + 1 < cells.size(); ++j)
            if (cells[j + 1] == cells[j] + 1) {
                ++draws;
                EXPECT_EQ(cells[j], left);
            }
        EXPECT_EQ(draws, 1);
        TPoint l = FragAnchor(c, left);
        EXPECT_EQ((TPoint{l.X, l.Y - 23}),
                  (TPoint{std::min({l.X, a.X, FragAnchor(c, right).X}), std::min(a.Y, l.Y)}));
    }
    EXPECT_GT(crosses, 200);
}

TEST(GeneratedCatalogueTest, SimpleTypesCoverEveryBorderSetAndTurnInClosedChains) {
    const TCatalogue& c = Cat();
    std::set<std::string> names;
    for (size_t i = 0; i < c.FishkasTypes.size(); ++i) {
        const std::string& name = c.FishkasTypes[i].Name;
        SCOPED_TRACE(name);
        // Digits in increasing order: the fitting type is looked up by exactly that name.
        for (size_t k = 1; k < name.size(); ++k) EXPECT_LT(name[k - 1], name[k]);
        names.insert(name);
        const auto t = static_cast<int32_t>(i);
        // Six turns of one border bring every piece back; the chain closes.
        int32_t at = t;
        for (int turn = 0; turn < 6; ++turn) {
            int32_t next = RotatedForward(c, at);
            ASSERT_NE(next, -1);
            EXPECT_EQ(RotatedBack(c, next), at);
            at = next;
        }
        EXPECT_EQ(at, t);
        // One turn moves every border one step clockwise.
        std::string turned;
        for (char d : name) turned += name == "0" ? '0' : static_cast<char>('1' + (d - '0') % 6);
        std::sort(turned.begin(), turned.end());
        EXPECT_EQ(c.CompFishkaTypes[static_cast<size_t>(RotatedForward(c, t))].Name, turned);
    }
    EXPECT_EQ(names.size(), 64u);
    // Every name that the fitting-type rule can produce exists.
    for (int mask = 0; mask < 64; ++mask) {
        std::string name;
        for (int b = 1; b <= 6; ++b)
            if (mask & (1 << (b - 1))) name += static_cast<char>('0' + b);
        EXPECT_GE(FindFishkaType(c, name.empty() ? "0" : name), 0) << name;
    }
}

TEST(GeneratedCatalogueTest, TitleAndTutorialPieces) {
    const TCatalogue& c = Cat();
    // The title shows types 0..14: all different pieces with connections.
    for (size_t i = 0; i < 15; ++i) EXPECT_NE(c.FishkasTypes[i].Name, "0");
    // The tutorial lays types 6 and 13 one above the other: both join through top and bottom.
    for (size_t i : {6u, 13u}) {
        const std::string& name = c.CompFishkaTypes[i].Name;
        EXPECT_NE(name.find('1'), std::string::npos) << name;
        EXPECT_NE(name.find('4'), std::string::npos) << name;
    }
}

TEST(GeneratedCatalogueTest, ComplexPiecesAreCrossesWhoseInnerConnectionsMeet) {
    const TCatalogue& c = Cat();
    // Cells in component order: top, left, right, bottom; the borders by which they touch.
    struct Touch {
        int a, b, borderA, borderB;
    };
    const Touch touches[] = {{0, 3, 4, 1}, {1, 0, 2, 5}, {1, 3, 3, 6}, {2, 0, 6, 3}, {2, 3, 5, 2}};
    auto has = [](const TIntegers& list, int v) {
        return std::find(list.begin(), list.end(), v) != list.end();
    };
    for (size_t i = c.FishkasTypes.size(); i < c.CompFishkaTypes.size(); ++i) {
        const TComplexFishkaType& t = c.CompFishkaTypes[i];
        SCOPED_TRACE(t.Name);
        ASSERT_EQ(t.Count, 4);
        for (int k = 0; k < 4; ++k) {
            const TFishkaComponent& comp = t.Components[static_cast<size_t>(k)];
            EXPECT_EQ(comp.Frag, k + 1);
            // A component's own type connects through its inner borders.
            const std::string& name = c.FishkasTypes[static_cast<size_t>(comp.FishType)].Name;
            for (int b : comp.ConnectedBorders)
                EXPECT_NE(name.find(static_cast<char>('0' + b)), std::string::npos);
        }
        // Where two cells touch, both connect there or neither does.
        for (const Touch& x : touches) {
            const auto& ca = t.Components[static_cast<size_t>(x.a)];
            const auto& cb = t.Components[static_cast<size_t>(x.b)];
            EXPECT_EQ(has(ca.ConnectedBorders, x.borderA), has(cb.ConnectedBorders, x.borderB));
            const std::string& na = c.FishkasTypes[static_cast<size_t>(ca.FishType)].Name;
            const std::string& nb = c.FishkasTypes[static_cast<size_t>(cb.FishType)].Name;
            EXPECT_EQ(na.find(static_cast<char>('0' + x.borderA)) != std::string::npos,
                      nb.find(static_cast<char>('0' + x.borderB)) != std::string::npos);
        }
        // Turning goes to another cross and back.
        const int32_t next = RotatedForward(c, static_cast<int32_t>(i));
        EXPECT_EQ(c.CompFishkaTypes[static_cast<size_t>(next)].Count, 4);
        EXPECT_EQ(RotatedForward(c, next), static_cast<int32_t>(i));
    }
}

TEST(GeneratedCatalogueTest, TheArchiveHoldsEveryPictureOfTheCatalogue) {
    TFileFolder folder(ZV_GAME_ARCHIVE);
    ASSERT_TRUE(folder.OpenError.empty()) << folder.OpenError;
    const TCatalogue& c = Cat();
    for (const TComplexFishkaType& t : c.CompFishkaTypes)
        for (const char* suffix : {".png", "_1.png", "_2.png"})
            EXPECT_GE(folder.IndexOf(t.Image + suffix), 0) << t.Image + suffix;
    for (const char* name :
         {"FishStar.png", "FishStar_1.png", "FishStar_2.png", "FishBomb.png", "CubicPlate0.png",
          "CubicPlate1.png", "CubicPlate2.png", "CubicPlateColor1.png", "CubicPlateColor2.png",
          "CubicOreol.png", "ShadowOreol.png", "HelpShadowLine1.png", "HelpShadowLine6.png",
          "CubicColor2.png", "3.png"})
        EXPECT_GE(folder.IndexOf(name), 0) << name;
}

}  // namespace
