// The blits that run for every picture of every frame, through the surface engine, in both pixel
// modes, side by side: the alpha blit of a tile sprite (mostly opaque, transparent corners, a
// partial edge) and of a soft sprite (every pixel partial) at full and half opacity and with a
// tint, the scalar reference, and an outside anchor: pixman's OVER of a premultiplied a8r8g8b8
// sprite onto x8r8g8b8. Then a whole frame (background copy and 200 sprites) and a 60-character
// line of text in each font. Figures are pixels per second (items); compare them as ratios within
// one run.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/MemoryStream.h"
#include "render/Blits.h"
#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "render/SurfEngine.h"
#include "support/FakeGraphic.h"

namespace {

constexpr int32_t kScreenW = 800, kScreenH = 600;

struct Picture {
    int32_t Width = 0, Height = 0, Bpp = 4;
    std::vector<uint8_t> Pixels, Alpha;
};

Picture Blank(int32_t w, int32_t h, int32_t bitCount) {
    Picture p;
    p.Width = w, p.Height = h, p.Bpp = bitCount / 8;
    p.Pixels.assign(static_cast<size_t>(w * h * p.Bpp), 0);
    std::mt19937 rng(7);
    for (uint8_t& b : p.Pixels) b = static_cast<uint8_t>(rng());
    return p;
}

// A tile: opaque, with its four corners cut off along 45-degree lines through pixel corners, so
// that about 14 % is transparent and the pixels on the cuts are half covered.
// A soft sprite: a round glow, every pixel between 1 and 254.
Picture Sprite(int32_t size, bool soft, int32_t bitCount) {
    Picture p = Blank(size, size, bitCount);
    p.Alpha.resize(static_cast<size_t>(size * size));
    int32_t cut = static_cast<int32_t>(std::lround(size * 0.265));
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            uint8_t a;
            if (soft) {
                double dx = (x + 0.5) / size - 0.5, dy = (y + 0.5) / size - 0.5;
                a = static_cast<uint8_t>(1 + 253 * std::exp(-8 * (dx * dx + dy * dy)));
            } else {
                int32_t cx = std::min(x, size - 1 - x), cy = std::min(y, size - 1 - y);
                int32_t s = cx + cy;
                a = s < cut - 1 ? 0 : s == cut - 1 ? 128 : 255;
            }
            p.Alpha[static_cast<size_t>(y * size + x)] = a;
        }
    return p;
}

std::vector<TPoint> Positions(int32_t size, int count) {
    std::mt19937 rng(11);
    std::vector<TPoint> out;
    for (int i = 0; i < count; ++i)
        out.push_back({static_cast<int32_t>(rng() % (kScreenW - size)),
                       static_cast<int32_t>(rng() % (kScreenH - size))});
    return out;
}

enum Case { kTile, kSoft, kTileHalf, kTileTint };

// A surface engine with the frame "MemoryBufer" and the sprite "Sprite", filled like the pictures.
struct Engine {
    TSurfEngine E;
    Engine(int32_t bitCount, int32_t size, bool soft) {
        TPixelFormat format;
        if (bitCount == 16) format = {16, 0xF800, 0x07E0, 0x001F};
        E.AttachDisplay(format, kScreenW, kScreenH);
        E.AddEmptySurface("MemoryBufer", kScreenW, kScreenH);
        E.AddEmptySurface("Background", kScreenW, kScreenH);
        E.AddEmptySurface("Sprite", size, size);
        E.AddAlphaChannel("Sprite", 255);
        Picture sprite = Sprite(size, soft, bitCount);
        for (const char* name : {"MemoryBufer", "Background", "Sprite"}) {
            TSurface* t = E.GetSurface(name);
            Picture content =
                std::string(name) == "Sprite" ? sprite : Blank(t->Width, t->Height, bitCount);
            for (int32_t y = 0; y < t->Height; ++y)
                std::memcpy(t->Bits + y * t->Pitch,
                            content.Pixels.data() + y * content.Width * content.Bpp,
                            static_cast<size_t>(t->Width * content.Bpp));
        }
        std::memcpy(E.GetSurface("Sprite")->Alpha.get(), sprite.Alpha.data(), sprite.Alpha.size());
    }
};

void BM_DrawWithAlphaChannel(benchmark::State& state, int32_t bitCount, Case c, TBlitPath path) {
    if (!SetBlitPath(path)) {
        state.SkipWithError("this processor has no such path");
        return;
    }
    int32_t size = static_cast<int32_t>(state.range(0));
    Engine engine(bitCount, size, c == kSoft);
    uint8_t alpha = c == kTileHalf ? 128 : 255;
    uint8_t colorAlpha = c == kTileTint ? 96 : 0;
    std::vector<TPoint> at = Positions(size, 256);
    size_t i = 0;
    for (auto _ : state) {
        TPoint p = at[i++ & 255];
        engine.E.DrawWithAlphaChannel("Sprite", "MemoryBufer", p.X, p.Y, alpha, nullptr, 0x3060C0,
                                      colorAlpha);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * size * size);
    state.SetLabel(BlitPathName(path));
    SetBlitPath(BestBlitPath());
}

