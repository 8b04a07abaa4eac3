// Pictures at start-up and on screen: the loose pictures of the game folder, the pictures of
// "surfaces.dat", what a screenshot shows in both pixel modes, and how much of each frame travels
// to the display.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "GameRun.h"
#include "data/FileFolder.h"

namespace {

class Pictures : public GameRun {
  protected:
    // The probe is 24 by 16 pixels; its bytes are kept in probe_ so that tests can compare a
    // screenshot against what was written.
    static constexpr int32_t kW = 24, kH = 16;

    // A picture with alpha whose every pixel differs, as a loose file of the game folder.
    void WriteProbe(const std::string& fileName) {
        // Each pixel gets four bytes in RGBA order. Red grows with x and green with y, so no two
        // pixels share a colour. At most x = 23 and y = 15, which gives 237, 228, 48 and 253, so
        // every value fits a byte.
        probe_.clear();
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                probe_.insert(probe_.end(),
                              {static_cast<uint8_t>(x * 10 + 7), static_cast<uint8_t>(y * 15 + 3),
                               static_cast<uint8_t>(255 - x * 9), static_cast<uint8_t>(x * 11)});
        // The png_image struct of libpng's simplified API must start zeroed, with its version set,
        // before it can be written.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kW;
        image.height = kH;
        image.format = PNG_FORMAT_RGBA;
        // A row stride of 0 tells libpng the rows lie tightly packed, at kW * 4 bytes each.
        ASSERT_TRUE(png_image_write_to_file(&image, (GameDir() + "/" + fileName).c_str(), 0,
                                            probe_.data(), 0, nullptr));
    }

    // What the screen shows of the probe's colour: exact at 32 bits; at 16 bits each channel
    // keeps its top 5 or 6 bits, widened again by repeating them.
    static uint8_t Shown(uint8_t v, int bits, int bpp) {
        if (bpp == 32) return v;
        uint32_t top = v >> (8 - bits);
        // The kept top bits are shifted back into place, and their highest bits fill the low bits
        // left empty. For v = 200 with 5 bits, top = 25 and the result is 200 | 6 = 206. With 6
        // bits, top = 50 and the result is 200 | 3 = 203.
        return static_cast<uint8_t>((top << (8 - bits)) | (top >> (2 * bits - 8)));
    }

    nlohmann::json State(const std::string& name) const {
        return nlohmann::json::parse(ReadFile(Path(name)));
    }

    std::vector<uint8_t> probe_;
};

TEST_F(Pictures, HeadlessRunShowsALoosePictureExactlyInBothModes) {
    WriteProbe("Probe.png");
    for (int bpp : {32, 16}) {
        SCOPED_TRACE(bpp);
        // The file is written as "Probe.png" but shown as "probe.png", so the name lookup must
        // ignore case. The two frames before and after the show let the picture reach the screen
        // before the shot is taken.
        ASSERT_EQ(Run("frames 2\n"
                      "show probe.png 100 80\n"
                      "frames 2\n"
                      "screenshot " +
                          Path("shot.png") + "\nstate " + Path("state.json") + "\n",
                      "--fixed-step 16 --seed 7 --bpp " + std::to_string(bpp)),
                  0)
            << ReadFile(Path("stderr.txt"));
        // The log must name the pixel layout chosen for the requested depth. A single matching
        // line is enough.
        bool modeLogged = false;
        for (const std::string& line : LogLines())
            modeLogged |=
                Message(line) == (bpp == 32 ? "Surface mode: B8G8R8" : "Surface mode: B5G6R5");
        EXPECT_TRUE(modeLogged);

        TPicture shot;
        ASSERT_TRUE(LoadPng(Path("shot.png"), shot));
        // The screen is 800 pixels wide, which the index into the shot relies on.
        ASSERT_EQ(shot.Width, 800u);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                const uint8_t* want = &probe_[(static_cast<size_t>(y) * kW + x) * 4];
                // The probe is placed at (100, 80). For x = 2, y = 1, the probe index is (1 * 24 +
                // 2) * 4 = 104 and the shot index is (81 * 800 + 102) * 4 = 259608.
                const uint8_t* got = &shot.Rgba[((80u + y) * 800u + 100u + x) * 4];
                // The show command copies the pixels as they are; alpha plays no part.
                ASSERT_EQ(got[0], Shown(want[0], 5, bpp)) << x << "," << y;
                ASSERT_EQ(got[1], Shown(want[1], 6, bpp)) << x << "," << y;
                ASSERT_EQ(got[2], Shown(want[2], 5, bpp)) << x << "," << y;
            }

        auto state = State("state.json");
        EXPECT_EQ(state["display"]["bitsPerPixel"], bpp);
        bool found = false;
        for (const auto& s : state["display"]["surfaces"])
            if (s["name"] == "probe.png") {
                found = true;
                EXPECT_EQ(s["fileName"], "Probe.png");
                EXPECT_EQ(s["width"], kW);
                EXPECT_EQ(s["alpha"], true);
            }
        EXPECT_TRUE(found);
    }
}

