// Reading the catalogue files, the complex types and the combinations; the checks that keep a
// damaged catalogue safe to index; turning pieces along their rotation chains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/KovParser.h"
#include "game/Catalogue.h"

namespace {

// Little-endian record bytes written by hand, the way the files lie on disk.
class Bytes {
  public:
    // Keeps only the low eight bits of v.
    Bytes& U8(int v) {
        s_.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    // Writes the low byte first. A negative value such as -7 gives 0xF9 and then 0xFF, the
    // two's-complement form of 0xFFF9.
    Bytes& U16(int v) { return U8(v).U8(v >> 8); }
    Bytes& Zero(size_t n) {
        s_.append(n, '\0');
        return *this;
    }
    // One length byte, then the text, then zeros up to field bytes after the length byte, so the
    // whole field takes field + 1 bytes.
    Bytes& Str(const std::string& text, size_t field) {
        U8(static_cast<int>(text.size()));
        s_ += text;
        return Zero(field - text.size());
    }
    const std::string& Get() const { return s_; }

  private:
    std::string s_;
};

std::string SimpleTypeRecord(const std::string& name, const std::string& next) {
    // Two 33-byte name fields plus 126 - 66 = 60 zero bytes make a 126-byte record.
    return Bytes().Str(name, 32).Str(next, 32).Zero(126 - 66).Get();
}

// A catalogue of simple types with the given names and successors, plus complex types read
// from xml (none when empty).
TCatalogue Types(const std::vector<std::pair<std::string, std::string>>& simple,
                 const std::string& xml = std::string()) {
    std::string bytes;
    for (const auto& [name, next] : simple) bytes += SimpleTypeRecord(name, next);
    TCatalogue c;
    c.FishkasTypes = ReadFishkasTypes(bytes);
    // The simple types are copied into the complex list before any xml types, so the xml types
    // take indices after them.
    AddSimpleComplexTypes(c);
    if (!xml.empty()) {
        TKovParser parser;
        parser.LoadFromText(xml);
        // TagAt(0) is the root element whose children are the types.
        AddComplexFishkaTypes(c, *parser.TagAt(0));
    }
    return c;
}

// Matches a fragment of a message so each test can check only the part it cares about.
bool HasFault(const std::vector<std::string>& faults, const std::string& part) {
    for (const std::string& f : faults)
        if (f.find(part) != std::string::npos) return true;
    return false;
}

TEST(CatalogueFilesTest, PointsAreSigned16BitPairsAndAPartialRecordIsIgnored) {
    Bytes b;
    // -7, 32767 and -32768 check the sign and both ends of the 16-bit range.
    b.U16(10).U16(20).U16(-7).U16(32767).U16(0).U16(-32768);
    EXPECT_EQ(ReadPoints(b.Get()), (TPoints{{10, 20}, {-7, 32767}, {0, -32768}}));
    // Three 4-byte points and two extra bytes: the leftover half point must be dropped.
    b.U8(1).U8(2);  // 14 bytes: a trailing half record
    EXPECT_EQ(ReadPoints(b.Get()).size(), 3u);
    EXPECT_TRUE(ReadPoints("").empty());
}

TEST(CatalogueFilesTest, RecordsAreReadFromTheirExactLayouts) {
    // Byte 0 is the vertex count, bytes 42 and 43 are the anchor slots, and the whole record is 78
    // bytes.
    std::string typeBytes = Bytes().U8(6).Zero(41).U8(5).U8(0).Zero(34).Get();
    ASSERT_EQ(typeBytes.size(), kFragsTypeRecordSize);
    // 50 bytes of a second record are too few for a record, so only one type is read.
    TFragsTypes types = ReadFragsTypes(typeBytes + typeBytes.substr(0, 50));
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].VertexCount, 6);
    EXPECT_EQ(types[0].AnchorX, 5);
    EXPECT_EQ(types[0].AnchorY, 0);

    Bytes frag;
    frag.U8(3).U8(0xEE);  // type, then the unused byte
    // Ten 16-bit point indices, from 1000 to 3700 in steps of 300, follow the two header bytes.
    for (int i = 0; i < 10; ++i) frag.U16(1000 + i * 300);
    ASSERT_EQ(frag.Get().size(), kFragRecordSize);
    TFrags frags = ReadFrags(frag.Get());
    ASSERT_EQ(frags.size(), 1u);
    EXPECT_EQ(frags[0].FragType, 3);
    EXPECT_EQ(frags[0].PointIdx[0], 1000);
    EXPECT_EQ(frags[0].PointIdx[9], 3700);

