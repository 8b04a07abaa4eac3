#pragma once
// The loaded bitmap fonts and the one glyph list they share for drawing. The font engine is an
// engine of the shared object base; every object it holds is a font.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/KovObject.h"
#include "render/CharsRects.h"
#include "render/KovFont.h"

class IKovGraphic;
class TKovXMLTag;
class TMemoryStream;

// Entries of the glyph list: the most characters one DrawText call draws.
inline constexpr size_t kCharsRectsCount = 3000;

// The engine's objects seen as fonts, in the order they were added: Objects[i].get() is the
// i-th font (none for an object that is not a font).
class TKovFontList {
  public:
    struct Ref {
        TKovFont* Font;
        TKovFont* get() const { return Font; }
        TKovFont* operator->() const { return Font; }
        TKovFont& operator*() const { return *Font; }
        explicit operator bool() const { return Font != nullptr; }
    };
    class Iterator {
      public:
        Iterator(const TKovEngine& engine, int32_t index) : engine_(&engine), index_(index) {}
        Ref operator*() const;
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

      private:
        const TKovEngine* engine_;
        int32_t index_;
    };

    explicit TKovFontList(const TKovEngine& engine) : engine_(engine) {}
    size_t size() const { return static_cast<size_t>(engine_.ObjectCount()); }
    bool empty() const { return size() == 0; }
    Ref operator[](size_t index) const;
    Ref back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return {engine_, 0}; }
    Iterator end() const { return {engine_, engine_.ObjectCount()}; }

  private:
    const TKovEngine& engine_;
};

class TKovFontEngine : public TKovEngine {
  public:
    TKovFontEngine();

    const TKovFontList Objects{*this};  // the fonts, owned by the engine
    IKovGraphic* Graphic = nullptr;     // the main form's drawing interface; not owned
    TCharsRects CharsRects;

    // Reads a font file from the stream's position: its first element's attributes set the
    // properties of a new font, which is then added. A file without an element, an unknown
    // attribute or a bad number raises a KovException and adds nothing.
    TKovFont* LoadFontFromStream(TMemoryStream& stream);
    TKovFont* AddFontFromTag(const TKovXMLTag& tag);
    // The Picture names of all fonts that have one, joined by CR LF.
    std::string GetPictureList() const;

    int32_t AddObject(std::unique_ptr<TKovFont> font) {
        return TKovEngine::AddObject(std::move(font));
    }
    // Names are compared exactly; the first match wins. None for an object that is not a font.
    TKovFont* FindObject(const std::string& name) const {
        return dynamic_cast<TKovFont*>(TKovEngine::FindObject(name));
    }
};
