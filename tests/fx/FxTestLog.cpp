// Errors of the effect engine write to the game log: the tests keep it in a folder of their own.
#include <gtest/gtest.h>

#include <filesystem>

#include "ScratchFolder.h"
#include "data/KovLog.h"

namespace {
class LogInTempFolder : public ::testing::Environment {
  public:
    void SetUp() override {
        std::filesystem::path dir = TestScratchFolder("zv_fx_log");
        std::filesystem::create_directories(dir);
        KovLogConfig().AppPath = dir.string() + "/";
        dir_ = dir;
    }
    void TearDown() override {
        if (!::testing::UnitTest::GetInstance()->Failed()) std::filesystem::remove_all(dir_);
    }

  private:
    std::filesystem::path dir_;
};

[[maybe_unused]] ::testing::Environment* const gLogEnvironment =
    ::testing::AddGlobalTestEnvironment(new LogInTempFolder);
}  // namespace
