/*
 * Implements the grid widget. Item texts are parsed into columns and then into cells laid out row
 * by row, so cell index is row × column count + column. Every change to the selection goes through
 * Select, which keeps Position and TopRow within the data rows and keeps the cursor in view. A
 * linked slider is kept in step both ways, and the movingSlider_ flag stops the two from calling
 * each other again and again. Columns must exist before cells can be added, because SetAddCells
 * does nothing without them.
 */
#include "ui/KovGrid.h"

#include <algorithm>
#include <limits>

#include "data/KovStrings.h"
#include "render/KovFont.h"
#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "ui/KovBars.h"
#include "ui/KovInterfaceEngine.h"
#include "ui/KovKeys.h"

namespace {

// The result of KovTextToEnum over these tables is cast straight to the enum type, so each table
// must keep its enum's order.
const char* const kAlignmentNames[] = {"taLeft", "taCenter", "taRight", "taJustify"};
const char* const kLayoutNames[] = {"tlTop", "tlCenter", "tlBottom"};
const char* const kPictureHAlignNames[] = {"phaLeft", "phaCenter", "phaRight"};
const char* const kPictureVAlignNames[] = {"pvaTop", "pvaCenter", "pvaBottom"};

// Far more than any list of the game; a text asking for more is cut there.
constexpr size_t kMaxCells = size_t{1} << 20;
// SetAddColumns counts one fault and stops reading further items once this many columns exist.
constexpr size_t kMaxColumns = 256;

// Sums are done in 64 bits and narrowed here, so a coordinate that runs past the int32 range
// sticks at its limit instead of wrapping.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Shifts and widths read from text are held within ±kMaxCoordinate.
int32_t ClampCoordinate(int32_t v) {
    return std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
}

// The right and bottom edges are added in 64 bits before narrowing. For example, x = INT32_MAX -
// 10 and w = 20 give a right edge of INT32_MAX.
TRect MakeRect(int64_t x, int64_t y, int64_t w, int64_t h) {
    return {Saturate(x), Saturate(y), Saturate(x + w), Saturate(y + h)};
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Only two entities are decoded, in a single pass. Any other '&' is copied unchanged, so
// "&amp;quot;" becomes "&quot;" and not '"'.
std::string DecodeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '&') {
            // With the loop's own ++i, adding 5 skips all six characters of the entity; the next
            // branch skips five in the same way.
            if (value.substr(i, 6) == "&quot;") {
                out.push_back('"');
                i += 5;
                continue;
            }
            if (value.substr(i, 5) == "&amp;") {
                out.push_back('&');
                i += 4;
                continue;
            }
        }
        out.push_back(value[i]);
    }
    return out;
}

// A property that can be read but not set (setting it raises, as for an unknown one).
template <std::string (TKovGrid::*Getter)() const>
TKovPropInfo ReadOnly(std::string name) {
    // Only Get is filled in; Set stays empty.
    TKovPropInfo p;
    p.Name = std::move(name);
    // The getter is a template argument, so the lambda captures nothing. The cast assumes the
    // object is a TKovGrid, which holds because these properties are only listed in TKovGrid's
    // table.
    p.Get = [](const TKovObject& o, const void*) {
        return (static_cast<const TKovGrid&>(o).*Getter)();
    };
    return p;
}

}  // namespace

// ---- Text helpers -----------------------------------------------------------------------------

std::vector<std::string_view> SplitGridItems(std::string_view text) {
    // A double quote toggles quoting, so `Text="a;b";Color="1"` splits into two items. An empty
    // item between ";;" is kept, and SetAddCells still turns it into a cell with its column's
    // defaults.
    std::vector<std::string_view> items;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == ';' && !quoted) {
            items.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    const std::string_view rest = text.substr(start);
    // The last item is kept untrimmed; it is only tested for being blank.
    if (!TrimView(rest).empty()) items.push_back(rest);
    return items;
}

