/*
 * Implements a progress bar and a slider on top of the interface object base class, each
 * registering its properties in a static class info. Setters mark the object changed, and shifts
 * and widths pass through ClampCoordinate. Geometry is computed in 64 bits and narrowed by
 * Saturate, so sums of coordinates do not wrap. The slider owns two label buttons that it lays out
 * again before drawing, measuring and mouse handling, and it passes mouse events on to them. Every
 * change to the slider's position goes through SetPositionWide, which clamps the value, queues
 * OnChange and scrolls a linked grid.
 */
#include "ui/KovBars.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "render/KovGraphic.h"
#include "ui/KovGrid.h"
#include "ui/KovInterfaceEngine.h"
#include "ui/KovLabel.h"

namespace {

// Names of the two TTrackBarOrientation values in enum order, used by the Orientation property.
const char* const kOrientationNames[] = {"trHorizontal", "trVertical"};

// Narrows by clamping instead of wrapping, e.g. 3000000000 becomes 2147483647 and -3000000000
// becomes the int32 minimum.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Bounds stored shifts and widths to ±kMaxCoordinate before they enter any sum.
int32_t ClampCoordinate(int32_t v) {
    return std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
}

// Each side is saturated on its own, so a rectangle reaching past the int32 range is cut at the
// limit.
TRect MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return {Saturate(left), Saturate(top), Saturate(right), Saturate(bottom)};
}

// Rounded to nearest, halves to even, within the 64-bit range a position sum needs.
int64_t RoundWide(double v) {
    // The limit lies well inside the int64 range, so llrint only ever gets values it can
    // represent.
    constexpr double limit = 4.0e18;
    if (!(v > -limit)) return static_cast<int64_t>(-limit);  // NaN too
    if (v > limit) return static_cast<int64_t>(limit);
    return std::llrint(v);
}

// Picture size in pixels; 0 x 0 stands for no picture.
struct TSize {
    int32_t W = 0, H = 0;
};

// Without a graphic or with an empty name the size stays 0 x 0. Any reported size is kept within 0
// .. kMaxCoordinate, so a negative width counts as 0.
TSize SizeOf(IKovGraphic* graphic, const std::string& picture) {
    TSize size;
    if (graphic && !picture.empty()) graphic->GetPictureSize(size.W, size.H, picture);
    size.W = std::clamp(size.W, 0, kMaxCoordinate);
    size.H = std::clamp(size.H, 0, kMaxCoordinate);
    return size;
}

// Joins the set names with CRLF in first-seen order, skipping empty names and repeats: "a", "",
// "b", "a" gives "a\r\nb".
std::string JoinPictures(std::initializer_list<const std::string*> names) {
    std::string list;
    std::unordered_set<std::string> seen;
    for (const std::string* name : names) {
        if (name->empty() || !seen.insert(*name).second) continue;
        if (!list.empty()) list += "\r\n";
        list += *name;
    }
    return list;
}

}  // namespace

// ---- Progress bar -----------------------------------------------------------------------------

const TKovClassInfo& TKovProgressBar::StaticClass() {
    using C = TKovProgressBar;
    // Built once on the first call, as a function-local static. Each entry binds a property name
    // to its field and setter; the factory creates a default object.
    static const TKovClassInfo info(
        "TKovProgressBar", &TKovInterfaceObject::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovProgressBar>(); },
        {
            KovProp::String<C>("BarPicture", &C::BarPicture, &C::SetBarPicture),
            KovProp::Int<C>("Min", &C::Min, &C::SetMin),
            KovProp::Int<C>("Max", &C::Max, &C::SetMax),
            KovProp::Int<C>("Position", &C::Position, &C::SetPosition),
            KovProp::Int<C>("StepWidth", &C::StepWidth, &C::SetStepWidth),
            KovProp::Int<C>("BarShiftLeft", &C::BarShiftLeft, &C::SetBarShiftLeft),
            KovProp::Int<C>("BarShiftTop", &C::BarShiftTop, &C::SetBarShiftTop),
        });
    return info;
}

void TKovProgressBar::SetBarPicture(const std::string& value) {
    MarkChanged();
    BarPicture = value;
}

