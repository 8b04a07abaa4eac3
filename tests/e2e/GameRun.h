#pragma once
// Runs the real game headless in a scratch copy of the built game folder.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildConfig.h"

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
    static std::string Message(const std::string& line) {
        size_t at = line.find("} ");
        return at == std::string::npos ? line : line.substr(at + 2);
    }

  protected:
    // A fresh install: the game folder without temp/, so the first start converts game.zxc.
    virtual bool FreshInstall() const { return false; }

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("zv_e2e_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir_);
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
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string GameDir() const { return (dir_ / "game").string(); }

    // Writes the script and runs the game on it; returns the exit code.
    int Run(const std::string& script, const std::string& extraArgs = "--fixed-step 16 --seed 7") {
        std::ofstream(Path("script.txt")) << script;
        std::string command = std::string(ZV_GAME_EXE) + " --headless --game-dir " + GameDir() +
                              " " + extraArgs + " --script " + Path("script.txt") + " >" +
                              Path("stdout.txt") + " 2>" + Path("stderr.txt");
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string ReadFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::stringstream in(ReadFile(GameDir() + "/ZorvanOne.log"));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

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

    // Turns on the developer keys for the runs that follow.
    void DeveloperOptions() const {
        std::ofstream(GameDir() + "/options.cfg", std::ios::trunc)
            << "[Options]\r\nDebugMode=" << ZV_DEVELOPER_CODE << "\r\n";
    }

    // Compares a screenshot with the stored picture tests/e2e/golden/NAME pixel by pixel; with
    // ZV_UPDATE_GOLDEN=1 the screenshot becomes the stored picture (look at it before
    // committing). A mismatch names the number and the box of the differing pixels and leaves a
    // picture of them beside the screenshot.
    void ExpectGolden(const std::string& shot, const std::string& name) const {
        const std::string golden = std::string(ZV_TEST_DATA_DIR) + "/golden/" + name;
        if (std::getenv("ZV_UPDATE_GOLDEN")) {
            std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
            std::filesystem::copy_file(shot, golden,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        TPicture want, got;
        ASSERT_TRUE(LoadPng(golden, want)) << golden << " is missing: run with ZV_UPDATE_GOLDEN=1";
        ASSERT_TRUE(LoadPng(shot, got)) << shot;
        ASSERT_EQ(got.Width, want.Width);
        ASSERT_EQ(got.Height, want.Height);
        size_t differing = 0;
        uint32_t left = got.Width, top = got.Height, right = 0, bottom = 0;
        std::vector<uint8_t> marks(got.Rgba.size(), 0);
        for (uint32_t y = 0; y < got.Height; ++y)
            for (uint32_t x = 0; x < got.Width; ++x) {
                const size_t at = (size_t{y} * got.Width + x) * 4;
                if (std::equal(&got.Rgba[at], &got.Rgba[at] + 3, &want.Rgba[at])) continue;
                ++differing;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
                marks[at] = marks[at + 3] = 255;
            }
        if (differing == 0) return;
        const std::string diff = shot + ".diff.png";
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = got.Width;
        image.height = got.Height;
        image.format = PNG_FORMAT_RGBA;
        png_image_write_to_file(&image, diff.c_str(), 0, marks.data(), 0, nullptr);
        ADD_FAILURE() << shot << " differs from " << golden << " in " << differing
                      << " pixels within (" << left << ", " << top << ")-(" << right << ", "
                      << bottom << "); the differing pixels are marked in " << diff;
    }

    std::filesystem::path dir_;
};
