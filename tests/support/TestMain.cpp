// The main() of every test executable: GoogleTest with a listener that gives each test its scratch
// folder and the game's log inside it, freshly configured, so that no test sees another's log
// lines or the clock of an engine that is gone.
#include <gtest/gtest.h>

#include <system_error>

#include "data/KovLog.h"
#include "support/ScratchFolder.h"

namespace {

class TTestFolders : public ::testing::EmptyTestEventListener {
  public:
    // Outside the tests (suite set-up and tear-down) the log goes to a folder of the process.
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        process_ = TestScratchFolder();
        Open(process_);
    }
    void OnTestStart(const ::testing::TestInfo&) override {
        test_ = TestScratchFolder();
        Open(test_);
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (info.result() == nullptr || !info.result()->Failed()) Remove(test_);
        Open(process_);
    }
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        if (!unit.Failed()) Remove(process_);
    }

  private:
    static void Open(const std::filesystem::path& folder) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        KovLogConfig() = TKovLogConfig{};
        KovLogConfig().AppPath = folder.string() + "/";
    }
    static void Remove(const std::filesystem::path& folder) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::filesystem::path process_, test_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TTestFolders);
    return RUN_ALL_TESTS();
}
