#include "data/FileFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "data/KovStrings.h"
#include "data/SafeFile.h"

namespace {

uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
int32_t Get32(const uint8_t* p) {
    uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                 (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(v);
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The archive file, open for the length of one operation only.
class TOpenFile {
  public:
    explicit TOpenFile(const std::string& name) : file_(std::fopen(name.c_str(), "rb")) {}
    ~TOpenFile() {
        if (file_) std::fclose(file_);
    }
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    std::FILE* Get() const { return file_; }

  private:
    std::FILE* file_;
};

// The part of name that is stored: its first 32 characters.
std::string StoredName(const std::string& name) {
    return name.substr(0, std::min(name.size(), kMaxEntryName));
}

}  // namespace

std::string TDirEntry::Name() const {
    size_t n = std::min<size_t>(NameLength, kMaxEntryName);
    return std::string(NameChars.data(), n);
}

void TDirEntry::Encode(uint8_t* out) const {
    out[0] = NameLength;
    std::memcpy(out + 1, NameChars.data(), kMaxEntryName);
    std::memcpy(out + 33, Pad1.data(), Pad1.size());
    Put32(out + 36, Offset);
    Put32(out + 40, Size);
    Put16(out + 44, Kind);
    std::memcpy(out + 46, Pad2.data(), Pad2.size());
}

TDirEntry TDirEntry::Decode(const uint8_t* in) {
    TDirEntry e;
    e.NameLength = in[0];
    std::memcpy(e.NameChars.data(), in + 1, kMaxEntryName);
    std::memcpy(e.Pad1.data(), in + 33, e.Pad1.size());
    e.Offset = Get32(in + 36);
    e.Size = Get32(in + 40);
    e.Kind = Get16(in + 44);
    std::memcpy(e.Pad2.data(), in + 46, e.Pad2.size());
    return e;
}

TFileFolder::TFileFolder(const std::string& fileName) : FileName(fileName) {
    TOpenFile file(fileName);
    if (!file.Get())
        throw EFileFolderError("Cannot open FileFolder " + fileName + " (" + std::strerror(errno) +
                               ")");
    // A failed check stops the reading; the archive keeps what it had read by then.
    uint8_t header[kFolderHeaderSize];
    if (std::fread(header, 1, sizeof header, file.Get()) != sizeof header) {
        OpenError = "Cannot open FileFolder (wrong file size)";
        return;
    }
    uint16_t label = Get16(header), version = Get16(header + 2);
    uint16_t count = Get16(header + 4), countCheck = Get16(header + 6);
    if (label != FolderLabel) {
        OpenError = "Cannot open FileFolder (broked label)";
        return;
    }
    Label = label;
    if (version > FolderVersion) {
        OpenError = "Cannot open FileFolder (wrong version)";
        return;
    }
    Version = version;
    if (count != static_cast<uint16_t>(~countCheck)) {
        OpenError = "Cannot open FileFolder (wrong sizing)";
        return;
    }
    CountField = count;
    CountCheck = countCheck;
    Dir.resize(count);
    MemFiles.resize(count);
    DataStart = kFolderHeaderSize + kDirEntrySize * count;

    std::vector<uint8_t> raw(static_cast<size_t>(kDirEntrySize) * count, 0);
    size_t got = raw.empty() ? 0 : std::fread(raw.data(), 1, raw.size(), file.Get());
    // Entries past the bytes actually read keep an empty name, offset 0 and size 0.
    for (size_t i = 0; i < count; ++i) Dir[i] = TDirEntry::Decode(raw.data() + i * kDirEntrySize);
    if (got < raw.size()) OpenError = "Cannot open Dir (wrong size)";
}

std::unique_ptr<TFileFolder> TFileFolder::CreateNew(const std::string& fileName) {
    std::unique_ptr<TFileFolder> folder(new TFileFolder());
    folder->FileName = fileName;
    return folder;
}

int32_t TFileFolder::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < Dir.size(); ++i) {
        size_t length = std::min<size_t>(Dir[i].NameLength, kMaxEntryName);
        if (SameText(std::string_view(Dir[i].NameChars.data(), length), name))
            return static_cast<int32_t>(i);
    }
    return -1;
}

void TFileFolder::LoadFile(const std::string& name) {
    int32_t index = IndexOf(name);
    if (index < 0) throw EFileFolderError("Cannot load file (wrong file name)");
    LoadIndex(index);
}