void TKovProgressBar::SetMin(int32_t value) {
    MarkChanged();
    Min = value;
}

void TKovProgressBar::SetMax(int32_t value) {
    MarkChanged();
    Max = value;
}

// A repeated value returns before MarkChanged, so setting the same Position again marks nothing.
void TKovProgressBar::SetPosition(int32_t value) {
    if (value == Position) return;
    MarkChanged();
    Position = value;
}

void TKovProgressBar::SetStepWidth(int32_t value) {
    MarkChanged();
    // Clamped so that step index times StepWidth, computed in 64 bits, stays bounded.
    StepWidth = ClampCoordinate(value);
}

void TKovProgressBar::SetBarShiftLeft(int32_t value) {
    MarkChanged();
    BarShiftLeft = ClampCoordinate(value);
}

void TKovProgressBar::SetBarShiftTop(int32_t value) {
    MarkChanged();
    BarShiftTop = ClampCoordinate(value);
}

// The span is the width minus a BarShiftLeft margin on each side. E.g. Width 100, shift 5 and
// StepWidth 9 give 90 / 9 = 10 steps. A non-positive step width or span gives 0, which also keeps
// the division safe.
int32_t TKovProgressBar::StepsThatFit() const {
    const int64_t span = int64_t{Width} - 2 * int64_t{BarShiftLeft};
    if (StepWidth <= 0 || span <= 0) return 0;
    return Saturate(span / StepWidth);
}

// E.g. Width 100, shift 5, StepWidth 9, Min 0, Max 200, Position 50: 90 / 9 * 50 / 200 = 2.5,
// which nearbyint rounds to 2 under the default rounding mode. A Position below Min gives a
// negative share, which is clamped to 0.
int32_t TKovProgressBar::StepCount() const {
    const int32_t fit = StepsThatFit();
    // Returning early when Max equals Min keeps the division below from dividing by zero.
    if (fit == 0 || Max == Min) return 0;
    const double span = static_cast<double>(int64_t{Width} - 2 * int64_t{BarShiftLeft});
    const double steps = span / StepWidth * static_cast<double>(int64_t{Position} - Min) /
                         static_cast<double>(int64_t{Max} - Min);
    // Clamped before rounding: a far position must not become far more steps than fit.
    const double rounded = std::nearbyint(std::clamp(steps, 0.0, static_cast<double>(fit)));
    return static_cast<int32_t>(rounded);
}

std::string TKovProgressBar::GetPictures() const {
    return JoinPictures({&Picture, &BarPicture});
}

// Extends the base bounds to every step that fits, not only the steps drawn now, so the area stays
// the same as Position moves. The last step starts (fit - 1) * StepWidth right of the first and is
// bar.W wide.
TRect TKovProgressBar::DrawBounds() const {
    TRect bounds = TKovInterfaceObject::DrawBounds();
    const int32_t fit = StepsThatFit();
    const TSize bar = SizeOf(Graphic(), BarPicture);
    // With no step that fits or a zero-sized bar picture, nothing is added to the base bounds.
    if (fit == 0 || bar.W == 0 || bar.H == 0) return bounds;
    const int64_t left = int64_t{X} + BarShiftLeft, top = int64_t{Y} + BarShiftTop;
    return UnionRect(bounds,
                     MakeRect(left, top, left + int64_t{fit - 1} * StepWidth + bar.W, top + bar.H));
}

// Steps run left to right from X + BarShiftLeft on one shared top. Without a graphic or a
// BarPicture, only the base picture is drawn.
void TKovProgressBar::Draw() {
    TKovInterfaceObject::Draw();
    IKovGraphic* graphic = Graphic();
    if (!graphic || BarPicture.empty()) return;
    const int32_t steps = StepCount();
    const int64_t left = int64_t{X} + BarShiftLeft;
    const int32_t top = Saturate(int64_t{Y} + BarShiftTop);
    for (int32_t k = 0; k < steps; ++k)
        graphic->Draw(BarPicture, BumpMapPicture, BlendingMode,
                      Saturate(left + int64_t{k} * StepWidth), top, PictureAlpha, nullptr);
}

// ---- Slider -----------------------------------------------------------------------------------

