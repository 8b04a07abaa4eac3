// The first start's work on the real content: the shipped game.zxc of the build converted into a
// working archive (JPEG + mask pairs back into PNGs with alpha, the image scripts run, the rest
// copied), with the pictures converted a second as a counter; and DrawShader of a 128 x 128
// shader over the frame in both pixel modes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/KovLog.h"
#include "data/PNGMorf.h"
#include "render/SurfEngine.h"
#include "support/ScratchFolder.h"

namespace {

void FirstStartConversion(benchmark::State& state) {
    const std::string source = std::string(ZV_GAME_DIR) + "/game.zxc";
    if (!std::filesystem::exists(source)) {
        state.SkipWithError("game.zxc is not built");
        return;
    }
    const std::string dest = TestScratchFolder("zv_bench_conversion").string() + ".zxc";
    int64_t pictures = 0;
    for (auto _ : state) {
        std::filesystem::remove(dest);
        TPNGMorf morf(90);
        morf.ConvertArchive(source, dest);
        pictures += morf.PicturesConverted;
    }
    std::filesystem::remove(dest);
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
}
BENCHMARK(FirstStartConversion)->Unit(benchmark::kMillisecond)->UseRealTime();

void DrawShader128(benchmark::State& state) {
    TSurfEngine engine;
    engine.AttachDisplay(
        state.range(0) == 16 ? TPixelFormat{16, 0xF800, 0x07E0, 0x001F} : TPixelFormat{}, 800, 600);
    engine.AddEmptySurface("Src", 800, 600);
    engine.AddEmptySurface("Dest", 800, 600);
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x)
            pixels.insert(pixels.end(), {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2),
                                         static_cast<uint8_t>((x + y) % 200)});
    engine.AddShaderFromPNG("Shader128.png", 128, 128, 3, pixels.data());
    for (auto _ : state) {
        engine.DrawShader("Dest", "Shader128.png", "Src", 300, 200);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawShader128)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
