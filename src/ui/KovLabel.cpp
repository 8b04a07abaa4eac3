#include "ui/KovLabel.h"

#include <algorithm>
#include <limits>

#include "data/KovStrings.h"
#include "render/KovFont.h"
#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "ui/KovInterfaceEngine.h"

namespace {

const char* const kAlignmentNames[] = {"taLeft", "taCenter", "taRight", "taJustify"};
const char* const kLayoutNames[] = {"tlTop", "tlCenter", "tlBottom"};

int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

TKovLabel::TKovLabel() = default;

const TKovClassInfo& TKovLabel::StaticClass() {
    using C = TKovLabel;
    static const TKovClassInfo info(
        "TKovLabel", &TKovInterfaceObject::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovLabel>(); },
        {
            KovProp::Bool<C>("Floating", &C::Floating),
            KovProp::String<C>("MouseOverPicture", &C::MouseOverPicture, &C::SetMouseOverPicture),
            KovProp::String<C>("MouseDownPicture", &C::MouseDownPicture, &C::SetMouseDownPicture),
            KovProp::String<C>("MouseDownBumpMapPicture", &C::MouseDownBumpMapPicture),
            KovProp::String<C>("FontName", &C::FontName, &C::SetFontName),
            KovProp::Text<C>("Caption", &C::GetCaption, &C::SetCaption),
            KovProp::Byte<C>("Alpha", &C::Alpha, &C::SetAlpha),
            KovProp::Int<C>("Color", &C::Color, &C::SetColor),
            KovProp::Int<C>("MouseOverColor", &C::MouseOverColor, &C::SetMouseOverColor),
            KovProp::Enum<C, TTextAlignment>("Alignment", &C::Alignment, &C::SetAlignment,
                                             kAlignmentNames),
            KovProp::Enum<C, TTextLayout>("Layout", &C::Layout, &C::SetLayout, kLayoutNames),
            KovProp::Int<C>("TextShiftLeft", &C::TextShiftLeft, &C::SetTextShiftLeft),
            KovProp::Int<C>("TextShiftTop", &C::TextShiftTop, &C::SetTextShiftTop),
            KovProp::Int<C>("LineSpace", &C::LineSpace, &C::SetLineSpace),
            KovProp::Int<C>("TextDownShiftLeft", &C::TextDownShiftLeft),
            KovProp::Int<C>("TextDownShiftTop", &C::TextDownShiftTop),
            KovProp::Int<C>("CharShiftAngle", &C::CharShiftAngle),
        });
    return info;
}

TKovFont* TKovLabel::Font() const {
    TKovInterfaceEngine* engine = InterfaceEngine();
    return engine && engine->Fonts ? engine->Fonts->FindObject(FontName) : nullptr;
}

// Every setter that changes what is drawn marks the label before the change, so that the area of
// the old look is drawn again too.
void TKovLabel::SetCaption(const std::string& utf8) {
    MarkChanged();
    Caption = Utf8ToUtf16(utf8);
}

std::string TKovLabel::GetCaption() const {
    return WideToUtf8(Caption);
}

void TKovLabel::SetFontName(const std::string& value) {
    MarkChanged();
    FontName = value;
}

void TKovLabel::SetAlignment(TTextAlignment value) {
    MarkChanged();
    Alignment = value;
}

void TKovLabel::SetLayout(TTextLayout value) {
    MarkChanged();
    Layout = value;
}

void TKovLabel::SetLineSpace(int32_t value) {
    MarkChanged();
    LineSpace = value;
}

void TKovLabel::SetTextShiftLeft(int32_t value) {
    MarkChanged();
    TextShiftLeft = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
}

void TKovLabel::SetTextShiftTop(int32_t value) {
    MarkChanged();
    TextShiftTop = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
}

void TKovLabel::SetAlpha(uint8_t value) {
    MarkChanged();
    Alpha = value;
}

void TKovLabel::SetColor(int32_t value) {
    MarkChanged();
    Color = value;
}

void TKovLabel::SetMouseOverColor(int32_t value) {
    MarkChanged();
    MouseOverColor = value;
}

void TKovLabel::SetMouseOverPicture(const std::string& value) {
    MarkChanged();
    MouseOverPicture = value;
}

void TKovLabel::SetMouseDownPicture(const std::string& value) {
    MarkChanged();
    MouseDownPicture = value;
}