TKovSlider::TKovSlider()
    : UpButton(std::make_unique<TKovLabel>()), DownButton(std::make_unique<TKovLabel>()) {}

// Defined here, where TKovLabel is a complete type, because deleting through unique_ptr<TKovLabel>
// needs the full type.
TKovSlider::~TKovSlider() = default;

// Step, BigStep, ButtonsSound and OnChange have no setter and bind straight to their fields. The
// six button picture properties go through getters and setters to the owned labels.
const TKovClassInfo& TKovSlider::StaticClass() {
    using C = TKovSlider;
    static const TKovClassInfo info(
        "TKovSlider", &TKovInterfaceObject::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovSlider>(); },
        {
            KovProp::String<C>("LinkedObjectName", &C::LinkedObjectName, &C::SetLinkedObjectName),
            KovProp::Enum<C, TTrackBarOrientation>("Orientation", &C::Orientation,
                                                   &C::SetOrientation, kOrientationNames),
            KovProp::Int<C>("Position", &C::Position, &C::SetPosition),
            KovProp::Int<C>("Max", &C::Max, &C::SetMax),
            KovProp::Int<C>("Min", &C::Min, &C::SetMin),
            KovProp::String<C>("MouseOverBarPicture", &C::MouseOverBarPicture,
                               &C::SetMouseOverBarPicture),
            KovProp::String<C>("BarPicture", &C::BarPicture, &C::SetBarPicture),
            KovProp::Int<C>("BarShiftLeft", &C::BarShiftLeft, &C::SetBarShiftLeft),
            KovProp::Int<C>("BarShiftTop", &C::BarShiftTop, &C::SetBarShiftTop),
            KovProp::Int<C>("Step", &C::Step),
            KovProp::Int<C>("BigStep", &C::BigStep),
            KovProp::String<C>("ButtonsSound", &C::ButtonsSound),
            KovProp::String<C>("OnChange", &C::OnChange),
            KovProp::Text<C>("UpPicture", &C::GetUpPicture, &C::SetUpPicture),
            KovProp::Text<C>("UpMouseOverPicture", &C::GetUpMouseOverPicture,
                             &C::SetUpMouseOverPicture),
            KovProp::Text<C>("UpMouseDownPicture", &C::GetUpMouseDownPicture,
                             &C::SetUpMouseDownPicture),
            KovProp::Text<C>("DownPicture", &C::GetDownPicture, &C::SetDownPicture),
            KovProp::Text<C>("DownMouseOverPicture", &C::GetDownMouseOverPicture,
                             &C::SetDownMouseOverPicture),
            KovProp::Text<C>("DownMouseDownPicture", &C::GetDownMouseDownPicture,
                             &C::SetDownMouseDownPicture),
        });
    return info;
}

// Takes 64 bits so that Position ± Step or a drag result cannot overflow before clamping. Min and
// Max may be in either order, and the smaller is the lower bound: Min 10, Max 0 and value 15 give
// 10.
void TKovSlider::SetPositionWide(int64_t value) {
    const int64_t lo = std::min(Min, Max), hi = std::max(Min, Max);
    const auto clamped = static_cast<int32_t>(std::clamp(value, lo, hi));
    // Only a real change continues, so an unchanged value marks nothing, queues no script and
    // moves no grid.
    if (clamped == Position) return;
    MarkChanged();
    Position = clamped;
    TKovInterfaceEngine* engine = InterfaceEngine();
    // Values read from the interface file are where the slider starts, no change to report.
    if (engine && engine->ReadState != kReadingState) engine->QueueScript(Name, OnChange);
    // The linked grid gets the new Position after OnChange has been queued.
    if (TKovGrid* grid = LinkedGrid()) grid->SliderMoved(Position);
}

void TKovSlider::SetPosition(int32_t value) {
    SetPositionWide(value);
}

// With a linked grid the argument is ignored and Max becomes the grid's last data row index, never
// below 0: 5 data rows give 4, and none give 0. Position is left as it is; BarOffset clamps its
// share for drawing.
void TKovSlider::SetMax(int32_t value) {
    MarkChanged();
    const TKovGrid* grid = LinkedGrid();
    Max = grid ? std::max(0, grid->DataRows() - 1) : value;
}

