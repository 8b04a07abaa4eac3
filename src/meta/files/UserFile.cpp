/*
 * Reads a player's file with a size limit, and keeps an unusable one under a fresh
 * "NAME.bad-STAMP" name so that it is never overwritten. FreeBadName builds the stamped name and
 * tries numbered variants until one is unused. SetBadFileAside renames the file onto that name,
 * and KeepBadCopy writes the given bytes there instead. Failures come back as the empty text, and
 * UserFileLog falls back to standard error.
 */
#include "meta/files/UserFile.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "data/KovLog.h"
#include "data/SafeFile.h"

namespace fs = std::filesystem;

TUserFileRead ReadUserFile(const std::string& fileName, uint64_t maxSize, std::string& bytes) {
    return ReadWholeFile(fileName, bytes, maxSize);
}

std::string BadFileStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    // The stamp is 15 characters plus the terminator, which fits in 32.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

namespace {

// A name beside fileName that nothing uses yet.
std::string FreeBadName(const std::string& fileName) {
    const std::string base = fileName + ".bad-" + BadFileStamp();
    // Try 1 is the bare stamped name; try 2 adds "-2", and so on. When all 1000 names are taken,
    // the empty text is returned.
    for (int n = 1; n <= 1000; ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link already at that name counts as
        // taken.
        if (!fs::exists(fs::symlink_status(name, ec))) return name;
    }
    return std::string();
}

}  // namespace

std::string SetBadFileAside(const std::string& fileName) {
    const std::string aside = FreeBadName(fileName);
    if (aside.empty()) return aside;
    std::error_code ec;
    // The error_code overload reports failure through ec rather than throwing.
    fs::rename(fileName, aside, ec);
    return ec ? std::string() : aside;
}

std::string KeepBadCopy(const std::string& fileName, std::string_view bytes) {
    const std::string copy = FreeBadName(fileName);
    if (copy.empty()) return copy;
    try {
        WriteFileSafely(copy, bytes);
    } catch (const std::exception& e) {
        // The exception ends the copy attempt; only its message goes to the log.
        UserFileLog(e.what());
        return std::string();
    }
    return copy;
}

void UserFileLog(const std::string& line) {
    try {
        WriteLog(line);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n%s\n", e.what(), line.c_str());
    }
}
