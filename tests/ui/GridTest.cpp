// Grids: columns and cells read from their item texts, the cursor kept on the data rows by every
// key over grids with and without a header, the selected row's text, Clear, number grouping, rows
// built safely from what players typed, the mouse and the wheel, a linked slider, and what is
// drawn (the visible rows only).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "UiTestSupport.h"
#include "data/KovStrings.h"
#include "ui/GridRow.h"
#include "ui/KovBars.h"
#include "ui/KovGrid.h"
#include "ui/KovKeys.h"

namespace {

using Props = std::vector<std::pair<std::string, std::string>>;

class Grids : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        graphic.Sizes = {
            {"Cursor.png", {300, 16}}, {"Track.png", {200, 20}}, {"Bar.png", {20, 20}}};
        engine.Methods.Register("Picked", [this] { ++picked; });
        engine.Methods.Register("Opened", [this] { ++opened; });
    }

    // Window W holding grid G at (100, 100), 300 x 100, rows 20 high: five rows fit without a
    // header, four with one. Columns: Name (100 wide) and Score; with header, its texts.
    TKovGrid* Make(bool header, int rows, const Props& more = {}) {
        engine.Clear();
        Props props = {{"Left", "100"},
                       {"Top", "100"},
                       {"Width", "300"},
                       {"Height", "100"},
                       {"Visible", "True"},
                       {"RowsHeight", "20"},
                       {"CursorPicture", "Cursor.png"},
                       {"FixedRow", header ? "True" : "False"},
                       {"OnMouseDown", "ExecMethod Method=\"Picked\";"},
                       {"OnDblClick", "ExecMethod Method=\"Opened\";"},
                       {"AddColumns",
                        "Width=\"100\" FontName=\"KovUnicode\" Color=\"7\";Width=\"200\" "
                        "Alignment=\"taRight\";"}};
        props.insert(props.end(), more.begin(), more.end());
        std::string widget = "<o c=\"TKovGrid\"><p n=\"ParentName\">W</p><p n=\"Name\">G</p>";
        for (const auto& [n, v] : props) widget += "<p n=\"" + n + "\">" + Escape(v) + "</p>";
        Load(
            Object("TKovForm",
                   {{"ParentName", "Screen"}, {"Name", "W"}, {"Width", "800"}, {"Height", "600"}}) +
            widget + "</o>");
        engine.ShowModal("W");
        TKovGrid* grid = Find<TKovGrid>("G");
        if (header) grid->SetAddCells(GridRow({"Name", "Score"}));
        std::string cells;
        for (int r = 0; r < rows; ++r)
            cells += GridRow({"P" + std::to_string(r), std::to_string(r * 1000)});
        grid->SetAddCells(cells);
        grid->SetFocused(true);
        picked = opened = 0;
        return grid;
    }
    static std::string Escape(const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == '"' ? std::string("&quot;") : c == '&' ? "&amp;" : std::string(1, c);
        return out;
    }
    // Position and TopRow.
    static std::pair<int32_t, int32_t> At(const TKovGrid& g) { return {g.Position, g.TopRow}; }

    int picked = 0, opened = 0;
};

TEST_F(Grids, ColumnsAndCellsComeFromTheirItems) {
    TKovGrid* grid = Make(true, 3);
    EXPECT_EQ(grid->ColCount, 2);
    EXPECT_EQ(grid->RowCount, 4);
    EXPECT_EQ(grid->DataRows(), 3);
    ASSERT_EQ(grid->Columns.size(), 2u);
    EXPECT_EQ(grid->Columns[0].Width, 100);
    // A column without a width takes the grid's width.
    EXPECT_EQ(grid->Columns[1].Width, 200);
    EXPECT_EQ(grid->Columns[1].Alignment, taRight);
    EXPECT_EQ(grid->FontName, "KovUnicode");
    // Cells start from their column and take their own attributes.
    EXPECT_EQ(grid->Cells[2].Color, 7);
    EXPECT_EQ(grid->Cells[3].Alignment, taRight);
    grid->SetAddCells("Text=\"Q\" Color=\"9\" Picture=\"Star.png\";Text=\"5\";");
    EXPECT_EQ(grid->Cells[8].Color, 9);
    EXPECT_EQ(grid->Cells[8].Picture, "Star.png");
    EXPECT_EQ(grid->RowCount, 5);
    // Cells changes the existing cells (a translated header) and reads back as given.
    grid->SetCells("Text=\"Имя\";Text=\"Очки\";");
    EXPECT_EQ(WideToUtf8(grid->Cells[0].Text), "Имя");
    EXPECT_EQ(grid->GetProperty("Cells"), "Text=\"Имя\";Text=\"Очки\";");
    EXPECT_EQ(grid->RowCount, 5);
    // Cells without columns are not taken.
    TKovGrid bare;
    bare.SetAddCells(GridRow({"a", "b"}));
    EXPECT_EQ(bare.RowCount, 0);
    EXPECT_TRUE(bare.Cells.empty());
}

