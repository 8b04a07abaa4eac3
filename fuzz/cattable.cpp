// The cat picture table: any text reads; every line it keeps has a size in range, an 8-digit
// stamp and a cache name that stays inside the folder it is put in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/CatPictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> faults;
    const auto table =
        ParseCatPictureTable(std::string(reinterpret_cast<const char*>(data), size), faults);
    for (const TCatPictureInfo& info : table) {
        if (info.Width < 1 || info.Height < 1 || info.Width > 16384 || info.Height > 16384)
            std::abort();
        if (info.Stamp.size() != 8) std::abort();
        const std::string name = CatCacheFileName(info, "B8G8R8");
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
            std::abort();
        if (!IsCatCacheOf(name, info.Name)) std::abort();
    }
    return 0;
}
