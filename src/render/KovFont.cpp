/*
 * Parses a metrics text into a table of glyph descriptions and a 65 536-entry index from UTF-16
 * code unit to table position, then uses them to measure text and to fill the font engine's shared
 * glyph list. Drawing writes one entry per code unit, capped at the list's size, and asks the
 * engine's graphic to draw that many entries from Picture. Unknown code units and the code of the
 * first description both map to position 0, so the first description doubles as the fallback
 * glyph. Without metrics, drawing does nothing and widths are 0.
 */
#include "render/KovFont.h"

#include <algorithm>
#include <limits>

#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"

namespace {

bool IsBlankOrControl(char16_t c) {
    return c <= u' ';
}

// A decimal integer, optionally signed, blanks around it allowed (metrics are often written with
// line breaks after the commas). Anything else is a conversion error naming the text.
int32_t ToInteger(std::string_view text, const char* where) {
    int32_t value = 0;
    if (!ParseTrimmedInteger(text, value))
        throw KovException(std::string(where) + " \"" + std::string(text) +
                           "\" is not a valid integer value");
    return value;
}

int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

TKovFont::TKovFont() : CharIndex(65536, 0) {}

// The static info is built on the first call only; later calls build a metrics entry and drop it.
// Metrics has only a setter, so every assignment parses the text and a parse error throws.
const TKovClassInfo& TKovFont::StaticClass() {
    TKovPropInfo metrics;
    metrics.Name = "Metrics";
    metrics.Set = [](TKovObject& o, const void*, const std::string& v) {
        static_cast<TKovFont&>(o).SetMetrics(v);
    };
    static const TKovClassInfo info(
        "TKovFont", &TKovObject::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovFont>(); },
        {
            KovProp::Int<TKovFont>("Height", &TKovFont::Height),
            KovProp::String<TKovFont>("Picture", &TKovFont::Picture),
            std::move(metrics),
        });
    return info;
}

void RegisterFontClass() {
    TKovClassReg::Global().Register(TKovFont::StaticClass());
}

// This is nullptr when Engine is not a font engine, and the draw calls then return without
// touching anything.
TKovFontEngine* TKovFont::FontEngine() const {
    return dynamic_cast<TKovFontEngine*>(Engine);
}

void TKovFont::SetMetrics(std::string_view text) {
    const char* where = "[TKovFont.SetMetrics]";
    // Read everything first, so that a fault leaves the font as it was.
    std::vector<TCharDescs> descs;
    descs.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1);
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        // A blank part still adds an all-zero description with code 0, so a trailing comma or ",,"
        // adds one.
        std::string_view part = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        int32_t numbers[6] = {};
        if (!TrimView(part).empty()) {
            size_t from = 0;
            // A part holds up to six colon-separated numbers, the code first; missing ones stay 0
            // and any after the sixth are ignored, so "65:1:2" gives 65, 1, 2, 0, 0, 0.
            for (int n = 0; n < 6; ++n) {
                size_t colon = part.find(':', from);
                numbers[n] = ToInteger(
                    part.substr(from, colon == std::string_view::npos ? std::string_view::npos
                                                                      : colon - from),
                    where);
                if (colon == std::string_view::npos) break;
                from = colon + 1;
            }
        }
        // The code indexes a table of 65 536 entries; anything else is not a UTF-16 code unit.
        if (numbers[0] < 0 || numbers[0] > 0xFFFF)
            throw KovException(std::string(where) + " \"" + std::to_string(numbers[0]) +
                               "\" is not a character code");
        descs.push_back({numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]});
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    CharDescs = std::move(descs);
    // The index is rebuilt from scratch, and a code listed twice maps to its last description.
    std::fill(CharIndex.begin(), CharIndex.end(), 0);
    for (size_t i = 0; i < CharDescs.size(); ++i)
        CharIndex[static_cast<size_t>(CharDescs[i].Code)] = static_cast<uint16_t>(i);
}