TEST_F(Grids, KeysKeepTheCursorOnTheDataRows) {
    // Rows 20 high in 100 pixels: five shown without a header, four with one.
    for (bool header : {false, true})
        for (int rows : {0, 1, 3, 10, 30}) {
            SCOPED_TRACE(std::string(header ? "header, " : "") + std::to_string(rows) + " rows");
            TKovGrid* grid = Make(header, rows);
            const int32_t shown = std::min(header ? 4 : 5, rows);
            const int32_t last = std::max(0, rows - 1);
            EXPECT_EQ(grid->VisibleRows(), shown);
            auto key = [&](uint16_t k) {
                engine.DispatchKeyDown(k, 0);
                EXPECT_GE(grid->Position, 0);
                EXPECT_LE(grid->Position, last);
                EXPECT_GE(grid->TopRow, 0);
                EXPECT_LE(grid->TopRow, grid->Position);
                if (rows > 0) {
                    EXPECT_LT(grid->Position, grid->TopRow + shown);
                }
            };
            key(kKeyUp);
            EXPECT_EQ(At(*grid), std::make_pair(0, 0));
            key(kKeyEnd);
            EXPECT_EQ(At(*grid), std::make_pair(last, std::max(0, rows - shown)));
            key(kKeyDown);
            EXPECT_EQ(grid->Position, last);
            key(kKeyHome);
            EXPECT_EQ(At(*grid), std::make_pair(0, 0));
            key(kKeyPageDown);
            EXPECT_EQ(grid->Position, std::min(last, std::max(1, shown - 1)) * (rows > 1));
            key(kKeyPageDown);
            key(kKeyPageDown);
            key(kKeyPageUp);
            key(kKeyPageUp);
            key(kKeyPageUp);
            key(kKeyPageUp);
            EXPECT_EQ(At(*grid), std::make_pair(0, 0));
            // A pseudo-random walk never leaves the rows either.
            const uint16_t keys[] = {kKeyUp, kKeyDown, kKeyHome, kKeyEnd, kKeyPageUp, kKeyPageDown};
            uint32_t seed = 12345;
            for (int i = 0; i < 200; ++i) {
                seed = seed * 1103515245 + 12345;
                key(keys[(seed >> 16) % 6]);
            }
            // Every key of an empty grid is nothing; of others it runs OnMouseDown.
            EXPECT_EQ(picked, rows == 0 ? 0 : 211);
        }
}

TEST_F(Grids, DownFromTheLastShownRowScrollsOne) {
    // No header, 10 rows: 5 shown.
    TKovGrid* grid = Make(false, 10);
    for (int i = 0; i < 4; ++i) engine.DispatchKeyDown(kKeyDown, 0);
    EXPECT_EQ(At(*grid), std::make_pair(4, 0));
    engine.DispatchKeyDown(kKeyDown, 0);
    EXPECT_EQ(At(*grid), std::make_pair(5, 1));
    engine.DispatchKeyDown(kKeyUp, 0);
    EXPECT_EQ(At(*grid), std::make_pair(4, 1));
    // Page Down moves a page less one row; from the last page it goes to the last row.
    engine.DispatchKeyDown(kKeyPageDown, 0);
    EXPECT_EQ(At(*grid), std::make_pair(8, 5));
    engine.DispatchKeyDown(kKeyPageDown, 0);
    EXPECT_EQ(At(*grid), std::make_pair(9, 5));
    engine.DispatchKeyDown(kKeyPageUp, 0);
    EXPECT_EQ(At(*grid), std::make_pair(5, 1));
    // Unfocused, the grid takes no keys.
    grid->SetFocused(false);
    engine.DispatchKeyDown(kKeyDown, 0);
    EXPECT_EQ(At(*grid), std::make_pair(5, 1));
}

