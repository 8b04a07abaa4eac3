// Image scripts on arbitrary text against a small archive of pictures: a script either makes a
// picture of a size within the caps or fails with EImageScriptError; nothing else.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "data/FileFolder.h"
#include "data/ImageScript.h"
#include "data/JpegPNG.h"
#include "support/ScratchFolder.h"

namespace {

TMemoryStream Picture(int32_t width, int32_t height, int32_t channels) {
    TImagePixels p;
    p.Width = width;
    p.Height = height;
    p.Channels = channels;
    p.Pixels.resize(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < p.Pixels.size(); ++i) p.Pixels[i] = static_cast<uint8_t>(i * 7);
    TMemoryStream out;
    std::string error;
    EncodePng(p, out, true, error);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<TFileFolder> folder = [] {
        // Built in memory only; never saved.
        auto f = TFileFolder::CreateNew(TestScratchFolder("zv_fuzz_imagescript").string() + ".zxc");
        f->AddFile("A.png", 2, Picture(7, 5, 4));
        f->AddFile("B.png", 2, Picture(3, 9, 3));
        f->AddFile("C.png", 2, TMemoryStream(std::string_view("not a picture")));
        return f;
    }();
    const std::string script(reinterpret_cast<const char*>(data), size);
    std::string name;
    TScriptImage image;
    try {
        RunImageScript(script, *folder, name, image);
    } catch (const EImageScriptError&) {
        return 0;
    }
    if (image.Width <= 0 || image.Height <= 0 || image.Width > kMaxScriptSide ||
        image.Height > kMaxScriptSide ||
        image.Bgr.size() != static_cast<size_t>(image.Width) * image.Height * 3 ||
        (image.HasAlpha() && image.Alpha.size() * 3 != image.Bgr.size()))
        __builtin_trap();
    return 0;
}
