// Rich text: laying out a help page of about 2 KB of mark-up (paragraphs in colours, a centred
// head line, a justified paragraph, a table of four rows and three links) into a label 560 pixels
// wide, and drawing it for real into an 800 x 600 frame of 32 bits.
#include <benchmark/benchmark.h>

#include <string>

#include "InterfaceBench.h"
#include "data/KovLog.h"
#include "render/KovFontEngine.h"
#include "render/SurfEngine.h"
#include "support/FakeGraphic.h"
#include "support/ScratchFolder.h"
#include "ui/KovForms.h"
#include "ui/KovInterfaceEngine.h"
#include "ui/KovRichLabel.h"

namespace {

// The page grows from a centred head line, three justified sentences, four table rows and three
// links. It is then padded with a filler sentence until it is at least 2048 bytes long.
std::string HelpPage() {
    std::string page =
        "{Center}{$4BC6F3}How to play{/$}{/Center}{BR 6}"
        "Take a piece from the stack and lay it on a free field of an open layer. Every channel "
        "of the piece must meet a channel of its neighbour, and no neighbour may send a channel "
        "towards a side without one. {$FF}Full layers fall away{/$} and open the layers above "
        "them.{BR/}{Justify}";
    for (int i = 0; i < 3; ++i)
        page +=
            "New pieces keep arriving on a timer; when the stack is full the game is over, "
            "unless you play without losing, where the dealing simply waits for you. ";
    page += "{/Justify}{Table}";
    // Each row uses tab stops at 10, 250 and 540 pixels, all inside the 560-pixel label, and ends
    // with a line break.
    const char* rows[][3] = {{"Star", "fits", "anywhere"},
                             {"Bomb", "clears", "around"},
                             {"Sun", "scores", "double"},
                             {"Flake", "slows", "the stack"}};
    for (const auto& row : rows)
        page += std::string("{TLeft 10}") + row[0] + "{TCenter 250}" + row[1] + "{TRight 540}" +
                row[2] + "{BR/}";
    page += "{/Table}";
    // Each link carries a ShowModal action naming one window, and that name also appears in the
    // link's visible text.
    for (const char* form : {"WOptions", "WHighScores", "WCredits"})
        page += std::string("See {Link Action=ShowModal Form=\"") + form + "\";}the " + form +
                " window{/Link} for more. ";
    while (page.size() < 2048) page += "Lay every piece where its links meet. ";
    return page;
}

// Setup builds the real 32-bit surfaces, a font over a glyph picture and the interface engine. It
// also loads one form with the rich label and sets the help page as its caption, so every
// benchmark starts from the same laid-out label.
struct Setup {
    Setup() {
        RegisterInterfaceOnce("zv_bench_richtext");
        surfaces.AttachDisplay(TPixelFormat{}, 800, 600);
        surfaces.AddEmptySurface("MemoryBufer", 800, 600);
        // 96 glyphs of 9 x 19 with a soft alpha, each character its own.
        surfaces.AddEmptySurface("KovUnicode.png", 96 * 10, 19);
        surfaces.AddAlphaChannel("KovUnicode.png", 0);
        TSurface* glyphs = surfaces.GetSurface("KovUnicode.png");
        // The alpha values i * 37 % 256 vary from pixel to pixel, so glyph blending cannot skip
        // fully clear or fully opaque runs.
        for (int32_t i = 0; i < glyphs->Width * glyphs->Height; ++i)
            glyphs->Alpha[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 % 256);
        fonts.Graphic = &graphic;
        auto font = std::make_unique<TKovFont>();
        font->SetName("KovUnicode");
        font->Height = 19;
        font->Picture = "KovUnicode.png";
        // The glyph for character c starts at x = (c - 32) * 10; for example, 'A' (65) starts at
        // 330. This matches the 960-pixel picture of 96 slots of 10.
        std::string metrics = "63:0:0:0:9:1";
        for (int c = 32; c < 127; ++c)
            metrics += "," + std::to_string(c) + ":" + std::to_string((c - 32) * 10) + ":0:0:9:1";
        font->SetMetrics(metrics);
        fonts.AddObject(std::move(font));
        // Batched glyph draws from the font engine are blitted into MemoryBufer using the
        // rectangles the font engine collected in CharsRects.
        graphic.OnExtDraw = [this](const std::string& picture, int32_t count) {
            surfaces.DrawCharsRects(picture, "MemoryBufer", count, fonts.CharsRects);
        };
        engine.Graphic = &graphic;
        engine.Fonts = &fonts;
        // The label is 560 wide at (120, 40) on an 800 x 600 form. LinkColor 16711680 is 0xFF0000.
        engine.LoadFromText(
            "<KovInterface><o c=\"TKovForm\"><p n=\"ParentName\">Screen</p><p n=\"Name\">W</p>"
            "<p n=\"Width\">800</p><p n=\"Height\">600</p></o>"
            "<o c=\"TKovRichLabel\"><p n=\"ParentName\">W</p><p n=\"Name\">R</p>"
            "<p n=\"Left\">120</p><p n=\"Top\">40</p><p n=\"Width\">560</p>"
            "<p n=\"Height\">520</p><p n=\"LinkColor\">16711680</p></o></KovInterface>");
        label = dynamic_cast<TKovRichLabel*>(engine.FindObject("R"));
        label->SetCaption(HelpPage());
    }
    TFakeGraphic graphic;
    TKovFontEngine fonts;
    TKovInterfaceEngine engine;
    TSurfEngine surfaces;
    TKovRichLabel* label = nullptr;
};

// Each iteration lays out the whole caption again. The block count and caption size are reported
// afterwards as a check on the workload.
void BM_LayOutHelpPage2KB(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.label->WrapText();
        benchmark::DoNotOptimize(s.label->Blocks().data());
    }
    state.counters["blocks"] = static_cast<double>(s.label->Blocks().size());
    state.counters["bytes"] = static_cast<double>(s.label->Caption.size());
}
BENCHMARK(BM_LayOutHelpPage2KB)->Unit(benchmark::kMicrosecond);

void BM_DrawHelpPage2KBIn32Bit(benchmark::State& state) {
    Setup s;
    // The layout is made before timing: drawing alone is measured.
    benchmark::DoNotOptimize(s.label->Blocks().size());
    // Only Draw is timed; the glyphs go through OnExtDraw into the 800 x 600 frame.
    for (auto _ : state) s.label->Draw();
}
BENCHMARK(BM_DrawHelpPage2KBIn32Bit)->Unit(benchmark::kMicrosecond);

}  // namespace
