// Errors of the rendering engine write to the game log: the tests keep it in a folder of their own.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/KovLog.h"

namespace {
class LogInTempFolder : public ::testing::Environment {
  public:
    void SetUp() override {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "zv_test_render";
        std::filesystem::create_directories(dir);
        KovLogConfig().AppPath = dir.string() + "/";
    }
};

[[maybe_unused]] ::testing::Environment* const gLogEnvironment =
    ::testing::AddGlobalTestEnvironment(new LogInTempFolder);
}  // namespace
