#include "data/KovLog.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

TKovLogConfig& KovLogConfig() {
    static TKovLogConfig config;
    return config;
}

std::string LogStamp(uint32_t elapsedMs) {
    uint32_t seconds = elapsedMs / 1000;
    return "{" + std::to_string(seconds / 60) + ":" + std::to_string(seconds % 60) + ":" +
           std::to_string(elapsedMs % 1000) + "} ";
}

void WriteLog(const std::string& msg, const std::string& fileName) {
    const TKovLogConfig& config = KovLogConfig();
    std::string name = fileName.empty() ? config.ProgramName + ".log" : fileName;
    std::string path = config.AppPath + name;
    uint32_t now = config.TickCount ? config.TickCount() : config.StartTick;
    std::string line = LogStamp(now - config.StartTick) + msg + "\r\n";
    // Appending and flushing keeps the file complete after every line, like rewriting it whole,
    // without reading the log back for each line.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) throw std::runtime_error("Can not write the log file " + path);
    bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok) throw std::runtime_error("Can not write the log file " + path);
}

void ResetMainLog() {
    const TKovLogConfig& config = KovLogConfig();
    std::error_code ec;
    std::filesystem::remove(config.AppPath + config.ProgramName + ".log", ec);
}

namespace {
const std::string& Logged(const std::string& msg) {
    // A log that cannot be written must not turn the report of one error into another error.
    try {
        WriteLog(msg);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n%s\n", e.what(), msg.c_str());
    }
    return msg;
}
}  // namespace

KovException::KovException(const std::string& msg) : std::runtime_error(Logged(msg)) {}
