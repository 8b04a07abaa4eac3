#include "data/PNGMorf.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "data/KovStrings.h"

TPNGMorf::TPNGMorf(int32_t quality) : Quality(std::clamp(quality, 0, 100)) {}

void TPNGMorf::AddJob(const std::string& source, const std::string& dest) {
    Jobs.push_back({source, dest});
}

void TPNGMorf::SplitEntryName(const std::string& name, std::string& base, std::string& suffix) {
    size_t dot = name.find('.');
    base = name.substr(0, dot);
    suffix = dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

void TPNGMorf::Progress(const std::string& text, int32_t percent) {
    if (OnProgress) OnProgress(text, percent);
}

void TPNGMorf::RunJobs() {
    namespace fs = std::filesystem;
    for (const TPNGMorfJob& job : Jobs) {
        std::error_code ec;
        if (!fs::is_regular_file(job.Source, ec))
            throw std::runtime_error("Can not find file " + job.Source + "!");
        if (fs::exists(job.Dest, ec)) continue;
        fs::path folder = fs::path(job.Dest).parent_path();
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
    if (!std::filesystem::exists(source, ec)) return;
    TFileFolder src(source);
    // A damaged source would otherwise give an empty working archive that is never rebuilt.
    if (!src.OpenError.empty()) throw EFileFolderError(src.OpenError + ": " + source);
    std::unique_ptr<TFileFolder> dst = TFileFolder::CreateNew(dest);
    ConvertEntries(src, *dst);
    // Image scripts run here once the image converters exist.
    dst->Save();
}

void TPNGMorf::ConvertEntries(TFileFolder& src, TFileFolder& dst) {
    const int32_t n = src.Count();
    for (int32_t i = 0; i < n; ++i) {
        std::string name = src.EntryName(i);
        if (n > 1) {
            double percent = i * 100.0 / (n - 1);
            Progress("Done: " + FormatGeneral(percent, 4) + "% ( " + name + ")",
                     static_cast<int32_t>(percent));
        }
        // Image pairs ("PNG", "PnG", "_PNG", "_PnG" with their partners) and image scripts
        // ("aim", "_aim") are converted by the image work; until it lands every entry is copied
        // unchanged, with its name and Kind, so nothing is lost on the way.
        TMemFile& file = src.MemFiles[static_cast<size_t>(i)];
        bool fromDisk = file.State != mfAdded;
        if (fromDisk) src.LoadIndex(i);
        dst.AddFile(name, src.Dir[static_cast<size_t>(i)].Kind, *file.Stream);
        // The copy is all we need; dropping the source's bytes keeps one copy of the game in
        // memory instead of two.
        if (fromDisk) {
            file.Stream->Clear();
            file.State = mfOnDisk;
        }
    }
}
