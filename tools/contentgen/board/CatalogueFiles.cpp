// Writes the catalogue files the game reads: five arrays of little-endian records without a
// header, the complex types as XML and the combinations as text.
#include <cstdio>
#include <filesystem>

#include "board/Board.h"
#include "data/SafeFile.h"

namespace zv::board {

namespace {

// Record sizes and offsets of the game's reader.
constexpr size_t kFragsTypeSize = 78, kPointSize = 4, kFragSize = 22, kConnectSize = 8,
                 kFishkaTypeSize = 126;
constexpr size_t kAnchorXAt = 42, kAnchorYAt = 43, kNextNameAt = 33;

class Records {
  public:
    explicit Records(size_t size) : size_(size) {}
    void Begin() { bytes_.resize(bytes_.size() + size_, '\0'); }
    void Byte(size_t at, int value) { bytes_[Base() + at] = static_cast<char>(value & 0xFF); }
    void Word(size_t at, int value) {
        Byte(at, value);
        Byte(at + 1, value >> 8);
    }
    void ShortString(size_t at, const std::string& s) {
        Byte(at, static_cast<int>(s.size()));
        for (size_t i = 0; i < s.size(); ++i) Byte(at + 1 + i, s[i]);
    }
    const std::string& Bytes() const { return bytes_; }

  private:
    size_t Base() const { return bytes_.size() - size_; }
    size_t size_;
    std::string bytes_;
};

void WriteFile(const std::string& path, const std::string& bytes) {
    // Through the crash-safe writer, so a failed run leaves no half file.
    try {
        WriteFileSafely(path, bytes);
    } catch (const std::runtime_error& e) {
        throw DescriptionError(e.what());
    }
}

std::string Digits(const std::vector<int>& borders) {
    std::string s;
    for (int b : borders) s += static_cast<char>('0' + b);
    return s;
}

}  // namespace

std::vector<std::string> CatalogueFileNames(const Description& d) {
    return {d.prefix + "_FragsTypes.dat", d.prefix + "_Points.dat",       d.prefix + "_Frags.dat",
            d.prefix + "_Connects.dat",   d.prefix + "_FishkasTypes.dat", "ComplexFishkaTypes.xml",
            "FishCombinations.dat"};
}

void WriteCatalogue(const Description& d, const Geometry& g, const PieceSet& set,
                    const std::string& dir) {
    std::filesystem::create_directories(dir);
    const auto names = CatalogueFileNames(d);
    auto path = [&](size_t i) { return (std::filesystem::path(dir) / names[i]).string(); };

    // One shape: the hexagon; its anchor takes x from the left corner and y from the top edge.
    Records types(kFragsTypeSize);
    types.Begin();
    types.Byte(0, 6);
    types.Byte(kAnchorXAt, 5);
    types.Byte(kAnchorYAt, 0);
    WriteFile(path(0), types.Bytes());

    Records points(kPointSize);
    for (const Point& p : g.points) {
        points.Begin();
        points.Word(0, p.x);
        points.Word(2, p.y);
    }
    WriteFile(path(1), points.Bytes());

    Records frags(kFragSize);
    for (const Frag& f : g.frags) {
        frags.Begin();
        frags.Byte(0, 0);
        for (size_t v = 0; v < f.points.size(); ++v) frags.Word(2 + 2 * v, f.points[v]);
    }
    WriteFile(path(2), frags.Bytes());

    Records connects(kConnectSize);
    for (const Connect& c : g.connects) {
        connects.Begin();
        connects.Word(0, c.a.frag);
        connects.Byte(2, c.a.border);
        connects.Word(4, c.b.frag);
        connects.Byte(6, c.b.border);
    }
    WriteFile(path(3), connects.Bytes());

    Records simple(kFishkaTypeSize);
    for (const SimpleType& t : set.simple) {
        simple.Begin();
        simple.ShortString(0, t.name);
        simple.ShortString(kNextNameAt, t.next);
    }
    WriteFile(path(4), simple.Bytes());

    // Cells are numbered 1 to 4 in component order; the cross spans three columns and two rows.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ComplexFishkaTypes>\r\n";
    for (const ComplexType& t : set.complex) {
        xml += "\t<FishkaType Name=\"" + t.name + "\" NextRotateName=\"" + t.next +
               "\" Width=\"3\" Height=\"2\" Image=\"" + t.name + "\">\r\n";
        for (size_t c = 0; c < kCells; ++c)
            xml += "\t\t<FishIn Frag=\"" + std::to_string(c + 1) + "\" Type=\"" +
                   BorderName(t.borders[c]) + "\" ConnectedBorders=\"" + Digits(t.internal[c]) +
                   "\"/>\r\n";
        xml += "\t</FishkaType>\r\n";
    }
    xml += "</ComplexFishkaTypes>\r\n";
    WriteFile(path(5), xml);

    // One combination per complex piece: a stamp per orientation, each cell at its offset from
    // the piece's top-left with its simple type's index.
    const auto offsets = CellOffsets(d);
    std::string combos;
    for (const ComplexSpec& s : d.complexes) {
        combos += "<FishkaCombination>\r\n";
        for (const ComplexType& t : set.complex) {
            if (t.name != s.name && t.name != s.turned) continue;
            combos += "\t<Stamp>\r\n";
            for (size_t c = 0; c < kCells; ++c)
                combos += "\t\t<FishkaInStamp x=\"" + std::to_string(offsets[c].x) + "\" y=\"" +
                          std::to_string(offsets[c].y) + "\" type=\"" +
                          std::to_string(FindSimple(set, BorderName(t.borders[c]))) + "\"/>\r\n";
            combos += "\t</Stamp>\r\n";
        }
        combos += "</FishkaCombination>\r\n";
    }
    WriteFile(path(6), combos);
}

int RunCatalogueCommand(const std::vector<std::string>& args) {
    if (args.size() != 3 || args[1] != "--out")
        throw DescriptionError("expected DESCRIPTION.txt --out DIR");
    Description d = LoadDescription(args[0]);
    Geometry g = BuildBoard(d);
    PieceSet set = BuildPieces(d);
    WriteCatalogue(d, g, set, args[2]);
    std::printf("contentgen catalogue: %zu frags, %zu connects, %zu simple and %zu complex types\n",
                g.frags.size(), g.connects.size(), set.simple.size(), set.complex.size());
    return 0;
}

}  // namespace zv::board
