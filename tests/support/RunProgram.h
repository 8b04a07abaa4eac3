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

// A program running beside the test (a display server, the game in a window): started with
// /bin/sh in its own process group, its outputs into files; stopped with its whole group when
// the object goes, unless it has ended.
class TBackgroundProgram {
  public:
    TBackgroundProgram(const std::string& commandLine, const std::filesystem::path& outFile,
                       const std::filesystem::path& errFile);
    ~TBackgroundProgram();
    TBackgroundProgram(const TBackgroundProgram&) = delete;
    TBackgroundProgram& operator=(const TBackgroundProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    // Waits up to timeoutMs for the end; the exit code, or -1 while it runs (or after a signal).
    int Wait(int timeoutMs);
    bool Running();

  private:
    int pid_ = -1;
    int exitCode_ = -1;
    bool ended_ = false;
};
