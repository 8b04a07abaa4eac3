/*
 * Converts packed archives into working archives and records stamps that tell whether a working
 * archive still matches its source. RunJobs checks each job and prepares its folder, then calls
 * ConvertArchive. ConvertArchive opens the source, fills a new archive with ConvertEntries and
 * then RunImageScripts, and saves it only after a last stop check. TSourceReader loads source
 * entries on demand and drops them after each entry. The stamp functions record the source's size,
 * time and CRC-32 and the working archive's size, and write or read them as key=value text.
 */
#include "data/PNGMorf.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "data/ImageScript.h"
#include "data/JpegPNG.h"
#include "data/KovStrings.h"

TPNGMorf::TPNGMorf(int32_t quality) : Quality(JpegQuality(quality)) {}

void TPNGMorf::AddJob(const std::string& source, const std::string& dest) {
    Jobs.push_back({source, dest});
}

// Without a dot, find gives npos and substr(0, npos) keeps the whole name as base. With several
// dots, "a.b.c" gives base "a" and suffix "b.c", which matches no table entry, so the entry is
// copied unchanged.
void TPNGMorf::SplitEntryName(const std::string& name, std::string& base, std::string& suffix) {
    size_t dot = name.find('.');
    base = name.substr(0, dot);
    suffix = dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

void TPNGMorf::Progress(const std::string& text, int32_t percent) {
    if (OnProgress) OnProgress(text, percent);
}

// StopRequested may be empty; the build throws only when a callback is set and it returns true.
void TPNGMorf::CheckStop() {
    if (StopRequested && StopRequested()) throw EPNGMorfStopped("The build was stopped");
}

void TPNGMorf::Log(const std::string& line) {
    if (OnLog) OnLog(line);
}

void TPNGMorf::RunJobs() {
    namespace fs = std::filesystem;
    for (const TPNGMorfJob& job : Jobs) {
        std::error_code ec;
        // With an error code passed, a failing query also counts as no regular file, so an
        // unreachable source fails here too.
        if (!fs::is_regular_file(job.Source, ec))
            throw std::runtime_error("Can not find file " + job.Source + "!");
        // An existing destination is skipped without its contents being looked at.
        if (fs::exists(job.Dest, ec)) continue;
        fs::path folder = fs::path(job.Dest).parent_path();
        // A bare file name has an empty parent path, so no folder is made for it.
        if (!folder.empty()) {
            fs::create_directories(folder, ec);
            if (ec)
                throw std::runtime_error("Can not create the folder " + folder.string() + " (" +
                                         ec.message() + ")");
        }
        ConvertArchive(job.Source, job.Dest);
    }
}

void TPNGMorf::ConvertArchive(const std::string& source, const std::string& dest) {
    std::error_code ec;
    // RunJobs has already checked the source, so this return matters only for direct callers.
    if (!std::filesystem::exists(source, ec)) return;
    // The count is reset for each archive, so after RunJobs it covers only the last job that was
    // converted.
    PicturesConverted = 0;
    TFileFolder src(source);
    // A damaged source would otherwise give an empty working archive that is never rebuilt.
    if (!src.OpenError.empty()) throw EFileFolderError(src.OpenError + ": " + source);
    std::unique_ptr<TFileFolder> dst = TFileFolder::CreateNew(dest);
    ConvertEntries(src, *dst);
    RunImageScripts(*dst);
    // The stop is checked before Save, so a stopped build writes nothing at dest.
    CheckStop();
    // Save writes a temporary file and renames it: until it is whole, dest does not exist.
    dst->Save();
}

namespace {

// The entries of the source read while one entry is converted; their bytes are dropped
// afterwards, so that one copy of the game is in memory instead of two.
class TSourceReader {
  public:
    explicit TSourceReader(TFileFolder& src) : src_(src) {}
    ~TSourceReader() { Release(); }
    TSourceReader(const TSourceReader&) = delete;
    TSourceReader& operator=(const TSourceReader&) = delete;

    // The named entry (nullptr when absent).
    TMemoryStream* Get(const std::string& name) { return Get(src_.IndexOf(name)); }
    // Only entries still on disk are loaded and remembered for Release. An entry that is already
    // in memory is returned as it is, and Release leaves it loaded. The position is reset because
    // an earlier user of the same stream may have moved it.
    TMemoryStream* Get(int32_t index) {
        if (index < 0) return nullptr;
        // Only negative indexes are rejected, so index must be below the size of MemFiles.
        TMemFile& file = src_.MemFiles[static_cast<size_t>(index)];
        if (file.State == mfOnDisk) {
            src_.LoadIndex(index);
            read_.push_back(index);
        }
        file.Stream->SetPosition(0);
        return file.Stream.get();
    }
    // This runs after every entry and from the destructor, so an exception thrown during a
    // conversion still drops the loaded bytes.
    void Release() {
        for (int32_t index : read_) {
            TMemFile& file = src_.MemFiles[static_cast<size_t>(index)];
            file.Stream->Clear();
            // Because the entry is marked as on disk again, a later Get loads it anew, for example
            // when base.jpg was read as a partner and later comes up as an entry of its own.
            file.State = mfOnDisk;
        }
        read_.clear();
    }

  private:
    TFileFolder& src_;
    std::vector<int32_t> read_;
};

// Adds the entry unless dst has one of that name already (a copy made for its partner).
void AddOnce(TFileFolder& dst, const std::string& name, uint16_t kind,
             const TMemoryStream& stream) {
    // A duplicate is dropped silently: the first entry added under a name is kept.
    if (dst.IndexOf(name) < 0) dst.AddFile(name, kind, stream);
}

}  // namespace

void TPNGMorf::ConvertEntries(TFileFolder& src, TFileFolder& dst) {
    const int32_t n = src.Count();
    TSourceReader reader(src);
    for (int32_t i = 0; i < n; ++i) {
        const std::string name = src.EntryName(i);
        // With a single entry the division would be by zero, so no progress is reported. Otherwise
        // the first entry reports 0% and the last 100%; for example, i = 2 of n = 5 gives 2 * 100
        // / 4 = 50%.
        if (n > 1) {
            double percent = i * 100.0 / (n - 1);
            Progress("Done: " + FormatGeneral(percent, 4) + "% ( " + name + ")",
                     static_cast<int32_t>(percent));
        }
        std::string base, suffix;
        SplitEntryName(name, base, suffix);
        // Only the copy branches keep the source Kind; converted outputs take kKindPicture or
        // kKindScript.
        const uint16_t kind = src.Dir[static_cast<size_t>(i)].Kind;
        // The partner of a pair, which must be there.
        auto partner = [&](const std::string& partnerName) -> TMemoryStream& {
            TMemoryStream* stream = reader.Get(partnerName);
            if (!stream) throw EFileFolderError("File " + partnerName + " does not exist!");
            return *stream;
        };
        auto copyUnchanged = [&](const std::string& why) {
            Log(name + " " + why + "; the entry is copied unchanged.");
            AddOnce(dst, name, kind, *reader.Get(i));
        };
        TMemoryStream out1, out2;
        if (suffix == "PNG") {
            // On success, out1 receives the colour picture and out2 the mask.
            if (PngToJpegAndMask(*reader.Get(i), Quality, out1, out2)) {
                AddOnce(dst, base + "._JPG", kKindPicture, out1);
                AddOnce(dst, base + "._PNG", kKindPicture, out2);
                ++PicturesConverted;
            } else {
                copyUnchanged("is no PNG with alpha");
            }
        } else if (suffix == "PnG") {
            // The partner is fetched before the conversion, so a missing base.jpg fails the build
            // even when the PnG has no alpha.
            TMemoryStream& colour = partner(base + ".jpg");
            if (PngAlphaToMask(*reader.Get(i), out1)) {
                AddOnce(dst, base + "._PnG", kKindPicture, out1);
                AddOnce(dst, base + "._jpg", kKindPicture, colour);
                ++PicturesConverted;
            } else {
                copyUnchanged("is no PNG with alpha");
            }
        } else if (suffix == "aim") {
            AddOnce(dst, base + "._aim", kKindScript, *reader.Get(i));
        } else if (suffix == "_aim") {
            AddOnce(dst, base + ".aim", kKindScript, *reader.Get(i));
        } else if (suffix == "_PNG") {
            TMemoryStream& colour = partner(base + "._JPG");
            if (JpegMaskToPng(colour, *reader.Get(i), out1)) {
                AddOnce(dst, base + ".PNG", kKindPicture, out1);
                ++PicturesConverted;
            } else {
                copyUnchanged("and " + base + "._JPG do not make a picture");
            }
        } else if (suffix == "_PnG") {
            TMemoryStream& colour = partner(base + "._jpg");
            // out2 holds the decoded colour picture, and MergeMask writes the result to out1.
            if (JpegToPng(colour, out2) && MergeMask(out2, *reader.Get(i), out1)) {
                AddOnce(dst, base + ".PnG", kKindPicture, out1);
                ++PicturesConverted;
            } else {
                copyUnchanged("and " + base + "._jpg do not make a picture");
            }
        } else if (suffix == "_jpg" || suffix == "_JPG" || suffix == "pNg") {
            // Taken by the partner, or made again by its script.
        } else {
            AddOnce(dst, name, kind, *reader.Get(i));
        }
        // Releasing after each entry keeps at most one entry's inputs loaded, and a stop checked
        // here finds nothing loaded.
        reader.Release();
        CheckStop();
    }
}

void TPNGMorf::RunImageScripts(TFileFolder& dst) {
    std::vector<int32_t> scripts;
    // The indexes are collected before any script runs, so pictures added below are not scanned;
    // their ".pNg" ending would not match anyway.
    for (int32_t i = 0; i < dst.Count(); ++i) {
        const std::string name = dst.EntryName(i);
        // The test is case-sensitive and on the end of the name, so "._aim" and ".AIM" entries are
        // not run.
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".aim") == 0) scripts.push_back(i);
    }
    const auto n = static_cast<int32_t>(scripts.size());
    for (int32_t k = 0; k < n; ++k) {
        const int32_t index = scripts[static_cast<size_t>(k)];
        const std::string name = dst.EntryName(index);
        TMemoryStream* text = dst.Fetch(name);
        std::string outputName;
        TScriptImage image;
        try {
            // dst is passed in, so a script can use the entries converted above; running after
            // ConvertEntries gives it the whole archive.
            RunImageScript(std::string(text->View()), dst, outputName, image);
        } catch (const EImageScriptError& e) {
            // The exception is rethrown with the script's entry name in front, so the message
            // tells which script failed.
            throw EImageScriptError(name + ": " + e.what());
        }
        TMemoryStream png;
        image.ToPng(png);
        dst.AddFile(outputName + ".pNg", kKindPicture, png);
        ++PicturesConverted;
        // Using k + 1 makes the last script report 100%; with 4 scripts the first reports 25%.
        // Inside the loop n is at least 1, so there is no division by zero.
        const double percent = (k + 1) * 100.0 / n;
        Progress("Done: " + FormatGeneral(percent, 4) + "% ( " + name + ")",
                 static_cast<int32_t>(percent));
        CheckStop();
    }
}

