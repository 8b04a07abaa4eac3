// The widget engine against a drawing interface that only counts: reading an interface file of 500
// objects (about 200 KB), laying a language overlay over it, finding objects by name, drawing a
// title-like window and a window of 30 widgets, and a mouse move over 50 widgets with their
// scripts. The text layout: wrapping a caption of 500 characters. Drawn for real into a 32-bit
// frame: a window of 30 labels, and one line of text straight, slanted and justified.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unordered_map>

#include "InterfaceBench.h"
#include "data/KovLog.h"
#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "render/SurfEngine.h"
#include "support/FakeGraphic.h"
#include "support/ScratchFolder.h"
#include "ui/KovForms.h"
#include "ui/KovInterfaceEngine.h"
#include "ui/KovLabel.h"

namespace {

std::string Prop(const std::string& name, const std::string& value) {
    return "\t\t<p n=\"" + name + "\">" + value + "</p>\r\n";
}

// forms windows of perForm buttons each; a caption of captionLength characters per button.
std::string InterfaceFile(int forms, int perForm, size_t captionLength) {
    std::string text = "<KovInterface Version=\"1.0\">\r\n\t<o c=\"TKovDefaults\">\r\n" +
                       Prop("DefLine", "TKovLabel; Visible;True") +
                       Prop("DefLine", "TKovLabel; FontName;KovUnicode") +
                       Prop("DefLine", "TKovLabel; Alignment;taCenter") +
                       Prop("DefLine", "TKovLabel; Layout;tlCenter") +
                       Prop("DefLine", "TKovLabel; Color;16777215") +
                       Prop("DefLine", "TKovLabel; MouseOverColor;65535") +
                       Prop("DefLine", "TKovLabel; SoundMouseDown;ButtonClick.ogg") + "\t</o>\r\n";
    for (int f = 0; f < forms; ++f) {
        const std::string form = "WForm" + std::to_string(f);
        text += "\t<o c=\"TKovForm\">\r\n" + Prop("ParentName", "Screen") + Prop("Name", form) +
                Prop("Width", "800") + Prop("Height", "600") + Prop("Picture", "Panel.png") +
                Prop("HeadLine", "0;0;800;30;") + "\t</o>\r\n";
        for (int b = 0; b < perForm; ++b) {
            const std::string name = form + "_B" + std::to_string(b);
            std::string caption = "Button " + std::to_string(b) + " ";
            while (caption.size() < captionLength) caption += "text ";
            text += "\t<o c=\"TKovLabel\">\r\n" + Prop("ParentName", form) + Prop("Name", name) +
                    Prop("Left", std::to_string(20 + (b % 5) * 150)) +
                    Prop("Top", std::to_string(40 + (b / 5) * 50)) + Prop("Width", "140") +
                    Prop("Height", "40") + Prop("Picture", "Button.png") +
                    Prop("MouseOverPicture", "ButtonOver.png") +
                    Prop("MouseDownPicture", "ButtonDown.png") + Prop("Caption", caption) +
                    Prop("OnMouseMove", "ExecMethod Method=\"Hover\";") +
                    Prop("OnMouseUp",
                         "ShowModal Form=\"WForm0\";ExecMethod Method=\"" + name + "_MouseUp\";") +
                    "\t</o>\r\n";
        }
    }
    return text + "</KovInterface>\r\n";
}

std::string OverlayFile(int forms, int perForm) {
    std::string text = "<KovInterface>\r\n";
    for (int f = 0; f < forms; ++f)
        for (int b = 0; b < perForm; ++b)
            text += "\t<o c=\"TKovLabel\">\r\n" +
                    Prop("Name", "WForm" + std::to_string(f) + "_B" + std::to_string(b)) +
                    Prop("Caption", "Knopf " + std::to_string(b)) + "\t</o>\r\n";
    return text + "</KovInterface>\r\n";
}

struct Setup {
    Setup() {
        RegisterInterfaceOnce("zv_bench_interface");
        graphic.Sizes = {{"Panel.png", {800, 600}},
                         {"Button.png", {140, 40}},
                         {"ButtonOver.png", {140, 40}},
                         {"ButtonDown.png", {140, 40}},
                         {"KovUnicode.png", {512, 256}}};
        fonts.Graphic = &graphic;
        auto font = std::make_unique<TKovFont>();
        font->SetName("KovUnicode");
        font->Height = 16;
        font->Picture = "KovUnicode.png";
        std::string metrics = "63:0:0:0:9:1";
        for (int c = 32; c < 127; ++c) metrics += "," + std::to_string(c) + ":0:0:0:9:1";
        font->SetMetrics(metrics);
        fonts.AddObject(std::move(font));
        engine.Graphic = &graphic;
        engine.Fonts = &fonts;
        engine.Methods.Register("Hover", [] {});
    }
    TFakeGraphic graphic;
    TKovFontEngine fonts;
    TKovInterfaceEngine engine;
};

// 20 windows of 24 buttons: 500 objects with the defaults, about 200 KB.
const std::string& BigFile() {
    static const std::string file = InterfaceFile(20, 24, 16);
    return file;
}

void BM_LoadInterface500Objects(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.engine.Clear();
        s.engine.LoadFromText(BigFile());
    }
    state.counters["objects"] = s.engine.ObjectCount();
    state.counters["KB"] = static_cast<double>(BigFile().size()) / 1024.0;
}
BENCHMARK(BM_LoadInterface500Objects)->Unit(benchmark::kMillisecond);

