#include "FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "data/SafeFile.h"

namespace zv::fonts {

namespace {

// The picture's rows are at most this wide; glyphs wrap to a new row of cells.
constexpr int kPictureWidth = 1024;

struct Bitmap {
    int width = 0, rows = 0;
    int left = 0, top = 0;  // from the pen position on the baseline (top: upwards)
    int advance = 0;
    std::vector<uint8_t> pixels;
};

struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

std::string CodeText(char16_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

Bitmap RenderGlyph(FT_Face face, FT_UInt index, const FontRecipe& recipe) {
    // Light hinting keeps the shapes true and snaps them to whole pixels vertically, which is
    // what keeps small text crisp.
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP))
        throw std::runtime_error("glyph " + std::to_string(index) + " cannot be loaded");
    FT_GlyphSlot slot = face->glyph;
    FT_Pos advance = slot->advance.x;
    if (recipe.embolden > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_EmboldenXY(&slot->outline, recipe.embolden, recipe.embolden);
        advance += recipe.embolden;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT))
        throw std::runtime_error("glyph " + std::to_string(index) + " cannot be rendered");
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.width > 0)
        throw std::runtime_error("glyph " + std::to_string(index) + " is not a grey bitmap");
    Bitmap out;
    out.width = static_cast<int>(bm.width);
    out.rows = static_cast<int>(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = static_cast<int>((advance + 32) >> 6) + recipe.spacing;
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.rows));
    for (int y = 0; y < out.rows; ++y)
        std::copy_n(bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, out.width,
                    out.pixels.begin() + static_cast<ptrdiff_t>(y) * out.width);
    if (recipe.shadowPercent > 0 && out.width > 0) {
        // The glyph over a fainter copy of itself: a raised look in the text's one colour.
        int dx = recipe.shadowX, dy = recipe.shadowY;
        Bitmap both = out;
        both.width = out.width + std::abs(dx);
        both.rows = out.rows + std::abs(dy);
        both.left = out.left + std::min(dx, 0);
        both.top = out.top - std::min(dy, 0);
        both.pixels.assign(static_cast<size_t>(both.width) * static_cast<size_t>(both.rows), 0);
        int gx = std::max(-dx, 0), gy = std::max(-dy, 0);  // glyph in the new bitmap
        int sx = std::max(dx, 0), sy = std::max(dy, 0);    // its shadow
        for (int y = 0; y < out.rows; ++y)
            for (int x = 0; x < out.width; ++x) {
                uint8_t v = out.pixels[static_cast<size_t>(y * out.width + x)];
                uint8_t& s = both.pixels[static_cast<size_t>((y + sy) * both.width + x + sx)];
                s = std::max<uint8_t>(s, static_cast<uint8_t>(v * recipe.shadowPercent / 100));
            }
        for (int y = 0; y < out.rows; ++y)
            for (int x = 0; x < out.width; ++x) {
                uint8_t v = out.pixels[static_cast<size_t>(y * out.width + x)];
                uint8_t& g = both.pixels[static_cast<size_t>((y + gy) * both.width + x + gx)];
                g = std::max(g, v);
            }
        out = std::move(both);
    }
    return out;
}

}  // namespace

