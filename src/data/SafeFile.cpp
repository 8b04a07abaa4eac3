#include "data/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {
// Numbers the temporary files of this process, so that two writers of the same file (two
// threads, or a writer created while another is still open) never share one.
std::atomic<unsigned> tempCounter{0};
}  // namespace

TSafeFileWriter::TSafeFileWriter(const std::string& fileName)
    : fileName_(fileName), target_(fileName) {
    std::error_code ec;
    // Replacing a link would turn it into a file: the file it points to is replaced instead.
    if (fs::is_symlink(fileName, ec)) {
        fs::path resolved = fs::weakly_canonical(fileName, ec);
        if (!ec) target_ = resolved.string();
    }
    struct stat old {};
    const bool replacing = ::stat(target_.c_str(), &old) == 0;
    // The process id keeps two programs writing the same file from sharing a temporary file;
    // O_EXCL never reuses one that a crashed run left behind.
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempName_ = target_ + "." + std::to_string(::getpid()) + "-" +
                    std::to_string(tempCounter.fetch_add(1)) + ".tmp";
        fd = ::open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int error = errno;
        tempName_.clear();
        Fail("cannot be created", error);
    }
    // The new file keeps the access rights of the one it replaces (a player's 0600 stays 0600).
    if (replacing) ::fchmod(fd, old.st_mode & 07777);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        const int error = errno;
        ::close(fd);
        Fail("cannot be created", error);
    }
}

TSafeFileWriter::~TSafeFileWriter() {
    Discard();
}

void TSafeFileWriter::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempName_.empty()) {
        std::error_code ec;
        fs::remove(tempName_, ec);
        tempName_.clear();
    }
}

void TSafeFileWriter::Fail(const std::string& what, int error) {
    Discard();
    std::string reason = what;
    if (error != 0) reason += std::string(" (") + std::strerror(error) + ")";
    throw std::runtime_error(fileName_ + ": " + reason);
}

void TSafeFileWriter::Write(const void* data, size_t size) {
    if (!file_) Fail("is already closed", 0);
    if (size != 0 && std::fwrite(data, 1, size, file_) != size) Fail("cannot be written", errno);
}

void TSafeFileWriter::Commit() {
    if (!file_) Fail("is already closed", 0);
    if (std::fflush(file_) != 0) Fail("cannot be written", errno);
    // On the disk before the rename, so that even a power cut leaves the old or the new file.
    if (::fsync(::fileno(file_)) != 0) Fail("cannot be written", errno);
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) Fail("cannot be written", errno);
    std::error_code ec;
    fs::rename(tempName_, target_, ec);
    if (ec) Fail("cannot be replaced", ec.value());
    // The folder is not flushed as well: after a power cut right now the rename may be lost,
    // which leaves the old file whole. That is all this promises, and it keeps a writer of
    // hundreds of files (the content generator, the tests' screenshots) from waiting twice as
    // long for the disk.
    tempName_.clear();
}

void WriteFileSafely(const std::string& fileName, std::string_view bytes) {
    TSafeFileWriter writer(fileName);
    writer.Write(bytes);
    writer.Commit();
}

TFileRead ReadWholeFile(const std::string& fileName, std::string& bytes, uint64_t maxSize) {
    bytes.clear();
    // O_NONBLOCK: a pipe standing where the file should be must not hang the reader.
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TFileRead::Missing : TFileRead::Unreadable;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return TFileRead::Unreadable;
    }
    if (static_cast<uint64_t>(info.st_size) > maxSize) {
        ::close(fd);
        return TFileRead::TooLarge;
    }
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            bytes.clear();
            return TFileRead::Unreadable;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        // A file that grows while it is read is judged by what it has become.
        if (bytes.size() > maxSize) {
            ::close(fd);
            bytes.clear();
            return TFileRead::TooLarge;
        }
    }
    ::close(fd);
    return TFileRead::Read;
}

std::string SetFileAside(const std::string& fileName) {
    for (int n = 1; n <= 1000; ++n) {
        std::string aside = fileName + ".unreadable" + (n == 1 ? "" : std::to_string(n));
        std::error_code ec;
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(fileName, aside, ec);
        return ec ? std::string() : aside;
    }
    return std::string();
}