// Looks the name up in the engine on each call. The result is non-null only when the object found
// is a TKovGrid; no engine or an empty name gives null.
TKovGrid* TKovSlider::LinkedGrid() const {
    if (!Engine || LinkedObjectName.empty()) return nullptr;
    return dynamic_cast<TKovGrid*>(Engine->FindObject(LinkedObjectName));
}

// Links back by writing the slider's name into the grid, then takes Max from the grid's rows. The
// 0 passed to SetMax is ignored once a grid is linked.
void TKovSlider::SetLinkedObjectName(const std::string& value) {
    MarkChanged();
    LinkedObjectName = value;
    if (TKovGrid* grid = LinkedGrid()) {
        grid->LinkedObjectName = Name;
        SetMax(0);
    }
}

void TKovSlider::SetMin(int32_t value) {
    MarkChanged();
    Min = value;
}

// The buttons move between the left and right ends and the top and bottom ends, so they are laid
// out again.
void TKovSlider::SetOrientation(TTrackBarOrientation value) {
    MarkChanged();
    Orientation = value;
    LayoutButtons();
}

void TKovSlider::SetBarPicture(const std::string& value) {
    MarkChanged();
    BarPicture = value;
}

void TKovSlider::SetMouseOverBarPicture(const std::string& value) {
    MarkChanged();
    MouseOverBarPicture = value;
}

void TKovSlider::SetBarShiftLeft(int32_t value) {
    MarkChanged();
    BarShiftLeft = ClampCoordinate(value);
}

void TKovSlider::SetBarShiftTop(int32_t value) {
    MarkChanged();
    BarShiftTop = ClampCoordinate(value);
}

// The buttons depend on the new width, so they are laid out after the base class has stored it.
void TKovSlider::SetWidth(int32_t value) {
    TKovInterfaceObject::SetWidth(value);
    LayoutButtons();
}

void TKovSlider::UpdatePosition() {
    // The buttons are placed from X and Y, so they follow the slider after the base class updates
    // its position.
    TKovInterfaceObject::UpdatePosition();
    LayoutButtons();
}

// As with UpdatePosition, the buttons follow whatever geometry the base class sets.
void TKovSlider::Realign() {
    TKovInterfaceObject::Realign();
    LayoutButtons();
}

// Writes one picture field of a button through a member pointer. It then lays out again, because
// the button's size follows its picture.
void TKovSlider::ButtonPicture(TKovLabel& button, std::string TKovLabel::*field,
                               const std::string& value) {
    MarkChanged();
    button.*field = value;
    LayoutButtons();
}

void TKovSlider::SetUpPicture(const std::string& value) {
    ButtonPicture(*UpButton, &TKovLabel::Picture, value);
}
void TKovSlider::SetUpMouseOverPicture(const std::string& value) {
    ButtonPicture(*UpButton, &TKovLabel::MouseOverPicture, value);
}
void TKovSlider::SetUpMouseDownPicture(const std::string& value) {
    ButtonPicture(*UpButton, &TKovLabel::MouseDownPicture, value);
}
void TKovSlider::SetDownPicture(const std::string& value) {
    ButtonPicture(*DownButton, &TKovLabel::Picture, value);
}
void TKovSlider::SetDownMouseOverPicture(const std::string& value) {
    ButtonPicture(*DownButton, &TKovLabel::MouseOverPicture, value);
}
void TKovSlider::SetDownMouseDownPicture(const std::string& value) {
    ButtonPicture(*DownButton, &TKovLabel::MouseDownPicture, value);
}
std::string TKovSlider::GetUpPicture() const {
    return UpButton->Picture;
}
std::string TKovSlider::GetUpMouseOverPicture() const {
    return UpButton->MouseOverPicture;
}
std::string TKovSlider::GetUpMouseDownPicture() const {
    return UpButton->MouseDownPicture;
}
std::string TKovSlider::GetDownPicture() const {
    return DownButton->Picture;
}
std::string TKovSlider::GetDownMouseOverPicture() const {
    return DownButton->MouseOverPicture;
}
std::string TKovSlider::GetDownMouseDownPicture() const {
    return DownButton->MouseDownPicture;
}

