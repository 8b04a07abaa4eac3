// Pictures into surfaces: PNG and JPEG from the archive or from files, converted row by row into
// the display's pixel format, and the rebuild of every surface after a display change.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "data/FileFolder.h"
#include "data/ImageDecode.h"
#include "data/KovCrypt.h"
#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "data/SFunctions.h"
#include "render/SurfEngine.h"

namespace {

// Receives the decoded rows and builds the surface record; nothing reaches the table unless the
// whole picture decoded.
class TSurfaceBuilder final : public IDecodedRows {
  public:
    TSurfaceBuilder(TSurfEngine& engine, bool alphaAlways)
        : engine_(engine), alphaAlways_(alphaAlways) {}

    bool Begin(const TDecodedInfo& info) noexcept override {
        try {
            channels_ = info.Channels;
            Surface.Width = info.Width;
            Surface.Height = info.Height;
            if (!engine_.CreateSurface(info.Width, info.Height, Surface.Surface, Surface.Pitch,
                                       Surface.Bits))
                return false;
            if (channels_ == 4 || alphaAlways_) {
                Surface.Alpha = std::make_unique_for_overwrite<uint8_t[]>(
                    static_cast<size_t>(info.Width) * static_cast<size_t>(info.Height));
                Surface.AlphaWidth = info.Width;
            }
            return true;
        } catch (...) {
            return false;
        }
    }

    void Row(int32_t y, const uint8_t* pixels) noexcept override {
        engine_.ConvertRow(pixels, channels_, Surface.Width,
                           Surface.Bits + static_cast<ptrdiff_t>(y) * Surface.Pitch);
        if (!Surface.Alpha) return;
        uint8_t* alpha = Surface.Alpha.get() + static_cast<ptrdiff_t>(y) * Surface.Width;
        if (channels_ == 4) {
            for (int32_t x = 0; x < Surface.Width; ++x) alpha[x] = pixels[x * 4 + 3];
        } else {
            // A picture without alpha drawn through the alpha path: fully opaque.
            std::memset(alpha, 255, static_cast<size_t>(Surface.Width));
        }
    }

    TSurface Surface;

  private:
    TSurfEngine& engine_;
    bool alphaAlways_;
    int32_t channels_ = 3;
};

enum class TKind : uint8_t { Png, Jpeg };

// Decodes and, on success, appends the surface.
TDecodeResult AddDecoded(TSurfEngine& engine, TKind kind, const std::string& name,
                         const std::string& fileName, const uint8_t* data, size_t size,
                         bool alphaAlways, std::string& error) {
    TSurfaceBuilder builder(engine, alphaAlways);
    TDecodeResult result = kind == TKind::Png ? DecodePng(data, size, builder, error)
                                              : DecodeJpeg(data, size, builder, error);
    if (result == TDecodeResult::Ok) {
        builder.Surface.Name = name;
        builder.Surface.FileName = fileName;
        engine.AddSurface(std::move(builder.Surface));
    }
    return result;
}

[[noreturn]] void Fail(const char* operation, const std::string& what, const std::string& why) {
    throw KovException(std::string("Exception Error in TSurfEngine.") + operation + ". " + what +
                       ": " + why);
}

// The entry's bytes, loaded when needed; nullptr when the archive has no such entry.
TMemoryStream* Entry(TFileFolder* folder, const std::string& entryName, const char* operation) {
    if (!folder || folder->IndexOf(entryName) < 0) return nullptr;
    try {
        return folder->Fetch(entryName);
    } catch (const std::exception& e) {
        Fail(operation, entryName, e.what());
    }
}

TMemoryStream ReadWholeFile(const std::string& fileName, const char* operation) {
    TMemoryStream stream;
    try {
        stream.LoadFromFile(fileName);
    } catch (const std::exception& e) {
        // The reason names the file already.
        std::string why = e.what();
        if (why.starts_with(fileName + ": ")) why.erase(0, fileName.size() + 2);
        Fail(operation, fileName, why);
    }
    return stream;
}

std::string LastThree(const std::string& s) {
    return LowerCase(s.size() >= 3 ? s.substr(s.size() - 3) : s);
}

}  // namespace

void TSurfEngine::LoadPNGFromFolder(TFileFolder* folder, const std::string& name,
                                    const std::string& entryName) {
    const char* op = "LoadPNGFromFolder";
    TMemoryStream* entry = Entry(folder, entryName, op);
    if (!entry) return;
    std::string error;
    if (AddDecoded(*this, TKind::Png, name, entryName, entry->Memory(), entry->Size(), true,
                   error) == TDecodeResult::Failed)
        Fail(op, entryName, error);
}

