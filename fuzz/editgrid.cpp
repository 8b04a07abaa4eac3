// Grid item texts and pasted text on arbitrary bytes. The first 8 bytes choose the limits of an
// edit and the keys given to a grid; the rest is split at the first two zero bytes into the
// columns' text, the cells' text and the clipboard. The grid must keep its rows whole and its
// cursor on them; rows built with GridRow from the lines of the clipboard must read back as
// those lines; a paste must leave the edit within its limits and filters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "render/KovFontEngine.h"
#include "support/FakeGraphic.h"
#include "support/ScratchFolder.h"
#include "ui/GridRow.h"
#include "ui/KovEdit.h"
#include "ui/KovForms.h"
#include "ui/KovGrid.h"
#include "ui/KovInterfaceEngine.h"
#include "ui/KovKeys.h"

namespace {

constexpr size_t kHeader = 8;

std::string_view Part(std::string_view& rest) {
    const size_t zero = rest.find('\0');
    std::string_view part = rest.substr(0, zero);
    rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static long calls = 0;
    if (calls++ % 500 == 0) {
        // A folder of this process, removed when it ends.
        static TScratchFolder dir("zv_fuzz_editgrid");
        KovLogConfig().AppPath = dir.AppPath();
        ResetMainLog();
        RegisterKovObjectClass();
        RegisterFontClass();
        RegisterInterfaceClasses();
    }
    if (size < kHeader) return 0;
    const uint8_t* h = data;
    std::string_view rest(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
    const std::string columns(Part(rest)), cells(Part(rest)), clipboard(rest);

    TFakeGraphic graphic;
    graphic.Sizes["Cursor.png"] = {50, 10};
    TKovFontEngine fonts;
    fonts.Graphic = &graphic;
    auto font = std::make_unique<TKovFont>();
    font->SetName("KovUnicode");
    font->Height = 10;
    std::string metrics = "63:0:0:0:5:1";
    for (int c = 32; c < 127; ++c)
        metrics += "," + std::to_string(c) + ":0:0:0:" + std::to_string(1 + c % 9) + ":0";
    font->SetMetrics(metrics);
    fonts.AddObject(std::move(font));

    TKovInterfaceEngine engine;
    engine.Graphic = &graphic;
    engine.Fonts = &fonts;
    engine.ReadClipboard = [&clipboard] { return clipboard; };
    engine.CreateObject("W", "Screen", "TKovForm");
    engine.CreateObject("G", "W", "TKovGrid");
    engine.CreateObject("E", "W", "TKovEdit");
    engine.CreateObject("R", "W", "TKovGrid");
    engine.RebuildLinks();
    engine.ShowModal("W");

    // The grid from the texts, then keys.
    auto* grid = dynamic_cast<TKovGrid*>(engine.FindObject("G"));
    grid->SetVisible(true);
    grid->SetWidth(300);
    grid->SetHeight(h[0]);
    grid->SetRowsHeight(h[1] % 40);
    grid->SetFixedRow(h[2] & 1);
    grid->SetDelimiter(h[2] & 2 ? "," : "");
    grid->SetCursorPicture("Cursor.png");
    grid->SetAddColumns(columns);
    grid->SetAddCells(cells);
    grid->SetCells(cells);
    grid->SetFocused(true);
    const uint16_t keys[] = {kKeyUp, kKeyDown, kKeyHome, kKeyEnd, kKeyPageUp, kKeyPageDown};
    for (int i = 0; i < 6; ++i) {
        engine.DispatchKeyDown(keys[(h[3] >> i) % 6], 0);
        const int32_t rows = grid->DataRows();
        if (grid->ColCount > 0 &&
            static_cast<size_t>(grid->RowCount) != grid->Cells.size() / grid->Columns.size())
            __builtin_trap();
        if (grid->Position < 0 || grid->TopRow < 0 || grid->TopRow > grid->Position ||
            (rows > 0 && grid->Position >= rows))
            __builtin_trap();
    }
    engine.DispatchMouseWheel(0, h[4] & 1 ? 120 : -120, 0, 0);
    (void)grid->GetSelectedText();
    engine.DrawInterface();

    // Rows built from the clipboard's lines read back as those lines.
    auto* rows = dynamic_cast<TKovGrid*>(engine.FindObject("R"));
    rows->SetRowsHeight(10);
    rows->SetAddColumns("Width=\"100\";");
    std::vector<std::string> lines;
    for (std::string_view text = clipboard; lines.size() < 16;) {
        const size_t nl = text.find('\n');
        lines.emplace_back(text.substr(0, nl));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    std::string built;
    for (const std::string& line : lines) built += GridRow({line});
    rows->SetAddCells(built);
    if (rows->DataRows() != static_cast<int32_t>(lines.size())) __builtin_trap();
    for (size_t i = 0; i < lines.size(); ++i) {
        rows->SetPosition(static_cast<int32_t>(i));
        if (rows->GetSelectedText() != Utf8ToUtf16(lines[i])) __builtin_trap();
    }

    // A paste keeps the edit within its limits and filters.
    auto* edit = dynamic_cast<TKovEdit*>(engine.FindObject("E"));
    edit->SetMaxLength(h[5] % 64);
    edit->SetMaxWidth(h[6]);
    edit->SetTextShiftLeft(h[7] % 16);
    edit->SetInputMode(h[4] & 2 ? imNumbersOnly : imNormal);
    edit->SetForbiddenChars(h[4] & 4 ? "\";" : "");
    edit->SetPasswordChar(h[4] & 8 ? "*" : "");
    edit->SetFocused(true);
    edit->SetCaption(h[4] & 16 ? "ab" : "");
    edit->CaretPos = h[5] % 4;
    engine.DispatchKeyPress(kCharPaste);
    const std::u16string& text = edit->Caption;
    if (text.size() > 2 && static_cast<int32_t>(text.size()) > edit->MaxLength) __builtin_trap();
    for (char16_t c : text)
        if (c < 32 || (edit->InputMode == imNumbersOnly && (c < u'0' || c > u'9')) ||
            (h[4] & 4 && (c == u'"' || c == u';')))
            __builtin_trap();
    if (text.size() > 2 && edit->DisplayWidth(static_cast<int32_t>(text.size())) >=
                               int64_t{edit->MaxWidth} - edit->TextShiftLeft)
        __builtin_trap();
    engine.DispatchKeyDown(kKeyBack, ssShift);
    engine.DrawInterface();
    return 0;
}