// Horizontal: the up button sits at the left end and the down button ends flush with the right
// end, both centred vertically. Vertical: up at the top and down at the bottom, centred
// horizontally. E.g. X 100, Width 200 and a picture 16 wide put the down button at x 284. The
// method is const but writes to the labels it owns.
void TKovSlider::LayoutButtons() const {
    IKovGraphic* graphic = Graphic();
    const bool vertical = Orientation == trVertical;
    for (TKovLabel* button : {UpButton.get(), DownButton.get()}) {
        const bool up = button == UpButton.get();
        button->Engine = Engine;
        button->PictureAlpha = PictureAlpha;
        const TSize size = SizeOf(graphic, button->Picture);
        button->Width = size.W;
        button->Height = size.H;
        int64_t x, y;
        if (!vertical) {
            x = up ? int64_t{X} : int64_t{X} + Width - size.W;
            // Integer division centres the button; with an odd difference the extra pixel falls
            // below it, e.g. 5 gives 2 above and 3 below.
            y = int64_t{Y} + (int64_t{Height} - size.H) / 2;
        } else {
            x = int64_t{X} + (int64_t{Width} - size.W) / 2;
            y = up ? int64_t{Y} : int64_t{Y} + Height - size.H;
        }
        // The buttons have no parent: their screen place is their place.
        button->Left = button->X = Saturate(x);
        button->Top = button->Y = Saturate(y);
    }
}

// The track is the picture's length minus the bar's length minus both end shifts. E.g. picture 200
// wide, bar 20 and shift 10 give a track of 160. Position 25 in 0 .. 100 then gives 0.25 * 160 =
// 40, plus 10, so 50 from the picture's start.
int32_t TKovSlider::BarOffset() const {
    if (Max == Min) return 0;
    IKovGraphic* graphic = Graphic();
    const bool vertical = Orientation == trVertical;
    const TSize picture = SizeOf(graphic, Picture), bar = SizeOf(graphic, BarPicture);
    const int64_t shift = vertical ? BarShiftTop : BarShiftLeft;
    const int64_t track =
        (vertical ? int64_t{picture.H} - bar.H : int64_t{picture.W} - bar.W) - 2 * shift;
    // A position outside Min .. Max (the range changed after it) keeps the bar on its track.
    const double share = std::clamp(
        static_cast<double>(int64_t{Position} - Min) / static_cast<double>(int64_t{Max} - Min), 0.0,
        1.0);
    return Saturate(RoundWide(share * static_cast<double>(track)) + shift);
}

std::string TKovSlider::GetPictures() const {
    return JoinPictures({&Picture, &BarPicture, &MouseOverBarPicture, &UpButton->Picture,
                         &UpButton->MouseOverPicture, &UpButton->MouseDownPicture,
                         &DownButton->Picture, &DownButton->MouseOverPicture,
                         &DownButton->MouseDownPicture});
}

TRect TKovSlider::DrawBounds() const {
    TRect bounds = TKovInterfaceObject::DrawBounds();
    IKovGraphic* graphic = Graphic();
    const bool vertical = Orientation == trVertical;
    const TSize picture = SizeOf(graphic, Picture);
    // The normal bar and the hover bar are both included, each measured with its own size.
    for (const std::string* name : {&BarPicture, &MouseOverBarPicture}) {
        const TSize bar = SizeOf(graphic, *name);
        if (bar.W == 0 || bar.H == 0) continue;
        // The bar from one end of its track to the other.
        const int64_t shift = vertical ? BarShiftTop : BarShiftLeft;
        const int64_t track =
            (vertical ? int64_t{picture.H} - bar.H : int64_t{picture.W} - bar.W) - 2 * shift;
        // The bar's start can be at 0, at the shift or at the far end of the track. Taking the min
        // and max of all three also covers a negative shift or track. E.g. shift 10 and track 160
        // give first 0 and last 170, so the area spans 170 plus the bar's width.
        const int64_t first = std::min<int64_t>({0, shift, shift + track});
        const int64_t last = std::max<int64_t>({0, shift, shift + track});
        if (!vertical) {
            const int64_t left = int64_t{X} + PictureX;
            const int64_t top = int64_t{Y} + (int64_t{Height} - bar.H) / 2 + BarShiftTop;
            bounds =
                UnionRect(bounds, MakeRect(left + first, top, left + last + bar.W, top + bar.H));
        } else {
            const int64_t left = int64_t{X} + (int64_t{Width} - bar.W) / 2 + BarShiftLeft;
            const int64_t top = int64_t{Y} + PictureY;
            bounds =
                UnionRect(bounds, MakeRect(left, top + first, left + bar.W, top + last + bar.H));
        }
    }
    // The buttons are laid out first, because their bounds come from the places LayoutButtons
    // gives them.
    LayoutButtons();
    // Only buttons with a picture add to the area, matching what Draw shows.
    for (const TKovLabel* button : {UpButton.get(), DownButton.get()})
        if (!button->Picture.empty()) bounds = UnionRect(bounds, button->DrawBounds());
    return bounds;
}

