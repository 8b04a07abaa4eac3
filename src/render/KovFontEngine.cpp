#include "render/KovFontEngine.h"

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "data/MemoryStream.h"

TKovFontEngine::TKovFontEngine() : CharsRects(kCharsRectsCount) {}

TKovFont* TKovFontEngine::LoadFontFromStream(TMemoryStream& stream) {
    std::string_view bytes = stream.View();
    TKovParser document;
    document.LoadFromText(stream.Position() < bytes.size() ? bytes.substr(stream.Position())
                                                           : std::string_view());
    stream.SetPosition(bytes.size());
    const TKovXMLTag* tag = document.TagAt(0);
    if (!tag)
        throw KovException("[TKovFontEngine.LoadFontFromStream] The font file has no element");
    return AddFontFromTag(*tag);
}

TKovFont* TKovFontEngine::AddFontFromTag(const TKovXMLTag& tag) {
    auto font = std::make_unique<TKovFont>();
    font->Engine = this;
    // The element's name does not matter; every attribute sets the property of its name.
    for (const TKovParserAttribute& attribute : tag.Attributes)
        font->SetProperty(attribute.Name, attribute.Value);
    TKovFont* added = font.get();
    AddObject(std::move(font));
    return added;
}

std::string TKovFontEngine::GetPictureList() const {
    std::string list;
    for (const auto& font : Objects) {
        if (font->Picture.empty()) continue;
        if (!list.empty()) list += "\r\n";
        list += font->Picture;
    }
    return list;
}

int32_t TKovFontEngine::AddObject(std::unique_ptr<TKovFont> font) {
    font->Engine = this;
    Objects.push_back(std::move(font));
    return static_cast<int32_t>(Objects.size()) - 1;
}

int32_t TKovFontEngine::IndexOfObject(const std::string& name) const {
    for (size_t i = 0; i < Objects.size(); ++i)
        if (Objects[i]->Name == name) return static_cast<int32_t>(i);
    return -1;
}

TKovFont* TKovFontEngine::FindObject(const std::string& name) const {
    int32_t i = IndexOfObject(name);
    return i < 0 ? nullptr : Objects[static_cast<size_t>(i)].get();
}

void TKovFontEngine::DeleteObject(const std::string& name) {
    int32_t i = IndexOfObject(name);
    if (i >= 0) Objects.erase(Objects.begin() + i);
}
