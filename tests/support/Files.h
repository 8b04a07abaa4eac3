#pragma once
// Reading files back in tests: a whole file, its lines, and the game's log of the running test.
#include <filesystem>
#include <string>
#include <vector>

// The bytes of the file; empty when it is missing or cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// The lines of the file without their line ends ("\n" or "\r\n").
std::vector<std::string> ReadLines(const std::filesystem::path& path);

// The message of a log line, without its time stamp "{m:s:ms} ".
std::string LogMessage(const std::string& line);

// The game's main log where KovLogConfig() points it (the running test's scratch folder unless
// the test moved it): the whole text, and the messages line by line.
std::string ReadTestLog();
std::vector<std::string> TestLogMessages();