// This is null only when there are no descriptions; otherwise an unknown code falls back to
// description 0.
const TCharDescs* TKovFont::Desc(char16_t c) const {
    if (CharDescs.empty()) return nullptr;
    size_t index = CharIndex[c];
    return &CharDescs[index < CharDescs.size() ? index : 0];
}

bool TKovFont::IsCharKnown(char16_t c) const {
    // Space always counts as known, but the code of description 0 does not, because its index
    // entry is 0.
    return c == u' ' || CharIndex[c] != 0;
}

bool TKovFont::WorthDrawing(std::u16string_view text) const {
    size_t first = 0, last = text.size();
    while (first < last && IsBlankOrControl(text[first])) ++first;
    while (last > first && IsBlankOrControl(text[last - 1])) --last;
    if (first == last) return false;
    if (last - first == 1 && !IsCharKnown(text[0])) return false;
    return !CharDescs.empty();
}

// The picture rectangle spans the glyph's width and the font's Height, right and bottom included:
// X = 10, Width = 8, Height = 12 at Y = 0 gives {10, 0, 17, 11}. The sums are saturated so extreme
// metrics cannot wrap.
TCharsRect& TKovFont::Entry(TCharsRect& entry, char16_t c, int64_t pen, int32_t y, uint8_t alpha,
                            int32_t color) const {
    // The callers have already checked that descriptions exist, so Desc does not return null here.
    const TCharDescs& item = *Desc(c);
    entry.Rect = {item.X, item.Y, Saturate(int64_t{item.X} + item.Width - 1),
                  Saturate(int64_t{item.Y} + Height - 1)};
    entry.X = Saturate(pen + item.Before);
    entry.Y = y;
    entry.Color = color;
    entry.Alpha = alpha;
    return entry;
}

void TKovFont::DrawText(int32_t x, int32_t y, std::u16string_view text, uint8_t alpha,
                        int32_t color) {
    TKovFontEngine* engine = FontEngine();
    if (!engine || !WorthDrawing(text)) return;
    TCharsRects& list = engine->CharsRects;
    // Longer texts are cut to the list: the list never grows past its entries.
    size_t count = std::min(text.size(), list.size());
    int64_t pen = x;
    for (size_t i = 0; i < count; ++i) {
        Entry(list[i], text[i], pen, y, alpha, color);
        const TCharDescs& item = *Desc(text[i]);
        // The pen moves by Before + Width + After, for example 1 + 8 + 2 = 11, counted in 64 bits.
        pen += int64_t{item.Before} + item.Width + item.After;
    }
    // Without a graphic the list is filled but nothing is drawn.
    if (engine->Graphic) engine->Graphic->ExtDraw(Picture, static_cast<int32_t>(count));
}

void TKovFont::DrawTextAt(std::u16string_view text, std::span<const TPoint> pens, uint8_t alpha,
                          int32_t color) {
    TKovFontEngine* engine = FontEngine();
    if (!engine || !WorthDrawing(text)) return;
    TCharsRects& list = engine->CharsRects;
    // Each glyph lands at its own pen point, and the count is the smallest of the text, pen and
    // list sizes.
    size_t count = std::min({text.size(), pens.size(), list.size()});
    for (size_t i = 0; i < count; ++i) Entry(list[i], text[i], pens[i].X, pens[i].Y, alpha, color);
    if (engine->Graphic) engine->Graphic->ExtDraw(Picture, static_cast<int32_t>(count));
}

int32_t TKovFont::TextWidth(std::u16string_view text) const {
    if (CharDescs.empty()) return 0;
    int64_t width = 0;
    for (char16_t c : text) {
        const TCharDescs& item = *Desc(c);
        width += int64_t{item.Before} + item.Width + item.After;
    }
    // This is the same advance as in DrawText, but it is not cut to the glyph list's size.
    return Saturate(width);
}
