#include "meta/files/UserFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "data/KovLog.h"
#include "data/SafeFile.h"

namespace fs = std::filesystem;

TUserFileRead ReadUserFile(const std::string& fileName, uint64_t maxSize, std::string& bytes) {
    bytes.clear();
    // O_NONBLOCK: a pipe standing where the file should be must not hang the reader.
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TUserFileRead::Missing
                                                   : TUserFileRead::Unreadable;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return TUserFileRead::Unreadable;
    }
    if (static_cast<uint64_t>(info.st_size) > maxSize) {
        ::close(fd);
        return TUserFileRead::TooLarge;
    }
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            bytes.clear();
            return TUserFileRead::Unreadable;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        // A file that grows while it is read is judged by what it has become.
        if (bytes.size() > maxSize) {
            ::close(fd);
            bytes.clear();
            return TUserFileRead::TooLarge;
        }
    }
    ::close(fd);
    return TUserFileRead::Read;
}

std::string BadFileStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

namespace {

// A name beside fileName that nothing uses yet.
std::string FreeBadName(const std::string& fileName) {
    const std::string base = fileName + ".bad-" + BadFileStamp();
    for (int n = 1; n <= 1000; ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(name, ec))) return name;
    }
    return std::string();
}

}  // namespace

std::string SetBadFileAside(const std::string& fileName) {
    const std::string aside = FreeBadName(fileName);
    if (aside.empty()) return aside;
    std::error_code ec;
    fs::rename(fileName, aside, ec);
    return ec ? std::string() : aside;
}

std::string KeepBadCopy(const std::string& fileName, std::string_view bytes) {
    const std::string copy = FreeBadName(fileName);
    if (copy.empty()) return copy;
    try {
        WriteFileSafely(copy, bytes);
    } catch (const std::exception& e) {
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
