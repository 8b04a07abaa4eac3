// The options file "options.cfg" (the player's display and sound settings) and the play
// parameters "GameParams.xml".
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/IniFile.h"
#include "data/KovCrypt.h"
#include "data/KovLog.h"
#include "data/KovParser.h"
#include "data/KovStrings.h"
#include "data/MemoryStream.h"
#include "data/SFunctions.h"
#include "data/SafeFile.h"
#include "shell/KovGameEngine.h"

namespace {
const char* const kOptions = "Options";

// Reads the options file into ini. One that is there but cannot be read is moved aside (and the
// log says where), so that the next save writes a fresh file instead of replacing what the
// player may still want back. False when it could not even be moved: then it must not be written.
bool LoadOptionsFile(TIniFile& ini, const std::string& fileName) {
    if (ini.Load(fileName) != TFileRead::Unreadable) return true;
    const std::string aside = SetFileAside(fileName);
    if (aside.empty()) {
        WriteLog("The options file " + fileName + " can not be read nor moved aside; it is kept");
        return false;
    }
    WriteLog("The options file " + fileName + " can not be read; it is kept as " + aside);
    return true;
}
}  // namespace

void TKovGameEngine::LoadOptions() {
    TIniFile ini;
    LoadOptionsFile(ini, GamePath(AppPath, "options.cfg"));
    ScreenWidth = ini.ReadInteger(kOptions, "ScreenWidth", 800);
    ScreenHeight = ini.ReadInteger(kOptions, "ScreenHeight", 600);
    BitsPerPixel = ini.ReadInteger(kOptions, "BitsPerPixel", 32);
    // Volumes outside 0..100 are no volumes: they read as the default.
    auto volume = [&](const char* key) {
        int32_t v = ini.ReadInteger(kOptions, key, 100);
        return v < 0 || v > 100 ? 100 : v;
    };
    SoundVolume = volume("SoundVolume");
    MusicVolume = volume("MusicVolume");
    DebugMode = ini.ReadInteger(kOptions, "DebugMode", 0);
    StoredFullScreenMode = ini.ReadInteger(kOptions, "FullScreenMode", 0);
    FullScreenMode = FullScreenOverride ? *FullScreenOverride : StoredFullScreenMode;
    WindowModeX = ini.ReadInteger(kOptions, "WindowModeX", 0);
    WindowModeY = ini.ReadInteger(kOptions, "WindowModeY", 0);
    TurnOffHint = ini.ReadInteger(kOptions, "TurnOffHint", 0);
    PlayerName = ini.ReadString(kOptions, "PlayerName", "Player");
    AnimationImages = ini.ReadInteger(kOptions, "AnimationImages", 0);
}

void TKovGameEngine::SaveOptions() {
    std::string fileName = GamePath(AppPath, "options.cfg");
    TIniFile ini;
    if (!LoadOptionsFile(ini, fileName)) return;
    ini.WriteString("Version", "Build", "104");
    ini.WriteString(kOptions, "PlayerName", PlayerName);
    ini.WriteInteger(kOptions, "SoundVolume", SoundVolume);
    ini.WriteInteger(kOptions, "MusicVolume", MusicVolume);
    // --fullscreen and --window hold for one run only.
    ini.WriteInteger(kOptions, "FullScreenMode",
                     FullScreenOverride ? StoredFullScreenMode : FullScreenMode);
    ini.WriteInteger(kOptions, "TurnOffHint", TurnOffHint);
    ini.WriteInteger(kOptions, "BitsPerPixel", BitsPerPixel);
    ini.WriteInteger(kOptions, "AnimationImages", 0);
    ini.Save(fileName);
}

void TKovGameEngine::LoadGameParams(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) return;  // no file: no bonuses, not an error
    std::ifstream in(fileName, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    TMemoryStream stream(bytes.str());
    if (!IsPlainText(stream)) {
        TMemoryStream plain;
        CryptStream(stream, plain, DataKey());
        stream = std::move(plain);
    }
    TKovParser parser;
    parser.LoadFromText(stream.View());
    if (parser.TagCount() == 0) throw KovException(fileName + "XML file does not has tags!");
    TKovXMLTag* root = parser.TagAt(0);
    if (root->Name != "GamePlayParams") return;
    if (TKovXMLTag* t = root->FindTag("FishkaShiftYUp"))
        Game.FishkaShiftYUp = StrToIntLoose(t->Value);
    if (TKovXMLTag* t = root->FindTag("BonusBornProb"))
        Game.BonusBornProb = StrToFloatLoose(t->Value);
    if (TKovXMLTag* t = root->FindTag("CheckBornBonusTime"))
        Game.CheckBornBonusTime = StrToIntLoose(t->Value);
    if (TKovXMLTag* t = root->FindTag("BonusLifeTime"))
        Game.BonusLifeTime = StrToIntLoose(t->Value);
}
