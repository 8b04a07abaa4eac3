/*
 * Names scratch folders from GoogleTest's current test info and the process id. Whether a folder
 * is removed depends on whether that test has failed by the time the folder object goes.
 */
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <system_error>

std::filesystem::path TestScratchFolder(const std::string& prefix) {
    std::string name = prefix;
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string("_") + info->test_suite_name() + "_" + info->name();
    // Parameterised tests name their instances with slashes.
    for (char& c : name)
        if (c == '/') c = '_';
    return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
}

bool CurrentTestFailed() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info != nullptr && info->result()->Failed();
}

TScratchFolder::TScratchFolder(const std::string& prefix) : path_(TestScratchFolder(prefix)) {
    // The folder is emptied first, so files left by an earlier failed run with the same name do
    // not appear in this one.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TScratchFolder::~TScratchFolder() {
    if (CurrentTestFailed()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