TEST_F(Pictures, EveryPictureOfTheListIsLoadedAtStart) {
    ASSERT_EQ(Run("frames 1\nstate " + Path("state.json") + "\n"), 0);
    // The surface list is read straight from the game's archive, so the test follows whatever
    // names it holds.
    TFileFolder archive(GameDir() + "/game.zxc");
    TMemoryStream* list = archive.Fetch("surfaces.dat");
    ASSERT_TRUE(list);
    std::set<std::string> surfaces;
    const nlohmann::json state = State("state.json");
    for (const auto& s : state["display"]["surfaces"])
        surfaces.insert(s["name"].get<std::string>());
    // These four frame surfaces must exist even though they are not in the list.
    for (const char* frame : {"MemorySurface", "MemoryBufer", "MemoryBuferAdd", "Background"})
        EXPECT_TRUE(surfaces.count(frame)) << frame;
    // The list is split on whitespace, so one name per line or per space both work.
    std::istringstream lines{std::string(list->View())};
    std::string name;
    int listed = 0;
    while (lines >> name) {
        EXPECT_TRUE(surfaces.count(name)) << name;
        ++listed;
    }
    // Without this check, an empty list would pass the loop above without testing anything.
    EXPECT_GT(listed, 0);
    for (const std::string& line : LogLines())
        EXPECT_EQ(Message(line).find("is not in the archive"), std::string::npos) << line;
}

// Bytes per pixel are 4 at 32 bits and 2 at 16 bits, so a whole screen is 1,920,000 or 960,000
// bytes.
TEST_F(Pictures, OnlyTheChangedRectangleTravelsToTheDisplay) {
    WriteProbe("probe.png");
    for (int bpp : {32, 16}) {
        SCOPED_TRACE(bpp);
        ASSERT_EQ(Run("move 400 300\n"
                      "frames 3\n"
                      "state " +
                          Path("s0.json") +
                          "\n"
                          "show probe.png 10 20\n"
                          "frames 1\n"
                          "state " +
                          Path("s1.json") +
                          "\n"
                          "frames 1\n"
                          "state " +
                          Path("s2.json") + "\n",
                      "--fixed-step 16 --seed 7 --bpp " + std::to_string(bpp)),
                  0);
        const uint64_t bytes = static_cast<uint64_t>(bpp / 8);
        const uint64_t screen = 800u * 600u * bytes;
        // The first frame shows the whole screen; after it only what changed: the pointer's
        // area and the title's animation (its bubbles rise over much of the picture), and the
        // probe's rectangle once when it appears.
        const uint64_t later = State("s2.json")["display"]["lastFrameUploadBytes"];
        EXPECT_GT(later, 0u);
        EXPECT_LT(later, screen);
        const uint64_t before = State("s0.json")["display"]["uploadedBytes"];
        // The counter at s0 covers the first full screen plus the frames after it, so it must be
        // above one screen.
        EXPECT_GT(before, screen);
        const uint64_t appeared = State("s1.json")["display"]["lastFrameUploadBytes"];
        // The frame where the probe appears uploads at least its 24 * 16 pixels: 1536 bytes at 32
        // bits, 768 at 16.
        EXPECT_GE(appeared, static_cast<uint64_t>(kW * kH) * bytes);
        EXPECT_LT(appeared, screen);
        // The running total grows by exactly the one frame between s1 and s2.
        EXPECT_EQ(State("s2.json")["display"]["uploadedBytes"],
                  State("s1.json")["display"]["uploadedBytes"].get<uint64_t>() + later);
    }
}