TEST_F(Grids, ThePositionIsKeptOnTheDataRowsAndTheSelectedTextIsTheRowsFirstCell) {
    TKovGrid* grid = Make(true, 3, {{"AddColumns", "Width=\"40\";"}});
    // Three columns now: Name, Score and the one added; the header's cells shift along, and the
    // rows too, so fill again.
    grid->Clear();
    grid->Cells.clear();
    grid->RowCount = 0;
    grid->SetAddCells(GridRow({"Name", "Score", "Level"}) + GridRow({"Anna", "100", "3"}) +
                      GridRow({"Boris", "200", "4"}) + GridRow({"Clara", "300", "5"}));
    ASSERT_EQ(grid->ColCount, 3);
    ASSERT_EQ(grid->DataRows(), 3);
    EXPECT_EQ(grid->GetSelectedTextUtf8(), "Anna");
    grid->SetPosition(2);
    EXPECT_EQ(grid->GetSelectedTextUtf8(), "Clara");
    grid->SetPosition(3);  // past the last row
    EXPECT_EQ(grid->Position, 2);
    EXPECT_EQ(grid->GetSelectedTextUtf8(), "Clara");
    grid->SetPosition(-5);
    EXPECT_EQ(grid->Position, 0);
    EXPECT_EQ(grid->GetProperty("SelectedText"), "Anna");
    // The game may set Position before it fills the rows.
    grid->Clear();
    EXPECT_EQ(grid->GetSelectedTextUtf8(), "");
    EXPECT_THROW(grid->SetProperty("SelectedText", "x"), std::exception);
}

TEST_F(Grids, ClearKeepsTheHeader) {
    TKovGrid* grid = Make(true, 30);
    grid->SetPosition(20);
    grid->Clear();
    EXPECT_EQ(grid->RowCount, 1);
    ASSERT_EQ(grid->Cells.size(), 2u);
    EXPECT_EQ(WideToUtf8(grid->Cells[0].Text), "Name");
    EXPECT_EQ(At(*grid), std::make_pair(0, 0));
    grid = Make(false, 30);
    grid->Clear();
    EXPECT_EQ(grid->RowCount, 0);
    EXPECT_TRUE(grid->Cells.empty());
    engine.DispatchKeyDown(kKeyDown, 0);
    EXPECT_EQ(At(*grid), std::make_pair(0, 0));
}

TEST_F(Grids, WholeNumbersAreGroupedByThreesKeepingTheSign) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"1234", u"1,234"},
        {u"123", u"123"},
        {u"1234567", u"1,234,567"},
        {u"123456", u"123,456"},
        {u"-123456", u"-123,456"},
        {u"-123", u"-123"},
        {u"+1000", u"+1,000"},
        {u"1234567890", u"1,234,567,890"},
        {u"12a4", u"12a4"},
        {u"", u""},
        {u"-", u"-"},
        {u"1 234", u"1 234"},
        {u"Anna", u"Anna"},
        {u"0000", u"0,000"},
    };
    for (const auto& [text, grouped] : cases)
        EXPECT_EQ(WideToUtf8(GroupDigits(text)), WideToUtf8(grouped)) << WideToUtf8(text);
}

TEST_F(Grids, GroupingChangesOnlyTheTextOfGridsWithADelimiter) {
    // A grid that shows scores groups them; one whose text is read back must not.
    TKovGrid* scores = Make(false, 0, {{"Delimiter", ","}});
    scores->SetAddCells(GridRow({"2024", "1234567"}));
    EXPECT_EQ(WideToUtf8(scores->Cells[1].Text), "1,234,567");
    EXPECT_EQ(scores->GetSelectedTextUtf8(), "2,024");
    TKovGrid* players = Make(false, 0);
    players->SetAddCells(GridRow({"2024", "1234567"}));
    EXPECT_EQ(players->GetSelectedTextUtf8(), "2024");
}