void BM_Overlay480Captions(benchmark::State& state) {
    Setup s;
    const std::string overlay = OverlayFile(20, 24);
    s.engine.LoadFromText(BigFile());
    for (auto _ : state) {
        s.engine.LoadOverlayFromText(overlay);
        state.PauseTiming();
        s.engine.RestoreModified();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Overlay480Captions)->Unit(benchmark::kMillisecond);

void BM_FindObject(benchmark::State& state) {
    Setup s;
    s.engine.LoadFromText(BigFile());
    std::vector<std::string> names;
    for (int f = 0; f < 20; ++f)
        for (int b = 0; b < 24; b += 5)
            names.push_back("WForm" + std::to_string(f) + "_B" + std::to_string(b));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.engine.FindObject(names[i]));
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_FindObject);

// One window of perForm buttons shown and drawn whole, as after a full-screen change.
void DrawWindow(benchmark::State& state, int perForm) {
    Setup s;
    s.engine.LoadFromText(InterfaceFile(1, perForm, 12));
    s.engine.ShowModal("WForm0");
    for (auto _ : state) {
        TRects rects;
        s.engine.CollectRedrawRects(rects);
        s.engine.DrawInterface();
    }
    state.counters["draws"] = benchmark::Counter(static_cast<double>(s.graphic.Drawn),
                                                 benchmark::Counter::kAvgIterations);
}

void BM_DrawTitleLikeWindow6Buttons(benchmark::State& state) {
    DrawWindow(state, 6);
}
BENCHMARK(BM_DrawTitleLikeWindow6Buttons)->Unit(benchmark::kMicrosecond);

void BM_DrawWindow30Widgets(benchmark::State& state) {
    DrawWindow(state, 30);
}
BENCHMARK(BM_DrawWindow30Widgets)->Unit(benchmark::kMicrosecond);

// The pointer goes back and forth between two buttons of a window of 50: each move leaves one
// button and enters another (both change their look) and runs the entered one's move script.
void BM_MouseMoveOver50Widgets(benchmark::State& state) {
    Setup s;
    s.engine.LoadFromText(InterfaceFile(1, 50, 12));
    s.engine.ShowModal("WForm0");
    bool left = false;
    for (auto _ : state) {
        left = !left;
        s.engine.DispatchMouseMove(0, left ? 30 : 180, 50);
    }
}
BENCHMARK(BM_MouseMoveOver50Widgets)->Unit(benchmark::kMicrosecond);

// A move and the frame's changed areas: what a hover costs the frame composer.
void BM_HoverFrame(benchmark::State& state) {
    Setup s;
    s.engine.LoadFromText(InterfaceFile(1, 50, 12));
    s.engine.ShowModal("WForm0");
    bool left = false;
    int64_t area = 0, frames = 0;
    for (auto _ : state) {
        left = !left;
        s.engine.DispatchMouseMove(0, left ? 30 : 180, 50);
        TRects rects;
        s.engine.CollectRedrawRects(rects);
        for (const TRect& r : rects) area += int64_t{r.Width()} * r.Height();
        s.engine.DrawInterface();
        ++frames;
    }
    // Pixels reported per frame; times 4 is the bytes copied to the display in 32-bit.
    state.counters["pixels_per_frame"] = static_cast<double>(area) / static_cast<double>(frames);
}
BENCHMARK(BM_HoverFrame)->Unit(benchmark::kMicrosecond);

