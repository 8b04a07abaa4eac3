// The shader loader and DrawShader on arbitrary bytes: the bytes as a shader picture, drawn at a
// place and with a rectangle the input also chooses, in both pixel modes. A picture that does not
// load is skipped with a log line; drawing stays inside the surfaces.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/FileFolder.h"
#include "data/KovLog.h"
#include "render/SurfEngine.h"
#include "support/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static long calls = 0;
    // A folder of this process, removed when it ends.
    static TScratchFolder dir("zv_fuzz_shaders");
    if (calls++ % 500 == 0) {
        KovLogConfig().AppPath = dir.AppPath();
        ResetMainLog();
    }
    // The first twelve bytes place the shader and pick its rectangle.
    int16_t numbers[6] = {};
    const size_t head = std::min(size, sizeof numbers);
    std::memcpy(numbers, data, head);
    std::string_view bytes(reinterpret_cast<const char*>(data + head), size - head);
    auto folder = TFileFolder::CreateNew(dir.File("never-written.zxc"));
    folder->AddFile("Shader.png", 0, TMemoryStream(bytes));
    for (TPixelFormat format : {TPixelFormat{}, TPixelFormat{16, 0xF800, 0x07E0, 0x001F}}) {
        TSurfEngine engine;
        engine.AttachDisplay(format, 800, 600);
        engine.AddEmptySurface("Src", 800, 600);
        engine.AddEmptySurface("Dest", 64, 48);
        engine.LoadAllShadersFromFolder(folder.get());
        if (engine.Shaders.empty()) continue;
        const TSurfaceShader& s = engine.Shaders[0];
        if (s.Width <= 0 || s.Height <= 0 || s.Width > kMaxShaderSide ||
            s.Kernels.size() != static_cast<size_t>(s.Width) * s.Height)
            __builtin_trap();
        const TRect rect{numbers[2], numbers[3], numbers[4], numbers[5]};
        engine.DrawShader("Dest", "Shader.png", "Src", numbers[0], numbers[1], &rect);
        engine.DrawShader("Src", "Shader.png", "Dest", numbers[0] & 63, numbers[1] & 63);
    }
    return 0;
}