std::vector<std::pair<std::string, std::string>> ReadGridItem(std::string_view item, int& faults) {
    std::vector<std::pair<std::string, std::string>> attributes;
    size_t at = 0;
    while (true) {
        while (at < item.size() && IsBlank(item[at])) ++at;
        if (at >= item.size()) break;
        // The name is whatever lies before the next '=', trimmed at both ends, so it may contain
        // inner blanks.
        const size_t eq = item.find('=', at);
        if (eq == std::string_view::npos) {
            ++faults;
            break;
        }
        const std::string name(TrimView(item.substr(at, eq - at)));
        size_t open = eq + 1;
        while (open < item.size() && IsBlank(item[open])) ++open;
        // A missing opening quote or an empty name counts as one fault and ends the item.
        if (open >= item.size() || item[open] != '"' || name.empty()) {
            ++faults;
            break;
        }
        // The value ends at the next double quote, so a quote inside a value must be written as
        // &quot;.
        const size_t close = item.find('"', open + 1);
        if (close == std::string_view::npos) {
            ++faults;
            break;
        }
        attributes.emplace_back(name, DecodeValue(item.substr(open + 1, close - open - 1)));
        // No separator is needed after the closing quote, so `A="1"B="2"` reads as two attributes.
        at = close + 1;
    }
    return attributes;
}

std::u16string GroupDigits(std::u16string_view text) {
    size_t first = 0;
    // A lone sign leaves nothing in digits and is returned unchanged, as is any text with a
    // non-digit, such as "12.5".
    if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) first = 1;
    const std::u16string_view digits = text.substr(first);
    if (digits.empty()) return std::u16string(text);
    for (char16_t c : digits)
        if (c < u'0' || c > u'9') return std::u16string(text);
    std::u16string out(text.substr(0, first));
    // The first group takes the leftover digits. Seven digits give a head of 1 ("1,234,567"); six
    // give a head of 3 ("123,456").
    const size_t head = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.substr(0, head);
    for (size_t i = head; i < digits.size(); i += 3) {
        out += u',';
        out += digits.substr(i, 3);
    }
    return out;
}

// ---- The widget -------------------------------------------------------------------------------

const TKovClassInfo& TKovGrid::StaticClass() {
    using C = TKovGrid;
    // A function-local static, so the class info and its property table are built once, on the
    // first call.
    static const TKovClassInfo info(
        "TKovGrid", &TKovFocusedObject::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovGrid>(); },
        {
            KovProp::String<C>("LinkedObjectName", &C::LinkedObjectName, &C::SetLinkedObjectName),
            KovProp::Text<C>("AddColumns", &C::GetNothing, &C::SetAddColumns),
            KovProp::Text<C>("AddCells", &C::GetNothing, &C::SetAddCells),
            KovProp::Text<C>("Cells", &C::GetCells, &C::SetCells),
            KovProp::Int<C>("Position", &C::Position, &C::SetPosition),
            KovProp::String<C>("CursorPicture", &C::CursorPicture, &C::SetCursorPicture),
            KovProp::Byte<C>("NotActiveCursorAlpha", &C::NotActiveCursorAlpha,
                             &C::SetNotActiveCursorAlpha),
            KovProp::Int<C>("RowsHeight", &C::RowsHeight, &C::SetRowsHeight),
            KovProp::Int<C>("BorderWidth", &C::BorderWidth, &C::SetBorderWidth),
            KovProp::Bool<C>("FixedRow", &C::FixedRow, &C::SetFixedRow),
            KovProp::String<C>("FixedFontName", &C::FixedFontName),
            KovProp::Int<C>("FixedColor", &C::FixedColor, &C::SetFixedColor),
            KovProp::Int<C>("DivisorHeight", &C::DivisorHeight, &C::SetDivisorHeight),
            KovProp::Int<C>("RowMouseOverColor", &C::RowMouseOverColor, &C::SetRowMouseOverColor),
            KovProp::String<C>("Delimiter", &C::Delimiter, &C::SetDelimiter),
            // Read only: what the state of a run shows.
            ReadOnly<&C::GetSelectedTextUtf8>("SelectedText"),
            ReadOnly<&C::GetTopRow>("TopRow"),
            ReadOnly<&C::GetRowCount>("RowCount"),
        });
    return info;
}

