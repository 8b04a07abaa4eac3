#pragma once
// The list with columns of the players and the high scores: cells with text and pictures, an
// optional fixed header row, a cursor on the selected row, the row under the pointer in its own
// colour, scrolling by keys, wheel and a linked slider. Columns and cells come from item texts:
// items separated by ";" outside double quotes, each a list of attributes (Text="Anna"
// Color="255"); GridRow.h builds such texts from plain strings.
//
// Rows are counted as the cells lie: with FixedRow the header is cell row 0 and the data rows
// follow. Position and TopRow count data rows only (0 is the first under the header).
//
// Map of the file:
//   TColumn, TCell       a column's defaults and one cell
//   grid text helpers    item splitting and reading, number grouping, plain functions
//   TKovGrid             the widget
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/KovInterface.h"
#include "ui/KovLabel.h"

class TKovFont;
class TKovSlider;

struct TColumn {
    int32_t Width = 0;
    std::string FontName;
    int32_t Color = 0;
    TTextAlignment Alignment = taLeft;
    TTextLayout Layout = tlTop;
    int32_t TextShiftLeft = 0, TextShiftTop = 0;
    TPictureHAlignType PictureHAlign = phaLeft;
    TPictureVAlignType PictureVAlign = pvaTop;
    int32_t PictureShiftLeft = 0, PictureShiftTop = 0;
};
using TColumns = std::vector<TColumn>;

struct TCell {
    std::string FontName;
    int32_t Color = 0;
    std::u16string Text;
    TTextAlignment Alignment = taLeft;
    TTextLayout Layout = tlTop;
    int32_t TextShiftLeft = 0, TextShiftTop = 0;
    std::string Picture;
    TPictureHAlignType PictureHAlign = phaLeft;
    TPictureVAlignType PictureVAlign = pvaTop;
    int32_t PictureShiftLeft = 0, PictureShiftTop = 0;
};
using TCells = std::vector<TCell>;

// The items of an item text: split at ";" outside double quotes; a blank last item (after a
// final ";") is left out. An unbalanced quote runs to the end of the text.
std::vector<std::string_view> SplitGridItems(std::string_view text);
// The attributes of one item, name="value" pairs; "&quot;" and "&amp;" in a value stand for '"'
// and '&'. Reading stops at the first fault (a name without '=' or a value without its quotes);
// faults counts them.
std::vector<std::pair<std::string, std::string>> ReadGridItem(std::string_view item, int& faults);
// A whole number gets its magnitude grouped by threes with commas, the sign kept ("-1234567" ->
// "-1,234,567"); any other text is returned as it is.
std::u16string GroupDigits(std::u16string_view text);

class TKovGrid : public TKovFocusedObject {
  public:
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    std::string FontName;          // of the last column read; the grid's font
    std::string LinkedObjectName;  // the slider that scrolls the grid
    TColumns Columns;
    TCells Cells;
    std::u16string CellsText;  // the text last given to Cells
    int32_t HoverRow = -1;     // screen row under the pointer (the header is 0 with FixedRow)
    int32_t Position = 0;      // the selected data row
    int32_t TopRow = 0;        // the first data row shown
    std::string CursorPicture;
    uint8_t NotActiveCursorAlpha = 0;
    int32_t ColCount = 0, RowCount = 0;  // RowCount counts the header row
    int32_t RowsHeight = 0, BorderWidth = 0;
    bool FixedRow = false;
    std::string FixedFontName;  // stored only
    int32_t FixedColor = 0, DivisorHeight = 0, RowMouseOverColor = 0;
    // Not empty: added cell texts that are whole numbers are grouped by threes. A grid whose
    // texts are read back (GetSelectedText) must leave it empty.
    std::string Delimiter;

    TKovFont* Font() const;
    TKovSlider* LinkedSlider() const;

    // Appends columns from items with the attributes Width (default: Width - 2 x BorderWidth),
    // FontName, Color, Alignment, Layout, TextShiftLeft, TextShiftTop, PictureHAlign,
    // PictureVAlign, PictureShiftLeft, PictureShiftTop.
    void SetAddColumns(const std::string& text);
    // Appends cells, each starting from its column and taking the item's attributes (those of a
    // column, Text and Picture). Only with columns; cells of an unfinished last row wait for the
    // rest of their row.
    void SetAddCells(const std::string& text);
    // Changes the existing cells in order (no number grouping); items beyond them are ignored.
    void SetCells(const std::string& text);
    std::string GetCells() const;
    // Nothing: what was added is in the cells.
    std::string GetNothing() const { return {}; }
    // The header stays; every data row goes; the cursor goes to the top.
    void Clear();
    // The first cell of the selected row; "" without data rows.
    std::u16string GetSelectedText() const;
    std::string GetSelectedTextUtf8() const;
    std::string GetTopRow() const { return std::to_string(TopRow); }
    std::string GetRowCount() const { return std::to_string(RowCount); }

    void SetFixedRow(bool value);
    void SetLinkedObjectName(const std::string& value);
    // Selects the data row (kept within the data rows) and scrolls it into view, then queues
    // OnMouseDown (SoundMouseDown first when the row changed) and moves a linked slider.
    void SetPosition(int32_t value);
    void SetRowsHeight(int32_t value);
    void SetBorderWidth(int32_t value);
    void SetDivisorHeight(int32_t value);
    void SetCursorPicture(const std::string& value);
    void SetDelimiter(const std::string& value) { Delimiter = value; }
    void SetFixedColor(int32_t value);
    void SetRowMouseOverColor(int32_t value);
    void SetNotActiveCursorAlpha(uint8_t value);
    // A linked slider moved to value.
    void SliderMoved(int32_t value);

    // Data rows: RowCount without the header.
    int32_t DataRows() const;
    // How many data rows are shown at once.
    int32_t VisibleRows() const;
    // Rows that fit the height, whatever the count of rows.
    int32_t RowsThatFit() const;
    // The data row at a screen y, or -1 outside the shown data rows.
    int32_t DataRowAt(int32_t mouseY) const;

    std::string GetPictures() const override;
    TRect DrawBounds() const override;
    // Picture; the cursor on the selected row (a dark shape while unfocused); the header and the
    // shown rows, only they.
    void Draw() override;
    // Up, Down, Home, End, Page Up, Page Down move the cursor, scrolling as needed.
    void KeyDown(uint16_t key, TKovShiftState shift) override;
    // While focused: towards the user as Down, away as Up.
    void MouseWheel(TKovShiftState shift, int32_t delta, int32_t x, int32_t y) override;
    // Focus; a left press on a data row selects it; a double click on one queues OnDblClick.
    void MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    void MouseMove(TKovShiftState shift, int32_t x, int32_t y) override;

  private:
    // Position := row within the data rows and TopRow so that it shows; true when either moved.
    bool Select(int32_t row);
    // After a key, the wheel or a click: OnMouseDown with its sound, the slider follows.
    void Selected();
    void UpdateSlider();
    // The cell items read onto cell (taking also Text when withText, grouped when group).
    void ApplyCellAttributes(TCell& cell,
                             const std::vector<std::pair<std::string, std::string>>& attributes,
                             bool group, int& faults) const;
    void DrawCell(const TCell& cell, const TColumn& column, int64_t left, int64_t top,
                  int32_t color, TKovFont* font) const;
    int64_t CellsTop() const;  // y of the first data row on the screen

    bool movingSlider_ = false;
};
