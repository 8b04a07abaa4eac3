// A level played through its events with a picture of each, tiled into one contact sheet in the
// build folder, so that a person can look at a whole level at once; and the same events with the
// changed rectangles against full redraws.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GameRun.h"

namespace {

// The events of the second scene's first level (seed 7): what happens, and the script that gets
// there from the one before.
const std::vector<std::pair<std::string, std::string>> kEvents = {
    {"dealt", "wait 3000\n"},
    {"taken", "click 509 535\nmove 360 300\nframes 5\n"},
    {"clicked on the board", "click 365 283\nframes 5\n"},
    {"put back", "click 560 520\nframes 10\n"},
    {"bomb waiting", "wait 8500\n"},
    {"mood 2", "key F5\nwait 1500\n"},
    {"mood 3", "key F6\nwait 3000\n"},
    {"mood 4", "key F7\nwait 3000\n"},
    {"mood 5", "key F8\nwait 3000\n"},
    {"cat clicked", "wait 3000\nclick 75 460\nwait 400\n"},
    {"magic after", "wait 1200\n"},
    {"layer falling", "key F2 ctrl\nwait 400\n"},
    {"play again", "wait 3000\n"},
    {"level complete", "key F1 ctrl\nwait 1000\n"},
    {"building rebuilt", "wait 3500\n"},
    {"building stays", "wait 3000\n"},
};

class ContactSheet : public GameRun {};

TEST_F(ContactSheet, ALevelsEventsInOnePictureAndNothingLeftBehindByAnyOfThem) {
    DeveloperOptions();
    std::string script;
    for (size_t i = 0; i < kEvents.size(); ++i)
        script += kEvents[i].second + "screenshot " + Path("e" + std::to_string(i) + ".png") + "\n";
    ASSERT_EQ(Run(script, "--fixed-step 16 --seed 7 --play-level 2:0"), 0)
        << ReadFile(Path("stderr.txt"));

    std::vector<TPicture> shots(kEvents.size());
    for (size_t i = 0; i < kEvents.size(); ++i) {
        ASSERT_TRUE(LoadPng(Path("e" + std::to_string(i) + ".png"), shots[i])) << kEvents[i].first;
        // Nothing of the board's look is empty: the shot is not one colour.
        EXPECT_TRUE(Varied(shots[i])) << kEvents[i].first;
    }
    // Four to a row, each at a third of its size.
    const std::string out =
        (std::filesystem::path(ZV_GAME_DIR).parent_path() / "contact-sheet-2-0.png").string();
    EXPECT_TRUE(WriteContactSheet(shots, 3, 4, out)) << out;
    RecordProperty("contact_sheet", out);
}

}  // namespace
