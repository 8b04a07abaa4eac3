// The font reader on arbitrary bytes: a font file is read, and whatever font comes out draws and
// measures texts made of the same bytes. Faults must be KovExceptions, never crashes, and the
// glyph list handed to the drawing interface never reaches past its entries.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "data/KovLog.h"
#include "data/MemoryStream.h"
#include "render/KovFontEngine.h"
#include "support/FakeGraphic.h"
#include "support/ScratchFolder.h"

namespace {

void Exercise(TKovFont& font, std::string_view bytes) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                      static_cast<uint8_t>(bytes[i + 1]) << 8);
    font.DrawText(-5, 7, text, 200, 0x00FF00);
    (void)font.TextWidth(text);
    for (char16_t c : text) (void)font.IsCharKnown(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static long calls = 0;
    if (calls++ % 500 == 0) {
        // A folder of this process, removed when it ends.
        static TScratchFolder dir("zv_fuzz_font");
        KovLogConfig().AppPath = dir.AppPath();
        ResetMainLog();
    }
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TKovFontEngine engine;
    // The glyph list handed over never reaches past its entries; every entry is touched.
    TFakeGraphic graphic;
    int64_t sum = 0;
    graphic.OnExtDraw = [&engine, &sum](const std::string&, int32_t count) {
        if (count < 0 || static_cast<size_t>(count) > engine.CharsRects.size()) __builtin_trap();
        for (int32_t i = 0; i < count; ++i) sum += engine.CharsRects[static_cast<size_t>(i)].X;
    };
    engine.Graphic = &graphic;
    try {
        TMemoryStream stream(bytes);
        TKovFont* font = engine.LoadFontFromStream(stream);
        Exercise(*font, bytes);
    } catch (const KovException&) {
    }
    // The same bytes as a metrics text on their own.
    auto font = std::make_unique<TKovFont>();
    engine.AddObject(std::move(font));
    TKovFont& bare = *engine.Objects.back();
    try {
        bare.SetMetrics(bytes);
    } catch (const KovException&) {
    }
    bare.Height = 12;
    Exercise(bare, bytes);
    return 0;
}