// A caption of 500 characters in words of 2 to 9 letters, wrapped into a label 300 pixels wide
// (about 30 characters a line, 17 lines).
void BM_WrapText500Characters(benchmark::State& state) {
    Setup s;
    s.engine.LoadFromText(
        "<KovInterface><o c=\"TKovForm\"><p n=\"ParentName\">Screen</p><p n=\"Name\">W</p></o>"
        "<o c=\"TKovLabel\"><p n=\"ParentName\">W</p><p n=\"Name\">L</p>"
        "<p n=\"Width\">300</p><p n=\"Height\">400</p></o></KovInterface>");
    auto* label = dynamic_cast<TKovLabel*>(s.engine.FindObject("L"));
    std::string caption;
    for (int word = 0; caption.size() < 500; ++word)
        caption += std::string(static_cast<size_t>(2 + word * 7 % 8), char('a' + word % 26)) + " ";
    caption.resize(500);
    label->SetCaption(caption);
    for (auto _ : state) {
        label->WrapText();
        label->ArrangeLines();
        benchmark::DoNotOptimize(label->Lines().data());
    }
    state.counters["lines"] = static_cast<double>(label->Lines().size());
}
BENCHMARK(BM_WrapText500Characters)->Unit(benchmark::kMicrosecond);

// The same engine drawing for real into an 800 x 600 frame of 32 bits: a glyph picture of 96
// glyphs 9 x 16 with a soft alpha, and opaque button pictures.
struct SurfaceSetup : Setup {
    SurfaceSetup() {
        surfaces.AttachDisplay(TPixelFormat{}, 800, 600);
        surfaces.AddEmptySurface("MemoryBufer", 800, 600);
        surfaces.AddEmptySurface("KovUnicode.png", 96 * 10, 16);
        surfaces.AddAlphaChannel("KovUnicode.png", 0);
        TSurface* glyphs = surfaces.GetSurface("KovUnicode.png");
        for (int32_t i = 0; i < glyphs->Width * glyphs->Height; ++i)
            glyphs->Alpha[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 % 256);
        for (const char* name : {"Panel.png", "Button.png", "ButtonOver.png", "ButtonDown.png"}) {
            const auto size = graphic.Sizes[name];
            surfaces.AddEmptySurface(name, size.first, size.second);
            surfaces.DrawRect(name, TRect{0, 0, size.first, size.second}, 0x604020, 255);
            surfaces.AddAlphaChannel(name, 255);
        }
        // Every character its own glyph, so the glyph blits read the whole picture.
        TKovFont* font = fonts.FindObject("KovUnicode");
        std::string metrics = "63:0:0:0:9:1";
        for (int c = 32; c < 127; ++c)
            metrics += "," + std::to_string(c) + ":" + std::to_string((c - 32) * 10) + ":0:0:9:1";
        font->SetMetrics(metrics);
        graphic.OnDraw = [this](const std::string& picture, int32_t x, int32_t y,
                                const TRect* srcRect) {
            TRect rect = srcRect ? *srcRect : TRect{};
            surfaces.DrawWithAlphaChannel(picture, "MemoryBufer", x, y, 255,
                                          srcRect ? &rect : nullptr);
        };
        graphic.OnExtDraw = [this](const std::string& picture, int32_t count) {
            surfaces.DrawCharsRects(picture, "MemoryBufer", count, fonts.CharsRects);
        };
    }
    TSurfEngine surfaces;
};

void BM_DrawWindow30LabelsIn32Bit(benchmark::State& state) {
    SurfaceSetup s;
    s.engine.LoadFromText(InterfaceFile(1, 30, 12));
    s.engine.ShowModal("WForm0");
    for (auto _ : state) s.engine.DrawInterface();
}
BENCHMARK(BM_DrawWindow30LabelsIn32Bit)->Unit(benchmark::kMicrosecond);

// One line of 60 characters drawn straight (0), slanted (1) or justified (2) into the frame; the
// justified one is the first of two lines, so it is spread.
void BM_DrawLineOfText(benchmark::State& state) {
    SurfaceSetup s;
    const int64_t kind = state.range(0);
    const std::string line = "Lay every piece where each of its links meets a neighbour th";
    s.engine.LoadFromText(
        "<KovInterface><o c=\"TKovForm\"><p n=\"ParentName\">Screen</p><p n=\"Name\">W</p></o>"
        "<o c=\"TKovLabel\"><p n=\"ParentName\">W</p><p n=\"Name\">L</p>"
        "<p n=\"Left\">20</p><p n=\"Top\">200</p>"
        "<p n=\"Width\">610</p><p n=\"Height\">100</p></o></KovInterface>");
    auto* label = dynamic_cast<TKovLabel*>(s.engine.FindObject("L"));
    label->SetCaption(kind == 2 ? line + " next" : line);
    if (kind == 1) label->SetCharShiftAngle(-10);
    if (kind == 2) label->SetAlignment(taJustify);
    // The layout is made before timing: drawing alone is measured.
    benchmark::DoNotOptimize(label->Lines().size());
    for (auto _ : state) label->Draw();
    state.SetLabel(kind == 0 ? "straight" : kind == 1 ? "slanted" : "justified");
}
BENCHMARK(BM_DrawLineOfText)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
