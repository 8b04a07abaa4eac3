#pragma once
// Writing a file so that a crash or a full disk never leaves half of it: the bytes go to a
// temporary file in the same folder, which replaces the destination only once it is complete.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

class TSafeFileWriter {
  public:
    // Creates the temporary file. Throws std::runtime_error naming fileName and the reason.
    explicit TSafeFileWriter(const std::string& fileName);
    // Without Commit the temporary file is removed and the destination is left as it was.
    ~TSafeFileWriter();
    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

    void Write(const void* data, size_t size);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // Flushes the bytes to the disk and renames the temporary file over the destination.
    void Commit();

    const std::string& FileName() const { return fileName_; }

  private:
    [[noreturn]] void Fail(const std::string& what, int error);
    void Discard();

    std::string fileName_;
    std::string tempName_;
    std::FILE* file_ = nullptr;
};

// The whole of bytes as the new content of fileName, through TSafeFileWriter.
void WriteFileSafely(const std::string& fileName, std::string_view bytes);
