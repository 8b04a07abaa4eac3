/*
 * Reads files back whole or as lines, and finds the game's main log through the current log
 * configuration. The log readers therefore follow wherever AppPath and ProgramName point, and the
 * message reader strips each line's time stamp through LogMessage.
 */
#include "support/Files.h"

#include <fstream>
#include <sstream>

#include "data/KovLog.h"

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::stringstream in(ReadWholeFile(path));
    std::string line;
    while (std::getline(in, line)) {
        // getline removes only the '\n', so a "\r\n" ending leaves a '\r' to drop here; a last
        // line without any ending is still kept.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string LogMessage(const std::string& line) {
    // Only the first "} " ends the stamp, so braces later in the message stay, and a line without
    // a stamp comes back whole.
    const size_t at = line.find("} ");
    return at == std::string::npos ? line : line.substr(at + 2);
}

namespace {
std::filesystem::path MainLog() {
    const TKovLogConfig& config = KovLogConfig();
    return config.AppPath + config.ProgramName + ".log";
}
}  // namespace

std::string ReadTestLog() {
    return ReadWholeFile(MainLog());
}

std::vector<std::string> TestLogMessages() {
    std::vector<std::string> messages;
    for (const std::string& line : ReadLines(MainLog())) messages.push_back(LogMessage(line));
    return messages;
}