// Returns null without an engine, a font list or a name. FontName is set by the last column that
// carried a FontName, and Draw uses this one font for every cell.
TKovFont* TKovGrid::Font() const {
    TKovInterfaceEngine* engine = InterfaceEngine();
    if (!engine || !engine->Fonts || FontName.empty()) return nullptr;
    return engine->Fonts->FindObject(FontName);
}

TKovSlider* TKovGrid::LinkedSlider() const {
    if (!Engine || LinkedObjectName.empty()) return nullptr;
    // The cast gives null when the named object is not a slider, so the link then does nothing.
    return dynamic_cast<TKovSlider*>(Engine->FindObject(LinkedObjectName));
}

int32_t TKovGrid::DataRows() const {
    // With a header, a RowCount of 0 still gives 0 data rows, not -1.
    return FixedRow ? std::max(0, RowCount - 1) : RowCount;
}

int32_t TKovGrid::RowsThatFit() const {
    if (RowsHeight <= 0) return 0;
    // The calculation is done in 64 bits. For example, Height 200, BorderWidth 5, FixedRow,
    // RowsHeight 20 and DivisorHeight 10 leave free = 200 - 10 - 30 = 160, so 8 rows fit.
    int64_t free = int64_t{Height} - 2 * int64_t{BorderWidth};
    if (FixedRow) free -= int64_t{RowsHeight} + DivisorHeight;
    return free <= 0 ? 0 : Saturate(free / RowsHeight);
}

int32_t TKovGrid::VisibleRows() const {
    return std::min(RowsThatFit(), DataRows());
}

int64_t TKovGrid::CellsTop() const {
    // The first data row starts below the top border and, with a header, below the header row and
    // the divisor.
    return int64_t{Y} + BorderWidth + (FixedRow ? int64_t{RowsHeight} + DivisorHeight : 0);
}

// For example, with CellsTop 100, RowsHeight 20 and TopRow 3, y = 145 gives screen row 2 and so
// data row 5. A y above the cells, or below the shown rows, gives -1.
int32_t TKovGrid::DataRowAt(int32_t mouseY) const {
    if (RowsHeight <= 0) return -1;
    const int64_t relative = int64_t{mouseY} - CellsTop();
    if (relative < 0) return -1;
    const int64_t shown = relative / RowsHeight;
    if (shown >= VisibleRows()) return -1;
    const int64_t row = shown + TopRow;
    return row < DataRows() ? static_cast<int32_t>(row) : -1;
}

void TKovGrid::ApplyCellAttributes(TCell& cell,
                                   const std::vector<std::pair<std::string, std::string>>& attrs,
                                   bool group, int& faults) const {
    // Unknown names are ignored without a fault. An attribute whose conversion throws
    // EKovConvertError is skipped and counted, and the remaining attributes still apply.
    for (const auto& [name, value] : attrs) {
        try {
            if (name == "FontName")
                cell.FontName = value;
            else if (name == "Color")
                cell.Color = KovTextToInt(value);
            else if (name == "Text")
                cell.Text = group ? GroupDigits(Utf8ToUtf16(value)) : Utf8ToUtf16(value);
            else if (name == "Alignment")
                cell.Alignment = static_cast<TTextAlignment>(KovTextToEnum(value, kAlignmentNames));
            else if (name == "Layout")
                cell.Layout = static_cast<TTextLayout>(KovTextToEnum(value, kLayoutNames));
            else if (name == "TextShiftLeft")
                cell.TextShiftLeft = ClampCoordinate(KovTextToInt(value));
            else if (name == "TextShiftTop")
                cell.TextShiftTop = ClampCoordinate(KovTextToInt(value));
            else if (name == "Picture")
                cell.Picture = value;
            else if (name == "PictureHAlign")
                cell.PictureHAlign =
                    static_cast<TPictureHAlignType>(KovTextToEnum(value, kPictureHAlignNames));
            else if (name == "PictureVAlign")
                cell.PictureVAlign =
                    static_cast<TPictureVAlignType>(KovTextToEnum(value, kPictureVAlignNames));
            else if (name == "PictureShiftLeft")
                cell.PictureShiftLeft = ClampCoordinate(KovTextToInt(value));
            else if (name == "PictureShiftTop")
                cell.PictureShiftTop = ClampCoordinate(KovTextToInt(value));
        } catch (const EKovConvertError&) {
            ++faults;
        }
    }
}

