// Draws every character of the game's three fonts, and a few lines of text in them, into one
// picture through the game's own font engine and glyph blit: what players will read, for people
// to look at. Written to the build folder, never into the game folder.
//   fontsample FONTDIR OUT.png
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "data/KovLog.h"
#include "data/MemoryStream.h"
#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "render/SurfEngine.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kMargin = 12;
const char* const kFonts[] = {"KovUnicode", "Artistik", "ArtistikDigits"};

// The drawing interface as the main form gives it to the fonts: glyphs onto the canvas.
class CanvasGraphic : public IKovGraphic {
  public:
    CanvasGraphic(TSurfEngine& surfaces, TKovFontEngine& fonts)
        : surfaces_(surfaces), fonts_(fonts) {}
    void ExtDraw(const std::string& picture, int32_t count) override {
        surfaces_.DrawCharsRects(picture, "Canvas", count, fonts_.CharsRects);
    }
    void Draw(const std::string&, const std::string&, TBlendingMode, int32_t, int32_t, uint8_t,
              const TRect*) override {}
    void DrawBumpMap(const std::string&, const std::string&, int32_t, int32_t) override {}
    void DrawRect(const std::string&, const TRect& rect, int32_t color, uint8_t alpha,
                  uint8_t) override {
        surfaces_.DrawRect("Canvas", rect, color, alpha);
    }
    void DrawColoredAlpha(const std::string&, const std::string&, int32_t, int32_t, int32_t,
                          uint8_t) override {}
    void GetPictureSize(int32_t& w, int32_t& h, const std::string& picture) override {
        TPoint size = surfaces_.GetSurfaceSize(picture);
        w = size.X;
        h = size.Y;
    }
    void GetScreenSize(int32_t& w, int32_t& h) override {
        w = surfaces_.ScreenWidth;
        h = surfaces_.ScreenHeight;
    }
    void PlaySound(const std::string&) override {}
    void PostFormDraw(const std::string&) override {}
    void LowExtDraw(const std::string&, const TRect&, const std::string&, int32_t, int32_t, int32_t,
                    uint8_t) override {}

  private:
    TSurfEngine& surfaces_;
    TKovFontEngine& fonts_;
};

// Every described character in code order, cut into lines that fit the canvas.
std::vector<std::u16string> CharacterLines(const TKovFont& font) {
    std::vector<char16_t> codes;
    for (size_t i = 0; i < font.CharDescs.size(); ++i) {
        char16_t c = static_cast<char16_t>(font.CharDescs[i].Code);
        if (c != u' ' && font.CharIndex[c] == i) codes.push_back(c);
    }
    std::sort(codes.begin(), codes.end());
    std::vector<std::u16string> lines(1);
    for (char16_t c : codes) {
        std::u16string next = lines.back() + c + u' ';
        if (font.TextWidth(next) > kWidth - 2 * kMargin) lines.emplace_back();
        lines.back() += c;
        lines.back() += u' ';
    }
    return lines;
}

std::u16string Sentence(const std::string& name) {
    if (name == "ArtistikDigits") return u"+1250  -30  +7  9876543210";
    return u"Zorvan One — Lay every piece where it fits! Ёжик съел 12 яблок. Żółć, Ŧħę ĳ Œuvre.";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontsample FONTDIR OUT.png\n");
        return 2;
    }
    std::string dir = argv[1], out = argv[2];
    // Errors of the engines also go to a log: beside the sample, not into the working folder.
    KovLogConfig().AppPath = std::filesystem::absolute(out).parent_path().string() + "/";
    try {
        TSurfEngine surfaces;
        TKovFontEngine fonts;
        for (const char* name : kFonts) {
            TMemoryStream xml;
            xml.LoadFromFile(dir + "/" + name + ".xml");
            fonts.LoadFontFromStream(xml);
        }
        // Lay out first, to know the canvas's height.
        struct Block {
            TKovFont* Font;
            std::u16string Title;
            std::vector<std::u16string> Lines;
        };
        std::vector<Block> blocks;
        int32_t height = kMargin;
        TKovFont* titles = fonts.FindObject("KovUnicode");
        for (const char* name : kFonts) {
            TKovFont* font = fonts.FindObject(name);
            Block b{font, {}, CharacterLines(*font)};
            std::string title = std::string(name) + ": height " + std::to_string(font->Height) +
                                ", " + std::to_string(font->CharDescs.size()) + " characters";
            b.Title.assign(title.begin(), title.end());
            height += titles->Height + 4 + static_cast<int32_t>(b.Lines.size()) * font->Height + 4 +
                      2 * (font->Height + 8) + kMargin;
            blocks.push_back(std::move(b));
        }
        surfaces.AttachDisplay(TPixelFormat{}, kWidth, height);
        if (!surfaces.AddEmptySurface("Canvas", kWidth, height))
            throw std::runtime_error("no canvas");
        for (const auto& font : fonts.Objects)
            if (!surfaces.LoadPNGFromFile(font->Picture, dir + "/" + font->Picture))
                throw std::runtime_error(font->Picture + " is no PNG");
        CanvasGraphic graphic(surfaces, fonts);
        fonts.Graphic = &graphic;

        surfaces.DrawRect("Canvas", TRect{0, 0, kWidth, height + 1}, 0x302820, 255);
        int32_t y = kMargin;
        for (const Block& b : blocks) {
            titles->DrawText(kMargin, y, b.Title, 255, 0x60C0FF);
            y += titles->Height + 4;
            for (const std::u16string& line : b.Lines) {
                b.Font->DrawText(kMargin, y, line, 255, 0xFFFFFF);
                y += b.Font->Height;
            }
            y += 4;
            // A sentence light on dark and dark on light, as titles and buttons show them.
            std::u16string sentence = Sentence(b.Font->Name);
            b.Font->DrawText(kMargin, y + 4, sentence, 255, 0x40E0FF);
            y += b.Font->Height + 8;
            graphic.DrawRect("", TRect{0, y, kWidth, y + b.Font->Height + 8}, 0xE0F0F8, 255, 0);
            b.Font->DrawText(kMargin, y + 4, sentence, 255, 0x603010);
            y += b.Font->Height + 8 + kMargin;
        }
        surfaces.SaveSurfaceAsPng("Canvas", out);
        std::printf("font sample %d x %d: %s\n", kWidth, height, out.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fontsample: %s\n", e.what());
        return 1;
    }
    return 0;
}
