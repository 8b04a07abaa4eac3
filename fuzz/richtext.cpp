// The rich label's mark-up on arbitrary bytes. The first 12 bytes choose the label (size, text
// shift, alignment, layout) and the glyph widths of a small font; the rest is the caption as
// UTF-8. The layout must finish, every glyph drawn (links included) must lie inside the area the
// label reports for redrawing, and the mouse over and on its links must run without fault. The
// same caption goes to a hint, which is shown and hidden again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/KovLog.h"
#include "render/KovFontEngine.h"
#include "support/FakeGraphic.h"
#include "support/ScratchFolder.h"
#include "ui/KovForms.h"
#include "ui/KovInterfaceEngine.h"
#include "ui/KovRichLabel.h"

namespace {

constexpr size_t kHeader = 12;

int32_t Int16At(const uint8_t* data, size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(data[at] | (data[at + 1] << 8)));
}

std::unique_ptr<TKovFont> MakeFont(const char* name, int32_t height, uint8_t seed) {
    auto font = std::make_unique<TKovFont>();
    font->SetName(name);
    font->Height = height;
    font->Picture = std::string(name) + ".png";
    // Glyph widths 0 to 15 with no space around them: a glyph ends where its advance ends.
    std::string metrics = "63:0:0:0:5:0";
    for (int c = 32; c < 127; ++c)
        metrics += "," + std::to_string(c) + ":0:0:0:" + std::to_string((seed + c * 7) % 16) + ":0";
    font->SetMetrics(metrics);
    return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static long calls = 0;
    if (calls++ % 500 == 0) {
        // A folder of this process, removed when it ends.
        static TScratchFolder dir("zv_fuzz_richtext");
        KovLogConfig().AppPath = dir.AppPath();
        ResetMainLog();
        RegisterKovObjectClass();
        RegisterFontClass();
        RegisterInterfaceClasses();
    }
    if (size < kHeader) return 0;
    const uint8_t* h = data;

    TFakeGraphic graphic;
    TKovFontEngine fonts;
    fonts.Graphic = &graphic;
    fonts.AddObject(MakeFont("KovUnicode", 1 + h[8] % 30, h[9]));
    fonts.AddObject(MakeFont("Tall", 1 + h[10] % 40, h[11]));

    TKovInterfaceEngine engine;
    engine.Graphic = &graphic;
    engine.Fonts = &fonts;
    engine.CreateObject("W", "Screen", "TKovForm");
    engine.CreateObject("R", "W", "TKovRichLabel");
    engine.CreateObject("H", "W", "TKovHint");
    engine.RebuildLinks();
    auto* form = dynamic_cast<TKovForm*>(engine.FindObject("W"));
    form->SetWidth(800);
    form->SetHeight(600);
    auto* label = dynamic_cast<TKovRichLabel*>(engine.FindObject("R"));
    label->SetVisible(true);
    label->SetWidth(Int16At(h, 0) % 2000);
    label->SetHeight(Int16At(h, 2) % 2000);
    label->SetTextShiftLeft(static_cast<int8_t>(h[4]));
    label->SetTextShiftTop(static_cast<int8_t>(h[5]));
    label->SetAlignment(static_cast<TTextAlignment>(h[6] % 4));
    label->SetLayout(static_cast<TTextLayout>(h[7] % 3));
    label->SetLinkColor(7);
    const std::string caption(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
    label->SetProperty("Caption", caption);
    engine.ShowModal("W");

    // Every glyph inside the redrawn area.
    const TRect bounds = label->DrawBounds();
    graphic.OnExtDraw = [&](const std::string& picture, int32_t count) {
        const int32_t height =
            picture == "Tall.png" ? fonts.Objects[1]->Height : fonts.Objects[0]->Height;
        for (int32_t i = 0; i < count; ++i) {
            const TCharsRect& g = fonts.CharsRects[static_cast<size_t>(i)];
            const int64_t w = int64_t{g.Rect.Right} - g.Rect.Left + 1;
            if (w <= 0) continue;
            if (g.X < bounds.Left || g.X + w > bounds.Right || g.Y < bounds.Top ||
                int64_t{g.Y} + height > bounds.Bottom)
                __builtin_trap();
        }
    };
    label->Draw();
    graphic.OnExtDraw = nullptr;

    // The pointer over and a press on every link.
    for (const auto& link : label->Links()) {
        const int32_t x = link->X + 1, y = link->Y + 1;
        engine.DispatchMouseMove(0, x, y);
        engine.DispatchMouseDown(mbLeft, ssLeft, x, y);
        engine.DispatchMouseUp(mbLeft, 0, x, y);
        if (engine.TopForm() != form) break;  // a link's script opened or closed a window
    }

    auto* hint = dynamic_cast<TKovHint*>(engine.FindObject("H"));
    hint->SetWidth(Int16At(h, 0) % 500);
    hint->SetHeight(40);
    hint->ShowTime = 1;
    hint->SetProperty("Caption", caption);
    hint->ShowHint(10);
    hint->Draw();
    hint->Tick(11);
    if (hint->Visible) __builtin_trap();
    return 0;
}
