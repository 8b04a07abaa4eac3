// Edit fields: the keys that move the caret and edit (a table of state + key -> state), the
// control characters of the clipboard, the filters and both limits for typing and pasting alike,
// password fields, the caret placed and the selection made with the mouse, the blinking caret and
// what is drawn; runaway input is refused at the limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "UiTestSupport.h"
#include "data/KovStrings.h"
#include "render/KovFont.h"
#include "ui/KovEdit.h"
#include "ui/KovKeys.h"

namespace {

using Props = std::vector<std::pair<std::string, std::string>>;

class Edits : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // Every glyph of the font has its own place (x = code x 8), so that what is drawn can be
        // read back. Latin and Cyrillic are 8 pixels wide, "W" 20 and "*" 12; "€" is missing.
        std::string metrics;
        auto add = [&metrics](int code, int width) {
            if (!metrics.empty()) metrics += ",";
            metrics += std::to_string(code) + ":" + std::to_string(code * 8) +
                       ":0:0:" + std::to_string(width) + ":0";
        };
        for (int c = 32; c < 127; ++c) add(c, c == 'W' ? 20 : c == '*' ? 12 : 8);
        for (int c = 0x410; c < 0x450; ++c) add(c, 8);
        fonts.FindObject("KovUnicode")->SetMetrics(metrics);
        graphic.Sizes = {{"Caret.png", {2, 10}}, {"Field.png", {200, 20}}};
        engine.ReadClipboard = [this] { return clipboard; };
        engine.WriteClipboard = [this](const std::string& text) { clipboard = text; };
    }

    // Window W holding edit E at (100, 100), 200 x 20: ten characters, 200 pixels, shown and
    // focused.
    TKovEdit* Make(const Props& more = {}) {
        engine.Clear();
        Props props = {
            {"Left", "100"},     {"Top", "100"},           {"Width", "200"},
            {"Height", "20"},    {"Visible", "True"},      {"MaxLength", "10"},
            {"MaxWidth", "200"}, {"Picture", "Field.png"}, {"CursorPicture", "Caret.png"},
            {"Color", "1"},      {"SelectColor", "2"}};
        props.insert(props.end(), more.begin(), more.end());
        std::string widget = "<o c=\"TKovEdit\"><p n=\"ParentName\">W</p><p n=\"Name\">E</p>";
        for (const auto& [n, v] : props) widget += "<p n=\"" + n + "\">" + v + "</p>";
        Load(
            Object("TKovForm",
                   {{"ParentName", "Screen"}, {"Name", "W"}, {"Width", "800"}, {"Height", "600"}}) +
            widget + "</o>");
        engine.ShowModal("W");
        TKovEdit* edit = Find<TKovEdit>("E");
        edit->SetFocused(true);
        return edit;
    }

    // The edit's state as text: the caption with '|' at the caret and '^' at the selection's
    // anchor when something is selected.
    static std::string Show(const TKovEdit& e) {
        std::u16string text = e.Caption;
        std::string out;
        for (int32_t i = 1; i <= static_cast<int32_t>(text.size()) + 1; ++i) {
            if (e.SelStart != e.SelEnd && i == e.SelStart) out += '^';
            if (i == e.CaretPos) out += '|';
            if (i <= static_cast<int32_t>(text.size()))
                out += WideToUtf8(std::u16string(1, text[static_cast<size_t>(i - 1)]));
        }
        return out;
    }
    // Sets the state from such a text.
    static void Set(TKovEdit& e, const std::string& state) {
        std::string caption;
        int32_t caret = 1, anchor = -1;
        for (char c : state) {
            if (c == '|')
                caret = static_cast<int32_t>(caption.size()) + 1;
            else if (c == '^')
                anchor = static_cast<int32_t>(caption.size()) + 1;
            else
                caption += c;
        }
        e.SetCaption(caption);
        e.CaretPos = e.SelEnd = caret;
        e.SelStart = anchor > 0 ? anchor : caret;
    }
    void Type(const std::u16string& text) {
        for (char16_t c : text) engine.DispatchKeyPress(c);
    }

    // The characters the last frame drew, each with its colour.
    std::vector<std::pair<char16_t, int32_t>> Drawn() {
        std::vector<std::pair<char16_t, int32_t>> chars;
        graphic.OnExtDraw = [&](const std::string&, int32_t count) {
            for (int32_t i = 0; i < count; ++i) {
                const TCharsRect& entry = fonts.CharsRects[static_cast<size_t>(i)];
                chars.emplace_back(static_cast<char16_t>(entry.Rect.Left / 8), entry.Color);
            }
        };
        engine.DrawInterface();
        graphic.OnExtDraw = nullptr;
        return chars;
    }

    std::string clipboard;
};