TEST_F(Pictures, SdlShowsTheFramesInAWindowAndInFullScreen) {
    WriteProbe("probe.png");
    std::ofstream(Path("script.txt"))
        << "move 400 300\nframes 2\nstate " << Path("before.json")
        << "\nshow probe.png 10 20\nframes 2\nstate " << Path("state.json") << "\n";
    for (const char* mode : {"--window", "--fullscreen"})
        for (int bpp : {32, 16}) {
            SCOPED_TRACE(std::string(mode) + " " + std::to_string(bpp));
            // SDL's own display without a screen: the same calls as on a desktop.
            ASSERT_EQ(RunAndKeepOutput("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                       std::string(ZV_GAME_EXE) + " --game-dir " + GameDir() +
                                       " --fixed-step 16 --seed 7 " + mode + " --bpp " +
                                       std::to_string(bpp) + " --script " + Path("script.txt")),
                      0)
                << ReadFile(Path("stderr.txt"));
            auto state = State("state.json");
            const uint64_t bytes = static_cast<uint64_t>(bpp / 8);
            EXPECT_EQ(state["display"]["bitsPerPixel"], bpp);
            EXPECT_EQ(state["fullScreenMode"], std::string(mode) == "--fullscreen" ? 1 : 0);
            // After the whole screen at the start: the picture once, and the pointer's area in
            // every frame.
            const uint64_t pointer = state["display"]["lastFrameUploadBytes"];
            const uint64_t before = State("before.json")["display"]["uploadedBytes"];
            EXPECT_GE(before, 800u * 600u * bytes);
            // Two frames follow the show: the probe uploads once, and each frame uploads the
            // pointer's area, which the last frame alone measures. At 16 bits, that is before +
            // 768 + 2 * pointer.
            EXPECT_EQ(state["display"]["uploadedBytes"], before + kW * kH * bytes + 2 * pointer);
        }
}

TEST_F(Pictures, BrokenLoosePictureIsReportedAndTheGameEndsCleanly) {
    WriteProbe("Broken.png");
    // The written PNG is cut to its first half, so decoding fails partway through the data.
    std::string bytes = ReadFile(GameDir() + "/Broken.png");
    std::ofstream(GameDir() + "/Broken.png", std::ios::binary | std::ios::trunc)
        << bytes.substr(0, bytes.size() / 2);
    // The run must still exit with 0 after the error.
    EXPECT_EQ(Run("frames 5\n"), 0);
    std::vector<std::string> messages;
    for (const std::string& line : LogLines()) messages.push_back(Message(line));
    auto logged = [&](const std::string& text) {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    };
    EXPECT_TRUE(logged("Exception Error in TSurfEngine.LoadPNGFromFile. " + GameDir() +
                       "/Broken.png: the data ends early (truncated picture)"));
    EXPECT_TRUE(logged("Exception error in TKovGameEngine.LoadPicturesFromFolder!"));
    EXPECT_TRUE(logged("Exception error in TKovGameEngine.RunGame"));
    // Loading the pictures fails before the game reaches its start message.
    EXPECT_FALSE(logged("Game Started..."));
}

}  // namespace
