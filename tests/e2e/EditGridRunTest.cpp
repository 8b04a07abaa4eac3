// A name field and a list of 30 players in the running game, headless: a name typed with text,
// edited with keys and pasted with the clipboard (filtered as typed: the quote and ";" stay
// out); cut and pasted back through the platform's clipboard; the list scrolled by the wheel,
// its slider and the keys; a double click on a row runs the list's OnDblClick. (The events of a
// script line reach the game after the line: a frame passes before each state.)
#include <string>

#include "EditGridRun.h"

namespace {

using nlohmann::json;

TEST_F(EditGridRun, ANameIsTypedEditedAndPastedAndTheListScrollsByWheelSliderAndKeys) {
    // A state (or a screenshot) after a frame has handled the events before it.
    auto state = [this](const std::string& name) {
        return "frames 2\nstate " + Path(name + ".json") + "\n";
    };
    const std::string script = "frames 3\nscreenshot " + Path("before.png") +
                               "\n"
                               "click 100 52\n"
                               "text Anna Maria\n"
                               "key Backspace\n"
                               "key Home\n"
                               "key Delete\n"
                               "text Ж\n"
                               "key End\n"
                               "clipboard -Lee\"O;\n"
                               "key V ctrl\n" +
                               state("typed") + "screenshot " + Path("typed.png") +
                               "\n"
                               "key A ctrl\n"
                               "key C ctrl\n"
                               "key X ctrl\n" +
                               state("cut") + "key V ctrl\n" + state("pasted") +
                               "click 100 150\n"
                               "wheel -120\n"
                               "wheel -120\n"
                               "wheel -120\n" +
                               state("wheel") + "click 400 322\n" + state("slider") + "key End\n" +
                               state("end") + "dblclick 100 130\n" + state("double");
    ASSERT_EQ(Run(script), 0) << ReadFile(Path("stderr.txt"));
    const std::string name = "WTitle_EName", list = "WTitle_GPlayers";
    const json typed = State("typed.json");
    ASSERT_FALSE(Widget(typed, name).is_null()) << typed["widgets"].dump();
    EXPECT_EQ(Widget(typed, name)["caption"], "Жnna Mari-LeeO");
    EXPECT_EQ(Widget(typed, name)["focused"], "True");
    EXPECT_EQ(Widget(State("cut.json"), name)["caption"], "");
    EXPECT_EQ(Widget(State("pasted.json"), name)["caption"], "Жnna Mari-LeeO");
    // The name is drawn in its field.
    TPicture before, after;
    ASSERT_TRUE(LoadPng(Path("before.png"), before));
    ASSERT_TRUE(LoadPng(Path("typed.png"), after));
    int changed = 0;
    for (int y = 40; y < 64; ++y)
        for (int x = 40; x < 448; ++x) {
            const size_t at = (static_cast<size_t>(y) * before.Width + static_cast<size_t>(x)) * 4;
            changed += !std::equal(&before.Rgba[at], &before.Rgba[at] + 3, &after.Rgba[at]);
        }
    EXPECT_GT(changed, 100);

    // A click on the second row, three notches of the wheel towards the user.
    const json wheel = Widget(State("wheel.json"), list);
    EXPECT_EQ(wheel["position"], "4");
    EXPECT_EQ(wheel["selectedText"], "Player 05");
    EXPECT_EQ(wheel["focused"], "True");
    EXPECT_EQ(wheel["rowCount"], "31");
    EXPECT_EQ(Widget(State("wheel.json"), name)["focused"], "False");
    // Beside the slider's bar: five rows on, the list scrolled by one (nine rows shown).
    const json slider = State("slider.json");
    EXPECT_EQ(Widget(slider, list)["position"], "9");
    EXPECT_EQ(Widget(slider, list)["topRow"], "1");
    EXPECT_EQ(Widget(slider, "WTitle_SPlayers")["position"], "9");
    const json end = State("end.json");
    EXPECT_EQ(Widget(end, list)["position"], "29");
    EXPECT_EQ(Widget(end, list)["topRow"], "21");
    EXPECT_EQ(Widget(end, list)["selectedText"], "Player 30");
    EXPECT_EQ(Widget(end, "WTitle_SPlayers")["position"], "29");
    // The double click on the first shown row selects it and opens it.
    const json dbl = State("double.json");
    EXPECT_EQ(Widget(dbl, list)["selectedText"], "Player 22");
    EXPECT_EQ(Widget(dbl, "WTitle_LInfo")["caption"], "Opened");
    EXPECT_EQ(Widget(State("end.json"), "WTitle_LInfo")["caption"], "Ready");
}

TEST_F(EditGridRun, AnEmptyClipboardPastesNothing) {
    ASSERT_EQ(Run("click 100 52\ntext Bo\nclipboard\nkey V ctrl\nframes 2\nstate " +
                  Path("empty.json") + "\n"),
              0)
        << ReadFile(Path("stderr.txt"));
    EXPECT_EQ(Widget(State("empty.json"), "WTitle_EName")["caption"], "Bo");
}

}  // namespace
