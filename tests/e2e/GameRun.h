#pragma once
// Runs the real game headless in a scratch copy of the built game folder.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class GameRun : public ::testing::Test {
  public:
    // The message of a log line, without its stamp.
    static std::string Message(const std::string& line) {
        size_t at = line.find("} ");
        return at == std::string::npos ? line : line.substr(at + 2);
    }

  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("zv_e2e_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "game");
        // The game's data (not the executable, which runs from the build).
        for (const auto& entry : std::filesystem::directory_iterator(ZV_GAME_DIR)) {
            std::string name = entry.path().filename().string();
            if (name == "ZorvanOne" || name == "temp" || name.ends_with(".log")) continue;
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

    std::filesystem::path dir_;
};
