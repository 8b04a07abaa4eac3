/*
 * Tests the log through its configuration: the fixture points KovLogConfig at a scratch folder,
 * fixes the program name and start tick, and swaps the tick source for a lambda that reads now_,
 * so every stamp is exact. LogStamp formats elapsed milliseconds as {minutes:seconds:milliseconds}
 * without padding and with a trailing blank. WriteLog appends CR LF lines to the program's log or
 * to a named file, ResetMainLog removes only the main log, KovException logs its message when
 * built, and KovGuard logs its own message after an inner failure and lets the exception through.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/KovLog.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace {

struct TLogStampCase {
    uint32_t Ms;
    const char* Stamp;
};

class LogStamp : public ::testing::TestWithParam<TLogStampCase> {};

TEST_P(LogStamp, MinutesSecondsAndMillisecondsWithoutPadding) {
    EXPECT_EQ(::LogStamp(GetParam().Ms), GetParam().Stamp);
}

// 61234 ms is 1 minute, 1 second and 234 ms; 3600000 ms stays 60 minutes, as there is no hour
// field.
INSTANTIATE_TEST_SUITE_P(Stamps, LogStamp,
                         ::testing::Values(TLogStampCase{0, "{0:0:0} "},
                                           TLogStampCase{5007, "{0:5:7} "},
                                           TLogStampCase{61234, "{1:1:234} "},
                                           TLogStampCase{59999, "{0:59:999} "},
                                           TLogStampCase{3600000, "{60:0:0} "}));

class LogFile : public ::testing::Test {
  protected:
    void SetUp() override {
        KovLogConfig().AppPath = dir_.string() + "/";
        KovLogConfig().ProgramName = "ZorvanOne";
        KovLogConfig().StartTick = 1000;
        // The lambda captures this, so each test moves the clock by assigning now_; it starts
        // equal to StartTick, giving {0:0:0}.
        KovLogConfig().TickCount = [this] { return now_; };
    }
    std::string Read(const std::string& name) { return ReadWholeFile(dir_ / name); }
    TScratchFolder scratch_;
    // Initialised from scratch_, which must therefore stay declared above dir_ so that it is
    // constructed first.
    const std::filesystem::path dir_ = scratch_.Path();
    uint32_t now_ = 1000;
};

TEST_F(LogFile, LinesAreStampedFromStartAndEndWithCrLf) {
    // 61234 ms after the start tick of 1000, so the stamp is {1:1:234}.
    now_ = 1000 + 61234;
    WriteLog("first");
    now_ = 1000 + 61235;
    WriteLog("second");
    EXPECT_EQ(Read("ZorvanOne.log"), "{1:1:234} first\r\n{1:1:235} second\r\n");
}

TEST_F(LogFile, ResetDeletesThePreviousRunsLogButNotOtherLogs) {
    WriteLog("old run");
    WriteLog("kept", "CurrentSurfaces.log");
    ResetMainLog();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "ZorvanOne.log"));
    WriteLog("new run");
    EXPECT_EQ(Read("ZorvanOne.log"), "{0:0:0} new run\r\n");
    EXPECT_EQ(Read("CurrentSurfaces.log"), "{0:0:0} kept\r\n");
}

TEST_F(LogFile, ExceptionWritesItsMessageWhenCreated) {
    KovException e("Exception error in TKovGameEngine.TickTimer!");
    EXPECT_STREQ(e.what(), "Exception error in TKovGameEngine.TickTimer!");
    EXPECT_EQ(Read("ZorvanOne.log"), "{0:0:0} Exception error in TKovGameEngine.TickTimer!\r\n");
}

TEST_F(LogFile, GuardLeavesAChainInnermostFirst) {
    EXPECT_THROW(KovGuard("outer failed", [] { throw KovException("inner failed"); }),
                 KovException);
    EXPECT_EQ(Read("ZorvanOne.log"), "{0:0:0} inner failed\r\n{0:0:0} outer failed\r\n");
}

TEST_F(LogFile, UnwritableLogFailsForTheWriterButNotForAnException) {
    // A folder that does not exist: WriteLog throws, while constructing KovException still
    // succeeds with its message intact.
    KovLogConfig().AppPath = (dir_ / "missing" / "").string();
    EXPECT_THROW(WriteLog("x"), std::runtime_error);
    KovException e("still raised");
    EXPECT_STREQ(e.what(), "still raised");
}

}  // namespace