    // Each side is a signed 16-bit frag, a border byte and one byte that is not read; the two
    // records check that the second one is read at the right offset.
    std::string connect = Bytes().U16(-2).U8(4).U8(0x55).U16(300).U8(1).U8(0x55).Get();
    TConnects connects = ReadConnects(connect + connect);
    ASSERT_EQ(connects.size(), 2u);
    EXPECT_EQ(connects[1].Sides[0].Frag, -2);
    EXPECT_EQ(connects[1].Sides[0].Border, 4);
    EXPECT_EQ(connects[1].Sides[1].Frag, 300);
    EXPECT_EQ(connects[1].Sides[1].Border, 1);

    TFishkasTypes simple = ReadFishkasTypes(SimpleTypeRecord("13", "24"));
    ASSERT_EQ(simple.size(), 1u);
    EXPECT_EQ(simple[0].Name, "13");
    EXPECT_EQ(simple[0].NextRotateName, "24");
}

TEST(CatalogueFilesTest, ANameLongerThanItsFieldIsCutAndReported) {
    std::string record = SimpleTypeRecord("1", "2");
    // A length byte of 200 is more than the 32-byte field holds, so the name is cut to 32 and a
    // fault names the type index and the length.
    record[0] = static_cast<char>(200);
    std::vector<std::string> faults;
    TFishkasTypes types = ReadFishkasTypes(record, &faults);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].Name.size(), 32u);
    EXPECT_TRUE(HasFault(faults, "Simple piece type 0: the name has a length of 200"));
}

TEST(ComplexTypesTest, SimpleTypesComeFirstAsPiecesOfOneCell) {
    TCatalogue c = Types({{"13", "24"}, {"0", "0"}});
    ASSERT_EQ(c.CompFishkaTypes.size(), 2u);
    const TComplexFishkaType& t = c.CompFishkaTypes[0];
    EXPECT_EQ(t.Name, "13");
    EXPECT_EQ(t.NextRotateName, "24");
    EXPECT_EQ(t.Image, "13");
    EXPECT_EQ(t.Count, 1);
    EXPECT_EQ(t.Width, 1);
    // A one-cell piece's component names its own simple type, here index 1.
    EXPECT_EQ(c.CompFishkaTypes[1].Components[0].FishType, 1);
    EXPECT_TRUE(t.Components[0].ConnectedBorders.empty());
}

TEST(ComplexTypesTest, AttributesComponentsAndDefaults) {
    // Three simple types take indices 0 to 2, so Cross becomes 3 and Plain 4; NotAType is skipped.
    TCatalogue c = Types({{"0", "0"}, {"13", "24"}, {"3", "4"}},
                         "<ComplexFishkaTypes>"
                         "<FishkaType Name=\"Cross\" NextRotateName=\"Cross\" Width=\"3\" "
                         "Height=\"2\" Image=\"CrossPic\">"
                         "<FishIn Frag=\"1\" Type=\"13\" ConnectedBorders=\"13\"/>"
                         "<FishIn Type=\"nosuch\" ConnectedBorders=\"0\"/>"
                         "<Other/>"
                         "<FishIn Frag=\"4\"/>"
                         "</FishkaType>"
                         "<NotAType Name=\"x\"/>"
                         "<FishkaType Name=\"Plain\"><FishIn/></FishkaType>"
                         "</ComplexFishkaTypes>");
    ASSERT_EQ(c.CompFishkaTypes.size(), 5u);
    const TComplexFishkaType& t = c.CompFishkaTypes[3];
    EXPECT_EQ(t.Name, "Cross");
    EXPECT_EQ(t.Image, "CrossPic");
    EXPECT_EQ(t.Width, 3);
    EXPECT_EQ(t.Height, 2);
    // Other is counted as well, which gives Cross four components.
    EXPECT_EQ(t.Count, 4);  // every child element counts
    EXPECT_EQ(t.Components[0].FishType, 1);
    EXPECT_EQ(t.Components[0].Frag, 1);
    // The digits of "13" become borders 1 and 3.
    EXPECT_EQ(t.Components[0].ConnectedBorders, (TIntegers{1, 3}));
    // An unknown simple type gives type 0; a left-out Frag keeps the last one given.
    EXPECT_EQ(t.Components[1].FishType, 0);
    EXPECT_EQ(t.Components[1].Frag, 1);
    EXPECT_TRUE(t.Components[1].ConnectedBorders.empty());  // "0" connects nothing
    // The left-out Type keeps the last one given, even across types.
    EXPECT_EQ(t.Components[3].Frag, 4);
    EXPECT_EQ(t.Components[3].FishType, 0);
    const TComplexFishkaType& plain = c.CompFishkaTypes[4];
    EXPECT_EQ(plain.Image, "Plain");  // the name when there is no Image
    // Plain's FishIn has no Frag, so it keeps 4 from Cross's last component.
    EXPECT_EQ(plain.Components[0].Frag, 4);
}

