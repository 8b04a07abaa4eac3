// The picture packing of the archive tool: one picture as a JPEG + mask pair, a whole archive
// packed for shipping, and the first start's conversion of a shipped archive into a working one.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Zxc.h"
#include "data/FileFolder.h"
#include "data/JpegPNG.h"
#include "data/KovStrings.h"
#include "data/MemoryStream.h"
#include "data/PNGMorf.h"
#include "data/SafeFile.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "zxc: %s\n", message.c_str());
    return 2;
}

// "--quality Q" anywhere in args (removed from them); 90 when absent.
int32_t TakeQuality(std::vector<std::string>& args) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--quality") {
            int32_t q = 0;
            if (!ParseInteger(args[i + 1], q))
                throw std::runtime_error("--quality wants a whole number, not \"" + args[i + 1] +
                                         "\"");
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return q;
        }
    return 90;
}

// Whether name is one of the kept names, or matches one ending in "*" by its beginning.
bool Kept(const std::set<std::string>& keep, const std::string& name) {
    for (const std::string& k : keep)
        if (k == name || (k.ends_with('*') && name.rfind(k.substr(0, k.size() - 1), 0) == 0))
            return true;
    return false;
}

// Logs of the conversion go to standard error.
void Logging(TPNGMorf& morf) {
    morf.OnLog = [](const std::string& line) { std::fprintf(stderr, "zxc: %s\n", line.c_str()); };
}

}  // namespace

int ZxcPair(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    try {
        const int32_t quality = TakeQuality(args);
        if (args.size() != 2) return Fail("pair: usage: zxc pair IN.png OUTDIR [--quality Q]");
        TMemoryStream png;
        png.LoadFromFile(args[0]);
        std::string base, suffix;
        TPNGMorf::SplitEntryName(fs::path(args[0]).filename().string(), base, suffix);
        TMemoryStream jpeg, mask;
        if (!PngToJpegAndMask(png, quality, jpeg, mask))
            return Fail(args[0] + ": is no PNG with alpha");
        fs::create_directories(args[1]);
        WriteFileSafely((fs::path(args[1]) / (base + "._JPG")).string(), jpeg.View());
        WriteFileSafely((fs::path(args[1]) / (base + "._PNG")).string(), mask.View());
        return 0;
    } catch (const std::exception& e) {
        return Fail(std::string("pair: ") + e.what());
    }
}

int ZxcPack(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    try {
        const int32_t quality = TakeQuality(args);
        std::set<std::string> keep;
        for (size_t i = 0; i + 1 < args.size();)
            if (args[i] == "--keep") {
                keep.insert(args[i + 1]);
                args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                           args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            } else {
                ++i;
            }
        if (args.size() != 2)
            return Fail("pack: usage: zxc pack SOURCE DEST [--quality Q] [--keep NAME]...");
        TFileFolder src(args[0]);
        if (!src.OpenError.empty()) return Fail(args[0] + ": " + src.OpenError);
        // Pictures with alpha that are smaller as a pair are renamed "base.PNG" and scripts
        // "base.aim" keep theirs; the conversion table does the rest. Pictures named with
        // --keep (the fonts, which the install window reads before the conversion) and the
        // shaders stay as they are.
        auto staged = TFileFolder::CreateNew(args[1] + ".staged");
        uint64_t plainBytes = 0, pairs = 0;
        for (int32_t i = 0; i < src.Count(); ++i) {
            std::string name = src.EntryName(i);
            src.LoadIndex(i);
            TMemoryStream& bytes = *src.MemFiles[static_cast<size_t>(i)].Stream;
            plainBytes += bytes.Size();
            std::string base, suffix;
            TPNGMorf::SplitEntryName(name, base, suffix);
            TMemoryStream jpeg, mask;
            // Shaders are found by their exact spelling "Shader*.png" and must stay exact.
            if (suffix == "png" && !Kept(keep, name) && name.rfind("Shader", 0) != 0 &&
                PngToJpegAndMask(bytes, quality, jpeg, mask) &&
                jpeg.Size() + mask.Size() < bytes.Size()) {
                name = base + ".PNG";
                ++pairs;
            }
            staged->AddFile(name, src.Dir[static_cast<size_t>(i)].Kind, bytes);
            bytes.Clear();
            src.MemFiles[static_cast<size_t>(i)].State = mfOnDisk;
        }
        TPNGMorf morf(quality);
        Logging(morf);
        auto dst = TFileFolder::CreateNew(args[1]);
        morf.ConvertEntries(*staged, *dst);
        dst->Save();
        std::printf("%s: %llu bytes of entries, %s: %llu bytes; %llu pictures packed as pairs\n",
                    args[0].c_str(), static_cast<unsigned long long>(plainBytes), args[1].c_str(),
                    static_cast<unsigned long long>(fs::file_size(args[1])),
                    static_cast<unsigned long long>(pairs));
        return 0;
    } catch (const std::exception& e) {
        return Fail(std::string("pack: ") + e.what());
    }
}

int ZxcConvert(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    try {
        const int32_t quality = TakeQuality(args);
        bool stamp = false;
        if (!args.empty() && args.back() == "--stamp") {
            stamp = true;
            args.pop_back();
        }
        if (args.size() != 2)
            return Fail("convert: usage: zxc convert SOURCE DEST [--quality Q] [--stamp]");
        if (!fs::is_regular_file(args[0])) return Fail(args[0] + ": no such file");
        TPNGMorf morf(quality);
        Logging(morf);
        const auto start = std::chrono::steady_clock::now();
        morf.ConvertArchive(args[0], args[1]);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        if (stamp) {
            TArchiveStamp s;
            if (!MakeArchiveStamp(args[0], args[1], s))
                return Fail(args[1] + ": the stamp can not be made");
            WriteFileSafely(args[1] + ".stamp", FormatArchiveStamp(s));
        }
        std::printf("%s: %d pictures converted in %lld ms\n", args[1].c_str(),
                    morf.PicturesConverted, static_cast<long long>(ms));
        return 0;
    } catch (const std::exception& e) {
        return Fail(std::string("convert: ") + e.what());
    }
}
