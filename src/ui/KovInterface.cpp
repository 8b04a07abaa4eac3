/*
 * Lays out widgets and tracks the screen areas they change. Most setters call MarkChanged before
 * changing anything, then AlignInParent (Left, Top and, for justify, the size, taken from the
 * parent or screen size), UpdatePosition (screen X, Y from the parent's X, Y), and AlignPicture
 * (the picture offset, which depends on the size just set). Focus moves within a form's FocusList,
 * and TabOrder is renumbered to match each widget's index in that list. Animated pictures are
 * parsed from text into timed items whose frames are cut side by side from one picture, and the
 * widget classes are registered with the global registry.
 */
#include "ui/KovInterface.h"

#include <algorithm>
#include <limits>

#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "render/KovGraphic.h"
#include "ui/KovBars.h"
#include "ui/KovEdit.h"
#include "ui/KovForms.h"
#include "ui/KovGrid.h"
#include "ui/KovInterfaceEngine.h"
#include "ui/KovLabel.h"
#include "ui/KovRichLabel.h"

namespace {

// Used for values that are stored as Left, Top, sizes and shifts; for example, 5,000,000 becomes
// 1,048,576.
int32_t ClampCoordinate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -kMaxCoordinate, kMaxCoordinate));
}

// Used only for screen sums such as X + PictureX, which may go past kMaxCoordinate across a chain
// of parents.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Takes a position and a size; the right and bottom edges are summed in 64 bits before saturating.
TRect MakeRect(int64_t x, int64_t y, int64_t w, int64_t h) {
    return {Saturate(x), Saturate(y), Saturate(x + w), Saturate(y + h)};
}

// Each table is indexed by the enum's value, so its order must follow the enum declaration; for
// example, asCaption (2) reads "asCaption".
const char* const kAutoSizeNames[] = {"asNone", "asPicture", "asCaption"};
const char* const kBlendingNames[] = {"bmNormal",  "bmAddBlend", "bmMulBlend", "bmAvrBlend",
                                      "bmAddBump", "bmMulBump",  "bmAvrBump"};
const char* const kPictureHAlignNames[] = {"phaLeft", "phaCenter", "phaRight"};
const char* const kPictureVAlignNames[] = {"pvaTop", "pvaCenter", "pvaBottom"};
const char* const kHAlignNames[] = {"haNone", "haLeft", "haCenter", "haRight", "haJustify"};
const char* const kVAlignNames[] = {"vaNone", "vaTop", "vaCenter", "vaBottom", "vaJustify"};

}  // namespace

// ---- The widget base --------------------------------------------------------------------------

TKovInterfaceObject::TKovInterfaceObject() = default;

