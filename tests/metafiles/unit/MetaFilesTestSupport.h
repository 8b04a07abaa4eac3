#pragma once
// Shared set-up of the players and high-score file tests: files put in place byte for byte, the
// data cipher applied, and the copies a reader set aside.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/KovCrypt.h"
#include "data/MemoryStream.h"

inline void PutFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

inline std::string Enciphered(std::string_view text) {
    TMemoryStream plain(text), ciphered;
    CryptStream(plain, ciphered, DataKey());
    return std::string(ciphered.View());
}

// Names in dir that begin with prefix, sorted.
inline std::vector<std::string> NamesStartingWith(const std::filesystem::path& dir,
                                                  const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every name in dir, sorted.
inline std::vector<std::string> FolderNames(const std::filesystem::path& dir) {
    return NamesStartingWith(dir, "");
}