// ---- Stamps ----

bool MakeArchiveStamp(const std::string& source, const std::string& working, TArchiveStamp& stamp) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Each failing query returns false at once, and fields set before that point stay set in
    // stamp.
    stamp.SourceSize = fs::file_size(source, ec);
    if (ec) return false;
    const auto time = fs::last_write_time(source, ec);
    if (ec) return false;
    // The raw tick count of the file clock, so it is comparable only with stamps made on the same
    // clock.
    stamp.SourceTime = static_cast<int64_t>(time.time_since_epoch().count());
    stamp.WorkingSize = fs::file_size(working, ec);
    if (ec) return false;
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    // crc32(0, Z_NULL, 0) yields zlib's starting value, and each 64 KiB block is folded into it.
    uLong crc = crc32(0, Z_NULL, 0);
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = in.gcount();
        if (got > 0)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
    }
    // The loop ends on end of file or on an error; only a clean end counts, so a read error
    // returns false instead of a partial checksum.
    if (!in.eof()) return false;
    stamp.SourceCrc = static_cast<uint32_t>(crc);
    return true;
}

bool StampCurrent(const TArchiveStamp& stored, const TArchiveStamp& now) {
    return stored.SourceSize == now.SourceSize && stored.SourceCrc == now.SourceCrc &&
           stored.WorkingSize == now.WorkingSize;
}

