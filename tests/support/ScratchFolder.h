#pragma once
// Scratch folders of the running test. Every test works in a folder of its own, named by suite,
// test and process, so that tests CTest runs side by side never share a folder or a log. The
// folder is removed when the test passed and kept for a look when it failed.
//
// The main() of the test executables (TestMain.cpp) makes the running test's folder before the
// test starts, points the game's log into it and removes it afterwards unless the test failed; a
// fixture that wants a folder of its own for files holds a TScratchFolder.
#include <filesystem>
#include <string>

// The name of the running test's scratch folder in the system's temporary folder:
// PREFIX_Suite_Test_PID (the slashes of parameterised names turned into "_"), or PREFIX_PID
// outside a test. A test that needs several folders gives each its own prefix. Nothing is made.
std::filesystem::path TestScratchFolder(const std::string& prefix = "zv");

// Whether the running test has failed so far; false outside a test.
bool CurrentTestFailed();

// A scratch folder, made empty when constructed and removed when destroyed unless the running
// test failed by then.
class TScratchFolder {
  public:
    explicit TScratchFolder(const std::string& prefix = "zv");
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // A file or folder inside, as a string.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // The folder with its trailing "/", as the game's AppPath and the log want it.
    std::string AppPath() const { return path_.string() + "/"; }

  private:
    std::filesystem::path path_;
};