const TKovClassInfo& TKovInterfaceObject::StaticClass() {
    using C = TKovInterfaceObject;
    // The base passes no factory, unlike the concrete widgets registered below, and BlendingMode
    // is the one entry given no setter.
    static const TKovClassInfo info(
        "TKovInterfaceObject", &TKovObject::StaticClass(), nullptr,
        {
            KovProp::String<C>("Style", &C::Style),
            KovProp::Int<C>("Left", &C::Left, &C::SetLeft),
            KovProp::Int<C>("Top", &C::Top, &C::SetTop),
            KovProp::Enum<C, TAutoSizeType>("AutoSize", &C::AutoSize, &C::SetAutoSize,
                                            kAutoSizeNames),
            KovProp::String<C>("BumpMapPicture", &C::BumpMapPicture, &C::SetBumpMapPicture),
            KovProp::Enum<C, TBlendingMode>("BlendingMode", &C::BlendingMode, nullptr,
                                            kBlendingNames),
            KovProp::String<C>("Picture", &C::Picture, &C::SetPicture),
            KovProp::Enum<C, TPictureHAlignType>("PictureHAlign", &C::PictureHAlign,
                                                 &C::SetPictureHAlign, kPictureHAlignNames),
            KovProp::Enum<C, TPictureVAlignType>("PictureVAlign", &C::PictureVAlign,
                                                 &C::SetPictureVAlign, kPictureVAlignNames),
            KovProp::Int<C>("PictureShiftLeft", &C::PictureShiftLeft, &C::SetPictureShiftLeft),
            KovProp::Int<C>("PictureShiftTop", &C::PictureShiftTop, &C::SetPictureShiftTop),
            KovProp::Byte<C>("PictureAlpha", &C::PictureAlpha, &C::SetPictureAlpha),
            KovProp::Int<C>("Width", &C::Width, &C::SetWidth),
            KovProp::Int<C>("Height", &C::Height, &C::SetHeight),
            KovProp::Enum<C, THAlignType>("HAlign", &C::HAlign, &C::SetHAlign, kHAlignNames),
            KovProp::Enum<C, TVAlignType>("VAlign", &C::VAlign, &C::SetVAlign, kVAlignNames),
            KovProp::Int<C>("ShiftLeft", &C::ShiftLeft, &C::SetShiftLeft),
            KovProp::Int<C>("ShiftTop", &C::ShiftTop, &C::SetShiftTop),
            KovProp::Bool<C>("Visible", &C::Visible, &C::SetVisible),
            KovProp::String<C>("OnKeyDown", &C::OnKeyDown),
            KovProp::String<C>("OnKeyPress", &C::OnKeyPress),
            KovProp::String<C>("OnKeyUp", &C::OnKeyUp),
            KovProp::String<C>("OnMouseDown", &C::OnMouseDown),
            KovProp::String<C>("OnMouseMove", &C::OnMouseMove),
            KovProp::String<C>("OnMouseUp", &C::OnMouseUp),
            KovProp::String<C>("OnMouseWheel", &C::OnMouseWheel),
            KovProp::String<C>("SoundKeyDown", &C::SoundKeyDown),
            KovProp::String<C>("SoundKeyPress", &C::SoundKeyPress),
            KovProp::String<C>("SoundKeyUp", &C::SoundKeyUp),
            KovProp::String<C>("SoundMouseDown", &C::SoundMouseDown),
            KovProp::String<C>("SoundMouseMove", &C::SoundMouseMove),
            KovProp::String<C>("SoundMouseUp", &C::SoundMouseUp),
            KovProp::String<C>("SoundMouseWheel", &C::SoundMouseWheel),
            KovProp::String<C>("OnDblClick", &C::OnDblClick),
        });
    return info;
}

TKovInterfaceEngine* TKovInterfaceObject::InterfaceEngine() const {
    // Null when the widget belongs to no engine, or to an engine that is not an interface engine.
    return dynamic_cast<TKovInterfaceEngine*>(Engine);
}

IKovGraphic* TKovInterfaceObject::Graphic() const {
    TKovInterfaceEngine* engine = InterfaceEngine();
    return engine ? engine->Graphic : nullptr;
}

TKovForm* TKovInterfaceObject::ParentForm() const {
    return dynamic_cast<TKovForm*>(Parent);
}

void TKovInterfaceObject::MarkChanged() {
    // Only the first change since Changed was last cleared records OldRect, so it keeps the area
    // from before any of that frame's changes.
    if (Changed) return;
    OldRect = DrawBounds();
    Changed = 1;
}

TRect TKovInterfaceObject::ScreenRect() const {
    return MakeRect(X, Y, Width, Height);
}

TRect TKovInterfaceObject::PictureBounds(const std::string& picture) const {
    IKovGraphic* graphic = Graphic();
    // An empty name, no drawing interface, or a picture of size 0 or less all give an empty
    // rectangle.
    if (picture.empty() || !graphic) return {};
    int32_t w = 0, h = 0;
    graphic->GetPictureSize(w, h, picture);
    if (w <= 0 || h <= 0) return {};
    return MakeRect(int64_t{X} + PictureX, int64_t{Y} + PictureY, w, h);
}

TRect TKovInterfaceObject::DrawBounds() const {
    return UnionRect(ScreenRect(), PictureBounds(Picture));
}

bool TKovInterfaceObject::Contains(int32_t mouseX, int32_t mouseY) const {
    // The right and bottom edges are excluded, and the sums are made in 64 bits; X 10 and Width 5
    // accept 10 to 14.
    return X <= mouseX && mouseX < int64_t{X} + Width && Y <= mouseY &&
           mouseY < int64_t{Y} + Height;
}

void TKovInterfaceObject::MoveTo(int32_t newLeft, int32_t newTop) {
    // A widget aligned on either axis ignores the whole move, including the axis that is free.
    if (HAlign != haNone || VAlign != vaNone) return;
    MarkChanged();
    Left = ClampCoordinate(newLeft);
    Top = ClampCoordinate(newTop);
    UpdatePosition();
}

