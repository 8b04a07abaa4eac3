#pragma once
// The resource archive: a flat list of named entries in one file. An 8-byte header, a directory
// of 48-byte entries, then the entries' bytes. Entries are read lazily into memory streams that
// the archive owns; an archive built in memory is written out in one go by Save.
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/MemoryStream.h"

inline constexpr uint16_t FolderLabel = 12345;
inline constexpr uint16_t FolderVersion = 0;
inline constexpr int32_t kFolderHeaderSize = 8;
inline constexpr int32_t kDirEntrySize = 48;
inline constexpr size_t kMaxEntryName = 32;

// The errors the archive reports to its callers; the message is the archive's own text.
class EFileFolderError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One directory entry as it lies in the file. The name's unused tail and the padding are kept as
// read, so that saving an opened archive writes them back unchanged.
struct TDirEntry {
    uint8_t NameLength = 0;
    std::array<char, kMaxEntryName> NameChars{};
    std::array<uint8_t, 3> Pad1{};
    int32_t Offset = 0;  // from DataStart
    int32_t Size = 0;
    uint16_t Kind = 0;
    std::array<uint8_t, 2> Pad2{};

    // The name; a length byte above 32 (a damaged file) gives the 32 characters there are.
    std::string Name() const;
    void Encode(uint8_t* out) const;
    static TDirEntry Decode(const uint8_t* in);
};
using TDir = std::vector<TDirEntry>;

enum TMemFileState : uint8_t {
    mfLoaded = 0,  // read from the archive file by LoadFile
    mfOnDisk = 1,  // not read yet
    mfAdded = 2,   // added by AddFile, exists only in memory until Save
};

struct TMemFile {
    std::unique_ptr<TMemoryStream> Stream = std::make_unique<TMemoryStream>();
    uint8_t State = mfOnDisk;
};
using TMemFiles = std::vector<TMemFile>;

class TFileFolder {
  public:
    // Opens an existing archive and reads its header and directory, not the entries' bytes.
    // A file that cannot be opened at all throws EFileFolderError. A damaged header or a short
    // directory does not throw: the archive keeps what it could read (no entries after a bad
    // header) and OpenError tells why, so that the caller can report it.
    explicit TFileFolder(const std::string& fileName);
    // An empty archive meant for writing; the file is not touched until Save.
    static std::unique_ptr<TFileFolder> CreateNew(const std::string& fileName);

    // Index of the first entry whose name equals name ignoring ASCII case, or -1.
    int32_t IndexOf(const std::string& name) const;
    // Reads the named entry's bytes into its stream (state mfLoaded). Throws EFileFolderError
    // "Cannot load file (wrong file name)" or "Cannot load file (wrong file size)"; after a
    // failure the stream is empty and the state unchanged.
    void LoadFile(const std::string& name);
    // The same for the entry at index (entries whose names differ only in case each get theirs).
    void LoadIndex(int32_t index);
    // Loads every entry still on disk.
    void LoadAll();
    void RecalcOffsets();
    // Appends an entry holding a copy of all of stream. Throws "Cannot add file (dublicate)" when
    // the name (as stored, cut to 32 characters) exists in any case; the archive is then unchanged.
    void AddFile(const std::string& name, uint16_t kind, const TMemoryStream& stream);
    // Writes the whole archive to FileName through a temporary file renamed over it; every entry
    // is loaded first, so saving onto the archive's own file keeps every entry. Throws
    // EFileFolderError on a write failure; the old file is then left as it was.
    void Save();

    // The reading protocol of every resource reader: the named entry's stream, loaded from the
    // file unless it was added in memory, at position 0; nullptr when there is no such entry. The
    // stream stays owned by the archive.
    TMemoryStream* Fetch(const std::string& name);

    int32_t Count() const { return static_cast<int32_t>(Dir.size()); }
    std::string EntryName(int32_t index) const { return Dir[static_cast<size_t>(index)].Name(); }

    std::string FileName;
    int32_t DataStart = kFolderHeaderSize;
    uint16_t Label = FolderLabel;
    uint16_t Version = FolderVersion;
    uint16_t CountField = 0;  // the header's Count, in step with Dir.size()
    uint16_t CountCheck = 0xFFFF;
    TDir Dir;
    TMemFiles MemFiles;
    // Why opening stopped early; empty when the header and directory were read whole.
    std::string OpenError;

  private:
    TFileFolder() = default;
};
