// Hints: a rich label shown on request over a translucent background (or its picture) that hides
// itself after its time, shrinks to its text and reports every area it covered.
#include <algorithm>
#include <limits>

#include "render/KovFont.h"
#include "render/KovGraphic.h"
#include "ui/KovRichLabel.h"

namespace {

// Clamps a 64-bit sum into the int32 range so that coordinates near the limits stop at the limit
// instead of wrapping; for example, INT32_MAX + 16 gives INT32_MAX.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Takes left, top, right and bottom edges, not a width and height, and saturates each edge on its
// own.
TRect MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return {Saturate(left), Saturate(top), Saturate(right), Saturate(bottom)};
}

}  // namespace

const TKovClassInfo& TKovHint::StaticClass() {
    using C = TKovHint;
    static const TKovClassInfo info(
        "TKovHint", &TKovRichLabel::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovHint>(); },
        {
            KovProp::Text<C>("Caption", &C::GetCaption, &C::SetHintCaption),
            KovProp::Int<C>("ShowTime", &C::ShowTime),
            KovProp::Int<C>("BackGroundColor", &C::BackGroundColor),
            KovProp::Byte<C>("BackGroundAlpha", &C::BackGroundAlpha),
        });
    return info;
}

void TKovHint::ShowHint(uint32_t now) {
    // A hint that is already showing is not restarted, so its timer keeps running from the first
    // show; a hint without laid-out text is never shown.
    if (Visible || Blocks().empty()) return;
    ShowStart = static_cast<int32_t>(now);
    SetVisible(true);
}

void TKovHint::Tick(uint32_t now) {
    if (!Visible) return;
    // The end is computed in 64 bits; for example, ShowStart 1000 and ShowTime 3000 hide the hint
    // at the first tick with now >= 4000, and a negative end hides it at the next tick.
    const int64_t end = int64_t{ShowStart} + ShowTime;
    if (end < 0 || static_cast<int64_t>(now) >= end) SetVisible(false);
}

TRect TKovHint::HintRect() const {
    // Without a picture, the background reaches 16 pixels beyond each side and 10 pixels above and
    // below; for example, X 100 and Width 200 span 84 to 316.
    if (Picture.empty())
        return MakeRect(int64_t{X} - 16, int64_t{Y} - 10, int64_t{X} + Width + 16,
                        int64_t{Y} + Height + 10);
    return UnionRect(ScreenRect(), PictureBounds(Picture));
}

TRect TKovHint::DrawBounds() const {
    // Joined with the label's own bounds so that text reaching past the background is redrawn as
    // well.
    return UnionRect(HintRect(), TKovRichLabel::DrawBounds());
}

void TKovHint::Draw() {
    IKovGraphic* graphic = Graphic();
    if (!graphic) return;
    // The background is drawn only when there is no picture, and before the text so that the text
    // lies on top.
    if (Picture.empty()) graphic->DrawRect("", HintRect(), BackGroundColor, BackGroundAlpha, 1);
    TKovRichLabel::Draw();
}

void TKovHint::SetWidth(int32_t value) {
    TKovRichLabel::SetWidth(value);
    // The width as set becomes the ceiling that SetHintCaption lays the text out in and then
    // shrinks from.
    MaxWidth = Width;
}

void TKovHint::SetHintCaption(const std::string& utf8) {
    MarkChanged();
    // Laid out in the full width first; the hint then shrinks to what the text needs.
    if (MaxWidth > 0) Width = MaxWidth;
    SetCaption(utf8);
    const TTextBlocks& blocks = Blocks();
    const TKovFont* font = Font();
    if (blocks.empty() || !font || !Picture.empty()) return;
    // The width shrinks to the text when the text fits: MaxWidth 300, TextShiftLeft 4 and
    // TextRight 150 give Width 154. A value of 0 or less, or exactly MaxWidth, keeps MaxWidth.
    const int64_t needed = int64_t{TextShiftLeft} + TextRight();
    if (needed > 0 && needed < MaxWidth)
        Width = Saturate(needed);
    else if (needed > MaxWidth)
        Width = MaxWidth;
    Height = Saturate(std::clamp<int64_t>(int64_t{TextShiftTop} + TextBottom(), 0, kMaxCoordinate));
    // Size changes move a centred or right-aligned hint, so the place in the parent and the screen
    // position are computed again.
    AlignInParent();
    UpdatePosition();
}

void TKovHint::MergeOldRect() {
    const TRect now = DrawBounds();
    // Unlike MarkChanged, this merges on every call, so a hint moved several times in one frame
    // reports every area it covered.
    OldRect = Changed ? UnionRect(OldRect, now) : now;
    Changed = 1;
}

void TKovHint::SetLeft(int32_t value) {
    MergeOldRect();
    // Unlike the base setter, this moves the hint even while HAlign is set.
    Left = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
    UpdatePosition();
}

void TKovHint::SetTop(int32_t value) {
    MergeOldRect();
    Top = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
    UpdatePosition();
}

void TKovHint::SetPicture(const std::string& value) {
    MergeOldRect();
    TKovRichLabel::SetPicture(value);
}