void TKovInterfaceObject::SetLeft(int32_t value) {
    if (HAlign != haNone) return;
    MarkChanged();
    Left = ClampCoordinate(value);
    UpdatePosition();
}

void TKovInterfaceObject::SetTop(int32_t value) {
    if (VAlign != vaNone) return;
    MarkChanged();
    Top = ClampCoordinate(value);
    UpdatePosition();
}

void TKovInterfaceObject::SetWidth(int32_t value) {
    // Both asPicture and asCaption keep the size from being set by hand.
    if (AutoSize != asNone) return;
    MarkChanged();
    Width = ClampCoordinate(value);
    // A new size moves a centred or right-aligned widget and changes where a centred or
    // right-aligned picture lies, so the three steps follow in this order.
    AlignInParent();
    UpdatePosition();
    AlignPicture();
}

void TKovInterfaceObject::SetHeight(int32_t value) {
    if (AutoSize != asNone) return;
    MarkChanged();
    Height = ClampCoordinate(value);
    AlignInParent();
    UpdatePosition();
    AlignPicture();
}

void TKovInterfaceObject::SetHAlign(THAlignType value) {
    MarkChanged();
    HAlign = value;
    AlignInParent();
    UpdatePosition();
}

void TKovInterfaceObject::SetVAlign(TVAlignType value) {
    MarkChanged();
    VAlign = value;
    AlignInParent();
    UpdatePosition();
}

void TKovInterfaceObject::SetShiftLeft(int32_t value) {
    MarkChanged();
    ShiftLeft = ClampCoordinate(value);
    AlignInParent();
    UpdatePosition();
}

void TKovInterfaceObject::SetShiftTop(int32_t value) {
    MarkChanged();
    ShiftTop = ClampCoordinate(value);
    AlignInParent();
    UpdatePosition();
}

// Moving the picture changes what is drawn, so these mark the widget changed as well.
void TKovInterfaceObject::SetPictureHAlign(TPictureHAlignType value) {
    MarkChanged();
    PictureHAlign = value;
    AlignPicture();
}

void TKovInterfaceObject::SetPictureVAlign(TPictureVAlignType value) {
    MarkChanged();
    PictureVAlign = value;
    AlignPicture();
}

void TKovInterfaceObject::SetPictureShiftLeft(int32_t value) {
    MarkChanged();
    PictureShiftLeft = ClampCoordinate(value);
    AlignPicture();
}

void TKovInterfaceObject::SetPictureShiftTop(int32_t value) {
    MarkChanged();
    PictureShiftTop = ClampCoordinate(value);
    AlignPicture();
}

void TKovInterfaceObject::SetPictureAlpha(uint8_t value) {
    MarkChanged();
    PictureAlpha = value;
}

void TKovInterfaceObject::SetVisible(bool value) {
    MarkChanged();
    Visible = value;
}

void TKovInterfaceObject::SetPicture(const std::string& value) {
    // Marked before the change, so that the old picture's area is redrawn too.
    MarkChanged();
    Picture = value;
    // With asCaption the layout steps and the size refresh are skipped, so PictureWidth and
    // PictureHeight keep their earlier values.
    if (AutoSize == asCaption) return;
    AutoSizeFromPicture();
    AlignInParent();
    UpdatePosition();
    AlignPicture();
    // Reset first, so an unknown picture, or no drawing interface, leaves 0 rather than the size
    // of the previous picture.
    PictureWidth = PictureHeight = 0;
    if (IKovGraphic* graphic = Graphic())
        graphic->GetPictureSize(PictureWidth, PictureHeight, value);
}

void TKovInterfaceObject::SetAutoSize(TAutoSizeType value) {
    MarkChanged();
    AutoSize = value;
    AutoSizeFromPicture();
    // asCaption realigns nowhere in this method.
    if (value == asNone || value == asPicture) {
        AlignInParent();
        UpdatePosition();
        AlignPicture();
    }
}

void TKovInterfaceObject::SetBumpMapPicture(const std::string& value) {
    BumpMapPicture = value;
    // Any bump map held while the widget is pressed is replaced as well.
    CurrentBumpMap = value;
}