TEST_F(Grids, RowsBuiltFromWhatPlayersTypedStayWhole) {
    const std::vector<std::string> names = {
        "a;b", "say \"hi\"", "\"unbalanced", "x&quot;y&amp;", ";;;", "Tom & Jerry", "", "Ёжик"};
    TKovGrid* grid = Make(true, 0);
    std::string cells;
    for (const std::string& name : names) cells += GridRow({name, "10"});
    grid->SetAddCells(cells);
    ASSERT_EQ(grid->DataRows(), static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        grid->SetPosition(static_cast<int32_t>(i));
        EXPECT_EQ(grid->GetSelectedTextUtf8(), names[i]);
        EXPECT_EQ(WideToUtf8(grid->Cells[(i + 1) * 2 + 1].Text), "10") << names[i];
    }
    EXPECT_EQ(GridItem({{"Text", "a\"b"}, {"Color", "5"}}), "Text=\"a&quot;b\" Color=\"5\";");
}

TEST_F(Grids, ItemsWithUnbalancedQuotesOrBadValuesAreLoggedNotFatal) {
    TKovGrid* grid = Make(false, 0);
    grid->SetAddCells("Text=\"a;Text=\"b\";Text=\"c\" Color=\"red\";Text;=\"x\";Text=\"d\"");
    EXPECT_NE(LogText().find("[TKovGrid.SetAddCells] G:"), std::string::npos) << LogText();
    // Whatever came of it draws and scrolls.
    engine.DispatchKeyDown(kKeyEnd, 0);
    engine.DrawInterface();
    grid->SetAddColumns("Width=\"x\";Alignment=\"taNowhere\"");
    EXPECT_NE(LogText().find("[TKovGrid.SetAddColumns] G:"), std::string::npos);
    grid->SetCells("\"");
    const std::vector<std::string_view> items = SplitGridItems("a;\"b;c\";d;");
    EXPECT_EQ(items, (std::vector<std::string_view>{"a", "\"b;c\"", "d"}));
}

TEST_F(Grids, ThePointerSelectsHighlightsAndDoubleClicks) {
    // Header at 100 .. 119, data rows from 120, 20 high; four shown.
    TKovGrid* grid = Make(true, 10, {{"RowMouseOverColor", "5"}, {"FixedColor", "6"}});
    grid->SetFocused(false);
    engine.DispatchMouseDown(mbLeft, ssLeft, 150, 165);  // the third data row
    engine.DispatchMouseUp(mbLeft, 0, 150, 165);
    EXPECT_TRUE(grid->Focused);
    EXPECT_EQ(At(*grid), std::make_pair(2, 0));
    EXPECT_EQ(picked, 1);
    engine.DispatchMouseDown(mbLeft, ssLeft, 150, 110);  // the header selects nothing
    EXPECT_EQ(grid->Position, 2);
    EXPECT_EQ(picked, 1);
    engine.DispatchMouseDown(mbLeft, ssLeft | ssDouble, 150, 185);
    EXPECT_EQ(grid->Position, 3);
    EXPECT_EQ(opened, 1);
    engine.DispatchMouseDown(mbLeft, ssLeft | ssDouble, 150, 110);
    EXPECT_EQ(opened, 1);
    // The row under the pointer (screen row 2: the header is row 0) in its colour.
    engine.DispatchMouseMove(0, 150, 145);
    EXPECT_EQ(grid->HoverRow, 2);
    std::vector<int32_t> colors;
    graphic.OnExtDraw = [&](const std::string&, int32_t count) {
        if (count > 0) colors.push_back(fonts.CharsRects[0].Color);
    };
    engine.DrawInterface();
    // Header (2 cells), then rows 0 .. 3: name and score each.
    EXPECT_EQ(colors, (std::vector<int32_t>{6, 6, 7, 0, 5, 5, 7, 0, 7, 0}));
    engine.DispatchMouseMove(0, 700, 500);
    EXPECT_EQ(grid->HoverRow, -1);
    // The wheel: towards the user as Down.
    engine.DispatchMouseWheel(0, -120, 150, 150);
    EXPECT_EQ(grid->Position, 4);
    EXPECT_EQ(grid->TopRow, 1);
    engine.DispatchMouseWheel(0, 120, 150, 150);
    EXPECT_EQ(grid->Position, 3);
}