void TKovGrid::SetAddColumns(const std::string& text) {
    MarkChanged();
    int faults = 0;
    for (std::string_view item : SplitGridItems(text)) {
        // The column cap ends the whole text, not only the current item.
        if (Columns.size() >= kMaxColumns) {
            ++faults;
            break;
        }
        TColumn column;
        // By default a column takes the inner width of the grid, between the borders.
        column.Width = ClampCoordinate(Saturate(int64_t{Width} - 2 * int64_t{BorderWidth}));
        for (const auto& [name, value] : ReadGridItem(item, faults)) {
            try {
                if (name == "Width") {
                    // A negative width becomes 0.
                    column.Width = std::clamp(KovTextToInt(value), 0, kMaxCoordinate);
                } else if (name == "FontName") {
                    column.FontName = value;
                    // The grid-wide font follows the last column that named one.
                    FontName = value;
                } else if (name == "Color") {
                    column.Color = KovTextToInt(value);
                } else if (name == "Alignment") {
                    column.Alignment =
                        static_cast<TTextAlignment>(KovTextToEnum(value, kAlignmentNames));
                } else if (name == "Layout") {
                    column.Layout = static_cast<TTextLayout>(KovTextToEnum(value, kLayoutNames));
                } else if (name == "TextShiftLeft") {
                    column.TextShiftLeft = ClampCoordinate(KovTextToInt(value));
                } else if (name == "TextShiftTop") {
                    column.TextShiftTop = ClampCoordinate(KovTextToInt(value));
                } else if (name == "PictureHAlign") {
                    column.PictureHAlign =
                        static_cast<TPictureHAlignType>(KovTextToEnum(value, kPictureHAlignNames));
                } else if (name == "PictureVAlign") {
                    column.PictureVAlign =
                        static_cast<TPictureVAlignType>(KovTextToEnum(value, kPictureVAlignNames));
                } else if (name == "PictureShiftLeft") {
                    column.PictureShiftLeft = ClampCoordinate(KovTextToInt(value));
                } else if (name == "PictureShiftTop") {
                    column.PictureShiftTop = ClampCoordinate(KovTextToInt(value));
                }
            } catch (const EKovConvertError&) {
                ++faults;
            }
        }
        Columns.push_back(std::move(column));
    }
    // RowCount is worked out again from the cells. For example, 6 cells under 2 columns make 3
    // rows, but adding a third column afterwards makes them 2 rows.
    ColCount = static_cast<int32_t>(Columns.size());
    if (ColCount > 0) RowCount = static_cast<int32_t>(Cells.size() / Columns.size());
    if (faults > 0)
        UiLog("[TKovGrid.SetAddColumns] " + Name + ": " + std::to_string(faults) +
              " faults in the columns' text");
}

void TKovGrid::SetAddCells(const std::string& text) {
    // Returns before MarkChanged, so adding cells without columns changes nothing at all.
    if (Columns.empty()) return;
    MarkChanged();
    int faults = 0;
    // Only whether Delimiter is empty matters here; its characters are not used.
    const bool group = !Delimiter.empty();
    for (std::string_view item : SplitGridItems(text)) {
        if (Cells.size() >= kMaxCells) {
            ++faults;
            break;
        }
        // A cell's column is its index modulo the column count. With 3 columns, the fifth cell
        // (index 4) takes column 1.
        const TColumn& column = Columns[Cells.size() % Columns.size()];
        TCell cell;
        cell.FontName = column.FontName;
        cell.Color = column.Color;
        cell.Alignment = column.Alignment;
        cell.Layout = column.Layout;
        cell.TextShiftLeft = column.TextShiftLeft;
        cell.TextShiftTop = column.TextShiftTop;
        cell.PictureHAlign = column.PictureHAlign;
        cell.PictureVAlign = column.PictureVAlign;
        cell.PictureShiftLeft = column.PictureShiftLeft;
        cell.PictureShiftTop = column.PictureShiftTop;
        // The item's attributes override the defaults copied from the column.
        ApplyCellAttributes(cell, ReadGridItem(item, faults), group, faults);
        Cells.push_back(std::move(cell));
    }
    // Integer division leaves out a partly filled last row until its remaining cells arrive.
    RowCount = static_cast<int32_t>(Cells.size() / Columns.size());
    if (faults > 0)
        UiLog("[TKovGrid.SetAddCells] " + Name + ": " + std::to_string(faults) +
              " faults in the cells' text");
    // Position is clamped again to the new row count, and the slider's range follows.
    Select(Position);
    UpdateSlider();
}

