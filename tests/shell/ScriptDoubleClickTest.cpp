// The script commands of double clicks and the clipboard: a double click is two clicks whose
// second press carries the double-click flag; the clipboard command puts the rest of its line on
// the clipboard in turn with the other events (nothing after it empties the clipboard).
#include <gtest/gtest.h>

#include "shell/Script.h"

namespace {

TEST(ScriptDoubleClick, IsTwoClicksWithTheSecondPressMarked) {
    const TKovScript s = TKovScript::Parse("dblclick 30 40 shift\nwheel 120\n", "s");
    const auto& events = s.Commands().at(0).Events;
    ASSERT_EQ(events.size(), 5u);
    const TKovEventKind kinds[] = {TKovEventKind::MouseMove, TKovEventKind::MouseDown,
                                   TKovEventKind::MouseUp, TKovEventKind::MouseDown,
                                   TKovEventKind::MouseUp};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].Kind, kinds[i]) << i;
        EXPECT_EQ(events[i].X, 30);
        EXPECT_EQ(events[i].Y, 40);
        EXPECT_EQ(events[i].Button, TKovMouseButton::mbLeft);
        EXPECT_TRUE(events[i].Shift & ssShift);
    }
    EXPECT_FALSE(events[1].Shift & ssDouble);
    EXPECT_TRUE(events[1].Shift & ssLeft);
    EXPECT_TRUE(events[3].Shift & ssDouble);
    EXPECT_TRUE(events[3].Shift & ssLeft);
    // The pointer stays where the double click was.
    EXPECT_EQ(s.Commands().at(1).Events.at(0).X, 30);
}

TEST(ScriptClipboard, PutsTheRestOfTheLineOnTheClipboard) {
    const TKovScript s =
        TKovScript::Parse("clipboard Tom \"the\" Cat; Жук  \nclipboard\nclipboard   \n", "s");
    ASSERT_EQ(s.Commands().size(), 3u);
    for (const auto& c : s.Commands()) {
        ASSERT_EQ(c.Events.size(), 1u);
        EXPECT_EQ(c.Events[0].Kind, TKovEventKind::SetClipboard);
    }
    EXPECT_EQ(s.Commands()[0].Events[0].Text, "Tom \"the\" Cat; Жук");
    EXPECT_EQ(s.Commands()[1].Events[0].Text, "");
    EXPECT_EQ(s.Commands()[2].Events[0].Text, "");
}

TEST(ScriptDoubleClick, BadLinesAreReported) {
    for (const char* text : {"dblclick 100\n", "dblclick 100 900\n", "dblclick 1 2 right\n"})
        EXPECT_THROW(TKovScript::Parse(text, "s"), TScriptError) << text;
}

}  // namespace
