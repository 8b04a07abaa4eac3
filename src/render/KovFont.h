#pragma once
// A bitmap font: one picture holds the glyphs; the metrics say where each character's glyph lies
// and how far the pen moves. Text is always drawn in one colour, smoothed by the picture's alpha.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/KovObject.h"
#include "data/KovTypes.h"
#include "render/CharsRects.h"

class TKovFontEngine;

struct TCharDescs {
    int32_t Code = 0;      // UTF-16 code unit
    int32_t X = 0, Y = 0;  // top-left corner of the glyph in the picture
    int32_t Before = 0;    // pixels of space before the glyph
    int32_t Width = 0;     // glyph width in pixels
    int32_t After = 0;     // pixels of space after the glyph
};

// A font is an object of the shared base: Name, ParentName and Tag come from it, and its file is
// read by property name. Its engine is the font engine, whose glyph list and drawing interface
// it draws with.
class TKovFont : public TKovObject {
  public:
    TKovFont();

    // Published, as the font file's attributes name them: Name, ParentName, Tag, Height, Picture
    // and Metrics (written only). SetProperty raises a KovException for an unknown name or a
    // number that is not an integer; the font is then unchanged.
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    int32_t Height = 0;   // every glyph rectangle is this tall
    std::string Picture;  // the surface holding the glyphs
    std::vector<TCharDescs> CharDescs;
    // For every UTF-16 code unit the index of its item in CharDescs; 0 when not described.
    std::vector<uint16_t> CharIndex;

    // "Code:X:Y:Before:Width:After" items separated by commas; a part with fewer numbers leaves
    // the rest 0. A code given twice ends up pointing at its last item.
    void SetMetrics(std::string_view text);

    // Draws text with its top-left corner at (x, y) through the engine's drawing interface.
    // At most as many characters as the engine's glyph list holds are drawn.
    void DrawText(int32_t x, int32_t y, std::u16string_view text, uint8_t alpha, int32_t color);
    // Draws text as DrawText does, with every character's pen position given (its Before space
    // is added to it): slanted and justified lines in one call. pens holds a point per character.
    void DrawTextAt(std::u16string_view text, std::span<const TPoint> pens, uint8_t alpha,
                    int32_t color);
    // The pen advance over the whole text; 0 for an empty text.
    int32_t TextWidth(std::u16string_view text) const;
    // The space, or a character with an item of its own (item 0 stands for unknown ones).
    bool IsCharKnown(char16_t c) const;
    // The item a character is drawn and measured with; none when the font has no metrics.
    const TCharDescs* Desc(char16_t c) const;

  private:
    // The font engine that owns the font; none outside one.
    TKovFontEngine* FontEngine() const;
    // False for a text of blanks and controls, a lone unknown character, or a font without
    // metrics: nothing of it is drawn.
    bool WorthDrawing(std::u16string_view text) const;
    // Fills the glyph entry of c with its pen at pen.
    TCharsRect& Entry(TCharsRect& entry, char16_t c, int64_t pen, int32_t y, uint8_t alpha,
                      int32_t color) const;
};

// Registers TKovFont; the main form calls it after RegisterKovObjectClass and before the
// widgets' classes.
void RegisterFontClass();