void TKovGrid::SetCells(const std::string& text) {
    MarkChanged();
    // The text is stored as given, even when some items fail or go beyond the cells. GetCells
    // returns this text, not the cells' current state.
    CellsText = Utf8ToUtf16(text);
    int faults = 0;
    size_t i = 0;
    for (std::string_view item : SplitGridItems(text)) {
        if (i >= Cells.size()) break;
        // The cells are changed in place in index order, without number grouping.
        ApplyCellAttributes(Cells[i++], ReadGridItem(item, faults), false, faults);
    }
    if (faults > 0)
        UiLog("[TKovGrid.SetCells] " + Name + ": " + std::to_string(faults) +
              " faults in the cells' text");
}

std::string TKovGrid::GetCells() const {
    return WideToUtf8(CellsText);
}

void TKovGrid::Clear() {
    MarkChanged();
    // With a header, the cells of row 0 are kept. If fewer cells than one row exist, they are
    // kept, but RowCount becomes 0: with 3 columns and 2 cells, RowCount is 0.
    const size_t keep = FixedRow ? std::min(Cells.size(), Columns.size()) : 0;
    Cells.resize(keep);
    RowCount = FixedRow && !Columns.empty() && keep == Columns.size() ? 1 : 0;
    TopRow = Position = 0;
    HoverRow = -1;
    UpdateSlider();
}

std::u16string TKovGrid::GetSelectedText() const {
    if (DataRows() == 0 || Columns.empty()) return {};
    // The clamp also covers a Position stored unchecked by SetPosition while RowsHeight was 0.
    // With a header, the cell row is one higher than the data row.
    const int32_t row = std::clamp(Position, 0, DataRows() - 1) + (FixedRow ? 1 : 0);
    const size_t index = static_cast<size_t>(row) * Columns.size();
    return index < Cells.size() ? Cells[index].Text : std::u16string();
}

std::string TKovGrid::GetSelectedTextUtf8() const {
    return WideToUtf8(GetSelectedText());
}

void TKovGrid::SetFixedRow(bool value) {
    MarkChanged();
    FixedRow = value;
    // Switching the header changes DataRows and VisibleRows, so the selection is clamped again.
    Select(Position);
    UpdateSlider();
}

void TKovGrid::SetLinkedObjectName(const std::string& value) {
    MarkChanged();
    LinkedObjectName = value;
    // If the name is not a slider's, only the name is stored.
    if (TKovSlider* slider = LinkedSlider()) {
        // The link goes both ways.
        slider->LinkedObjectName = Name;
        UpdateSlider();
    }
}

// For example, with 10 data rows, 4 shown and TopRow 0, Select(7) gives Position 7 and TopRow 7 -
// 4 + 1 = 4. With no data rows, both become 0. Nothing is marked changed when neither value moves.
bool TKovGrid::Select(int32_t row) {
    const int32_t rows = DataRows();
    int32_t position = 0, top = 0;
    if (rows > 0) {
        const int32_t shown = VisibleRows();
        position = std::clamp(row, 0, rows - 1);
        // TopRow is first held so that the last page stays full, then moved only as far as needed
        // to show the position.
        top = std::clamp(TopRow, 0, std::max(0, rows - shown));
        if (position < top) top = position;
        if (shown > 0 && position >= top + shown) top = position - shown + 1;
    }
    if (position == Position && top == TopRow) return false;
    MarkChanged();
    Position = position;
    TopRow = top;
    return true;
}

