#pragma once
// The game's log: one text file in the game folder, each line stamped with the time since start.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

// Where the log lives and which clock stamps it. Configured once at start-up by the main form.
struct TKovLogConfig {
    std::string AppPath;                    // game folder, with trailing '/'
    std::string ProgramName = "ZorvanOne";  // the main log is ProgramName + ".log"
    uint32_t StartTick = 0;                 // origin of the stamps
    std::function<uint32_t()> TickCount;    // the platform clock; none: stamps are 0
};

TKovLogConfig& KovLogConfig();

// "{m:s:ms} " for a time in milliseconds since start, without padding.
std::string LogStamp(uint32_t elapsedMs);

// Appends one line to the main log (fileName empty) or to AppPath + fileName. The line is on disk
// when this returns. Throws std::runtime_error when the file cannot be written.
void WriteLog(const std::string& msg, const std::string& fileName = std::string());

// Deletes the main log if it exists (each run starts a new one).
void ResetMainLog();

// The game's exception: creating one writes its message to the main log.
class KovException : public std::runtime_error {
  public:
    explicit KovException(const std::string& msg);
};

// Runs body; any exception escaping it is replaced by a KovException with the given text, so one
// failure leaves a chain of log lines, innermost first.
template <class F>
auto KovGuard(const std::string& what, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        throw KovException(what);
    }
}

// Runs a step that only decorates (an effect, a sparkle): when it fails, the failure is already in
// the log and the caller goes on.
template <class F>
void KovDecoration(F&& make) {
    try {
        make();
    } catch (const KovException&) {
    }
}
