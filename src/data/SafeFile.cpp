#include "data/SafeFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

TSafeFileWriter::TSafeFileWriter(const std::string& fileName) : fileName_(fileName) {
    // The process id keeps two programs writing the same file from sharing a temporary file.
    tempName_ = fileName + "." + std::to_string(::getpid()) + ".tmp";
    file_ = std::fopen(tempName_.c_str(), "wb");
    if (!file_) Fail("cannot be created", errno);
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
        std::filesystem::remove(tempName_, ec);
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
    std::filesystem::rename(tempName_, fileName_, ec);
    if (ec) Fail("cannot be replaced", ec.value());
    tempName_.clear();
}

void WriteFileSafely(const std::string& fileName, std::string_view bytes) {
    TSafeFileWriter writer(fileName);
    writer.Write(bytes);
    writer.Commit();
}
