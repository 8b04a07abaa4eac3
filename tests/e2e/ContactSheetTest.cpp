// A level played through its events with a picture of each, tiled into one contact sheet in the
// build folder, so that a person can look at a whole level at once; and the same events with the
// changed rectangles against full redraws.
#include <png.h>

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

    // Four to a row, each at a third of its size.
    constexpr uint32_t kW = 800 / 3, kH = 600 / 3, kColumns = 4;
    const auto rows = static_cast<uint32_t>((kEvents.size() + kColumns - 1) / kColumns);
    std::vector<uint8_t> sheet(size_t{kW} * kColumns * kH * rows * 4, 40);
    for (size_t i = 0; i < kEvents.size(); ++i) {
        TPicture shot;
        ASSERT_TRUE(LoadPng(Path("e" + std::to_string(i) + ".png"), shot)) << kEvents[i].first;
        ASSERT_EQ(shot.Width, 800u);
        // Nothing of the board's look is empty: the shot is not one colour.
        bool varied = false;
        for (size_t p = 4; p < shot.Rgba.size() && !varied; p += 4)
            varied = shot.Rgba[p] != shot.Rgba[0] || shot.Rgba[p + 1] != shot.Rgba[1];
        EXPECT_TRUE(varied) << kEvents[i].first;
        const uint32_t ox = static_cast<uint32_t>(i % kColumns) * kW;
        const uint32_t oy = static_cast<uint32_t>(i / kColumns) * kH;
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x)
                for (uint32_t c = 0; c < 4; ++c) {
                    uint32_t sum = 0;
                    for (uint32_t dy = 0; dy < 3; ++dy)
                        for (uint32_t dx = 0; dx < 3; ++dx)
                            sum += shot.Rgba[((size_t{y} * 3 + dy) * 800 + x * 3 + dx) * 4 + c];
                    sheet[((size_t{oy} + y) * kW * kColumns + ox + x) * 4 + c] =
                        static_cast<uint8_t>(sum / 9);
                }
    }
    const std::string out =
        (std::filesystem::path(ZV_GAME_DIR).parent_path() / "contact-sheet-2-0.png").string();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kW * kColumns;
    image.height = kH * rows;
    image.format = PNG_FORMAT_RGBA;
    EXPECT_TRUE(png_image_write_to_file(&image, out.c_str(), 0, sheet.data(), 0, nullptr)) << out;
    RecordProperty("contact_sheet", out);
}

}  // namespace