void TKovGrid::UpdateSlider() {
    TKovSlider* slider = LinkedSlider();
    // SliderMoved returns while movingSlider_ is set, so a slider that reports its new position
    // back does not call SetPosition again.
    if (!slider || movingSlider_) return;
    movingSlider_ = true;
    // The slider's maximum is the index of the last data row, or 0 when there are none.
    slider->SetMax(std::max(0, DataRows() - 1));
    slider->SetPosition(Position);
    movingSlider_ = false;
}

void TKovGrid::SetPosition(int32_t value) {
    if (RowsHeight <= 0) {
        // Without rows to show the value waits for them.
        Position = value;
        return;
    }
    const int32_t before = Position;
    Select(value);
    MarkChanged();
    TKovInterfaceEngine* engine = InterfaceEngine();
    // No event is queued while the state is being read. Otherwise OnMouseDown is queued even if
    // the row did not change, but then without its sound.
    if (engine && engine->ReadState != kReadingState)
        QueueEvent(Position != before ? SoundMouseDown : std::string(), OnMouseDown);
    UpdateSlider();
}

void TKovGrid::SliderMoved(int32_t value) {
    // Ignores the call the slider makes while UpdateSlider itself is moving it.
    if (movingSlider_) return;
    movingSlider_ = true;
    SetPosition(value);
    movingSlider_ = false;
}

void TKovGrid::Selected() {
    MarkChanged();
    // Unlike SetPosition, the sound plays even when the row did not move, for example Up on the
    // first row.
    QueueEvent(SoundMouseDown, OnMouseDown);
    UpdateSlider();
}

void TKovGrid::SetRowsHeight(int32_t value) {
    MarkChanged();
    // A negative height becomes 0, which hides every row. Select then clamps the position stored
    // while the height was 0.
    RowsHeight = std::clamp(value, 0, kMaxCoordinate);
    Select(Position);
}

void TKovGrid::SetBorderWidth(int32_t value) {
    MarkChanged();
    // The border changes how many rows fit, so the selection is brought into view again.
    BorderWidth = std::clamp(value, 0, kMaxCoordinate);
    Select(Position);
}

void TKovGrid::SetDivisorHeight(int32_t value) {
    MarkChanged();
    // The divisor counts only with a header, through RowsThatFit and CellsTop.
    DivisorHeight = std::clamp(value, 0, kMaxCoordinate);
    Select(Position);
}

void TKovGrid::SetCursorPicture(const std::string& value) {
    MarkChanged();
    CursorPicture = value;
}

void TKovGrid::SetFixedColor(int32_t value) {
    MarkChanged();
    FixedColor = value;
}

void TKovGrid::SetRowMouseOverColor(int32_t value) {
    MarkChanged();
    RowMouseOverColor = value;
}

void TKovGrid::SetNotActiveCursorAlpha(uint8_t value) {
    MarkChanged();
    NotActiveCursorAlpha = value;
}

// ---- Input ------------------------------------------------------------------------------------

void TKovGrid::KeyDown(uint16_t key, TKovShiftState shift) {
    if (!Focused) return;
    const int32_t rows = DataRows();
    // Without focus or data rows, keys are ignored and no event is queued.
    if (rows == 0) return;
    // At least one row is counted as shown, so paging works even when no row fits. A page keeps
    // one row of overlap: with 5 shown, a page is 4.
    const int32_t shown = std::max(1, VisibleRows());
    const int32_t page = std::max(1, shown - 1);
    const int32_t lastTop = std::max(0, rows - shown);
    switch (key) {
        case kKeyUp:
            Select(Position - 1);
            break;
        case kKeyDown:
            Select(Position + 1);
            break;
        case kKeyHome:
            Select(0);
            break;
        case kKeyEnd:
            Select(rows - 1);
            break;
        case kKeyPageUp: {
            int32_t top = TopRow, position = Position;
            // For example, with TopRow 2 and a page of 4, the cursor moves up 2 and TopRow becomes
            // 0. When TopRow is already 0, the cursor goes to the first row.
            if (top == 0) {
                position = 0;
            } else if (top >= page) {
                top -= page;
                position -= page;
            } else {
                position -= top;
                top = 0;
            }
            // TopRow is set directly before Select. Select keeps it unless the new position falls
            // outside the view, and clamps both values.
            MarkChanged();
            TopRow = top;
            Select(position);
            break;
        }
        case kKeyPageDown: {
            int32_t top = TopRow, position = Position;
            // For example, with 20 rows, 5 shown (lastTop 15) and TopRow 13, 13 + 4 passes 15, so
            // the cursor moves down 2 and TopRow becomes 15.
            if (top >= lastTop) {
                position = rows - 1;
            } else if (top + page <= lastTop) {
                top += page;
                position += page;
            } else {
                position += lastTop - top;
                top = lastTop;
            }
            MarkChanged();
            TopRow = top;
            Select(position);
            break;
        }
        default:
            // Other keys return before Selected, so they queue no event.
            return;
    }
    Selected();
}

