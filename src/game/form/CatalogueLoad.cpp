// The main form's piece catalogue: loading it from the working archive at start-up, the picture
// offsets that depend on its pictures, and turning the piece in the hand.
#include "data/KovLog.h"
#include "data/KovParser.h"
#include "game/Catalogue.h"
#include "shell/KovGameEngine.h"

namespace {
// Log lines of a faulty catalogue: one for each fault, then how many there were.
void LogFaults(const std::vector<std::string>& faults, const std::string& source) {
    for (const std::string& f : faults) WriteLog("Catalogue: " + f);
    if (!faults.empty())
        WriteLog("Catalogue: " + std::to_string(faults.size()) + " faults in " + source);
}
}  // namespace

void TKovGameEngine::LoadCatalogue(const std::string& prefix) {
    KovGuard("Exception error in TKovGameEngine.LoadCatalogue!", [&] {
        // Without any of these the game cannot start: GetFolderStream raises "Can not find".
        auto bytes = [&](const std::string& suffix) {
            return std::string(GetFolderStream(Folder.get(), prefix + suffix).View());
        };
        std::vector<std::string> faults;
        Catalogue = TCatalogue{};
        Catalogue.FragsTypes = ReadFragsTypes(bytes("_FragsTypes.dat"));
        Catalogue.Points = ReadPoints(bytes("_Points.dat"));
        Catalogue.Frags = ReadFrags(bytes("_Frags.dat"));
        Catalogue.Connects = ReadConnects(bytes("_Connects.dat"));
        Catalogue.FishkasTypes = ReadFishkasTypes(bytes("_FishkasTypes.dat"), &faults);
        AddSimpleComplexTypes(Catalogue);
        LoadComplexFishkaTypes("ComplexFishkaTypes.xml");
        // Indices are checked once here, so that nothing later can index out of range.
        std::vector<std::string> more = CheckCatalogue(Catalogue);
        faults.insert(faults.end(), more.begin(), more.end());
        LogFaults(faults, "the " + prefix + " catalogue");
        LoadCataloguePictures();
        LoadFishcombinations("FishCombinations.dat");
        WriteLog("Catalogue " + prefix + " loaded. " +
                 CatalogueSummary(Catalogue, Game.FishCombinations));
    });
}

void TKovGameEngine::LoadComplexFishkaTypes(const std::string& name) {
    if (!Folder || Folder->IndexOf(name) < 0) return;
    TKovParser parser;
    parser.LoadFromText(GetFolderStream(Folder.get(), name).View());
    if (parser.TagCount() == 0) throw KovException(name + "XML file does not has tags!");
    AddComplexFishkaTypes(Catalogue, *parser.TagAt(0));
}

void TKovGameEngine::LoadFishcombinations(const std::string& name) {
    KovGuard("Exception error in TKovGameEngine.LoadFishcombinations!", [&] {
        std::vector<std::string> faults;
        Game.FishCombinations =
            ReadFishCombinations(GetFolderStream(Folder.get(), name).View(), faults);
        LogFaults(faults, name);
    });
}

void TKovGameEngine::LoadCataloguePictures() {
    for (const TComplexFishkaType& t : Catalogue.CompFishkaTypes)
        for (const char* suffix : {".png", "_1.png", "_2.png"}) {
            const std::string name = t.Image + suffix;
            if (SurfEngine->FindSurface(name) >= 0) continue;
            // A picture that is missing or broken draws as nothing; the game goes on without it.
            if (!Folder || Folder->IndexOf(name) < 0) {
                WriteLog("Catalogue: the picture " + name + " of the type \"" + t.Name +
                         "\" is not in the archive");
                continue;
            }
            try {
                SurfEngine->LoadPNGFromFolder(Folder.get(), name, name);
            } catch (const std::exception& e) {
                WriteLog("Catalogue: the picture " + name + " can not be loaded: " + e.what());
            }
        }
}

int32_t TKovGameEngine::FindFishkaType(const std::string& name) const {
    return ::FindFishkaType(Catalogue, name);
}

int32_t TKovGameEngine::FindComplexType(const std::string& name) const {
    return ::FindComplexType(Catalogue, name);
}

int32_t TKovGameEngine::RotateFishka(int32_t piece) {
    if (piece < 0 || piece >= static_cast<int32_t>(Fishkas.size())) return -1;
    TFishka& f = Fishkas[static_cast<size_t>(piece)];
    f.FishType = static_cast<uint8_t>(RotatedBack(Catalogue, f.FishType));
    return f.FishType;
}

int32_t TKovGameEngine::RotateFishkaForward(int32_t piece) {
    if (piece < 0 || piece >= static_cast<int32_t>(Fishkas.size())) return -1;
    TFishka& f = Fishkas[static_cast<size_t>(piece)];
    f.FishType = static_cast<uint8_t>(RotatedForward(Catalogue, f.FishType));
    return f.FishType;
}

void TKovGameEngine::CalcPictureOffsets() {
    // Halos are centred on a plate; a missing picture counts as size 0.
    TPoint plate = SurfEngine->GetSurfaceSize("CubicPlate0.png");
    auto centred = [&](const char* halo) {
        TPoint size = SurfEngine->GetSurfaceSize(halo);
        return TPoint{(size.X - plate.X) / 2, (size.Y - plate.Y) / 2};
    };
    OreolOffset = centred("CubicOreol.png");
    ShadowOffset = centred("ShadowOreol.png");
    CatView.BubbleOffset = {20, -100};
    const char* const mind[] = {"CatMindBomb.png",  "CatMindColors.png", "CatMindDropSection.png",
                                "CatMindScore.png", "CatMindStar.png",   "CatMindRain.png"};
    for (size_t i = 0; i < CatView.MindHalfSizes.size(); ++i) {
        TPoint size = SurfEngine->GetSurfaceSize(mind[i]);
        CatView.MindHalfSizes[i] = {size.X / 2, size.Y / 2};
    }
}
