// Edit fields and grids: one keystroke in a name field (a character typed, then Backspace), a
// paste of a 20-character name, filling a grid with 30 rows of 3 cells from their item text,
// and drawing a grid of 10 visible rows (of 30) for real into an 800 x 600 frame of 32 bits.
#include <benchmark/benchmark.h>

#include <string>

#include "InterfaceBench.h"
#include "data/KovLog.h"
#include "render/KovFontEngine.h"
#include "render/SurfEngine.h"
#include "support/FakeGraphic.h"
#include "support/ScratchFolder.h"
#include "ui/GridRow.h"
#include "ui/KovEdit.h"
#include "ui/KovForms.h"
#include "ui/KovGrid.h"
#include "ui/KovInterfaceEngine.h"
#include "ui/KovKeys.h"

namespace {

struct Setup {
    Setup() {
        RegisterInterfaceOnce("zv_bench_edit_grid");
        graphic.Sizes = {{"Field.png", {300, 24}},
                         {"Caret.png", {2, 16}},
                         {"Panel.png", {400, 240}},
                         {"Cursor.png", {380, 20}},
                         {"KovUnicode.png", {960, 16}}};
        fonts.Graphic = &graphic;
        auto font = std::make_unique<TKovFont>();
        font->SetName("KovUnicode");
        font->Height = 16;
        font->Picture = "KovUnicode.png";
        // Every character its own glyph, so the glyph blits read the whole picture.
        std::string metrics = "63:0:0:0:9:1";
        for (int c = 32; c < 127; ++c)
            metrics += "," + std::to_string(c) + ":" + std::to_string((c - 32) * 10) + ":0:0:9:1";
        font->SetMetrics(metrics);
        fonts.AddObject(std::move(font));
        engine.Graphic = &graphic;
        engine.Fonts = &fonts;
        engine.ReadClipboard = [] { return std::string("Anastasia Konstantina"); };
        engine.LoadFromText(
            "<KovInterface><o c=\"TKovForm\"><p n=\"ParentName\">Screen</p><p n=\"Name\">W</p>"
            "<p n=\"Width\">800</p><p n=\"Height\">600</p></o>"
            "<o c=\"TKovEdit\"><p n=\"ParentName\">W</p><p n=\"Name\">E</p>"
            "<p n=\"Left\">100</p><p n=\"Top\">50</p><p n=\"Width\">300</p><p n=\"Height\">24</p>"
            "<p n=\"Visible\">True</p><p n=\"Picture\">Field.png</p>"
            "<p n=\"CursorPicture\">Caret.png</p><p n=\"MaxLength\">20</p>"
            "<p n=\"MaxWidth\">290</p><p n=\"ForbiddenChars\">\";&lt;&gt;</p></o>"
            "<o c=\"TKovGrid\"><p n=\"ParentName\">W</p><p n=\"Name\">G</p>"
            "<p n=\"Left\">100</p><p n=\"Top\">100</p><p n=\"Width\">400</p>"
            "<p n=\"Height\">240</p><p n=\"Visible\">True</p><p n=\"Picture\">Panel.png</p>"
            "<p n=\"BorderWidth\">10</p><p n=\"RowsHeight\">20</p><p n=\"FixedRow\">True</p>"
            "<p n=\"DivisorHeight\">0</p><p n=\"CursorPicture\">Cursor.png</p>"
            "<p n=\"AddColumns\">Width=&quot;200&quot; FontName=&quot;KovUnicode&quot;;"
            "Width=&quot;120&quot; Alignment=&quot;taRight&quot;;Width=&quot;60&quot; "
            "Alignment=&quot;taCenter&quot;;</p></o></KovInterface>");
        engine.ShowModal("W");
        edit = dynamic_cast<TKovEdit*>(engine.FindObject("E"));
        grid = dynamic_cast<TKovGrid*>(engine.FindObject("G"));
        edit->SetFocused(true);
        edit->SetCaption("Konstantin");
    }
    // 30 rows of name, score and level, after the header.
    static const std::string& Rows() {
        static const std::string rows = [] {
            std::string text = GridRow({"Player", "Score", "Level"});
            for (int r = 0; r < 30; ++r)
                text += GridRow({"Player number " + std::to_string(r),
                                 std::to_string(123456 + r * 7919), std::to_string(r % 12 + 1)});
            return text;
        }();
        return rows;
    }
    TFakeGraphic graphic;
    TKovFontEngine fonts;
    TKovInterfaceEngine engine;
    TKovEdit* edit = nullptr;
    TKovGrid* grid = nullptr;
};

// One keystroke through the interface engine: a character typed at the end of a 10-character
// name, then Backspace (two keystrokes per iteration; the time is per keystroke).
void BM_EditKeystroke(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.engine.DispatchKeyPress(u'x');
        s.engine.DispatchKeyDown(kKeyBack, 0);
        s.engine.ClearChanged();
    }
    // Per keystroke: the inverse of this rate.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2);
}
BENCHMARK(BM_EditKeystroke)->Unit(benchmark::kMicrosecond);