void TKovGrid::MouseWheel(TKovShiftState shift, int32_t delta, int32_t x, int32_t y) {
    if (!Focused || DataRows() == 0) return;
    // A negative delta moves one row down and any other delta one row up. The size of the delta is
    // not used.
    Select(delta < 0 ? Position + 1 : Position - 1);
    Selected();
}

void TKovGrid::MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    // The base class runs first so that focus and FocusMouseIn are up to date. A press on the
    // header, a border or below the shown rows only takes the focus.
    TKovFocusedObject::MouseDown(button, shift, x, y);
    if (!FocusMouseIn || button != mbLeft) return;
    const int32_t row = DataRowAt(y);
    if (row < 0) return;
    Select(row);
    Selected();
    // A double click queues OnDblClick after the OnMouseDown that Selected has already queued.
    if (shift & ssDouble) QueueEvent(SoundMouseDown, OnDblClick);
}

void TKovGrid::MouseMove(TKovShiftState shift, int32_t x, int32_t y) {
    TKovFocusedObject::MouseMove(shift, x, y);
    int32_t hover = -1;
    if (MouseIn) {
        const int32_t row = DataRowAt(y);
        // HoverRow counts screen rows. With a header, the first shown data row is 1, which matches
        // Draw's test HoverRow == b + first.
        if (row >= 0) hover = row - TopRow + (FixedRow ? 1 : 0);
    }
    if (hover == HoverRow) return;
    MarkChanged();
    HoverRow = hover;
}

// ---- Drawing ----------------------------------------------------------------------------------

std::string TKovGrid::GetPictures() const {
    // The names are kept in first-seen order (own picture, cursor, then cells), without repeats,
    // and joined with "\r\n".
    std::vector<std::string> names;
    auto add = [&names](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    add(Picture);
    add(CursorPicture);
    for (const TCell& cell : Cells) add(cell.Picture);
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : "\r\n") + name;
    return list;
}

TRect TKovGrid::DrawBounds() const {
    TRect bounds = TKovInterfaceObject::DrawBounds();
    IKovGraphic* graphic = Graphic();
    if (graphic && !CursorPicture.empty() && DataRows() > 0 && RowsHeight > 0) {
        int32_t w = 0, h = 0;
        graphic->GetPictureSize(w, h, CursorPicture);
        // Uses the same top as Draw, so the area to redraw covers the cursor on the selected row.
        const int64_t top =
            CellsTop() + int64_t{Position - TopRow} * RowsHeight + (int64_t{RowsHeight} - h) / 2;
        if (w > 0 && h > 0)
            bounds = UnionRect(bounds, MakeRect(int64_t{X} + BorderWidth, top, w, h));
    }
    return bounds;
}

