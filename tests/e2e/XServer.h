#pragma once
// A virtual X display of a test's own for the game in a real window.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "support/Files.h"
#include "support/RunProgram.h"

// Starts Xvfb, which picks a free display number and writes it to a file in dir; its outputs go
// to dir too. Answers the display's name (":N"), or "" when the server did not come up within
// 20 s (its error output is in dir/xvfb-err.txt). The server runs as long as server exists.
inline std::string StartXServer(std::unique_ptr<TBackgroundProgram>& server,
                                const std::filesystem::path& dir) {
    const std::string displayFile = (dir / "display.txt").string();
    server = std::make_unique<TBackgroundProgram>(
        "exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>" + displayFile,
        dir / "xvfb-out.txt", dir / "xvfb-err.txt");
    if (!server->Started()) return {};
    for (int waited = 0; waited < 20000; waited += 50) {
        std::string number = ReadWholeFile(displayFile);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
            number.pop_back();
        if (!number.empty()) return ":" + number;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}