TEST(ComplexTypesTest, AnotherRootAddsNothing) {
    // The root is not ComplexFishkaTypes, so only the one simple type remains.
    TCatalogue c = Types({{"0", "0"}}, "<Types><FishkaType Name=\"A\"/></Types>");
    EXPECT_EQ(c.CompFishkaTypes.size(), 1u);
}

TEST(RotationTest, TurningWalksTheChainBackwardsAndForwards) {
    // A turns into B, B into C and C back into A, while D turns into itself.
    TCatalogue c = Types({{"A", "B"}, {"B", "C"}, {"C", "A"}, {"D", "D"}});
    ASSERT_TRUE(CheckCatalogue(c).empty());
    const int32_t a = 0, b = 1, cc = 2, d = 3;
    // RotatedBack returns the type whose successor is the given one: C comes before A.
    EXPECT_EQ(RotatedBack(c, a), cc);
    EXPECT_EQ(RotatedBack(c, cc), b);
    EXPECT_EQ(RotatedBack(c, b), a);
    EXPECT_EQ(RotatedForward(c, a), b);
    EXPECT_EQ(RotatedForward(c, cc), a);
    // A type that turns into itself stays.
    EXPECT_EQ(RotatedBack(c, d), d);
    EXPECT_EQ(RotatedForward(c, d), d);
    // Outside the catalogue: unchanged.
    EXPECT_EQ(RotatedBack(c, 99), 99);
    EXPECT_EQ(RotatedForward(c, -1), -1);
}

TEST(RotationTest, BrokenChainsAreReportedOnceAndDoNotTurn) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> types;
        const char* fault;
    };
    // Each case gives the name of a fault and a chain that CheckCatalogue must reject.
    const Case cases[] = {
        {"a missing successor", {{"A", "B"}, {"B", "Z"}}, "leads to \"Z\", which does not exist"},
        {"a tail into a cycle", {{"T", "A"}, {"A", "B"}, {"B", "A"}}, "does not come back"},
        {"an empty name", {{"A", ""}}, "leads to \"\""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TCatalogue c = Types(k.types);
        std::vector<std::string> faults = CheckCatalogue(c);
        EXPECT_TRUE(HasFault(faults, k.fault)) << (faults.empty() ? "" : faults[0]);
        // In every case type 0 lies on the broken part of the chain, so neither direction moves
        // it.
        EXPECT_EQ(RotatedBack(c, 0), 0);
        EXPECT_EQ(RotatedForward(c, 0), 0);
    }
    // In the tail case the cycle itself still turns.
    TCatalogue c = Types({{"T", "A"}, {"A", "B"}, {"B", "A"}});
    EXPECT_EQ(CheckCatalogue(c).size(), 1u);
    // Only T is reported; A (1) still turns back into B (2).
    EXPECT_EQ(RotatedBack(c, 1), 2);
}

TEST(RotationTest, ALaterTypeOfAnEarlierNameDoesNotTurn) {
    // Chains go by name, so the second "A" could only ever turn into the first one's neighbours.
    TCatalogue c = Types({{"A", "B"}, {"B", "A"}, {"A", "B"}});
    std::vector<std::string> faults = CheckCatalogue(c);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "The type 2 has the name \"A\" of type 0; it does not turn");
    EXPECT_EQ(RotatedForward(c, 2), 2);
    // The first A still turns forward into B and back again.
    EXPECT_EQ(RotatedBack(c, RotatedForward(c, 0)), 0);
}

TEST(RotationTest, AChainIntoAPieceOfAnotherSizeDoesNotTurn) {
    // The one-cell type "1" leads to the two-cell "Big", which leads back, and both stay unturned
    // because their sizes differ.
    TCatalogue c = Types({{"1", "Big"}},
                         "<ComplexFishkaTypes><FishkaType Name=\"Big\" NextRotateName=\"1\">"
                         "<FishIn Frag=\"1\" Type=\"1\"/><FishIn Frag=\"2\" Type=\"1\"/>"
                         "</FishkaType></ComplexFishkaTypes>");
    std::vector<std::string> faults = CheckCatalogue(c);
    EXPECT_TRUE(HasFault(faults, "a piece of another size"));
    EXPECT_EQ(RotatedBack(c, 0), 0);
    EXPECT_EQ(RotatedBack(c, 1), 1);
}