void TKovInterfaceObject::AlignPicture() {
    IKovGraphic* graphic = Graphic();
    if (Picture.empty() || !graphic) return;
    int32_t w = 0, h = 0;
    graphic->GetPictureSize(w, h, Picture);
    // An unknown picture keeps the previous PictureX and PictureY.
    if (w < 1 || h < 1) return;
    switch (PictureHAlign) {
        case phaLeft:
            PictureX = PictureShiftLeft;
            break;
        case phaCenter:
            // With Width 100, shift 0 and a picture 40 wide, the result is 50 - 20 = 30.
            PictureX = ClampCoordinate(Width / 2 + int64_t{PictureShiftLeft} - w / 2);
            break;
        case phaRight:
            // With Width 100, shift -5 and a picture 40 wide, the result is 55.
            PictureX = ClampCoordinate(int64_t{Width} + PictureShiftLeft - w);
            break;
    }
    switch (PictureVAlign) {
        case pvaTop:
            PictureY = PictureShiftTop;
            break;
        case pvaCenter:
            PictureY = ClampCoordinate(Height / 2 + int64_t{PictureShiftTop} - h / 2);
            break;
        case pvaBottom:
            PictureY = ClampCoordinate(int64_t{Height} + PictureShiftTop - h);
            break;
    }
}

void TKovInterfaceObject::AutoSizeFromPicture() {
    IKovGraphic* graphic = Graphic();
    if (AutoSize != asPicture || Picture.empty() || !graphic) return;
    int32_t w = 0, h = 0;
    graphic->GetPictureSize(w, h, Picture);
    if (w > 0 && h > 0) {
        Width = ClampCoordinate(w);
        Height = ClampCoordinate(h);
    }
}

void TKovInterfaceObject::AlignInParent() {
    // The parent's size is used when the parent is a widget, otherwise the engine's screen size,
    // and the fixed screen constants when there is neither.
    int64_t pw = kScreenWidth, ph = kScreenHeight;
    if (auto* parent = dynamic_cast<const TKovInterfaceObject*>(Parent)) {
        pw = parent->Width;
        ph = parent->Height;
    } else if (TKovInterfaceEngine* engine = InterfaceEngine()) {
        pw = engine->ScreenWidth;
        ph = engine->ScreenHeight;
    }
    switch (HAlign) {
        case haLeft:
            Left = ShiftLeft;
            break;
        case haCenter:
            // For example, pw 800, ShiftLeft 0 and Width 200 give Left 300.
            Left = ClampCoordinate(pw / 2 + ShiftLeft - Width / 2);
            break;
        case haRight:
            // For example, pw 800, ShiftLeft -10 and Width 200 give Left 590.
            Left = ClampCoordinate(pw + ShiftLeft - Width);
            break;
        case haJustify:
            // Justify stretches only a widget that is not auto-sized; it ignores ShiftLeft, and an
            // auto-sized widget keeps its Left.
            if (AutoSize == asNone) {
                Left = 0;
                Width = ClampCoordinate(pw);
            }
            break;
        case haNone:
            break;
    }
    switch (VAlign) {
        case vaTop:
            Top = ShiftTop;
            break;
        case vaCenter:
            Top = ClampCoordinate(ph / 2 - Height / 2 + ShiftTop);
            break;
        case vaBottom:
            Top = ClampCoordinate(ph - Height + ShiftTop);
            break;
        case vaJustify:
            if (AutoSize == asNone) {
                Top = 0;
                Height = ClampCoordinate(ph);
            }
            break;
        case vaNone:
            break;
    }
}

void TKovInterfaceObject::UpdatePosition() {
    if (auto* parent = dynamic_cast<const TKovInterfaceObject*>(Parent)) {
        // This reads the parent's X as it stands, so the parent's position must be current for the
        // child's to be right.
        X = Saturate(int64_t{parent->X} + Left);
        Y = Saturate(int64_t{parent->Y} + Top);
    } else {
        X = Left;
        Y = Top;
    }
}

void TKovInterfaceObject::Realign() {
    // MarkChanged comes first so that the area from before the new layout is redrawn.
    MarkChanged();
    AutoSizeFromPicture();
    AlignInParent();
    UpdatePosition();
    AlignPicture();
    PictureWidth = PictureHeight = 0;
    if (IKovGraphic* graphic = Graphic())
        graphic->GetPictureSize(PictureWidth, PictureHeight, Picture);
}

std::string TKovInterfaceObject::GetPictures() const {
    return Picture;
}

