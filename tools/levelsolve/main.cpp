// levelsolve CATALOGUE_DIR LEVEL.xml...: proves that each level can be finished with the pieces
// its weights deal, and reports the level's load faults. Exit code 1 when any level fails.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "data/KovCrypt.h"
#include "data/KovLog.h"
#include "data/KovParser.h"
#include "data/MemoryStream.h"
#include "game/Catalogue.h"
#include "game/LevelFile.h"
#include "game/LevelSolver.h"

namespace {

// Reads the whole file in binary mode so that the bytes reach the parser or the decipherer
// unchanged. A file that cannot be opened throws with its path. The level's own read in SolveFile
// is outside that function's try, so an unreadable level ends the whole run through main's catch
// with exit code 2.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The five Romb_*.dat tables are read in this fixed order. The simple complex types are added
// before the ones from ComplexFishkaTypes.xml, and only that file's first top-level tag is used,
// so a file with no tags adds nothing. Catalogue faults go to stderr but do not stop the run.
TCatalogue LoadRomb(const std::string& dir) {
    TCatalogue c;
    const std::string p = dir + "/Romb";
    c.FragsTypes = ReadFragsTypes(ReadFile(p + "_FragsTypes.dat"));
    c.Points = ReadPoints(ReadFile(p + "_Points.dat"));
    c.Frags = ReadFrags(ReadFile(p + "_Frags.dat"));
    c.Connects = ReadConnects(ReadFile(p + "_Connects.dat"));
    c.FishkasTypes = ReadFishkasTypes(ReadFile(p + "_FishkasTypes.dat"));
    AddSimpleComplexTypes(c);
    TKovParser parser;
    parser.LoadFromText(ReadFile(dir + "/ComplexFishkaTypes.xml"));
    if (parser.TagCount() > 0) AddComplexFishkaTypes(c, *parser.TagAt(0));
    for (const std::string& fault : CheckCatalogue(c)) std::cerr << fault << "\n";
    return c;
}

// One level: true when it loads without faults and can be finished.
bool SolveFile(const TCatalogue& catalogue, const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    std::string text = ReadFile(path);
    // Sources are plain XML; archive entries are enciphered.
    if (!IsPlainText(text) && text.rfind("<", 0) != 0) {
        TMemoryStream source(text), plain;
        CryptStream(source, plain, LevelKey());
        text.assign(plain.View());
    }
    TKovParser parser;
    parser.LoadFromText(text);
    if (parser.TagCount() == 0) {
        std::cout << name << ": no tags\n";
        return false;
    }
    TPlayContext play;
    TLevel& level = play.Level;
    // The play context is reset against the catalogue before ReadLevel fills play.Level and
    // play.Fishkas.
    ClearLevelRecords(catalogue, play);
    TLevelFileResult result;
    // An exception while reading counts as this level failing, and the run goes on with the next
    // file.
    try {
        result = ReadLevel(catalogue, *parser.TagAt(0), name, 0, level, play.Fishkas);
    } catch (const std::exception& e) {
        std::cout << name << ": " << e.what() << "\n";
        return false;
    }
    for (const std::string& fault : result.Faults) std::cout << fault << "\n";
    // A refused level is not solved. Faults without a refusal still let it be solved, but
    // SolveFile then returns false at its end.
    if (result.Refused) return false;
    const TLevelSolution s = SolveLevel(catalogue, level);
    if (!s.Solved) {
        std::cout << name << ": cannot be finished: " << s.Reason << "\n";
        return false;
    }
    std::cout << name << ": can be finished, layers in the order";
    for (const auto& fill : s.Fills) std::cout << " " << fill.Layer;
    std::cout << "\n";
    for (const auto& fill : s.Fills) {
        std::cout << "  layer " << fill.Layer << ":";
        for (const TPoint& p : fill.Pieces)
            std::cout << " " << p.X << "=" << catalogue.FishkasTypes[static_cast<size_t>(p.Y)].Name;
        std::cout << "\n";
    }
    // A level that can be finished but has load faults still counts as a failure.
    return result.Faults.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: levelsolve CATALOGUE_DIR LEVEL.xml...\n";
        return 2;
    }
    // Messages of broken tags go to a log in the temporary folder, not beside the levels.
    KovLogConfig().AppPath = std::filesystem::temp_directory_path().string() + "/";
    KovLogConfig().ProgramName = "levelsolve";
    try {
        const TCatalogue catalogue = LoadRomb(argv[1]);
        bool ok = true;
        // SolveFile is called before "&& ok", so every level is still solved and reported after an
        // earlier one fails; "ok && SolveFile" would stop at the first failure.
        for (int i = 2; i < argc; ++i) ok = SolveFile(catalogue, argv[i]) && ok;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "levelsolve: " << e.what() << "\n";
        return 2;
    }
}
