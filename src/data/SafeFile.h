#pragma once
// Files a player cares about, written so that a crash, a power cut or a full disk never leaves
// half of one, and read so that one that cannot be read is kept for the player rather than
// replaced by a fresh file:
// - TSafeFileWriter / WriteFileSafely: the bytes go to a temporary file in the same folder, which
//   is flushed to the disk and then renamed over the destination.
// - ReadWholeFile tells a missing file from one that is there but cannot be read.
// - SetFileAside moves such a file out of the way under a name no other file has.
// Every writer of the game and its tools goes through here.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class TSafeFileWriter {
  public:
    // Creates the temporary file beside fileName (beside the file a symbolic link points to, so
    // the link stays a link). Throws std::runtime_error naming fileName and the reason.
    explicit TSafeFileWriter(const std::string& fileName);
    // Without Commit the temporary file is removed and the destination is left as it was.
    ~TSafeFileWriter();
    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

    // Appends to the temporary file; may be called any number of times before Commit. A failure
    // removes the temporary file and throws; the writer is closed after it.
    void Write(const void* data, size_t size);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // Flushes the bytes to the disk and renames the temporary file over the destination, which
    // keeps the access rights the old file had. Throws on failure, leaving the old file untouched
    // and no temporary file behind.
    void Commit();

    const std::string& FileName() const { return fileName_; }

  private:
    [[noreturn]] void Fail(const std::string& what, int error);
    void Discard();

    std::string fileName_;  // as given, for messages
    std::string target_;    // what is replaced: fileName, or the file its link points to
    std::string tempName_;
    std::FILE* file_ = nullptr;
};

// The whole of bytes as the new content of fileName, through TSafeFileWriter.
void WriteFileSafely(const std::string& fileName, std::string_view bytes);

enum class TFileRead {
    Read,        // bytes hold the whole file
    Missing,     // there is no such file (bytes empty)
    Unreadable,  // something is there but cannot be read: no rights, a folder, a read error
    TooLarge,    // larger than the caller allows; not read (bytes empty)
};
// Reads the whole file into bytes (cleared first). A file larger than maxSize is refused by its
// size before anything is read, so a huge (or sparse) file costs nothing; one that grows past it
// while it is read is refused too.
TFileRead ReadWholeFile(const std::string& fileName, std::string& bytes,
                        uint64_t maxSize = UINT64_MAX);

// Renames a file (or whatever else stands there) that cannot be read to fileName +
// ".unreadable", or ".unreadable2", ".unreadable3", ... when that name is taken, so that nothing
// is ever overwritten. Answers the new name, or the empty text when it could not be moved.
std::string SetFileAside(const std::string& fileName);