void TKovGrid::DrawCell(const TCell& cell, const TColumn& column, int64_t left, int64_t top,
                        int32_t color, TKovFont* font) const {
    // The graphic is used without a null check; Draw only calls this method after checking it.
    IKovGraphic* graphic = Graphic();
    if (!cell.Picture.empty()) {
        int32_t w = 0, h = 0;
        graphic->GetPictureSize(w, h, cell.Picture);
        int64_t x = left + cell.PictureShiftLeft, y = top + cell.PictureShiftTop;
        // The picture is aligned within the column width and the row height. For example,
        // phaCenter with a width of 100 and a 40-pixel picture adds 30.
        if (cell.PictureHAlign == phaCenter) x += (int64_t{column.Width} - w) / 2;
        if (cell.PictureHAlign == phaRight) x += int64_t{column.Width} - w;
        if (cell.PictureVAlign == pvaCenter) y += (int64_t{RowsHeight} - h) / 2;
        if (cell.PictureVAlign == pvaBottom) y += int64_t{RowsHeight} - h;
        graphic->Draw(cell.Picture, "", BlendingMode, Saturate(x), Saturate(y), PictureAlpha,
                      nullptr);
    }
    // Without a font, a cell's picture is still drawn but its text is not.
    if (!font || cell.Text.empty()) return;
    int64_t x = left + cell.TextShiftLeft, y = top + cell.TextShiftTop;
    if (cell.Alignment == taCenter || cell.Alignment == taRight) {
        // free is negative when the text is wider than the column, so right or centred text then
        // starts left of the column's edge.
        const int64_t free = int64_t{column.Width} - font->TextWidth(cell.Text);
        x += cell.Alignment == taCenter ? free / 2 : free;
    }
    if (cell.Layout == tlCenter) y += (int64_t{RowsHeight} - font->Height) / 2;
    if (cell.Layout == tlBottom) y += int64_t{RowsHeight} - font->Height;
    // The text is drawn fully opaque in the colour Draw chose.
    font->DrawText(Saturate(x), Saturate(y), cell.Text, 255, color);
}

void TKovGrid::Draw() {
    TKovInterfaceObject::Draw();
    IKovGraphic* graphic = Graphic();
    // Nothing but the base picture is drawn without a graphic, a column, a row, a row height or
    // cells.
    if (!graphic || ColCount < 1 || RowCount < 1 || RowsHeight < 1 || Cells.empty()) return;
    TKovFont* font = Font();
    const int32_t shown = VisibleRows();
    const int64_t left = int64_t{X} + BorderWidth;
    if (!CursorPicture.empty() && DataRows() > 0) {
        int32_t cw = 0, ch = 0;
        graphic->GetPictureSize(cw, ch, CursorPicture);
        const int64_t top =
            CellsTop() + int64_t{Position - TopRow} * RowsHeight + (int64_t{RowsHeight} - ch) / 2;
        // Unfocused, the cursor is drawn with colour 0 and NotActiveCursorAlpha instead of the
        // normal blend.
        if (Focused)
            graphic->Draw(CursorPicture, "", BlendingMode, Saturate(left), Saturate(top),
                          PictureAlpha, nullptr);
        else
            graphic->DrawColoredAlpha(CursorPicture, "", Saturate(left), Saturate(top), 0,
                                      NotActiveCursorAlpha);
    }
    const size_t columns = Columns.size();
    auto drawRow = [&](int32_t cellRow, int64_t top, bool header, bool hover) {
        int64_t x = left;
        for (size_t c = 0; c < columns; ++c) {
            const size_t index = static_cast<size_t>(cellRow) * columns + c;
            // Stops at the end of the cells, so a row without all its cells is drawn only in part.
            if (index >= Cells.size()) return;
            const TCell& cell = Cells[index];
            // The header colour wins, then the hover colour; otherwise the cell's own colour is
            // used.
            const int32_t color = header ? FixedColor : hover ? RowMouseOverColor : cell.Color;
            DrawCell(cell, Columns[c], x, top, color, font);
            x += Columns[c].Width;
        }
    };
    // The header sits just inside the top border and is never drawn as hovered.
    if (FixedRow) drawRow(0, int64_t{Y} + BorderWidth, true, false);
    const int32_t first = FixedRow ? 1 : 0;
    // Only the shown rows are drawn, starting at TopRow below the header.
    for (int32_t b = 0; b < shown; ++b)
        drawRow(TopRow + b + first, CellsTop() + int64_t{b} * RowsHeight, false,
                HoverRow == b + first);
}
