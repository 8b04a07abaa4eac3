#pragma once
// Running a program from a test: its exit code, standard output and standard error.
#include <filesystem>
#include <string>

struct TProgramRun {
    int ExitCode = -1;  // -1 when it could not start or ended by a signal
    std::string Out, Err;
};

// Runs the command line with /bin/sh (so it may quote, redirect and set variables) in the folder
// dir (the current one when empty), with nothing on its standard input, and waits for it.
TProgramRun RunProgram(const std::string& commandLine, const std::filesystem::path& dir = {});
