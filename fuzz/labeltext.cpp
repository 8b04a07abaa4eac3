// The label's text layout on arbitrary bytes. The first 24 bytes choose the label (size,
// alignment, layout, slant, floating picture, line space, text shift) and the glyph widths of a
// small font; the rest is the caption as UTF-8. The lines must take the caption's characters in
// order, dropping only the blanks they break at; no line may be wider than its area unless it is
// one character; and every glyph drawn must lie inside the area the label reports for redrawing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "render/KovFontEngine.h"
#include "support/FakeGraphic.h"
#include "support/ScratchFolder.h"
#include "ui/KovForms.h"
#include "ui/KovInterfaceEngine.h"
#include "ui/KovLabel.h"

namespace {

constexpr size_t kHeader = 24;

int32_t Int16At(const uint8_t* data, size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(data[at] | (data[at + 1] << 8)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static long calls = 0;
    if (calls++ % 500 == 0) {
        // A folder of this process, removed when it ends.
        static TScratchFolder dir("zv_fuzz_labeltext");
        KovLogConfig().AppPath = dir.AppPath();
        ResetMainLog();
        RegisterKovObjectClass();
        RegisterFontClass();
        RegisterInterfaceClasses();
    }
    if (size < kHeader) return 0;
    const uint8_t* h = data;

    TFakeGraphic graphic;
    const int32_t pictureWidth = h[8] % 120, pictureHeight = h[9] % 120;
    graphic.Sizes["Pic.png"] = {pictureWidth, pictureHeight};
    TKovFontEngine fonts;
    fonts.Graphic = &graphic;
    auto font = std::make_unique<TKovFont>();
    font->SetName("KovUnicode");
    font->Height = 1 + h[10] % 40;
    font->Picture = "Font.png";
    // Glyph widths 0 to 19 and spaces of 0 to 2 around them, never negative: a glyph then ends
    // where its advance ends.
    std::string metrics = "63:0:0:0:5:1";
    for (int c = 32; c < 127; ++c) {
        const uint8_t b = h[16 + c % 8];
        metrics += "," + std::to_string(c) + ":0:0:" + std::to_string(b % 3) + ":" +
                   std::to_string((b / 3 + c) % 20) + ":" + std::to_string(b / 60 % 3);
    }
    font->SetMetrics(metrics);
    fonts.AddObject(std::move(font));

    TKovInterfaceEngine engine;
    engine.Graphic = &graphic;
    engine.Fonts = &fonts;
    engine.CreateObject("W", "Screen", "TKovForm");
    engine.CreateObject("L", "W", "TKovLabel");
    engine.RebuildLinks();
    auto* label = dynamic_cast<TKovLabel*>(engine.FindObject("L"));
    label->SetWidth(Int16At(h, 0) % 4000);
    label->SetHeight(Int16At(h, 2) % 4000);
    label->SetAlignment(static_cast<TTextAlignment>(h[4] % 4));
    label->SetLayout(static_cast<TTextLayout>(h[5] % 3));
    label->SetCharShiftAngle(Int16At(h, 6));
    label->SetPicture(h[11] & 1 ? "Pic.png" : "");
    label->SetFloating(h[11] & 2);
    label->SetPictureHAlign(static_cast<TPictureHAlignType>(h[11] / 4 % 3));
    label->SetPictureShiftTop(static_cast<int8_t>(h[12]));
    label->SetLineSpace(static_cast<int8_t>(h[13]));
    label->SetTextShiftLeft(static_cast<int8_t>(h[14]));
    label->SetTextShiftTop(static_cast<int8_t>(h[15]));
    const std::string caption(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
    label->SetProperty("Caption", caption);

    // The lines take the text in order.
    const std::u16string text = label->DisplayText();
    const TTextBlocks& lines = label->Lines();
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TTextBlock& line = lines[i];
        if (line.Text.empty()) __builtin_trap();
        if (i > 0)
            while (at < text.size() && text[at] == u' ') ++at;
        if (text.compare(at, line.Text.size(), line.Text) != 0) __builtin_trap();
        at += line.Text.size();
        const int64_t area =
            int64_t{label->TextAreaWidth()} - (line.Floating ? label->PictureWidth : 0);
        if (line.Text.size() > 1 && line.Width > area) __builtin_trap();
    }
    if (!lines.empty() && at != text.size()) __builtin_trap();

    // Every glyph inside the redrawn area.
    const TRect bounds = label->DrawBounds();
    graphic.OnExtDraw = [&](const std::string&, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            const TCharsRect& g = fonts.CharsRects[static_cast<size_t>(i)];
            const int64_t w = int64_t{g.Rect.Right} - g.Rect.Left + 1;
            if (w <= 0) continue;
            if (g.X < bounds.Left || g.X + w > bounds.Right || g.Y < bounds.Top ||
                int64_t{g.Y} + fonts.Objects[0]->Height > bounds.Bottom)
                __builtin_trap();
        }
    };
    label->Draw();
    return 0;
}
