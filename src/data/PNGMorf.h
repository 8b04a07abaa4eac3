#pragma once
// The build of a working archive from a packed one: for each job (a source archive and a
// destination archive) every entry is copied over, image pairs (a JPEG with a grey mask) become
// PNGs with alpha, and image scripts (".aim") are run into new pictures. Runs on the game's first
// start; the content build runs the same table the other way to pack the shipped archive.
//
// Entry names split at their first dot into a base name and a suffix, compared case-sensitively:
//   "PNG"  -> base._JPG + base._PNG (colour and mask; when the picture has no alpha, or the
//             conversion fails, the entry is copied unchanged)
//   "PnG"  -> base._PnG (its mask) + base._jpg (a copy of base.jpg, which must exist)
//   "aim"  -> base._aim,  "_aim" -> base.aim  (image scripts, Kind 1)
//   "_PNG" -> base.PNG from base._JPG and the mask; "_PnG" -> base.PnG from base._jpg and the mask
//   "_jpg", "_JPG", "pNg" -> nothing (taken by their partners, or made again by the scripts)
//   anything else -> copied with its name and Kind.
// Converted pictures get Kind 2. A pair whose partner is missing fails the build; a pair that does
// not convert is logged and copied unchanged, so nothing is lost and the build goes on.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/FileFolder.h"

struct TPNGMorfJob {
    std::string Source;
    std::string Dest;
};

// The build was stopped by its caller (the install window was closed); nothing was saved.
class EPNGMorfStopped : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr uint16_t kKindScript = 1;
inline constexpr uint16_t kKindPicture = 2;

class TPNGMorf {
  public:
    // quality: of the pictures written as JPEG; 255 means 90, the rest is cut to 0..100.
    explicit TPNGMorf(int32_t quality);

    int32_t Quality = 90;
    // Jobs are kept as path pairs rather than as quoted text lines, so any path (even one holding
    // a double quote) reaches the job unchanged.
    std::vector<TPNGMorfJob> Jobs;
    // Progress: a text such as "Done: 50% ( Stack.png)" and the percentage 0..100.
    std::function<void(const std::string& text, int32_t percent)> OnProgress;
    // Asked after every entry and script; true stops the build (EPNGMorfStopped) before anything
    // is saved.
    std::function<bool()> StopRequested;
    // Receives a line for every entry that could not be converted and was copied instead.
    std::function<void(const std::string& line)> OnLog;

    void AddJob(const std::string& source, const std::string& dest);
    // Every job in order: a missing source fails with "Can not find file " + Source + "!"; a
    // destination that exists is left alone; otherwise its folders are made and the archive is
    // converted. Throws std::runtime_error (EFileFolderError for the archive's own errors,
    // EImageScriptError for a script that cannot run, EPNGMorfStopped when stopped).
    void RunJobs();
    // Nothing when source does not exist; else source converted into a new archive dest, which
    // is written only once it is whole (a failure leaves no file at dest).
    void ConvertArchive(const std::string& source, const std::string& dest);
    // Every entry of src, in directory order, into dst, by the suffix table above.
    void ConvertEntries(TFileFolder& src, TFileFolder& dst);
    // Runs every entry of dst whose name ends with ".aim" and adds its picture as name + ".pNg".
    void RunImageScripts(TFileFolder& dst);

    // "Stack.png" -> base "Stack", suffix "png": split at the first dot (no dot: empty suffix).
    static void SplitEntryName(const std::string& name, std::string& base, std::string& suffix);

    // Pictures converted by the last ConvertArchive (pairs either way, and script results).
    int32_t PicturesConverted = 0;

  private:
    void Progress(const std::string& text, int32_t percent);
    void CheckStop();
    void Log(const std::string& line);
};

// What a working archive was built from: the source archive's size, modification time and CRC-32,
// and the size of the working archive as saved. Kept in a small text file beside the working
// archive, so that an update of the shipped archive or a damaged working archive is noticed.
struct TArchiveStamp {
    uint64_t SourceSize = 0;
    int64_t SourceTime = 0;  // nanoseconds of the file clock
    uint32_t SourceCrc = 0;
    uint64_t WorkingSize = 0;

    bool operator==(const TArchiveStamp&) const = default;
};
// Whether a working archive stamped stored is current for now: the same source bytes (size and
// checksum) and the working archive's saved size. The time is kept for the reader of the file
// only; a copied game folder (new times, same bytes) stays current.
bool StampCurrent(const TArchiveStamp& stored, const TArchiveStamp& now);
// The stamp of source and working as they are now; false when either cannot be read.
bool MakeArchiveStamp(const std::string& source, const std::string& working, TArchiveStamp& stamp);
std::string FormatArchiveStamp(const TArchiveStamp& stamp);
// False for text that is not a stamp.
bool ParseArchiveStamp(const std::string& text, TArchiveStamp& stamp);
