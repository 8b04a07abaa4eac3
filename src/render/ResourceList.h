#pragma once
// The surface engine's resource list: the archives opened for it and a list of image records
// that stays empty. The main form makes one at start-up and registers the working archive.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/FileFolder.h"
#include "data/KovTypes.h"

class TSurfEngine;

struct TOneImage {
    std::string Name;
    int32_t Value = 0;
    TIntegers Items;
};

class TResourceList {
  public:
    TResourceList(const std::string& appPath, int32_t value, TSurfEngine& engine)
        : AppPath(appPath), Value(value), Engine(engine) {}

    // Opens the archive and keeps it; an archive of that file is opened only once. Throws
    // EFileFolderError when the file cannot be opened.
    void AddFolder(const std::string& fileName);

    std::string AppPath;
    int32_t Value;
    TSurfEngine& Engine;
    std::vector<std::unique_ptr<TFileFolder>> Folders;
    std::vector<TOneImage> Images;
};