std::u16string TKovLabel::DisplayText() const {
    std::u16string text = Caption;
    while (!text.empty() && text.back() < 33) text.pop_back();
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out.push_back(u' ');
            ++i;
        } else {
            out.push_back(text[i] == u'\t' ? u' ' : text[i]);
        }
    }
    return out;
}

TPoint TKovLabel::TextOffset() const {
    const TKovFont* font = Font();
    if (!font) return {};
    const int64_t w = font->TextWidth(DisplayText());
    const int64_t h = font->Height;
    int64_t x = TextShiftLeft, y = TextShiftTop;
    if (Alignment == taCenter)
        x = (TextAreaWidth() - w) / 2 + TextShiftLeft;
    else if (Alignment == taRight)
        x = TextAreaWidth() + TextShiftLeft - w;
    if (Layout == tlCenter)
        y = (Height - h) / 2 + TextShiftTop;
    else if (Layout == tlBottom)
        y = Height + TextShiftTop - h;
    return {Saturate(x), Saturate(y)};
}

std::string TKovLabel::GetPictures() const {
    std::string list;
    for (const std::string* name : {&Picture, &MouseOverPicture, &MouseDownPicture}) {
        if (name->empty()) continue;
        if (!list.empty()) list += "\r\n";
        list += *name;
    }
    return list;
}

TRect TKovLabel::DrawBounds() const {
    TRect bounds = TKovInterfaceObject::DrawBounds();
    bounds = UnionRect(bounds, PictureBounds(MouseOverPicture));
    bounds = UnionRect(bounds, PictureBounds(MouseDownPicture));
    const TKovFont* font = Font();
    if (font && !Caption.empty() && Width > 0 && Height > 0) {
        const TPoint at = TextOffset();
        const int64_t w = font->TextWidth(DisplayText());
        for (int pressed = 0; pressed < 2; ++pressed) {
            const int64_t x = int64_t{X} + at.X + (pressed ? TextDownShiftLeft : 0);
            const int64_t y = int64_t{Y} + at.Y + (pressed ? TextDownShiftTop : 0);
            bounds = UnionRect(
                bounds, {Saturate(x), Saturate(y), Saturate(x + w), Saturate(y + font->Height)});
        }
    }
    return bounds;
}

void TKovLabel::Draw() {
    IKovGraphic* graphic = Graphic();
    if (!graphic) return;
    const bool over = MouseOver != 0;
    const bool pressed = over && Pressed != 0;
    const std::string& picture = !over ? Picture : pressed ? MouseDownPicture : MouseOverPicture;
    if (!picture.empty())
        graphic->Draw(picture, BumpMapPicture, BlendingMode, Saturate(int64_t{X} + PictureX),
                      Saturate(int64_t{Y} + PictureY), PictureAlpha, nullptr);
    if (Caption.empty() || Width <= 0 || Height <= 0) return;
    TKovFont* font = Font();
    if (!font) return;
    const TPoint at = TextOffset();
    const int64_t x = int64_t{X} + at.X + (pressed ? TextDownShiftLeft : 0);
    const int64_t y = int64_t{Y} + at.Y + (pressed ? TextDownShiftTop : 0);
    font->DrawText(Saturate(x), Saturate(y), DisplayText(), Alpha, over ? MouseOverColor : Color);
}

void TKovLabel::MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    if (button != mbLeft || !Contains(x, y)) return;
    QueueEvent(SoundMouseDown, OnMouseDown);
    MarkChanged();
    Pressed = 1;
    CurrentBumpMap = MouseDownBumpMapPicture;
    if (TKovInterfaceEngine* engine = InterfaceEngine()) engine->NeedRedraw = 1;
}

void TKovLabel::MouseMove(TKovShiftState shift, int32_t x, int32_t y) {
    const uint8_t inside = Contains(x, y) ? 1 : 0;
    MouseIn = inside;
    if (inside) QueueEvent(SoundMouseMove, OnMouseMove);
    if (inside == MouseOver) return;
    MarkChanged();
    MouseOver = inside;
}

void TKovLabel::MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    if (button != mbLeft || !Pressed) return;
    MarkChanged();
    Pressed = 0;
    if (!Contains(x, y)) return;
    QueueEvent(SoundMouseUp, OnMouseUp);
    CurrentBumpMap = BumpMapPicture;
    if (TKovInterfaceEngine* engine = InterfaceEngine()) engine->NeedRedraw = 1;
}

void TKovLabel::ResetInputState() {
    if (!Pressed) return;
    MarkChanged();
    Pressed = 0;
    CurrentBumpMap = BumpMapPicture;
}