std::string FormatArchiveStamp(const TArchiveStamp& stamp) {
    std::ostringstream out;
    out << "SourceSize=" << stamp.SourceSize << "\nSourceTime=" << stamp.SourceTime
        << "\nSourceCrc=" << stamp.SourceCrc << "\nWorkingSize=" << stamp.WorkingSize << "\n";
    return out.str();
}

bool ParseArchiveStamp(const std::string& text, TArchiveStamp& stamp) {
    std::istringstream in(text);
    TArchiveStamp read;
    int found = 0;
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        // A line without "=" fails the parse, an empty line too, so a blank line anywhere makes
        // the text invalid.
        if (eq == std::string::npos) return false;
        const std::string key = line.substr(0, eq);
        std::istringstream value(line.substr(eq + 1));
        bool ok = false;
        if (key == "SourceSize") ok = static_cast<bool>(value >> read.SourceSize);
        if (key == "SourceTime") ok = static_cast<bool>(value >> read.SourceTime);
        if (key == "SourceCrc") ok = static_cast<bool>(value >> read.SourceCrc);
        if (key == "WorkingSize") ok = static_cast<bool>(value >> read.WorkingSize);
        // An unknown key leaves ok false, as does a value that does not start with a number; text
        // after the number is ignored.
        if (!ok) return false;
        ++found;
    }
    // found counts accepted lines, not distinct keys.
    if (found != 4) return false;
    // stamp is written only on success.
    stamp = read;
    return true;
}
