// The options file reader: any text reads, writes back and reads again to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TIniFile ini;
    ini.Parse(std::string(reinterpret_cast<const char*>(data), size));
    int32_t volume = ini.ReadInteger("Options", "SoundVolume", 100);
    std::string name = ini.ReadString("Options", "PlayerName", "Player");
    ini.WriteInteger("Options", "MusicVolume", 50);
    TIniFile again;
    again.Parse(ini.Text());
    if (again.ReadInteger("Options", "MusicVolume", 0) != 50) std::abort();
    if (again.ReadInteger("Options", "SoundVolume", 100) != volume) std::abort();
    (void)name;
    return 0;
}