TEST_F(Edits, KeysMoveTheCaretAndEditTheText) {
    struct Case {
        const char* Before;
        uint16_t Key;
        TKovShiftState Shift;
        const char* After;
    };
    const Case cases[] = {
        {"|abc", kKeyBack, 0, "|abc"},  // Backspace at position 1
        {"a|bc", kKeyBack, 0, "|bc"},
        {"abc|", kKeyBack, 0, "ab|"},
        {"^ab|c", kKeyBack, 0, "|c"},     // removes the selection only
        {"abc|", kKeyDelete, 0, "abc|"},  // Delete at the end
        {"a|bc", kKeyDelete, 0, "a|c"},
        {"a^bc|", kKeyDelete, 0, "a|"},
        {"ab|c", kKeyHome, 0, "|abc"},
        {"ab|c", kKeyHome, ssShift, "|ab^c"},
        {"a|bc", kKeyEnd, 0, "abc|"},
        {"a|bc", kKeyEnd, ssShift, "a^bc|"},
        {"|abc", kKeyLeft, 0, "|abc"},
        {"abc|", kKeyRight, 0, "abc|"},  // at both ends
        {"|abc", kKeyLeft, ssShift, "|abc"},
        {"abc|", kKeyRight, ssShift, "abc|"},
        {"a|bc", kKeyLeft, ssShift, "|a^bc"},
        {"a|bc", kKeyRight, ssShift, "a^b|c"},
        {"^ab|c", kKeyRight, ssShift, "^abc|"},
        {"^ab|c", kKeyLeft, 0, "a|bc"},
        {"|", kKeyBack, 0, "|"},
        {"|", kKeyDelete, 0, "|"},
        {"ab|c", kKeyTab + 100, 0, "ab|c"},  // other keys change nothing
    };
    TKovEdit* edit = Make();
    for (const Case& c : cases) {
        Set(*edit, c.Before);
        engine.DispatchKeyDown(c.Key, c.Shift);
        EXPECT_EQ(Show(*edit), c.After) << c.Before << " key " << c.Key << " shift " << +c.Shift;
    }
}

TEST_F(Edits, ReadOnlyOrUnfocusedEditsTakeNoKeys) {
    TKovEdit* edit = Make({{"ReadOnly", "True"}});
    Set(*edit, "ab|c");
    engine.DispatchKeyDown(kKeyBack, 0);
    Type(u"x");
    EXPECT_EQ(Show(*edit), "ab|c");
    edit = Make();
    edit->SetFocused(false);
    Set(*edit, "ab|c");
    engine.DispatchKeyDown(kKeyBack, 0);
    Type(u"x");
    EXPECT_EQ(Show(*edit), "ab|c");
}

TEST_F(Edits, ControlCharactersSelectCopyCutAndPaste) {
    struct Case {
        const char* Before;
        char16_t Key;
        const char* ClipboardBefore;
        const char* After;
        const char* ClipboardAfter;
    };
    const Case cases[] = {
        {"ab|c", kCharSelectAll, "", "^abc|", ""},
        {"a^b|c", kCharCopy, "old", "a^b|c", "b"},
        {"ab|c", kCharCopy, "old", "ab|c", "old"},  // nothing selected: nothing copied
        {"a^b|c", kCharCut, "", "a|c", "b"},
        {"a^b|c", kCharPaste, "XY", "aXY|c", "XY"},
        {"ab|c", kCharPaste, "XY", "abXY|c", "XY"},
        {"ab|c", 2, "XY", "ab|c", "XY"},  // another control character does nothing
    };
    TKovEdit* edit = Make();
    for (const Case& c : cases) {
        Set(*edit, c.Before);
        clipboard = c.ClipboardBefore;
        engine.DispatchKeyPress(c.Key);
        EXPECT_EQ(Show(*edit), c.After) << c.Before << " char " << int(c.Key);
        EXPECT_EQ(clipboard, c.ClipboardAfter) << c.Before << " char " << int(c.Key);
    }
}