// A board of one square frag with four points, and the given changes.
TCatalogue Square() {
    // One frag type with 4 vertices and anchor slots 0, two frags on the same four points, and one
    // connect from frag 0 border 2 to frag 1 border 5.
    TCatalogue c;
    c.Points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    c.FragsTypes = {{4, 0, 0}};
    TFrag f;
    f.PointIdx = {0, 1, 2, 3};
    c.Frags = {f, f};
    TConnect k;
    k.Sides = {TConnectSide{0, 2}, TConnectSide{1, 5}};
    c.Connects = {k};
    return c;
}

TEST(CatalogueCheckTest, IndicesOutsideTheCatalogueAreRepairedAndReported) {
    struct Case {
        const char* what;
        void (*damage)(TCatalogue&);
        const char* fault;
        bool (*repaired)(const TCatalogue&);
    };
    // Each case gives a damage, a fault fragment and a check of what CheckCatalogue has changed.
    // The vertex count is cut to 10, bad anchor slots, frag types and point indices become 0, bad
    // connects are removed, and frags with no points are dropped.
    const Case cases[] = {
        {"too many vertices", [](TCatalogue& c) { c.FragsTypes[0].VertexCount = 40; },
         "has 40 vertices; only the first 10",
         [](const TCatalogue& c) { return c.FragsTypes[0].VertexCount == 10; }},
        {"an anchor slot past the ten", [](TCatalogue& c) { c.FragsTypes[0].AnchorY = 12; },
         "anchor slot 12", [](const TCatalogue& c) { return c.FragsTypes[0].AnchorY == 0; }},
        {"a missing frag type", [](TCatalogue& c) { c.Frags[1].FragType = 7; },
         "name a missing frag type", [](const TCatalogue& c) { return c.Frags[1].FragType == 0; }},
        {"a point index past the points", [](TCatalogue& c) { c.Frags[0].PointIdx[2] = 9000; },
         "lie outside the 4 points",
         [](const TCatalogue& c) { return c.Frags[0].PointIdx[2] == 0; }},
        {"a connect to a missing frag", [](TCatalogue& c) { c.Connects[0].Sides[1].Frag = 2; },
         "1 connects", [](const TCatalogue& c) { return c.Connects.empty(); }},
        {"a negative frag", [](TCatalogue& c) { c.Connects[0].Sides[0].Frag = -1; }, "1 connects",
         [](const TCatalogue& c) { return c.Connects.empty(); }},
        {"border 7", [](TCatalogue& c) { c.Connects[0].Sides[0].Border = 7; }, "1 connects",
         [](const TCatalogue& c) { return c.Connects.empty(); }},
        {"frags without points", [](TCatalogue& c) { c.Points.clear(); }, "frags are dropped",
         [](const TCatalogue& c) { return c.Frags.empty() && c.Connects.empty(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TCatalogue c = Square();
        // The undamaged square must pass without faults, so any fault comes from the damage.
        ASSERT_TRUE(CheckCatalogue(c).empty());
        k.damage(c);
        std::vector<std::string> faults = CheckCatalogue(c);
        EXPECT_TRUE(HasFault(faults, k.fault)) << (faults.empty() ? "" : faults[0]);
        EXPECT_TRUE(k.repaired(c));
        // What is left reads without leaving the arrays.
        for (size_t f = 0; f < c.Frags.size(); ++f) {
            // These calls only read; they must stay inside the arrays after the repairs.
            FragAnchor(c, static_cast<int32_t>(f));
            FragPolygon(c, static_cast<int32_t>(f));
        }
    }
}

TEST(CatalogueCheckTest, ComplexTypesThatCannotBeLaidAreDroppedOrCut) {
    std::string xml =
        "<ComplexFishkaTypes>"
        "<FishkaType Name=\"Empty\" NextRotateName=\"Empty\"/>"
        "<FishkaType Name=\"Six\" NextRotateName=\"Six\">";
    // Six components, all on frag 1 with type 0.
    for (int i = 0; i < 6; ++i) xml += "<FishIn Frag=\"1\" Type=\"0\"/>";
    xml += "</FishkaType></ComplexFishkaTypes>";
    TCatalogue c = Types({{"0", "0"}}, xml);
    std::vector<std::string> faults = CheckCatalogue(c);
    EXPECT_TRUE(HasFault(faults, "\"Empty\" has no components; dropped"));
    EXPECT_TRUE(HasFault(faults, "\"Six\" has 6 components; the first 4 are used"));
    ASSERT_EQ(c.CompFishkaTypes.size(), 2u);
    // With Empty dropped, Six moves to index 1, right after the one simple type.
    EXPECT_EQ(c.CompFishkaTypes[1].Name, "Six");
    EXPECT_EQ(c.CompFishkaTypes[1].Count, 4);
    // Six names itself as its successor, so turning leaves it where it is.
    EXPECT_EQ(RotatedBack(c, 1), 1);

    // Without simple types no component names a type.
    TCatalogue none = Types({},
                            "<ComplexFishkaTypes><FishkaType Name=\"A\"><FishIn/>"
                            "</FishkaType></ComplexFishkaTypes>");
    // With no simple types, every complex type is dropped.
    EXPECT_TRUE(HasFault(CheckCatalogue(none), "no simple piece types"));
    EXPECT_TRUE(none.CompFishkaTypes.empty());
}

TEST(CatalogueCheckTest, APieceNamesAtMost256Types) {
    std::vector<std::pair<std::string, std::string>> types;
    // 300 types named 0 to 299, each turning into itself; 300 - 256 = 44 are cut.
    for (int i = 0; i < 300; ++i) types.emplace_back(std::to_string(i), std::to_string(i));
    TCatalogue c = Types(types);
    EXPECT_TRUE(HasFault(CheckCatalogue(c), "44 piece types beyond the 256"));
    EXPECT_EQ(c.CompFishkaTypes.size(), 256u);
}

TEST(CatalogueCheckTest, FindsTypesByExactName) {
    TCatalogue c = Types({{"13", "24"}, {"24", "13"}});
    // The match is exact, so "31" does not find "13".
    EXPECT_EQ(FindFishkaType(c, "24"), 1);
    EXPECT_EQ(FindFishkaType(c, "31"), -1);
    EXPECT_EQ(FindComplexType(c, "13"), 0);
    EXPECT_EQ(FindComplexType(c, ""), -1);
}

TEST(FishCombinationsTest, MarkersBuildCombinationsOfStampsOfPieces) {
    std::vector<std::string> faults;
    // The markers are found line by line; CRLF endings, tabs and text between lines are allowed.
    TFishCombinations c = ReadFishCombinations(
        "<FishkaCombination>\r\n"
        "\t<Stamp>\r\n"
        "\t\t<FishkaInStamp x=\"40\" y=\"-3\" type=\"12\"/>\r\n"
        "\t\t<FishkaInStamp x=\"x\" type=\"5\"/>\r\n"
        "\t<Stamp>\r\n"
        "<FishkaCombination><Stamp><FishkaInStamp x=\"1\" y=\"2\" type=\"3\"/>\n"
        "text between\n",
        faults);
    EXPECT_TRUE(faults.empty());
    ASSERT_EQ(c.size(), 2u);
    ASSERT_EQ(c[0].size(), 2u);
    ASSERT_EQ(c[0][0].size(), 2u);
    EXPECT_EQ(c[0][0][0].X, 40);
    EXPECT_EQ(c[0][0][0].Y, -3);
    EXPECT_EQ(c[0][0][0].Type, 12);
    // Malformed and missing values read as 0.
    EXPECT_EQ(c[0][0][1].X, 0);
    EXPECT_EQ(c[0][0][1].Y, 0);
    // A second Stamp marker with no pieces opens an empty stamp.
    EXPECT_TRUE(c[0][1].empty());
    // Several markers on one line, in the order combination, stamp, piece.
    ASSERT_EQ(c[1].size(), 1u);
    ASSERT_EQ(c[1][0].size(), 1u);
    EXPECT_EQ(c[1][0][0].Type, 3);
}

TEST(FishCombinationsTest, PiecesAndStampsWithNothingToGoIntoAreSkipped) {
    std::vector<std::string> faults;
    TFishCombinations c = ReadFishCombinations(
        "<FishkaInStamp x=\"1\"/>\n"
        "<Stamp>\n"
        "<FishkaCombination>\n"
        "<FishkaInStamp x=\"1\"/>\n",
        faults);
    // The first piece and stamp have nothing to go into; the combination is kept but stays empty.
    ASSERT_EQ(c.size(), 1u);
    EXPECT_TRUE(c[0].empty());
    // Each fault gives the 1-based line of the skipped marker.
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0], "FishCombinations line 1: a piece outside a stamp is skipped");
    EXPECT_EQ(faults[1], "FishCombinations line 2: a stamp outside a combination is skipped");
    EXPECT_EQ(faults[2], "FishCombinations line 4: a piece outside a stamp is skipped");
}

}  // namespace
