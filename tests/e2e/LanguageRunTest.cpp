// The language window in a scripted run of the game: a language applies at once, the next start
// begins in it, and the options window's Cancel returns to the language confirmed before.
#include <nlohmann/json.hpp>

#include <string>

#include "GameRun.h"

namespace {

using nlohmann::json;

class LanguageRun : public GameRun {
  protected:
    json State(const std::string& name) const { return json::parse(ReadFile(Path(name))); }
    static std::string Caption(const json& state, const std::string& widget) {
        for (const auto& w : state["widgets"])
            if (w["name"] == widget && w.contains("caption")) return w["caption"];
        return "<not shown>";
    }
    // Through the options window into the language window, a language chosen and confirmed.
    static std::string Choose(const std::string& code) {
        return "frames 10\nclick-object WTitle_BOptions\nframes 5\n"
               "click-object WOptions_BLanguage\nframes 5\n"
               "click-object WLanguage_RB" +
               code + "\nframes 5\nclick-object WLanguage_BOk\nframes 5\n";
    }
};

TEST_F(LanguageRun, ALanguageAppliesAtOnceSurvivesARestartAndCancelReturnsToTheConfirmedOne) {
    ASSERT_EQ(Run(Choose("DEU") + "state " + Path("chosen.json") +
                  "\nclick-object WOptions_BOk\nframes 5\nstate " + Path("confirmed.json") + "\n"),
              0)
        << ReadFile(Path("stderr.txt"));
    const json chosen = State("chosen.json");
    EXPECT_EQ(chosen["windows"][0], "WOptions");
    EXPECT_EQ(Caption(chosen, "WOptions_BCancel"), "Abbrechen");
    EXPECT_EQ(Caption(State("confirmed.json"), "WTitle_BOptions"), "Optionen");

    // The next start is German; English chosen and then the options cancelled: German again.
    ASSERT_EQ(Run("frames 5\nstate " + Path("restart.json") + "\n" + Choose("ENU") + "state " +
                  Path("english.json") + "\nclick-object WOptions_BCancel\nframes 5\nstate " +
                  Path("cancelled.json") + "\n"),
              0)
        << ReadFile(Path("stderr.txt"));
    EXPECT_EQ(Caption(State("restart.json"), "WTitle_BOptions"), "Optionen");
    EXPECT_EQ(Caption(State("english.json"), "WOptions_BCancel"), "Cancel");
    EXPECT_EQ(Caption(State("cancelled.json"), "WTitle_BOptions"), "Optionen");
    for (const std::string& line : LogLines())
        EXPECT_EQ(line.find("Exception"), std::string::npos) << line;
}

}  // namespace