TEST_F(Edits, TypedCharactersPassTheFiltersAndTheLimits) {
    TKovEdit* edit = Make();
    Type(u"Anna Жук");
    EXPECT_EQ(Show(*edit), "Anna Жук|");
    // A character the font lacks, and control characters other than the commands.
    Type(u"€\u0007\u001b");
    EXPECT_EQ(Show(*edit), "Anna Жук|");
    // At MaxLength every insertion is refused, typed or pasted.
    Set(*edit, "0123456789|");
    Type(u"x");
    clipboard = "y";
    engine.DispatchKeyPress(kCharPaste);
    EXPECT_EQ(Show(*edit), "0123456789|");
    // ... but what is typed over a selection replaces it, and the commands still work.
    engine.DispatchKeyPress(kCharSelectAll);
    Type(u"x");
    EXPECT_EQ(Show(*edit), "x|");

    edit = Make({{"InputMode", "imNumbersOnly"}});
    edit->SetCaption("ab12");
    EXPECT_EQ(Show(*edit), "12|");
    Type(u"a3-");
    EXPECT_EQ(Show(*edit), "123|");

    edit = Make({{"ForbiddenChars", "\"';"}});
    Type(u"O'Ne;il\"");
    EXPECT_EQ(Show(*edit), "ONeil|");
    edit->SetCaption("a\"b");
    EXPECT_EQ(Show(*edit), "ab|");
}

TEST_F(Edits, ACharacterThatWouldPassMaxWidthIsRefusedAfterTheSelectionIsDeleted) {
    // 40 pixels: four 8-pixel characters fit (32 < 40), a fifth does not (40 is not below 40).
    TKovEdit* edit = Make({{"MaxWidth", "40"}});
    Type(u"abcde");
    EXPECT_EQ(Show(*edit), "abcd|");
    Set(*edit, "ab^c|d");
    Type(u"W");  // 24 + 20 = 44: too wide even without the "c"
    EXPECT_EQ(Show(*edit), "ab|d");
    // TextShiftLeft takes its part of the width.
    edit = Make({{"MaxWidth", "40"}, {"TextShiftLeft", "10"}});
    Type(u"abcde");
    EXPECT_EQ(Show(*edit), "abc|");
    // Without limits nothing goes in.
    edit = Make({{"MaxLength", "0"}});
    Type(u"a");
    EXPECT_EQ(Show(*edit), "|");
}

TEST_F(Edits, PasteFiltersExactlyLikeTyping) {
    struct Case {
        const char* Name;
        std::string Clipboard;
        Props More;
        const char* Before;
        const char* After;
    };
    const Case cases[] = {
        {"empty", "", {}, "ab|", "ab|"},
        {"a terminating zero", std::string("xy\0", 3), {}, "|", "xy|"},
        {"no zero at the end", "xyz", {}, "|", "xyz|"},
        {"CR LF and TAB", "a\r\nb\tc\nd\re", {}, "|", "a b c d e|"},
        {"other controls",
         "a\x01\x1b\x7f"
         "b",
         {},
         "|",
         "ab|"},
        {"too long", "0123456789ABC", {}, "|", "0123456789|"},
        {"too long after text", "0123456789", {}, "ab|c", "ab0123456|c"},
        {"too wide", "abcdefgh", {{"MaxWidth", "40"}}, "|", "abcd|"},
        {"too wide, a wide one inside", "WaWb", {{"MaxWidth", "40"}}, "|", "Wa|"},
        {"a quote", "Mc\"Duff;", {{"ForbiddenChars", "\";"}}, "|", "McDuff|"},
        {"digits only", "a1b2", {{"InputMode", "imNumbersOnly"}}, "|", "12|"},
        {"Cyrillic", "Мир", {}, "|", "Мир|"},
        {"a character the font lacks", "a€b", {}, "|", "ab|"},
        {"ill-formed bytes",
         "a\xff\xfe"
         "b",
         {},
         "|",
         "ab|"},
        {"over a selection", "XY", {}, "a^bc|d", "aXY|d"},
    };
    for (const Case& c : cases) {
        TKovEdit* edit = Make(c.More);
        Set(*edit, c.Before);
        clipboard = c.Clipboard;
        engine.DispatchKeyPress(kCharPaste);
        EXPECT_EQ(Show(*edit), c.After) << c.Name;
    }
}

