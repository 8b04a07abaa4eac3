// The shared set-up itself: scratch folders kept exactly when a test failed, each test's log in
// its own folder, programs' outputs, files read back, and golden pictures that report where they
// differ.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/KovLog.h"
#include "support/EngineTest.h"
#include "support/Files.h"
#include "support/GoldenPicture.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(ScratchFolder, IsNamedBySuiteTestAndProcessAndMadeEmpty) {
    const fs::path name = TestScratchFolder("zv_named");
    EXPECT_EQ(name.filename().string(),
              "zv_named_ScratchFolder_IsNamedBySuiteTestAndProcessAndMadeEmpty_" +
                  std::to_string(getpid()));
    // The "old" subfolder stands for what an earlier kept run left, which the constructor must
    // clear.
    fs::create_directories(name / "old");
    {
        TScratchFolder folder("zv_named");
        EXPECT_EQ(folder.Path(), name);
        EXPECT_TRUE(fs::is_empty(folder.Path())) << "what an earlier run left is gone";
        EXPECT_EQ(folder.AppPath(), name.string() + "/");
    }
    // Removed at the inner block's end, because nothing had failed by then.
    EXPECT_FALSE(fs::exists(name)) << "removed: the test has not failed";
}

// Runs the probe, which writes its two folders' names, and returns them.
std::vector<std::string> RunProbe(bool fail, const TScratchFolder& here, int& exitCode) {
    // Separate output files keep the two runs' folder names apart within the same folder.
    const std::string out = here.File(fail ? "failing.txt" : "passing.txt");
    // The variables are set on the shell command line, and both paths are single-quoted so that
    // spaces in them survive.
    const TProgramRun run = RunProgram(std::string(fail ? "ZV_PROBE_FAIL=1 " : "") +
                                       "ZV_PROBE_OUT='" + out + "' '" + ZV_PROBE_EXE + "'");
    exitCode = run.ExitCode;
    return ReadLines(out);
}

TEST(ScratchFolder, IsRemovedWhenTheTestPassesAndKeptWhenItFails) {
    TScratchFolder here;
    int exitCode = -1;
    const std::vector<std::string> passed = RunProbe(false, here, exitCode);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(passed.size(), 2u);
    // Both the per-test folder made by the main listener and the fixture's own folder are gone
    // after a passing run.
    for (const std::string& folder : passed) EXPECT_FALSE(fs::exists(folder)) << folder;

    const std::vector<std::string> failed = RunProbe(true, here, exitCode);
    // A GoogleTest executable with a failed test exits with 1.
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(failed.size(), 2u);
    // The test's own folder with its log, and the fixture's folder with its file.
    EXPECT_NE(ReadWholeFile(fs::path(failed[0]) / "ZorvanOne.log").find("a line of the probe"),
              std::string::npos);
    // The fixture's file survives because its destructor saw CurrentTestFailed() return true.
    EXPECT_EQ(ReadWholeFile(fs::path(failed[1]) / "file.txt"), "kept?");
    // Kept folders are removed here, or every run would leave two of them in the temporary folder.
    for (const std::string& folder : failed) fs::remove_all(folder);
}

TEST(TestLog, EveryTestLogsIntoItsOwnFolderFromAFreshStart) {
    // The listener reset the whole log configuration before setting AppPath, so no tick source is
    // set and StartTick is 0.
    EXPECT_EQ(KovLogConfig().AppPath, TestScratchFolder().string() + "/");
    EXPECT_FALSE(KovLogConfig().TickCount) << "no clock of an earlier test's engine";
    EXPECT_EQ(KovLogConfig().StartTick, 0u);
    WriteLog("first");
    WriteLog("second");
    EXPECT_EQ(TestLogMessages(), (std::vector<std::string>{"first", "second"}));
    // With no clock every stamp reads {0:0:0}; the "\r\n" endings are what ReadLines strips.
    EXPECT_EQ(ReadTestLog(), "{0:0:0} first\r\n{0:0:0} second\r\n");
}

