/*
 * Turns font files and parsed elements into fonts held by the engine, and lets the engine's
 * objects be read as fonts. LoadFontFromStream parses the stream's remaining bytes and hands the
 * first element to AddFontFromTag, which sets every property before the font is added, so a
 * throwing property adds nothing.
 */
#include "render/KovFontEngine.h"

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "data/MemoryStream.h"

TKovFontList::Ref TKovFontList::Iterator::operator*() const {
    // dynamic_cast gives null for an object that is not a font, so its Ref tests false.
    return {dynamic_cast<TKovFont*>(engine_->ObjectAt(index_))};
}

TKovFontList::Ref TKovFontList::operator[](size_t index) const {
    return {dynamic_cast<TKovFont*>(engine_.ObjectAt(static_cast<int32_t>(index)))};
}

TKovFontEngine::TKovFontEngine() : CharsRects(kCharsRectsCount) {}

TKovFont* TKovFontEngine::LoadFontFromStream(TMemoryStream& stream) {
    std::string_view bytes = stream.View();
    TKovParser document;
    // A position past the end yields an empty text instead of letting substr throw.
    document.LoadFromText(stream.Position() < bytes.size() ? bytes.substr(stream.Position())
                                                           : std::string_view());
    // The whole rest of the stream counts as read.
    stream.SetPosition(bytes.size());
    const TKovXMLTag* tag = document.TagAt(0);
    if (!tag)
        throw KovException("[TKovFontEngine.LoadFontFromStream] The font file has no element");
    return AddFontFromTag(*tag);
}

TKovFont* TKovFontEngine::AddFontFromTag(const TKovXMLTag& tag) {
    auto font = std::make_unique<TKovFont>();
    // Set before the properties, so that a name another font has is refused.
    font->Engine = this;
    // The element's name does not matter; every attribute sets the property of its name.
    for (const TKovParserAttribute& attribute : tag.Attributes)
        font->SetProperty(attribute.Name, attribute.Value);
    // Taken before the move, which leaves font empty.
    TKovFont* added = font.get();
    AddObject(std::move(font));
    return added;
}

std::string TKovFontEngine::GetPictureList() const {
    std::string list;
    for (const TKovFontList::Ref font : Objects) {
        if (!font || font->Picture.empty()) continue;
        if (!list.empty()) list += "\r\n";
        list += font->Picture;
    }
    return list;
}