TEST_F(Edits, APasswordFieldShowsMarksAndRefusesCopying) {
    TKovEdit* edit = Make({{"PasswordChar", "*"}});
    Type(u"abc");
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 3u);
    for (const auto& [c, color] : drawn) EXPECT_EQ(c, u'*');
    clipboard = "old";
    engine.DispatchKeyPress(kCharSelectAll);
    engine.DispatchKeyPress(kCharCopy);
    EXPECT_EQ(clipboard, "old");
    // Cutting deletes without copying.
    engine.DispatchKeyPress(kCharCut);
    EXPECT_EQ(clipboard, "old");
    EXPECT_EQ(Show(*edit), "|");
    // The width counts the marks: 12 pixels each, so three fit in 40.
    edit = Make({{"PasswordChar", "*"}, {"MaxWidth", "40"}});
    Type(u"abcd");
    EXPECT_EQ(Show(*edit), "abc|");
}

TEST_F(Edits, SelectedCharactersAreDrawnInTheSelectColourWithTheCaretBehindThem) {
    TKovEdit* edit = Make();
    Set(*edit, "a^bc|d");
    edit->Tick(0);
    graphic.Calls.clear();
    const auto drawn = Drawn();
    const std::vector<std::pair<char16_t, int32_t>> expected = {
        {u'a', 1}, {u'b', 2}, {u'c', 2}, {u'd', 1}};
    EXPECT_EQ(drawn, expected);
    // The field at (100, 100); the caret (2 wide) centred on the boundary after "abc".
    EXPECT_NE(std::find(graphic.Calls.begin(), graphic.Calls.end(), "Draw Field.png 100,100"),
              graphic.Calls.end());
    EXPECT_NE(std::find(graphic.Calls.begin(), graphic.Calls.end(), "Draw Caret.png 122,100"),
              graphic.Calls.end());
}

TEST_F(Edits, SettingTheCaptionResetsTheCaretAndTheSelection) {
    TKovEdit* edit = Make();
    Type(u"abcdef");
    engine.DispatchKeyPress(kCharSelectAll);
    // The game empties the field after everything was selected.
    edit->SetCaption("");
    EXPECT_EQ(Show(*edit), "|");
    for (uint16_t key : {kKeyBack, kKeyDelete, kKeyEnd, kKeyRight})
        engine.DispatchKeyDown(key, ssShift);
    engine.DispatchKeyPress(kCharCut);
    EXPECT_EQ(Show(*edit), "|");
    Type(u"x");
    EXPECT_EQ(Show(*edit), "x|");
    // Indices the game left out of range are kept within the text.
    edit->CaretPos = 50;
    edit->SelStart = -3;
    engine.DispatchKeyDown(kKeyBack, 0);
    EXPECT_EQ(Show(*edit), "|");
}

TEST_F(Edits, TheMousePlacesTheCaretSelectsByDraggingAndByDoubleClick) {
    // Text from 110 (TextShiftLeft 10); characters 8 pixels wide.
    TKovEdit* edit = Make({{"TextShiftLeft", "10"}});
    Set(*edit, "abcdef|");
    auto press = [&](int32_t x, TKovShiftState shift = 0) {
        engine.DispatchMouseDown(mbLeft, ssLeft | shift, x, 105);
    };
    press(110 + 8 + 3);  // inside the second character: before it
    engine.DispatchMouseUp(mbLeft, 0, 121, 105);
    EXPECT_EQ(Show(*edit), "a|bcdef");
    press(190);  // past the text
    engine.DispatchMouseUp(mbLeft, 0, 190, 105);
    EXPECT_EQ(Show(*edit), "abcdef|");
    press(110 + 2, ssShift);  // Shift extends from the anchor
    engine.DispatchMouseUp(mbLeft, 0, 112, 105);
    EXPECT_EQ(Show(*edit), "|abcdef^");
    // Dragging.
    press(110 + 8 + 1);
    engine.DispatchMouseMove(ssLeft, 110 + 24 + 1, 105);
    engine.DispatchMouseUp(mbLeft, 0, 135, 105);
    EXPECT_EQ(Show(*edit), "a^bc|def");
    // A double click selects everything, and dragging after it keeps that.
    press(121);
    engine.DispatchMouseUp(mbLeft, 0, 121, 105);
    press(121, ssDouble);
    engine.DispatchMouseMove(ssLeft, 140, 105);
    engine.DispatchMouseUp(mbLeft, 0, 140, 105);
    EXPECT_EQ(Show(*edit), "^abcdef|");
    // A press outside drops the selection.
    engine.DispatchMouseDown(mbLeft, ssLeft, 500, 500);
    EXPECT_EQ(Show(*edit), "abcdef|");

    // With a password character the marks' width places the caret: 12 pixels each, so 20
    // pixels in lies in the second mark (with the plain text it would be the third character).
    edit = Make({{"TextShiftLeft", "10"}, {"PasswordChar", "*"}});
    Set(*edit, "abcdef|");
    press(110 + 20);
    EXPECT_EQ(edit->CaretPos, 2);
}

