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
#include "render/KovGraphic.h"

namespace {

class CheckingGraphic : public IKovGraphic {
  public:
    explicit CheckingGraphic(TKovFontEngine& engine) : engine_(engine) {}
    void ExtDraw(const std::string&, int32_t count) override {
        if (count < 0 || static_cast<size_t>(count) > engine_.CharsRects.size()) __builtin_trap();
        // Touch every entry handed over.
        for (int32_t i = 0; i < count; ++i) sum_ += engine_.CharsRects[static_cast<size_t>(i)].X;
    }
    void Draw(const std::string&, const std::string&, TBlendingMode, int32_t, int32_t, uint8_t,
              const TRect*) override {}
    void DrawBumpMap(const std::string&, const std::string&, int32_t, int32_t) override {}
    void DrawRect(const std::string&, const TRect&, int32_t, uint8_t, uint8_t) override {}
    void DrawColoredAlpha(const std::string&, const std::string&, int32_t, int32_t, int32_t,
                          uint8_t) override {}
    void GetPictureSize(int32_t& w, int32_t& h, const std::string&) override { w = h = 0; }
    void GetScreenSize(int32_t& w, int32_t& h) override {
        w = 800;
        h = 600;
    }
    void PlaySound(const std::string&) override {}
    void PostFormDraw(const std::string&) override {}
    void LowExtDraw(const std::string&, const TRect&, const std::string&, int32_t, int32_t, int32_t,
                    uint8_t) override {}

  private:
    TKovFontEngine& engine_;
    int64_t sum_ = 0;
};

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
        auto dir = std::filesystem::temp_directory_path() / "zv_fuzz_font";
        std::filesystem::create_directories(dir);
        KovLogConfig().AppPath = dir.string() + "/";
        ResetMainLog();
    }
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TKovFontEngine engine;
    CheckingGraphic graphic(engine);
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