FontAtlas BuildFontAtlas(const FontRecipe& recipe) {
    FreeTypeFace ft;
    if (FT_Init_FreeType(&ft.library)) throw std::runtime_error("FreeType cannot start");
    if (FT_New_Face(ft.library, recipe.face.c_str(), 0, &ft.face))
        throw std::runtime_error("the face " + recipe.face + " cannot be read");
    if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(recipe.pixelSize)))
        throw std::runtime_error("the face " + recipe.face + " has no size " +
                                 std::to_string(recipe.pixelSize));

    FontAtlas atlas;
    atlas.name = recipe.name;
    // Item 0 first: what unknown characters are drawn with.
    std::vector<char16_t> codes{recipe.unknown};
    for (char16_t c : recipe.chars)
        if (c != recipe.unknown) codes.push_back(c);

    std::vector<Bitmap> glyphs;
    std::vector<char16_t> kept;
    for (char16_t code : codes) {
        FT_UInt index = FT_Get_Char_Index(ft.face, code);
        // A recipe lists exactly what the font covers, so a face without one of its characters
        // (another version of the face, a typing slip) stops the build instead of a silent gap.
        if (index == 0)
            throw std::runtime_error("the face " + recipe.face + " has no " + CodeText(code));
        glyphs.push_back(RenderGlyph(ft.face, index, recipe));
        kept.push_back(code);
    }

    // One height for all: from the highest glyph top to the lowest bottom, plus the leading.
    int ascent = 0, descent = 0;
    for (const Bitmap& g : glyphs)
        if (g.width > 0 && g.rows > 0) {
            ascent = std::max(ascent, g.top);
            descent = std::max(descent, g.rows - g.top);
        }
    atlas.height = ascent + descent + recipe.leading;

    // Cells left to right with one blank column between them, rows one blank row apart.
    struct Cell {
        int x, y, width;
    };
    std::vector<Cell> cells;
    int x = 0, y = 0, widest = 0;
    for (const Bitmap& g : glyphs) {
        // A blank glyph (the space) is a transparent cell as wide as its advance.
        int width = g.width > 0 ? g.width : std::max(g.advance, 0);
        if (x > 0 && x + width > kPictureWidth) {
            x = 0;
            y += atlas.height + 1;
        }
        cells.push_back({x, y, width});
        widest = std::max(widest, x + width);
        x += width + 1;
    }
    atlas.pictureWidth = std::max(widest, 1);
    atlas.pictureHeight = y + atlas.height;
    atlas.alpha.assign(static_cast<size_t>(atlas.pictureWidth) * atlas.pictureHeight, 0);

    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Bitmap& g = glyphs[i];
        const Cell& c = cells[i];
        GlyphItem item;
        item.code = kept[i];
        item.x = c.x;
        item.y = c.y;
        item.width = c.width;
        item.before = g.width > 0 ? g.left : 0;
        item.after = g.advance - item.before - item.width;
        atlas.items.push_back(item);
        int top = c.y + ascent - g.top;
        for (int row = 0; row < g.rows; ++row)
            std::copy_n(
                g.pixels.begin() + static_cast<ptrdiff_t>(row) * g.width, g.width,
                atlas.alpha.begin() + static_cast<ptrdiff_t>(top + row) * atlas.pictureWidth + c.x);
    }
    return atlas;
}

std::string MetricsText(const FontAtlas& atlas) {
    std::string text;
    for (const GlyphItem& item : atlas.items) {
        if (!text.empty()) text += ',';
        text += std::to_string(static_cast<unsigned>(item.code)) + ':' + std::to_string(item.x) +
                ':' + std::to_string(item.y) + ':' + std::to_string(item.before) + ':' +
                std::to_string(item.width) + ':' + std::to_string(item.after);
    }
    return text;
}

std::string FontXml(const FontAtlas& atlas, const std::string& pictureName) {
    return "<Font Name=\"" + atlas.name + "\" Height=\"" + std::to_string(atlas.height) +
           "\" Picture=\"" + pictureName + "\" Metrics=\"" + MetricsText(atlas) + "\"/>\r\n";
}

void WriteAtlasPng(const FontAtlas& atlas, const std::string& fileName) {
    std::vector<uint8_t> rgba(atlas.alpha.size() * 4, 255);
    for (size_t i = 0; i < atlas.alpha.size(); ++i) rgba[i * 4 + 3] = atlas.alpha[i];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(atlas.pictureWidth);
    image.height = static_cast<png_uint_32>(atlas.pictureHeight);
    image.format = PNG_FORMAT_RGBA;
    std::filesystem::create_directories(std::filesystem::absolute(fileName).parent_path());
    // Encoded in memory (the worst-case bound, so it is compressed once), then written through
    // the crash-safe writer.
    std::string bytes(PNG_IMAGE_PNG_SIZE_MAX(image), '\0');
    png_alloc_size_t size = bytes.size();
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        throw std::runtime_error(fileName + ": " + why);
    }
    bytes.resize(size);
    WriteFileSafely(fileName, bytes);
}

}  // namespace zv::fonts
