#pragma once
// The scratch folder of the running test, named by suite, test and process: tests that CTest
// runs side by side never share a folder or a log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path TestScratchFolder(const std::string& prefix = "zv") {
    std::string name = prefix;
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string("_") + info->test_suite_name() + "_" + info->name();
    // Parameterised tests name their instances with slashes.
    for (char& c : name)
        if (c == '/') c = '_';
    return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
}