TEST_F(Edits, TheCaretBlinksEveryHalfSecondWhileFocused) {
    TKovEdit* edit = Make();
    edit->Tick(0);
    EXPECT_EQ(edit->CurrentCaret, "Caret.png");
    edit->Tick(499);
    EXPECT_EQ(edit->CurrentCaret, "Caret.png");
    engine.ClearChanged();
    edit->Tick(500);
    EXPECT_EQ(edit->CurrentCaret, "");
    EXPECT_TRUE(edit->Changed);
    edit->Tick(1000);
    EXPECT_EQ(edit->CurrentCaret, "Caret.png");
    // Held after a press inside, it stays.
    engine.DispatchMouseDown(mbLeft, ssLeft, 150, 105);
    edit->Tick(1500);
    EXPECT_EQ(edit->CurrentCaret, "Caret.png");
    engine.DispatchMouseUp(mbLeft, 0, 150, 105);
    edit->Tick(1500);
    EXPECT_EQ(edit->CurrentCaret, "");
    // Focus selects everything; without focus no caret is drawn.
    Set(*edit, "ab|c");
    edit->SetFocused(true);
    EXPECT_EQ(Show(*edit), "^abc|");
    edit->SetFocused(false);
    EXPECT_EQ(Show(*edit), "abc|");
    edit->Tick(0);
    graphic.Calls.clear();
    engine.DrawInterface();
    for (const std::string& call : graphic.Calls)
        EXPECT_EQ(call.find("Caret.png"), std::string::npos);
}

TEST_F(Edits, RunawayInputIsRefusedAtTheLimits) {
    // Limits far beyond any name are cut to what the edit handles.
    TKovEdit* edit = Make({{"MaxLength", "2000000000"}, {"MaxWidth", "2000000000"}});
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100000; ++i) engine.DispatchKeyPress(u'a');
    EXPECT_LE(edit->Caption.size(), 4096u);
    // Ten megabytes on the clipboard.
    engine.DispatchKeyPress(kCharSelectAll);
    clipboard.assign(10 << 20, 'b');
    engine.DispatchKeyPress(kCharPaste);
    EXPECT_EQ(edit->Caption.size(), 4096u);
    EXPECT_EQ(edit->Caption[0], u'b');
    engine.DrawInterface();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // A caption set by the game past the limits is kept, and typing is refused.
    edit = Make();
    edit->SetCaption(std::string(100000, 'c'));
    Type(u"d");
    EXPECT_EQ(edit->Caption.size(), 100000u);
    engine.DispatchKeyDown(kKeyBack, 0);
    EXPECT_EQ(edit->Caption.size(), 99999u);
    engine.DrawInterface();
}

TEST_F(Edits, TheInterfaceFileMakesEditsWithTheirProperties) {
    TKovEdit* edit = Make({{"Caption", "Мария"}, {"InputMode", "imNumbersOnly"}});
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetProperty("Caption"), "");
    edit = Make({{"Caption", "Мария"}, {"ForbiddenChars", "я"}, {"PasswordChar", "#"}});
    EXPECT_EQ(edit->GetProperty("Caption"), "Мари");
    EXPECT_EQ(edit->GetProperty("PasswordChar"), "#");
    EXPECT_EQ(edit->GetProperty("InputMode"), "imNormal");
    EXPECT_EQ(edit->GetProperty("MaxLength"), "10");
    EXPECT_EQ(edit->GetPictures(), "Field.png\r\nCaret.png");
}

}  // namespace
