#pragma once
// The build of a working archive from a packed one: for each job (a source archive and a
// destination archive) every entry is copied over, and image pairs and image scripts are turned
// into the pictures the game draws. Runs once, on the game's first start.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/FileFolder.h"

struct TPNGMorfJob {
    std::string Source;
    std::string Dest;
};

class TPNGMorf {
  public:
    explicit TPNGMorf(int32_t quality);

    // Quality of the pictures written as JPEG, 0..100.
    int32_t Quality = 90;
    // Jobs are kept as path pairs rather than as quoted text lines, so any path (even one holding
    // a double quote) reaches the job unchanged.
    std::vector<TPNGMorfJob> Jobs;
    // Progress: a text such as "Done: 50% ( Stack.png)" and the percentage 0..100.
    std::function<void(const std::string& text, int32_t percent)> OnProgress;

    void AddJob(const std::string& source, const std::string& dest);
    // Every job in order: a missing source fails with "Can not find file " + Source + "!"; a
    // destination that exists is left alone; otherwise its folders are made and the archive is
    // converted. Throws std::runtime_error (EFileFolderError for the archive's own errors).
    void RunJobs();
    // Nothing when source does not exist; else source converted into a new archive dest.
    void ConvertArchive(const std::string& source, const std::string& dest);
    // Every entry of src, in directory order, into dst.
    void ConvertEntries(TFileFolder& src, TFileFolder& dst);

    // "Stack.png" -> base "Stack", suffix "png": split at the first dot (no dot: empty suffix).
    static void SplitEntryName(const std::string& name, std::string& base, std::string& suffix);

  private:
    void Progress(const std::string& text, int32_t percent);
};