void TKovInterfaceObject::MouseMove(TKovShiftState shift, int32_t x, int32_t y) {
    // Every move overwrites MouseIn with 1 or 0, whichever widget the pointer is over.
    MouseIn = Contains(x, y) ? 1 : 0;
}

void TKovInterfaceObject::Draw() {
    IKovGraphic* graphic = Graphic();
    if (Picture.empty() || !graphic) return;
    // The whole picture is drawn, with no frame rectangle, at the widget's screen position plus
    // the aligned offset.
    graphic->Draw(Picture, BumpMapPicture, BlendingMode, Saturate(int64_t{X} + PictureX),
                  Saturate(int64_t{Y} + PictureY), PictureAlpha, nullptr);
}

void TKovInterfaceObject::QueueEvent(const std::string& sound, const std::string& script) {
    TKovInterfaceEngine* engine = InterfaceEngine();
    if (!engine) return;
    // A sound becomes a PlaySound command ahead of the script; sound "a.wav" with script "F;"
    // queues PlaySound Sound="a.wav";F;.
    if (sound.empty())
        engine->QueueScript(Name, script);
    else
        engine->QueueScript(Name, "PlaySound Sound=\"" + sound + "\";" + script);
}

// ---- Focus ------------------------------------------------------------------------------------

const TKovClassInfo& TKovFocusedObject::StaticClass() {
    using C = TKovFocusedObject;
    static const TKovClassInfo info("TKovFocusedObject", &TKovInterfaceObject::StaticClass(),
                                    nullptr,
                                    {
                                        KovProp::Bool<C>("Focused", &C::Focused, &C::SetFocused),
                                        KovProp::Int<C>("TabOrder", &C::TabOrder, &C::SetTabOrder),
                                    });
    return info;
}

void TKovFocusedObject::SetFocused(bool value) {
    MarkChanged();
    Focused = value;
}

void TKovFocusedObject::SetTabOrder(int32_t value) {
    TKovInterfaceEngine* engine = InterfaceEngine();
    TKovForm* form = ParentForm();
    // While the interface is being read, or when the widget has no parent form, the value is
    // stored as it is.
    if ((engine && engine->ReadState == kReadingState) || !form) {
        TabOrder = value;
        return;
    }
    std::vector<TKovFocusedObject*>& list = form->FocusList;
    auto at = std::find(list.begin(), list.end(), this);
    // A widget missing from the form's list keeps the raw value as well.
    if (at == list.end()) {
        TabOrder = value;
        return;
    }
    const auto last = static_cast<int32_t>(list.size()) - 1;
    // last is at least 0 because this widget was found in the list; for example, with 4 widgets a
    // value of 9 gives place 3 and -2 gives place 0.
    const int32_t place = std::clamp(value, 0, last);
    list.erase(at);
    list.insert(list.begin() + place, this);
    // Every widget is renumbered so that TabOrder equals its index; moving the one at index 3 to
    // index 1 shifts the former 1 and 2 to 2 and 3.
    for (size_t i = 0; i < list.size(); ++i) list[i]->TabOrder = static_cast<int32_t>(i);
}

void TKovFocusedObject::MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x,
                                  int32_t y) {
    // A press outside returns early and leaves this widget's focus as it was.
    FocusMouseIn = Contains(x, y) ? 1 : 0;
    if (!FocusMouseIn) return;
    if (TKovForm* form = ParentForm())
        for (TKovFocusedObject* other : form->FocusList)
            if (other != this && other->Focused) other->SetFocused(false);
    // Called even when the widget is already focused, so every press inside marks it changed.
    SetFocused(true);
}

// ---- Animated pictures ------------------------------------------------------------------------

const TKovClassInfo& TKovMoving::StaticClass() {
    static const TKovClassInfo info(
        "TKovMoving", &TKovInterfaceObject::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovMoving>(); }, {});
    return info;
}