TEST(Files, AreReadWholeAndByLinesWhateverTheirLineEnds) {
    TScratchFolder folder;
    std::ofstream(folder.File("text"), std::ios::binary) << "one\r\ntwo\nthree";
    EXPECT_EQ(ReadWholeFile(folder.File("text")), "one\r\ntwo\nthree");
    // The third line has no line end and still counts.
    EXPECT_EQ(ReadLines(folder.File("text")), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(ReadWholeFile(folder.File("absent")), "");
    EXPECT_TRUE(ReadLines(folder.File("absent")).empty());
    EXPECT_EQ(LogMessage("{0:1:250} The message: {x} y"), "The message: {x} y");
}

TEST(Programs, GiveTheirExitCodeOutputAndErrorsInTheirFolder) {
    TScratchFolder folder;
    const TProgramRun run = RunProgram("pwd; echo oops >&2; exit 3", folder.Path());
    EXPECT_EQ(run.ExitCode, 3);
    // pwd ends its output with a newline, dropped here; canonical resolves a temporary folder
    // reached through a symbolic link.
    EXPECT_EQ(fs::path(run.Out.substr(0, run.Out.size() - 1)), fs::canonical(folder.Path()));
    EXPECT_EQ(run.Err, "oops\n");
    // Much more than a pipe holds on both outputs at once: read as it comes, nothing stalls.
    const TProgramRun big = RunProgram(
        "i=0; while [ $i -lt 20000 ]; do echo out $i; echo err $i >&2; i=$((i+1)); done");
    EXPECT_EQ(big.ExitCode, 0);
    EXPECT_EQ(std::count(big.Out.begin(), big.Out.end(), '\n'), 20000);
    EXPECT_EQ(std::count(big.Err.begin(), big.Err.end(), '\n'), 20000);
    // The shell kills itself by a signal and has no exit status, so the result is -1.
    EXPECT_EQ(RunProgram("kill -9 $$").ExitCode, -1);
    // chdir fails in the child, which exits with 127 before exec.
    EXPECT_EQ(RunProgram("exit 0", folder.Path() / "absent").ExitCode, 127);
}

// A picture of 8 x 6 pixels of one colour, with the given pixels red.
void WritePicture(const std::string& path, const std::vector<std::pair<int, int>>& red) {
    // Every byte is 90, a uniform grey, so a dimmed match reads 90 / 4 = 22.
    std::vector<uint8_t> pixels(8 * 6 * 3, 90);
    for (const auto& [x, y] : red) {
        uint8_t* p = &pixels[static_cast<size_t>((y * 8 + x) * 3)];
        p[0] = 255;
        p[1] = p[2] = 0;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 8;
    image.height = 6;
    image.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
}

// EXPECT_*_FAILURE sees only static names.
std::string gShot, gGolden;

TEST(GoldenPicture, ASameOneMatchesAndAChangedOneNamesCountBoxAndADifferencePicture) {
    TScratchFolder folder;
    gShot = folder.File("shot.png");
    gGolden = folder.File("golden.png");
    WritePicture(gGolden, {});
    WritePicture(gShot, {});
    ExpectGoldenPicture(gShot, gGolden);

    // Three pixels differ, and their box runs from x 2 to 6 and y 1 to 4, which the message must
    // name.
    WritePicture(gShot, {{2, 1}, {6, 4}, {3, 3}});
    EXPECT_NONFATAL_FAILURE(ExpectGoldenPicture(gShot, gGolden),
                            "in 3 pixels within (2, 1)-(6, 4)");
    TRgbPicture diff;
    ASSERT_TRUE(ReadRgbPng(gShot + ".diff.png", diff));
    ASSERT_EQ(diff.Width, 8u);
    // Pixel (2, 1) starts at byte (1 * 8 + 2) * 3 = 30, its red byte.
    EXPECT_EQ(diff.Pixels[(1 * 8 + 2) * 3], 255) << "a differing pixel is red";
    EXPECT_EQ(diff.Pixels[(0 * 8 + 0) * 3], 90 / 4) << "the rest is the stored picture, dimmed";

    gGolden = folder.File("absent.png");
    // A missing stored picture fails through ASSERT_TRUE, so the failure is fatal.
    EXPECT_FATAL_FAILURE(ExpectGoldenPicture(gShot, gGolden), "is missing");
}

// The empty subclass gives TEST_F a fixture name of its own.
class EngineSupport : public TEngineTest {};

TEST_F(EngineSupport, TheEngineLogsIntoTheScratchFolderAndLoadsTheBuiltContent) {
    EXPECT_EQ(engine_.AppPath, scratch_.AppPath());
    // UseBuiltArchive throws when the build made no archive, so this test then fails instead of
    // passing.
    UseBuiltArchive(engine_, dir_);
    EXPECT_TRUE(fs::exists(dir_ / "temp" / "game.zxc"));
    AttachFrame(engine_, 16);
    EXPECT_EQ(engine_.SurfEngine->BitCount, 16);
    LoadBuiltContent(engine_);
    EXPECT_FALSE(engine_.Catalogue.Frags.empty());
    // The new archive is written only by its Save(), so the file exists only after Folder->Save(),
    // in the "test" subfolder its name gives.
    NewArchive("test/other.zxc");
    Add("Entry.txt", "text");
    engine_.Folder->Save();
    EXPECT_TRUE(fs::exists(dir_ / "test" / "other.zxc"));
}

}  // namespace