void TKovSlider::Draw() {
    TKovInterfaceObject::Draw();
    IKovGraphic* graphic = Graphic();
    if (!graphic) return;
    const std::string& bar =
        BarHover && !MouseOverBarPicture.empty() ? MouseOverBarPicture : BarPicture;
    if (!bar.empty()) {
        // The placement uses BarPicture's size for either picture.
        const TSize size = SizeOf(graphic, BarPicture);
        const int64_t offset = BarOffset();
        int64_t x, y;
        // Horizontal: the bar moves along x by the offset and is centred vertically, then moved by
        // BarShiftTop. Vertical mirrors this on the other axis.
        if (Orientation == trHorizontal) {
            x = int64_t{X} + PictureX + offset;
            y = int64_t{Y} + (int64_t{Height} - size.H) / 2 + BarShiftTop;
        } else {
            x = int64_t{X} + (int64_t{Width} - size.W) / 2 + BarShiftLeft;
            y = int64_t{Y} + PictureY + offset;
        }
        graphic->Draw(bar, BumpMapPicture, BlendingMode, Saturate(x), Saturate(y), PictureAlpha,
                      nullptr);
    }
    LayoutButtons();
    for (TKovLabel* button : {UpButton.get(), DownButton.get()})
        if (!button->Picture.empty()) button->Draw();
}

// A snapshot taken before and after a mouse event; any difference marks the slider changed once.
TKovSlider::Look TKovSlider::CurrentLook() const {
    return {Pressed,
            BarHover,
            UpButton->MouseOver,
            UpButton->Pressed,
            DownButton->MouseOver,
            DownButton->Pressed};
}

// Every press first clears all pressed flags. A left press inside is then tested in order: on the
// bar it starts a drag, on the track before or after the bar it moves by BigStep, and otherwise on
// an arrow it moves by Step. Because the bar and the track are tested first, a press where an
// arrow overlaps the track counts as a track click.
void TKovSlider::MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    const Look before = CurrentLook();
    Pressed = UpButton->Pressed = DownButton->Pressed = 0;
    if (button == mbLeft && Contains(x, y)) {
        // The buttons are placed before they get the press, so their own handling sees their
        // current places.
        LayoutButtons();
        UpButton->MouseDown(button, shift, x, y);
        DownButton->MouseDown(button, shift, x, y);
        const bool vertical = Orientation == trVertical;
        IKovGraphic* graphic = Graphic();
        const TSize picture = SizeOf(graphic, Picture), bar = SizeOf(graphic, BarPicture);
        const int64_t at = vertical ? y : x;
        const int64_t origin = vertical ? Y : X;
        const int64_t size = vertical ? Height : Width;
        // The screen coordinate where the slider's picture starts along the axis.
        const int64_t track = origin + (vertical ? PictureY : PictureX);
        const int64_t endShift = vertical ? BarShiftTop : BarShiftLeft;
        const int64_t pictureLength = vertical ? picture.H : picture.W;
        // The bar's extent on screen along the axis; the test below also accepts barEnd itself.
        const int64_t barStart = track + BarOffset();
        const int64_t barEnd = barStart + (vertical ? bar.H : bar.W);
        const TKovLabel& up = *UpButton;
        const TKovLabel& down = *DownButton;
        const int64_t upLength = vertical ? up.Height : up.Width;
        const int64_t downLength = vertical ? down.Height : down.Width;
        // E.g. horizontal, X 0, PictureX 0, shift 10, picture 200, bar 20 and offset 50: 50..70
        // starts a drag, 10..49 moves back by BigStep, and 71..190 moves forward.
        if (barStart <= at && at <= barEnd)
            Pressed = 1;
        else if (track + endShift <= at && at < barStart)
            SetPositionWide(int64_t{Position} - BigStep);
        else if (barEnd < at && at <= track + pictureLength - endShift)
            SetPositionWide(int64_t{Position} + BigStep);
        else if (!up.Picture.empty() && origin <= at && at <= origin + upLength)
            SetPositionWide(int64_t{Position} - Step);
        else if (!down.Picture.empty() && origin + size - downLength < at && at < origin + size)
            SetPositionWide(int64_t{Position} + Step);
    }
    if (!(CurrentLook() == before)) MarkChanged();
}