namespace {

// The items of a moving picture's text, measured by the drawing interface (none: unmeasured).
// Faults go to the log when log is set (a layout pass reads the text again without it).
TMovingPics ParseMovingPics(const std::string& text, IKovGraphic* graphic, const std::string& owner,
                            bool log) {
    TMovingPics pics;
    size_t start = 0;
    // The <= bound reads the piece after the last ";" too; blank pieces are skipped, so "a:4:100;"
    // gives one item.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string_view item(text.data() + start, end - start);
        start = end + 1;
        if (TrimView(item).empty()) continue;
        TMovingPic pic;
        // The pieces fill Name, Frames, FrameTime and Pause in that order; missing pieces stay 0,
        // and any text after a fourth colon is ignored.
        int32_t* numbers[] = {&pic.Frames, &pic.FrameTime, &pic.Pause};
        size_t from = 0;
        for (int part = 0; part < 4; ++part) {
            size_t colon = item.find(':', from);
            std::string_view piece = item.substr(
                from, colon == std::string_view::npos ? std::string_view::npos : colon - from);
            if (part == 0)
                pic.Name.assign(piece);
            else
                *numbers[part - 1] = KovTextToInt(piece);
            if (colon == std::string_view::npos) break;
            from = colon + 1;
        }
        // An item with 0 or fewer frames or a frame time of 0 or less is dropped, and a negative
        // pause becomes 0.
        if (pic.Frames <= 0 || pic.FrameTime <= 0) {
            if (log)
                UiLog("[TKovMoving.SetPicture] " + owner + ": the item \"" + std::string(item) +
                      "\" has no frames or no frame time, left out");
            continue;
        }
        if (pic.Pause < 0) pic.Pause = 0;
        int32_t w = 0, h = 0;
        if (graphic) graphic->GetPictureSize(w, h, pic.Name);
        if (w > 0 && h > 0) {
            // This cuts the frame count to the width so that each frame is at least one pixel
            // wide.
            if (pic.Frames > w) {
                if (log)
                    UiLog("[TKovMoving.SetPicture] " + owner + ": " + pic.Name + " is " +
                          std::to_string(w) + " pixels wide, too narrow for " +
                          std::to_string(pic.Frames) + " frames; it has " + std::to_string(w));
                pic.Frames = w;
            }
            // The frame width is rounded down: w 100 with 3 frames gives 0..32, 33..65 and 66..98,
            // and column 99 is never drawn.
            const int32_t fw = w / pic.Frames;
            for (int32_t k = 0; k < pic.Frames; ++k)
                pic.FrameRects.push_back({fw * k, 0, fw * (k + 1) - 1, h - 1});
        }
        // EndTime accumulates across items: 4 x 100 + 200 gives 600, and a following 2 x 50 + 0
        // gives 700. Unmeasured items count toward it too.
        const int64_t before = pics.empty() ? 0 : pics.back().EndTime;
        pic.EndTime = int64_t{pic.Frames} * pic.FrameTime + pic.Pause + before;
        pics.push_back(std::move(pic));
    }
    return pics;
}

}  // namespace

void TKovMoving::SetPicture(const std::string& value) {
    // Read first, so that a bad number leaves the widget as it was.
    TMovingPics pics = ParseMovingPics(value, Graphic(), Name, true);
    MarkChanged();
    Picture = value;
    Pics = std::move(pics);
    // A new text restarts the cycle view at the first frame of the first item.
    CurrentPic = 0;
    CurrentFrame = 0;
    if (AutoSize == asCaption) return;
    AutoSizeFromPicture();
    AlignInParent();
    UpdatePosition();
    AlignPicture();
}

void TKovMoving::AutoSizeFromPicture() {
    // The frame rectangles include their right and bottom edges, so a Right of 32 gives Width 33.
    if (AutoSize != asPicture || Pics.empty() || Pics[0].FrameRects.empty()) return;
    const TRect& frame = Pics[0].FrameRects[0];
    Width = frame.Right + 1;
    Height = frame.Bottom + 1;
}

void TKovMoving::AlignPicture() {
    // Only the first frame of the first item sizes the placement, and unlike the base class the
    // picture shifts are not applied.
    if (Pics.empty() || Pics[0].FrameRects.empty()) return;
    const TRect& frame = Pics[0].FrameRects[0];
    const int64_t a = frame.Right, b = frame.Bottom;
    switch (PictureHAlign) {
        case phaLeft:
            PictureX = 0;
            break;
        case phaCenter:
            // Width 100 with a frame Right of 32 gives 50 - 16 = 34.
            PictureX = ClampCoordinate(Width / 2 - (a + 1) / 2);
            break;
        case phaRight:
            PictureX = ClampCoordinate(Width - a - 1);
            break;
    }
    switch (PictureVAlign) {
        case pvaTop:
            PictureY = 0;
            break;
        case pvaCenter:
            PictureY = ClampCoordinate(Height / 2 - (b + 1) / 2);
            break;
        case pvaBottom:
            PictureY = ClampCoordinate(Height - b - 1);
            break;
    }
}