void Register() {
    struct Named {
        const char* Name;
        Case C;
    } cases[] = {
        {"tile", kTile}, {"soft", kSoft}, {"tile_alpha128", kTileHalf}, {"tile_tint", kTileTint}};
    for (int32_t bits : {32, 16})
        for (const Named& n : cases)
            for (TBlitPath path :
                 {TBlitPath::Avx512, TBlitPath::Avx2, TBlitPath::Sse2, TBlitPath::Scalar}) {
                if (!BlitKernelsFor(path)) continue;
                std::string name = std::string("DrawWithAlphaChannel/") + std::to_string(bits) +
                                   "bit/" + n.Name + "/" + BlitPathName(path);
                benchmark::RegisterBenchmark(name.c_str(), BM_DrawWithAlphaChannel, bits, n.C, path)
                    ->Arg(64)
                    ->Arg(128);
            }
}

[[maybe_unused]] const bool gRegistered = (Register(), true);

// pixman's OVER of a premultiplied sprite with the same coverage onto an opaque frame.
void BM_PixmanOver(benchmark::State& state, bool soft) {
    int32_t size = static_cast<int32_t>(state.range(0));
    Picture sprite = Sprite(size, soft, 32);
    for (size_t i = 0; i < sprite.Alpha.size(); ++i) {
        uint8_t a = sprite.Alpha[i];
        uint8_t* px = &sprite.Pixels[i * 4];
        for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(px[k] * a / 255);
        px[3] = a;
    }
    Picture dst = Blank(kScreenW, kScreenH, 32);
    pixman_image_t* src = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, size, size, reinterpret_cast<uint32_t*>(sprite.Pixels.data()), size * 4);
    pixman_image_t* out =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreenW, kScreenH,
                                 reinterpret_cast<uint32_t*>(dst.Pixels.data()), kScreenW * 4);
    std::vector<TPoint> at = Positions(size, 256);
    size_t i = 0;
    for (auto _ : state) {
        TPoint p = at[i++ & 255];
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, out, 0, 0, 0, 0, p.X, p.Y, size,
                                 size);
    }
    pixman_image_unref(src);
    pixman_image_unref(out);
    benchmark::DoNotOptimize(dst.Pixels.data());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * size * size);
}
BENCHMARK_CAPTURE(BM_PixmanOver, tile, false)->Arg(64)->Arg(128);
BENCHMARK_CAPTURE(BM_PixmanOver, soft, true)->Arg(64)->Arg(128);

// One frame: the background copied whole, then 200 tile sprites of 64 x 64.
void BM_Frame(benchmark::State& state) {
    int32_t bitCount = static_cast<int32_t>(state.range(0));
    if (!SetBlitPath(static_cast<TBlitPath>(state.range(1)))) {
        state.SkipWithError("this processor has no such path");
        return;
    }
    Engine engine(bitCount, 64, false);
    std::vector<TPoint> at = Positions(64, 200);
    for (auto _ : state) {
        engine.E.DrawSurface("Background", "MemoryBufer", 0, 0);
        for (TPoint p : at) engine.E.DrawWithAlphaChannel("Sprite", "MemoryBufer", p.X, p.Y, 255);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            (kScreenW * kScreenH + 200 * 64 * 64));
    state.SetLabel(BlitPathName(CurrentBlitPath()));
    SetBlitPath(BestBlitPath());
}
BENCHMARK(BM_Frame)
    ->ArgsProduct({{32, 16},
                   {static_cast<int>(TBlitPath::Avx512), static_cast<int>(TBlitPath::Avx2),
                    static_cast<int>(TBlitPath::Sse2)}})
    ->Unit(benchmark::kMicrosecond);

// Text: the font engine fills the glyph list, the drawing interface blits it onto the frame as
// the main form does.
void BM_DrawText(benchmark::State& state, const char* name) {
    std::string dir = ZV_GENERATED_FONTS_DIR;
    TKovFontEngine fonts;
    TSurfEngine surfaces;
    surfaces.AttachDisplay(TPixelFormat{}, kScreenW, kScreenH);
    surfaces.AddEmptySurface("MemoryBufer", kScreenW, kScreenH);
    TKovFont* font = nullptr;
    try {
        TMemoryStream xml;
        xml.LoadFromFile(dir + "/" + name + ".xml");
        font = fonts.LoadFontFromStream(xml);
        if (!surfaces.LoadPNGFromFile(font->Picture, dir + "/" + font->Picture))
            throw std::runtime_error("the glyph picture is no PNG");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    TFakeGraphic graphic = TFakeGraphic::DrawingGlyphs(surfaces, fonts, "MemoryBufer");
    graphic.ScreenWidth = kScreenW;
    graphic.ScreenHeight = kScreenH;
    fonts.Graphic = &graphic;
    std::u16string line = std::string_view(name) == "ArtistikDigits"
                              ? u"+1234567890-1234567890+1234567890-1234567890+1234567890-12345"
                              : u"The quick brown fox jumps over the lazy dog. Съешь же ещё эт";
    line.resize(60, u' ');
    int64_t pixels = 0;
    for (const char16_t c : line) pixels += int64_t{font->Desc(c)->Width} * font->Height;
    for (auto _ : state) font->DrawText(20, 300, line, 255, 0x20D0F0);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pixels);
    state.SetLabel(std::to_string(font->TextWidth(line)) + " px wide");
}
BENCHMARK_CAPTURE(BM_DrawText, KovUnicode, "KovUnicode");
BENCHMARK_CAPTURE(BM_DrawText, Artistik, "Artistik");
BENCHMARK_CAPTURE(BM_DrawText, ArtistikDigits, "ArtistikDigits");

}  // namespace
