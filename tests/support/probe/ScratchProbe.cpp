// Run by the support's own tests, never by CTest on its own: one test that leaves a file in its
// scratch folders, writes their names to the file named by ZV_PROBE_OUT and fails when
// ZV_PROBE_FAIL is set, so that the caller can see what is kept and what is removed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "data/KovLog.h"
#include "support/ScratchFolder.h"

TEST(Probe, LeavesFilesInItsScratchFolders) {
    TScratchFolder own("zv_probe");
    std::ofstream(own.File("file.txt")) << "kept?";
    WriteLog("a line of the probe");
    const char* out = std::getenv("ZV_PROBE_OUT");
    ASSERT_NE(out, nullptr);
    std::ofstream(out) << TestScratchFolder().string() << "\n" << own.Path().string() << "\n";
    EXPECT_EQ(std::getenv("ZV_PROBE_FAIL"), nullptr) << "failing on purpose";
}