// MouseIn follows the pointer, while BarHover stays set during a drag even outside the slider.
// Both hover flags of the buttons are cleared before the buttons see the move.
void TKovSlider::MouseMove(TKovShiftState shift, int32_t x, int32_t y) {
    const Look before = CurrentLook();
    MouseIn = Contains(x, y) ? 1 : 0;
    UpButton->MouseOver = DownButton->MouseOver = 0;
    if (!Pressed && !MouseIn) {
        BarHover = 0;
    } else {
        BarHover = 1;
        LayoutButtons();
        UpButton->MouseMove(shift, x, y);
        DownButton->MouseMove(shift, x, y);
        // A drag needs the bar pressed, the left button held and a non-empty range; the last
        // condition also prevents dividing by zero.
        if (Pressed && (shift & ssLeft) && Max != Min) {
            const bool vertical = Orientation == trVertical;
            IKovGraphic* graphic = Graphic();
            const TSize picture = SizeOf(graphic, Picture), bar = SizeOf(graphic, BarPicture);
            const int64_t endShift = vertical ? BarShiftTop : BarShiftLeft;
            const int64_t barLength = vertical ? bar.H : bar.W;
            const int64_t free = (vertical ? picture.H : picture.W) - barLength - 2 * endShift;
            // Without free length (pictures missing) there is nothing to drag along.
            if (free > 0) {
                // The pointer's distance from the start of the picture along the axis.
                const int64_t from =
                    vertical ? int64_t{y} - Y - PictureY : int64_t{x} - X - PictureX;
                const double perPosition =
                    static_cast<double>(free) / static_cast<double>(int64_t{Max} - Min);
                // Centres the bar on the pointer; p is the offset from Min. E.g. picture 200, bar
                // 20, shift 10, Min 0 and Max 100 give free 160 and perPosition 1.6. A pointer at
                // 60 then gives (60 - 10 - 10) / 1.6 = 25.
                const int64_t p =
                    RoundWide(static_cast<double>(from - barLength / 2 - endShift) / perPosition);
                // Snaps to a multiple of step counted from 0, not from Min. With step 10 and Min
                // 3, p 25 gives 28 / 10, which rounds to 3, so the position is 30 before
                // SetPositionWide clamps it.
                const int64_t step = std::max(Step, 1);
                // Far beyond any 32-bit position, so the product below stays in range.
                const int64_t q = std::clamp<int64_t>(
                    RoundWide(static_cast<double>(p + Min) / static_cast<double>(step)),
                    -(int64_t{1} << 32), int64_t{1} << 32);
                SetPositionWide(q * step);
            }
        }
    }
    if (!(CurrentLook() == before)) MarkChanged();
}

// Any button's release ends the drag and clears both buttons' pressed look.
void TKovSlider::MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    const Look before = CurrentLook();
    Pressed = UpButton->Pressed = DownButton->Pressed = 0;
    if (!(CurrentLook() == before)) MarkChanged();
}

// Reuses MouseUp, which does not read the button or the coordinates passed.
void TKovSlider::ResetInputState() {
    MouseUp(mbLeft, 0, X, Y);
}
