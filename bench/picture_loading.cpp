// Loading pictures, as start-up and every level start do: 50 PNG pictures of the game's sizes
// (40 pieces of 54 x 50, 6 panels, 3 larger pictures and an 800 x 600 scene) from an archive on
// disk into surfaces of either pixel mode. Beside it, the same pictures decoded with nothing
// done to the rows, and the conversion of decoded rows alone, so that the conversion's share of
// the work shows (it must stay below the decoding's).
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "data/FileFolder.h"
#include "data/ImageDecode.h"
#include "data/KovLog.h"
#include "render/SurfEngine.h"
#include "support/ScratchFolder.h"

namespace {

struct TPicture {
    std::string Name;
    int32_t Width, Height;
    bool Alpha;
    std::vector<uint8_t> Rgba;  // 4 bytes a pixel, also for pictures stored without alpha
    std::vector<uint8_t> Png;
};

// Soft shapes with a little grain, like drawn pictures: compresses as real ones do.
std::vector<TPicture> MakePictures() {
    std::vector<TPicture> pictures;
    auto add = [&](const std::string& name, int32_t w, int32_t h, bool alpha) {
        TPicture p{name, w, h, alpha, {}, {}};
        uint32_t grain = 12345;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                grain = grain * 1103515245u + 12345u;
                int n = static_cast<int>((grain >> 16) & 7);
                double dx = (x - w / 2.0) / w, dy = (y - h / 2.0) / h;
                double d = std::sqrt(dx * dx + dy * dy);
                p.Rgba.push_back(static_cast<uint8_t>(120 + 100 * std::sin(x * 0.05) + n));
                p.Rgba.push_back(static_cast<uint8_t>(90 + 80 * std::cos(y * 0.07) + n));
                p.Rgba.push_back(static_cast<uint8_t>(60 + 150 * d + n));
                p.Rgba.push_back(alpha ? static_cast<uint8_t>(d < 0.4   ? 255
                                                              : d < 0.5 ? 128
                                                                        : 0)
                                       : 255);
            }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(w);
        image.height = static_cast<png_uint_32>(h);
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgb;
        const void* pixels = p.Rgba.data();
        if (!alpha) {
            image.format = PNG_FORMAT_RGB;
            for (size_t i = 0; i < p.Rgba.size(); i += 4)
                rgb.insert(rgb.end(), p.Rgba.begin() + static_cast<ptrdiff_t>(i),
                           p.Rgba.begin() + static_cast<ptrdiff_t>(i) + 3);
            pixels = rgb.data();
        }
        png_alloc_size_t size = 0;
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr);
        p.Png.resize(size);
        png_image_write_to_memory(&image, p.Png.data(), &size, 0, pixels, 0, nullptr);
        p.Png.resize(size);
        pictures.push_back(std::move(p));
    };
    for (int i = 0; i < 40; ++i) add("Piece" + std::to_string(i) + ".png", 54, 50, true);
    for (int i = 0; i < 6; ++i) add("Panel" + std::to_string(i) + ".png", 200, 150, true);
    for (int i = 0; i < 3; ++i) add("Window" + std::to_string(i) + ".png", 400, 300, true);
    add("Scene.png", 800, 600, false);
    return pictures;
}

const std::vector<TPicture>& Pictures() {
    static const std::vector<TPicture> pictures = MakePictures();
    return pictures;
}

// The archive of the pictures, written once.
const std::string& ArchiveFile() {
    static const std::string file = [] {
        // Kept for the whole run, removed when the program ends.
        static TScratchFolder scratch("zv_bench_pictures");
        KovLogConfig().AppPath = scratch.AppPath();
        std::string name = scratch.File("pictures.zxc");
        auto folder = TFileFolder::CreateNew(name);
        for (const TPicture& p : Pictures())
            folder->AddFile(p.Name, 0,
                            TMemoryStream(std::string_view(
                                reinterpret_cast<const char*>(p.Png.data()), p.Png.size())));
        folder->Save();
        return name;
    }();
    return file;
}

TPixelFormat Format(int64_t bpp) {
    return bpp == 16 ? TPixelFormat{16, 0xF800, 0x07E0, 0x001F} : TPixelFormat{};
}

void BM_LoadPicturesFromArchive(benchmark::State& state) {
    const std::string& file = ArchiveFile();
    TSurfEngine engine;
    engine.AttachDisplay(Format(state.range(0)), 800, 600);
    for (auto _ : state) {
        // Opened anew each time, so the entries are read from the disk as at a level start.
        TFileFolder folder(file);
        for (const TPicture& p : Pictures()) engine.LoadPNGFromFolder(&folder, p.Name, p.Name);
        benchmark::DoNotOptimize(engine.Surfaces.data());
        engine.Surfaces.clear();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Pictures().size()));
}
BENCHMARK(BM_LoadPicturesFromArchive)->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);

// Decoding alone: the rows go nowhere.
class TDiscardRows final : public IDecodedRows {
  public:
    bool Begin(const TDecodedInfo&) noexcept override { return true; }
    void Row(int32_t, const uint8_t* pixels) noexcept override { benchmark::DoNotOptimize(pixels); }
};

void BM_DecodeOnly(benchmark::State& state) {
    TDiscardRows sink;
    std::string error;
    for (auto _ : state)
        for (const TPicture& p : Pictures()) DecodePng(p.Png.data(), p.Png.size(), sink, error);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Pictures().size()));
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

// Converting alone: the decoded rows of all 50 pictures into the display format and alpha plane.
void BM_ConvertRowsOnly(benchmark::State& state) {
    TSurfEngine engine;
    engine.AttachDisplay(Format(state.range(0)), 800, 600);
    std::vector<uint8_t> out(800 * 4), alpha(800);
    for (auto _ : state)
        for (const TPicture& p : Pictures())
            for (int32_t y = 0; y < p.Height; ++y) {
                const uint8_t* row = p.Rgba.data() + static_cast<size_t>(y) * p.Width * 4;
                engine.ConvertRow(row, 4, p.Width, out.data());
                for (int32_t x = 0; x < p.Width; ++x)
                    alpha[static_cast<size_t>(x)] = row[x * 4 + 3];
                benchmark::DoNotOptimize(out.data());
                benchmark::DoNotOptimize(alpha.data());
            }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Pictures().size()));
}
BENCHMARK(BM_ConvertRowsOnly)->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
