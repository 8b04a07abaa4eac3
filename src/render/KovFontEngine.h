#pragma once
// The loaded bitmap fonts and the one glyph list they share for drawing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/CharsRects.h"
#include "render/KovFont.h"

class IKovGraphic;
class TKovXMLTag;
class TMemoryStream;

// Entries of the glyph list: the most characters one DrawText call draws.
inline constexpr size_t kCharsRectsCount = 3000;

class TKovFontEngine {
  public:
    TKovFontEngine();

    std::vector<std::unique_ptr<TKovFont>> Objects;  // owned, in the order they were added
    IKovGraphic* Graphic = nullptr;                  // the main form's drawing interface; not owned
    TCharsRects CharsRects;

    // Reads a font file from the stream's position: its first element's attributes set the
    // properties of a new font, which is then added. A file without an element, an unknown
    // attribute or a bad number raises a KovException and adds nothing.
    TKovFont* LoadFontFromStream(TMemoryStream& stream);
    TKovFont* AddFontFromTag(const TKovXMLTag& tag);
    // The Picture names of all fonts that have one, joined by CR LF.
    std::string GetPictureList() const;

    int32_t AddObject(std::unique_ptr<TKovFont> font);
    // Names are compared exactly; the first match wins.
    int32_t IndexOfObject(const std::string& name) const;
    TKovFont* FindObject(const std::string& name) const;
    void DeleteObject(const std::string& name);
    void Clear() { Objects.clear(); }
};
