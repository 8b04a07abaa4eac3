// Opens arbitrary bytes as a resource archive, lists it, loads every entry and, when all of them
// load, saves it and checks that the saved archive reads back the same.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/FileFolder.h"

namespace {

std::string TempPath(const char* what) {
    // Memory-backed when there is such a folder: saving flushes to the disk, which is slow.
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", ec)
                                       ? std::filesystem::path("/dev/shm")
                                       : std::filesystem::temp_directory_path();
    return (folder / ("zv_fuzz_archive_" + std::to_string(::getpid()) + what)).string();
}

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) __builtin_trap();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) __builtin_trap();
    std::fclose(file);
}

const std::string& InputPath() {
    static const std::string path = TempPath(".zxc");
    return path;
}
const std::string& CopyPath() {
    static const std::string path = TempPath("_copy.zxc");
    return path;
}
void RemoveFiles() {
    std::error_code ec;
    std::filesystem::remove(InputPath(), ec);
    std::filesystem::remove(CopyPath(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The paths first: they must outlive the clean-up at exit.
    const std::string& input = InputPath();
    const std::string& copy = CopyPath();
    static const bool cleanup = (std::atexit(RemoveFiles), true);
    (void)cleanup;
    WriteInput(input, data, size);

    TFileFolder folder(input);
    if (folder.Dir.size() != folder.MemFiles.size()) __builtin_trap();
    // Every entry opens the file once; a few hundred show everything a damaged directory can do.
    const int32_t n = std::min(folder.Count(), 300);
    bool allLoaded = n == folder.Count();
    for (int32_t i = 0; i < n; ++i) {
        std::string name = folder.EntryName(i);
        if (name.size() > kMaxEntryName) __builtin_trap();
        try {
            folder.LoadIndex(i);
            const TDirEntry& entry = folder.Dir[static_cast<size_t>(i)];
            if (folder.MemFiles[static_cast<size_t>(i)].Stream->Size() !=
                static_cast<size_t>(entry.Size))
                __builtin_trap();
        } catch (const EFileFolderError&) {
            allLoaded = false;
            if (folder.MemFiles[static_cast<size_t>(i)].Stream->Size() != 0) __builtin_trap();
        }
        folder.IndexOf(name);
    }
    if (!allLoaded || !folder.OpenError.empty()) return 0;

    folder.FileName = copy;
    folder.Save();
    TFileFolder saved(copy);
    if (!saved.OpenError.empty() || saved.Count() != folder.Count()) __builtin_trap();
    for (int32_t i = 0; i < saved.Count(); ++i) {
        saved.LoadIndex(i);
        if (saved.MemFiles[static_cast<size_t>(i)].Stream->View() !=
                folder.MemFiles[static_cast<size_t>(i)].Stream->View() ||
            saved.Dir[static_cast<size_t>(i)].Kind != folder.Dir[static_cast<size_t>(i)].Kind)
            __builtin_trap();
    }
    return 0;
}
