#pragma once
// The piece catalogue as start-up builds it, read from a folder of the generator's output (for
// the tests that link the game's rules).
#include <string>
#include <vector>

#include "data/KovParser.h"
#include "game/Catalogue.h"
#include "support/Files.h"

// dir ends in '/'. The checks of CheckCatalogue are the caller's; faults (when given) gets what
// the piece types' file reports.
inline TCatalogue ReadCatalogueFolder(const std::string& dir,
                                      std::vector<std::string>* faults = nullptr) {
    TCatalogue c;
    c.FragsTypes = ReadFragsTypes(ReadWholeFile(dir + "Romb_FragsTypes.dat"));
    c.Points = ReadPoints(ReadWholeFile(dir + "Romb_Points.dat"));
    c.Frags = ReadFrags(ReadWholeFile(dir + "Romb_Frags.dat"));
    c.Connects = ReadConnects(ReadWholeFile(dir + "Romb_Connects.dat"));
    c.FishkasTypes = ReadFishkasTypes(ReadWholeFile(dir + "Romb_FishkasTypes.dat"), faults);
    AddSimpleComplexTypes(c);
    TKovParser parser;
    parser.LoadFromText(ReadWholeFile(dir + "ComplexFishkaTypes.xml"));
    if (parser.TagCount() > 0) AddComplexFishkaTypes(c, *parser.TagAt(0));
    return c;
}
