#pragma once
// Runs the real game headless in a scratch copy of the built game folder.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "support/Files.h"
#include "support/GoldenPicture.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

// Level 1:0 after its intro: the two pieces dealt at the start are laid on the ground layer,
// which completes it and lets it fall.
inline const char* kFirstLayerFallScript =
    "wait 2000\n"
    "click 547 563\n"
    "move 365 260\n"
    "frames 2\n"
    "click 365 260\n"
    "frames 2\n"
    "click 516 538\n"
    "move 365 306\n"
    "frames 2\n"
    "click 365 306\n";

class GameRun : public ::testing::Test {
  public:
    // The message of a log line, without its stamp.
    static std::string Message(const std::string& line) { return LogMessage(line); }

  protected:
    // A fresh install: the game folder without temp/, so the first start converts game.zxc.
    virtual bool FreshInstall() const { return false; }
    // The players file a run starts with: one player, kPlayer, without a saved game, so that
    // the game starts on the title rather than asking for a name. Empty: no players file.
    static constexpr const char* kPlayer = "Tess";
    virtual std::string PlayersFile() const {
        return std::string("<PlayersListXML CurrentPlayer=\"0\">\r\n<Player Name=\"") + kPlayer +
               "\"/>\r\n</PlayersListXML>\r\n";
    }

    void SetUp() override {
        std::filesystem::create_directories(dir_ / "game");
        // The game's data (not the executable, which runs from the build), with the working
        // archive the build converted, unless the test starts from a fresh install.
        for (const auto& entry : std::filesystem::directory_iterator(ZV_GAME_DIR)) {
            std::string name = entry.path().filename().string();
            if (name == "ZorvanOne" || (name == "temp" && FreshInstall()) || name.ends_with(".log"))
                continue;
            std::filesystem::copy(entry.path(), dir_ / "game" / name,
                                  std::filesystem::copy_options::recursive);
        }
        if (const std::string players = PlayersFile(); !players.empty())
            std::ofstream(GameDir() + "/Players.dat", std::ios::binary) << players;
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string GameDir() const { return (dir_ / "game").string(); }

    // Writes the script and runs the game on it; returns the exit code. What the game wrote to
    // its standard output and error is kept in stdout.txt and stderr.txt.
    int Run(const std::string& script, const std::string& extraArgs = "--fixed-step 16 --seed 7") {
        std::ofstream(Path("script.txt")) << script;
        return RunAndKeepOutput(std::string(ZV_GAME_EXE) + " --headless --game-dir " + GameDir() +
                                " " + extraArgs + " --script " + Path("script.txt"));
    }

    // Runs a command line; its outputs go to stdout.txt and stderr.txt. Returns the exit code.
    int RunAndKeepOutput(const std::string& commandLine) {
        const TProgramRun run = RunProgram(commandLine);
        std::ofstream(Path("stdout.txt"), std::ios::binary) << run.Out;
        std::ofstream(Path("stderr.txt"), std::ios::binary) << run.Err;
        return run.ExitCode;
    }

    std::string ReadFile(const std::string& path) const { return ReadWholeFile(path); }

    std::vector<std::string> LogLines() const { return ReadLines(GameDir() + "/ZorvanOne.log"); }

    struct TPicture {
        uint32_t Width = 0, Height = 0;
        std::vector<uint8_t> Rgba;
    };
    static bool LoadPng(const std::string& path, TPicture& picture) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
        image.format = PNG_FORMAT_RGBA;
        picture.Width = image.width;
        picture.Height = image.height;
        picture.Rgba.resize(PNG_IMAGE_SIZE(image));
        return png_image_finish_read(&image, nullptr, picture.Rgba.data(), 0, nullptr) != 0;
    }

    // Whether a screenshot has more than one colour (an empty screen has not).
    static bool Varied(const TPicture& shot) {
        for (size_t p = 4; p < shot.Rgba.size(); p += 4)
            if (shot.Rgba[p] != shot.Rgba[0] || shot.Rgba[p + 1] != shot.Rgba[1]) return true;
        return false;
    }

    // Tiles 800 x 600 screenshots into one picture, `columns` to a row, each shrunk by `scale`
    // (averaging the pixels), for a person to look at many at once. False when a shot cannot be
    // read or the sheet cannot be written.
    static bool WriteContactSheet(const std::vector<TPicture>& shots, uint32_t scale,
                                  uint32_t columns, const std::string& out) {
        const uint32_t w = 800 / scale, h = 600 / scale;
        const auto rows = static_cast<uint32_t>((shots.size() + columns - 1) / columns);
        std::vector<uint8_t> sheet(size_t{w} * columns * h * rows * 4, 40);
        for (size_t i = 0; i < shots.size(); ++i) {
            const TPicture& shot = shots[i];
            if (shot.Width != 800 || shot.Height != 600) return false;
            const uint32_t ox = static_cast<uint32_t>(i % columns) * w;
            const uint32_t oy = static_cast<uint32_t>(i / columns) * h;
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x)
                    for (uint32_t c = 0; c < 4; ++c) {
                        uint32_t sum = 0;
                        for (uint32_t dy = 0; dy < scale; ++dy)
                            for (uint32_t dx = 0; dx < scale; ++dx)
                                sum += shot.Rgba[((size_t{y} * scale + dy) * 800 + x * scale + dx) *
                                                     4 +
                                                 c];
                        sheet[((size_t{oy} + y) * w * columns + ox + x) * 4 + c] =
                            static_cast<uint8_t>(sum / (scale * scale));
                    }
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = w * columns;
        image.height = h * rows;
        image.format = PNG_FORMAT_RGBA;
        return png_image_write_to_file(&image, out.c_str(), 0, sheet.data(), 0, nullptr) != 0;
    }

    // Turns on the developer keys for the runs that follow.
    void DeveloperOptions() const {
        std::ofstream(GameDir() + "/options.cfg", std::ios::trunc)
            << "[Options]\r\nDebugMode=" << ZV_DEVELOPER_CODE << "\r\n";
    }

    // Compares a screenshot with the stored picture tests/e2e/golden/NAME (see GoldenPicture.h).
    void ExpectGolden(const std::string& shot, const std::string& name) const {
        ExpectGoldenPicture(shot, std::string(ZV_TEST_DATA_DIR) + "/golden/" + name);
    }

    TScratchFolder scratch_;
    const std::filesystem::path dir_ = scratch_.Path();
};