void TFileFolder::LoadIndex(int32_t index) {
    if (index < 0 || index >= Count()) throw EFileFolderError("Cannot load file (wrong file name)");
    // An entry added in memory has no bytes in the file yet; reading would only lose them.
    if (MemFiles[static_cast<size_t>(index)].State == mfAdded) return;
    const TDirEntry& entry = Dir[static_cast<size_t>(index)];
    TMemoryStream& stream = *MemFiles[static_cast<size_t>(index)].Stream;
    stream.Clear();
    TOpenFile file(FileName);
    if (!file.Get())
        throw EFileFolderError("Cannot load file " + FileName + " (" + std::strerror(errno) + ")");
    // The entry must lie inside the file: a damaged directory must not make us allocate or read
    // beyond it.
    int64_t start = int64_t{DataStart} + entry.Offset;
    bool fits = entry.Size >= 0 && start >= 0 && std::fseek(file.Get(), 0, SEEK_END) == 0;
    if (fits) {
        long fileSize = std::ftell(file.Get());
        fits = fileSize >= 0 && start + entry.Size <= fileSize;
    }
    if (fits && entry.Size > 0) {
        stream.SetSize(static_cast<size_t>(entry.Size));
        fits = std::fseek(file.Get(), static_cast<long>(start), SEEK_SET) == 0 &&
               std::fread(stream.Memory(), 1, stream.Size(), file.Get()) == stream.Size();
    }
    if (!fits) {
        stream.Clear();
        throw EFileFolderError("Cannot load file (wrong file size)");
    }
    stream.SetPosition(0);
    MemFiles[static_cast<size_t>(index)].State = mfLoaded;
}

void TFileFolder::LoadAll() {
    // By index, not by name: two entries whose names differ only in case must both be loaded, or
    // Save would write one of them empty.
    for (int32_t i = 0; i < Count(); ++i)
        if (MemFiles[static_cast<size_t>(i)].State == mfOnDisk) LoadIndex(i);
}

void TFileFolder::RecalcOffsets() {
    DataStart = kFolderHeaderSize + kDirEntrySize * Count();
    int64_t offset = 0;
    for (TDirEntry& entry : Dir) {
        if (offset > std::numeric_limits<int32_t>::max())
            throw EFileFolderError("Cannot save FileFolder (too big)");
        entry.Offset = static_cast<int32_t>(offset);
        offset += entry.Size;
    }
}

void TFileFolder::AddFile(const std::string& name, uint16_t kind, const TMemoryStream& stream) {
    // The stored name is what later lookups see, so that is what must be new.
    std::string stored = StoredName(name);
    if (IndexOf(stored) >= 0) throw EFileFolderError("Cannot add file (dublicate)");
    // The header counts entries in 16 bits and the directory sizes them in signed 32 bits.
    if (Dir.size() >= 0xFFFF) throw EFileFolderError("Cannot add file (too many files)");
    if (stream.Size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw EFileFolderError("Cannot add file (too big)");
    TDirEntry entry;
    entry.NameLength = static_cast<uint8_t>(stored.size());
    std::memcpy(entry.NameChars.data(), stored.data(), stored.size());
    entry.Kind = kind;
    entry.Size = static_cast<int32_t>(stream.Size());
    TMemFile file;
    file.State = mfAdded;
    file.Stream->Write(stream.Memory(), stream.Size());
    file.Stream->SetPosition(0);
    Dir.push_back(entry);
    MemFiles.push_back(std::move(file));
    CountField = static_cast<uint16_t>(Dir.size());
    CountCheck = static_cast<uint16_t>(~CountField);
}

void TFileFolder::Save() {
    LoadAll();
    // The directory describes the bytes that are written, whatever a reader did to a stream.
    for (size_t i = 0; i < Dir.size(); ++i) {
        if (MemFiles[i].Stream->Size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            throw EFileFolderError("Cannot save FileFolder (too big)");
        Dir[i].Size = static_cast<int32_t>(MemFiles[i].Stream->Size());
    }
    RecalcOffsets();
    std::vector<uint8_t> head(kFolderHeaderSize + static_cast<size_t>(kDirEntrySize) * Dir.size());
    Put16(head.data(), Label);
    Put16(head.data() + 2, Version);
    Put16(head.data() + 4, CountField);
    Put16(head.data() + 6, CountCheck);
    for (size_t i = 0; i < Dir.size(); ++i)
        Dir[i].Encode(head.data() + kFolderHeaderSize + i * kDirEntrySize);
    // A temporary file renamed over the destination: a save that is cut short (killed, disk full)
    // leaves the old file, or none, never half an archive that would later be taken as complete.
    try {
        TSafeFileWriter writer(FileName);
        writer.Write(head.data(), head.size());
        for (const TMemFile& file : MemFiles)
            writer.Write(file.Stream->Memory(), file.Stream->Size());
        writer.Commit();
    } catch (const std::runtime_error& e) {
        throw EFileFolderError(std::string("Cannot save FileFolder ") + e.what());
    }
}

TMemoryStream* TFileFolder::Fetch(const std::string& name) {
    int32_t index = IndexOf(name);
    if (index < 0) return nullptr;
    if (MemFiles[static_cast<size_t>(index)].State != mfAdded) LoadIndex(index);
    TMemoryStream* stream = MemFiles[static_cast<size_t>(index)].Stream.get();
    stream->SetPosition(0);
    return stream;
}