void TKovMoving::Realign() {
    MarkChanged();
    try {
        // Logging is off, so repeated layout passes do not repeat the parse messages.
        Pics = ParseMovingPics(Picture, Graphic(), Name, false);
    } catch (const std::exception&) {
        // The text was read once already; it cannot fail now.
    }
    // Keeps CurrentPic within the re-read list; an empty list gives 0.
    CurrentPic = std::min<int32_t>(CurrentPic, std::max<int32_t>(0, int32_t(Pics.size()) - 1));
    AutoSizeFromPicture();
    AlignInParent();
    UpdatePosition();
    AlignPicture();
}

std::string TKovMoving::GetPictures() const {
    std::string list;
    for (const TMovingPic& pic : Pics) {
        // CR LF goes only between names, so duplicate names appear once for each item.
        if (!list.empty()) list += "\r\n";
        list += pic.Name;
    }
    return list;
}

void TKovMoving::Tick(uint32_t now) {
    // With no items there is nothing to animate.
    if (Pics.empty() || Pics.back().EndTime < 1) return;
    const int64_t t = now % Pics.back().EndTime;
    size_t item = 0;
    while (item + 1 < Pics.size() && Pics[item].EndTime < t) ++item;
    const TMovingPic& pic = Pics[item];
    // Frame times count from the start of the whole cycle, not from the start of the item.
    const auto frame =
        static_cast<int32_t>((t % (int64_t{pic.FrameTime} * pic.Frames)) / pic.FrameTime);
    // The widget is marked changed only when the frame shown differs, so a still frame causes no
    // redraw.
    if (static_cast<int32_t>(item) == CurrentPic && frame == CurrentFrame) return;
    MarkChanged();
    CurrentPic = static_cast<int32_t>(item);
    CurrentFrame = frame;
}

void TKovMoving::Draw() {
    IKovGraphic* graphic = Graphic();
    if (!graphic || Pics.empty()) return;
    // The indexes are clamped, so a CurrentPic or CurrentFrame left over from an earlier list
    // stays within range.
    const TMovingPic& pic = Pics[static_cast<size_t>(
        std::clamp<int32_t>(CurrentPic, 0, static_cast<int32_t>(Pics.size()) - 1))];
    if (pic.FrameRects.empty()) return;
    const TRect& frame = pic.FrameRects[static_cast<size_t>(
        std::clamp<int32_t>(CurrentFrame, 0, static_cast<int32_t>(pic.FrameRects.size()) - 1))];
    // Drawn opaque and without a bump map, cutting out the current frame's rectangle.
    graphic->Draw(pic.Name, "", BlendingMode, Saturate(int64_t{X} + PictureX),
                  Saturate(int64_t{Y} + PictureY), 255, &frame);
}

TRect TKovMoving::DrawBounds() const {
    // Any item may be showing, so the bounds cover the first frame of every measured item; +1
    // turns the included edges into a size.
    TRect bounds = ScreenRect();
    for (const TMovingPic& pic : Pics)
        if (!pic.FrameRects.empty()) {
            const TRect& f = pic.FrameRects[0];
            bounds = UnionRect(bounds, MakeRect(int64_t{X} + PictureX, int64_t{Y} + PictureY,
                                                int64_t{f.Right} + 1, int64_t{f.Bottom} + 1));
        }
    return bounds;
}

// ---- The class registry -----------------------------------------------------------------------

void RegisterInterfaceClasses() {
    TKovClassReg& reg = TKovClassReg::Global();
    // In the game's order; the classes of later widgets join this list as they are built.
    reg.Register(TKovForm::StaticClass());
    reg.Register(TKovTabForm::StaticClass());
    reg.Register(TKovLabel::StaticClass());
    reg.Register(TKovCheckBox::StaticClass());
    reg.Register(TKovRadioButton::StaticClass());
    reg.Register(TKovEdit::StaticClass());
    reg.Register(TKovSlider::StaticClass());
    reg.Register(TKovGrid::StaticClass());
    reg.Register(TKovProgressBar::StaticClass());
    reg.Register(TKovMoving::StaticClass());
    reg.Register(TKovRichLabel::StaticClass());
    // TKovHint comes after TKovRichLabel, the class its own class info names as its base.
    reg.Register(TKovHint::StaticClass());
}