// Ctrl+A and Ctrl+V: a 21-character name from the clipboard, cut to the field's 20.
void BM_EditPasteName(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.engine.DispatchKeyPress(kCharSelectAll);
        s.engine.DispatchKeyPress(kCharPaste);
        s.engine.ClearChanged();
    }
}
BENCHMARK(BM_EditPasteName)->Unit(benchmark::kMicrosecond);

// Clear, then the header and 30 rows of 3 cells from their item text.
void BM_GridFill30Rows(benchmark::State& state) {
    Setup s;
    const std::string& rows = Setup::Rows();
    for (auto _ : state) {
        s.grid->Clear();
        s.grid->Cells.clear();
        s.grid->SetAddCells(rows);
        benchmark::DoNotOptimize(s.grid->Cells.data());
    }
}
BENCHMARK(BM_GridFill30Rows)->Unit(benchmark::kMicrosecond);

// The grid of 30 rows, 10 shown, drawn for real into the frame: its picture, the cursor, the
// header and the 10 rows of 3 cells.
void BM_GridDraw10VisibleRows(benchmark::State& state) {
    Setup s;
    TSurfEngine surfaces;
    surfaces.AttachDisplay(TPixelFormat{}, 800, 600);
    surfaces.AddEmptySurface("MemoryBufer", 800, 600);
    surfaces.AddEmptySurface("KovUnicode.png", 960, 16);
    surfaces.AddAlphaChannel("KovUnicode.png", 0);
    TSurface* glyphs = surfaces.GetSurface("KovUnicode.png");
    for (int32_t i = 0; i < glyphs->Width * glyphs->Height; ++i)
        glyphs->Alpha[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 % 256);
    for (const char* name : {"Panel.png", "Cursor.png"}) {
        const auto size = s.graphic.Sizes[name];
        surfaces.AddEmptySurface(name, size.first, size.second);
        surfaces.DrawRect(name, TRect{0, 0, size.first, size.second}, 0x604020, 255);
        surfaces.AddAlphaChannel(name, 200);
    }
    s.graphic.OnDraw = [&surfaces](const std::string& picture, int32_t x, int32_t y,
                                   const TRect* srcRect) {
        TRect rect = srcRect ? *srcRect : TRect{};
        surfaces.DrawWithAlphaChannel(picture, "MemoryBufer", x, y, 255, srcRect ? &rect : nullptr);
    };
    s.graphic.OnExtDraw = [&](const std::string& picture, int32_t count) {
        surfaces.DrawCharsRects(picture, "MemoryBufer", count, s.fonts.CharsRects);
    };
    s.grid->SetAddCells(Setup::Rows());
    s.grid->SetFocused(true);
    s.grid->SetPosition(12);
    for (auto _ : state) s.grid->Draw();
    state.counters["rows"] = s.grid->VisibleRows();
}
BENCHMARK(BM_GridDraw10VisibleRows)->Unit(benchmark::kMicrosecond);

}  // namespace
