// "zxc decode IN OUT.png [--bpp 16|32] [--from-file|--from-archive ARCHIVE]": loads a picture
// through the surface engine's own loaders into a surface of that pixel mode and writes it back as
// an 8-bit RGBA PNG, so anyone can see exactly what the game makes of a picture.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Zxc.h"
#include "data/FileFolder.h"
#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "render/SurfEngine.h"

namespace {

// The engine's errors write to the game log; here they go to a scratch folder and away, since
// the reason is printed anyway.
class TScratchLog {
  public:
    TScratchLog() : saved_(KovLogConfig()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zxc_decode_XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            dir_ = pattern;
            KovLogConfig().AppPath = dir_ + "/";
            KovLogConfig().TickCount = nullptr;
        }
    }
    ~TScratchLog() {
        KovLogConfig() = saved_;
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

  private:
    TKovLogConfig saved_;
    std::string dir_;
};

int Usage(const std::string& why) {
    std::fprintf(stderr, "zxc decode: %s (see zxc --help)\n", why.c_str());
    return 2;
}

int Fail(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "zxc: %s: %s\n", what.c_str(), why.c_str());
    return 2;
}

// The reason of an engine error, without its "Exception Error in TSurfEngine.X. NAME: " lead.
std::string Reason(const std::string& message) {
    size_t at = message.find(": ");
    return message.starts_with("Exception Error in TSurfEngine.") && at != std::string::npos
               ? message.substr(at + 2)
               : message;
}

}  // namespace

int ZxcDecode(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    int32_t bpp = 32;
    std::string archive;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--bpp") {
            if (i + 1 >= args.size()) return Usage("--bpp needs 16 or 32");
            const std::string& v = args[++i];
            if (v != "16" && v != "32") return Usage("--bpp takes 16 or 32, not \"" + v + "\"");
            bpp = v == "16" ? 16 : 32;
        } else if (a == "--from-file") {
            archive.clear();
        } else if (a == "--from-archive") {
            if (i + 1 >= args.size()) return Usage("--from-archive needs an archive");
            archive = args[++i];
        } else if (a.starts_with("--")) {
            return Usage("unknown option \"" + a + "\"");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return Usage("wants IN and OUT.png");
    const std::string& in = files[0];
    const std::string& out = files[1];

    TScratchLog log;
    TSurfEngine engine;
    TPixelFormat format;
    if (bpp == 16) format = TPixelFormat{16, 0xF800, 0x07E0, 0x001F};
    engine.AttachDisplay(format, 800, 600);
    const std::string kind = LowerCase(in.size() >= 3 ? in.substr(in.size() - 3) : in);
    try {
        if (!archive.empty()) {
            // As start-up loads the list: "png" as a picture with alpha, anything else as JPEG.
            std::unique_ptr<TFileFolder> folder;
            try {
                folder = std::make_unique<TFileFolder>(archive);
            } catch (const std::exception& e) {
                return Fail(archive, e.what());
            }
            if (!folder->OpenError.empty()) return Fail(archive, folder->OpenError);
            if (folder->IndexOf(in) < 0) return Fail(archive, "no entry " + in);
            if (kind == "png")
                engine.LoadPNGFromFolder(folder.get(), "picture", in);
            else
                engine.LoadJPGFromFolder(folder.get(), "picture", in);
            if (engine.FindSurface("picture") < 0)
                return Fail(in, kind == "png" ? "not a PNG picture" : "not a JPEG picture");
        } else {
            // As the game folder's loose pictures: by the name's last three letters.
            bool loaded = false;
            if (kind == "png")
                loaded = engine.LoadPNGFromFile("picture", in);
            else if (kind == "jpg")
                loaded = engine.LoadJPGFromFile("picture", in);
            else
                return Fail(in, "the game loads loose pictures ending in png or jpg only");
            if (!loaded)
                return Fail(in, kind == "png" ? "not a PNG picture" : "not a JPEG picture");
        }
    } catch (const std::exception& e) {
        return Fail(in, Reason(e.what()));
    }
    try {
        engine.SaveSurfaceAsPng("picture", out, true);
    } catch (const std::exception& e) {
        return Fail(out, e.what());
    }
    return 0;
}
