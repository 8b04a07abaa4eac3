// The picture loaders on arbitrary bytes: the same bytes as a PNG entry and as a JPEG entry of an
// archive (the JPEG also deciphered, as enciphered pictures load), in both pixel modes. Faults
// must be KovExceptions that leave no surface, never crashes; whatever loads is whole.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "data/FileFolder.h"
#include "data/KovLog.h"
#include "render/SurfEngine.h"
#include "support/ScratchFolder.h"

// Where the sums of the loaded bytes go, so that reading them is not optimised away.
volatile uint32_t gSink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static long calls = 0;
    // A folder of this process, removed when it ends.
    static TScratchFolder dir("zv_fuzz_images");
    if (calls++ % 500 == 0) {
        KovLogConfig().AppPath = dir.AppPath();
        ResetMainLog();
    }
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Built in memory only; never saved.
    auto folder = TFileFolder::CreateNew(dir.File("never-written.zxc"));
    folder->AddFile("p.png", 0, TMemoryStream(bytes));
    folder->AddFile("p.jpg", 0, TMemoryStream(bytes));
    for (TPixelFormat format : {TPixelFormat{}, TPixelFormat{16, 0xF800, 0x07E0, 0x001F}}) {
        TSurfEngine engine;
        engine.AttachDisplay(format, 800, 600);
        try {
            engine.LoadPNGFromFolder(folder.get(), "png", "p.png");
        } catch (const KovException&) {
            if (engine.FindSurface("png") >= 0) __builtin_trap();
        }
        try {
            engine.LoadJPGFromFolder(folder.get(), "jpg", "p.jpg");
        } catch (const KovException&) {
            if (engine.FindSurface("jpg") >= 0) __builtin_trap();
        }
        uint32_t sum = 0;
        for (const TSurface& s : engine.Surfaces) {
            if (!s.Bits || s.Width <= 0 || s.Height <= 0 ||
                s.Pitch != s.Width * format.BitCount / 8)
                __builtin_trap();
            // Read every byte, so that a short block shows.
            for (size_t i = 0; i < static_cast<size_t>(s.Pitch) * s.Height; ++i) sum += s.Bits[i];
            if (s.Alpha)
                for (size_t i = 0; i < static_cast<size_t>(s.Width) * s.Height; ++i)
                    sum += s.Alpha[i];
            if (s.Name == "png" && s.AlphaWidth != s.Width) __builtin_trap();
            if (s.Name == "jpg" && s.Alpha) __builtin_trap();
        }
        gSink = gSink + sum;
    }
    return 0;
}