bool TSurfEngine::LoadPNGFromFile(const std::string& name, const std::string& fileName) {
    const char* op = "LoadPNGFromFile";
    TMemoryStream file = ReadWholeFile(fileName, op);
    std::string error;
    TDecodeResult result =
        AddDecoded(*this, TKind::Png, name, fileName, file.Memory(), file.Size(), false, error);
    if (result == TDecodeResult::Failed) Fail(op, fileName, error);
    return result == TDecodeResult::Ok;
}

void TSurfEngine::LoadJPGFromFolder(TFileFolder* folder, const std::string& name,
                                    const std::string& entryName) {
    const char* op = "LoadJPGFromFolder";
    TMemoryStream* entry = Entry(folder, entryName, op);
    if (!entry) return;
    std::string error;
    TDecodeResult first = AddDecoded(*this, TKind::Jpeg, name, entryName, entry->Memory(),
                                     entry->Size(), false, error);
    if (first == TDecodeResult::Ok) return;
    // Pictures may be stored enciphered with the level key. The archive's own bytes stay as they
    // are: the cipher consumes its source, so it works on a copy.
    TMemoryStream copy(entry->View());
    TMemoryStream plain;
    CryptStream(copy, plain, LevelKey());
    std::string secondError;
    TDecodeResult result = AddDecoded(*this, TKind::Jpeg, name, entryName, plain.Memory(),
                                      plain.Size(), false, secondError);
    if (result == TDecodeResult::Ok) return;
    if (first == TDecodeResult::Failed) Fail(op, entryName, error);
    if (result == TDecodeResult::Failed) Fail(op, entryName, "deciphered: " + secondError);
    Fail(op, entryName, "neither a JPEG picture nor an enciphered one");
}

bool TSurfEngine::LoadJPGFromFile(const std::string& name, const std::string& fileName) {
    const char* op = "LoadJPGFromFile";
    TMemoryStream file = ReadWholeFile(fileName, op);
    std::string error;
    TDecodeResult result =
        AddDecoded(*this, TKind::Jpeg, name, fileName, file.Memory(), file.Size(), false, error);
    if (result == TDecodeResult::Failed) Fail(op, fileName, error);
    return result == TDecodeResult::Ok;
}

void TSurfEngine::RestoreSurfaces(TFileFolder* folder, const std::string& gamePath,
                                  const std::string& names) {
    // The loading screen's pictures first, so that its bar can be drawn while the rest loads.
    for (int w = 1, count = WordCount(names); w <= count; ++w) {
        std::string word = GetWord(names, w);
        int32_t i = FindSurface(word);
        if (i < 0) continue;
        std::string fileName = Surfaces[static_cast<size_t>(i)].FileName;
        DeleteSurface(word);
        std::string kind = LastThree(fileName);
        if (kind == "png")
            LoadPNGFromFolder(folder, word, fileName);
        else if (kind == "jpg")
            LoadJPGFromFolder(folder, word, fileName);
    }

    // Then every entry without pixel memory, always taken from the front and rebuilt at the back.
    // The pictures rebuilt above wait at the back with theirs; reaching them ends the work.
    const int32_t n = static_cast<int32_t>(Surfaces.size());
    const int32_t high = n - 1;
    const int32_t step = high / 20;
    int32_t next = 0;
    for (int32_t i = 0; i < n && !Surfaces.empty(); ++i) {
        if (Surfaces.front().Surface) continue;
        const TSurface& front = Surfaces.front();
        const std::string name = front.Name;
        const std::string fileName = front.FileName;
        if (fileName.empty() && !AddEmptySurface(name, front.Width, front.Height)) return;
        Surfaces.erase(Surfaces.begin());
        const std::string kind = LastThree(fileName);
        const std::string onDisk = GamePath(gamePath, fileName);
        std::error_code ec;
        if (kind == "png" || kind == "jpg") {
            bool png = kind == "png";
            if (folder && folder->IndexOf(fileName) >= 0) {
                if (png)
                    LoadPNGFromFolder(folder, name, fileName);
                else
                    LoadJPGFromFolder(folder, name, fileName);
            } else if (std::filesystem::is_regular_file(onDisk, ec)) {
                if (png)
                    LoadPNGFromFile(name, onDisk);
                else
                    LoadJPGFromFile(name, onDisk);
                // Keep the name it was first loaded by, so that a later rebuild finds it again.
                if (TSurface* rebuilt = GetSurface(name);
                    rebuilt && !Surfaces.empty() && rebuilt == &Surfaces.back())
                    rebuilt->FileName = fileName;
            }
        }
        if (i > next) {
            if (Progress) Progress(static_cast<int32_t>(std::lrint(i * 100.0 / high)));
            next += step;
        }
    }
}