TEST_F(Grids, ALinkedSliderScrollsTheGridAndFollowsIt) {
    engine.Clear();
    Load(Object("TKovForm",
                {{"ParentName", "Screen"}, {"Name", "W"}, {"Width", "800"}, {"Height", "600"}}) +
         Object("TKovGrid", {{"ParentName", "W"},
                             {"Name", "G"},
                             {"Visible", "True"},
                             {"Width", "300"},
                             {"Height", "100"},
                             {"RowsHeight", "20"},
                             {"LinkedObjectName", "S"},
                             {"AddColumns", "Width=&quot;300&quot;;"}}) +
         Object("TKovSlider", {{"ParentName", "W"},
                               {"Name", "S"},
                               {"Visible", "True"},
                               {"Left", "300"},
                               {"Width", "200"},
                               {"Height", "20"},
                               {"Picture", "Track.png"},
                               {"BarPicture", "Bar.png"},
                               {"Step", "1"},
                               {"BigStep", "5"},
                               {"Max", "100"}}));
    engine.ShowModal("W");
    TKovGrid* grid = Find<TKovGrid>("G");
    TKovSlider* slider = Find<TKovSlider>("S");
    ASSERT_TRUE(grid && slider);
    EXPECT_EQ(slider->LinkedObjectName, "G");
    std::string cells;
    for (int r = 0; r < 30; ++r) cells += GridRow({"P" + std::to_string(r)});
    grid->SetAddCells(cells);
    EXPECT_EQ(slider->Max, 29);
    // Beside the bar: a big step down the list.
    engine.DispatchMouseDown(mbLeft, ssLeft, 450, 10);
    engine.DispatchMouseUp(mbLeft, 0, 450, 10);
    EXPECT_EQ(slider->Position, 5);
    EXPECT_EQ(At(*grid), std::make_pair(5, 1));
    // Keys of the grid move the slider.
    grid->SetFocused(true);
    engine.DispatchKeyDown(kKeyEnd, 0);
    EXPECT_EQ(slider->Position, 29);
    grid->Clear();
    EXPECT_EQ(slider->Position, 0);
    EXPECT_EQ(slider->Max, 0);
}

TEST_F(Grids, OnlyTheShownRowsAreDrawn) {
    TKovGrid* grid = Make(true, 0, {{"Picture", "Track.png"}});
    std::string cells;
    for (int r = 0; r < 10000; ++r) cells += GridRow({"Player " + std::to_string(r), "1"});
    const auto start = std::chrono::steady_clock::now();
    grid->SetAddCells(cells);
    EXPECT_EQ(grid->DataRows(), 10000);
    engine.DispatchKeyDown(kKeyEnd, 0);
    EXPECT_EQ(At(*grid), std::make_pair(9999, 9996));
    graphic.Calls.clear();
    engine.DrawInterface();
    // The picture, the cursor and the header and four rows of two cells.
    int texts = 0;
    for (const std::string& call : graphic.Calls) texts += call.rfind("Text ", 0) == 0;
    EXPECT_EQ(texts, 10);
    EXPECT_NE(std::find(graphic.Calls.begin(), graphic.Calls.end(), "Draw Cursor.png 100,182"),
              graphic.Calls.end());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // Unfocused, the cursor is a dark shape.
    grid->SetFocused(false);
    graphic.Calls.clear();
    engine.DrawInterface();
    EXPECT_NE(std::find(graphic.Calls.begin(), graphic.Calls.end(), "DrawColoredAlpha Cursor.png"),
              graphic.Calls.end());
}

}  // namespace
