/*
 * Implements a text label and its check box and radio button descendants: properties the interface
 * file sets by name, a cached word-wrapped layout, and drawing that is plain, justified or on a
 * slanted baseline. Layout-affecting setters call MarkChanged before the change and LayoutChanged
 * after it. Lines() rebuilds lines_ through WrapText, then ArrangeLines, then ApplyLineColors,
 * only when CurrentLayoutKey differs from the key of the last build. Draw, DrawBounds and
 * LinesBounds all read the layout through Lines(), so drawing and bounds agree. Check boxes take
 * their box width out of the text area, and radio buttons uncheck others of their group in the
 * same form.
 */
#include "ui/KovLabel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_set>

#include "data/KovStrings.h"
#include "render/KovFont.h"
#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "ui/KovForms.h"
#include "ui/KovInterfaceEngine.h"

namespace {

// The spellings given to the Enum properties registered in StaticClass.
const char* const kAlignmentNames[] = {"taLeft", "taCenter", "taRight", "taJustify"};
const char* const kLayoutNames[] = {"tlTop", "tlCenter", "tlBottom"};
const char* const kBoxPlaceNames[] = {"bpLeft", "bpRight"};

// The font a label falls back on when its own is unknown.
const char* const kDefaultFontName = "KovUnicode";

// Coordinates are summed in 64 bits and clamped here into the 32-bit range, so they stop at the
// limits instead of wrapping.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Rounded to nearest, halves to even, and kept within 32 bits.
int32_t RoundSaturate(double v) {
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    // The negated comparison is false for NaN, so NaN falls into this branch.
    if (!(v >= lo)) return std::numeric_limits<int32_t>::min();  // NaN too
    if (v > hi) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::lrint(v));
}

TRect MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return {Saturate(left), Saturate(top), Saturate(right), Saturate(bottom)};
}

// A character the font has no description for advances by zero. The three parts are summed in 64
// bits.
int64_t CharAdvance(const TKovFont& font, char16_t c) {
    const TCharDescs* item = font.Desc(c);
    return item ? int64_t{item->Before} + item->Width + item->After : 0;
}

// The slant of a baseline of angle degrees: none for 0, and none for an upright baseline (90
// degrees and every angle that points the same way), whose tangent has no finite value.
bool SlantOf(int32_t angle, double& tangent) {
    // % keeps the sign of the angle, so 90, 270 (270 % 180 is 90), -90 and -270 are all caught.
    // isfinite guards whatever is left.
    if (angle == 0 || angle % 180 == 90 || angle % 180 == -90) return false;
    tangent = std::tan(static_cast<double>(angle) * std::numbers::pi / 180.0);
    return std::isfinite(tangent);
}

// Logs once per font name that no font of that name is loaded.
void ReportUnknownFont(const std::string& labelName, const std::string& fontName,
                       const TKovFont* standIn) {
    static std::unordered_set<std::string> reported;
    if (!reported.insert(fontName).second) return;
    UiLog("[TKovLabel] " + labelName + ": the font \"" + fontName + "\" is unknown; " +
          (standIn ? "it is drawn with " + standIn->Name : "there is no font to draw it with"));
}

}  // namespace

// ---- Label ------------------------------------------------------------------------------------

TKovLabel::TKovLabel() = default;

const TKovClassInfo& TKovLabel::StaticClass() {
    using C = TKovLabel;
    static const TKovClassInfo info(
        "TKovLabel", &TKovInterfaceObject::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovLabel>(); },
        {
            KovProp::Bool<C>("Floating", &C::Floating, &C::SetFloating),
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
            KovProp::Int<C>("TextDownShiftLeft", &C::TextDownShiftLeft, &C::SetTextDownShiftLeft),
            KovProp::Int<C>("TextDownShiftTop", &C::TextDownShiftTop, &C::SetTextDownShiftTop),
            KovProp::Int<C>("CharShiftAngle", &C::CharShiftAngle, &C::SetCharShiftAngle),
        });
    return info;
}

// Returns null when there is no engine, no font engine or no font name. An unknown name falls back
// to KovUnicode, else to the first loaded font, and yields null only when no font is loaded at
// all.
TKovFont* TKovLabel::Font() const {
    TKovInterfaceEngine* engine = InterfaceEngine();
    if (!engine || !engine->Fonts) return nullptr;
    // No font name: no text, and nothing to report.
    if (FontName.empty()) return nullptr;
    const TKovFontEngine& fonts = *engine->Fonts;
    if (TKovFont* font = fonts.FindObject(FontName)) return font;
    TKovFont* standIn = fonts.FindObject(kDefaultFontName);
    for (size_t i = 0; !standIn && i < fonts.Objects.size(); ++i) standIn = fonts.Objects[i].get();
    ReportUnknownFont(Name, FontName, standIn);
    return standIn;
}

// Every setter that changes what is drawn marks the label before the change, so that the area of
// the old look is drawn again too.
void TKovLabel::SetCaption(const std::string& utf8) {
    MarkChanged();
    // Kept as UTF-16 for measuring and drawing; GetCaption converts it back to UTF-8.
    Caption = Utf8ToUtf16(utf8);
    LayoutChanged();
}

std::string TKovLabel::GetCaption() const {
    return WideToUtf8(Caption);
}

void TKovLabel::SetFontName(const std::string& value) {
    MarkChanged();
    FontName = value;
    LayoutChanged();
}

void TKovLabel::SetFloating(bool value) {
    MarkChanged();
    Floating = value;
    LayoutChanged();
}

void TKovLabel::SetAlignment(TTextAlignment value) {
    MarkChanged();
    Alignment = value;
    LayoutChanged();
}

void TKovLabel::SetLayout(TTextLayout value) {
    MarkChanged();
    Layout = value;
    LayoutChanged();
}

void TKovLabel::SetLineSpace(int32_t value) {
    MarkChanged();
    // Shifts and spacing are clamped to ±kMaxCoordinate.
    LineSpace = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
    LayoutChanged();
}

void TKovLabel::SetTextShiftLeft(int32_t value) {
    MarkChanged();
    TextShiftLeft = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
    LayoutChanged();
}

void TKovLabel::SetTextShiftTop(int32_t value) {
    MarkChanged();
    TextShiftTop = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
    LayoutChanged();
}

// The pressed shifts, CharShiftAngle and the hover and pressed pictures only affect drawing, not
// wrapping, so these setters do not call LayoutChanged.
void TKovLabel::SetTextDownShiftLeft(int32_t value) {
    MarkChanged();
    TextDownShiftLeft = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
}

void TKovLabel::SetTextDownShiftTop(int32_t value) {
    MarkChanged();
    TextDownShiftTop = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
}

void TKovLabel::SetCharShiftAngle(int32_t value) {
    MarkChanged();
    CharShiftAngle = value;
}

void TKovLabel::SetAlpha(uint8_t value) {
    MarkChanged();
    Alpha = value;
    LayoutChanged();
}

void TKovLabel::SetColor(int32_t value) {
    MarkChanged();
    Color = value;
    LayoutChanged();
}

void TKovLabel::SetMouseOverColor(int32_t value) {
    MarkChanged();
    MouseOverColor = value;
    LayoutChanged();
}

void TKovLabel::SetMouseOverPicture(const std::string& value) {
    MarkChanged();
    MouseOverPicture = value;
}

void TKovLabel::SetMouseDownPicture(const std::string& value) {
    MarkChanged();
    MouseDownPicture = value;
}

// Width, Picture and realignment all feed the wrap, so each is followed by LayoutChanged.
void TKovLabel::SetWidth(int32_t value) {
    TKovInterfaceObject::SetWidth(value);
    LayoutChanged();
}

void TKovLabel::SetPicture(const std::string& value) {
    TKovInterfaceObject::SetPicture(value);
    LayoutChanged();
}

void TKovLabel::Realign() {
    TKovInterfaceObject::Realign();
    LayoutChanged();
}

// Trailing characters below 33 are dropped. Each CRLF, lone CR, lone LF or tab becomes one space,
// and other control characters in the middle stay. For example, u"Hi\r\nthere \r\n" becomes u"Hi
// there".
std::u16string TKovLabel::DisplayText() const {
    size_t end = Caption.size();
    while (end > 0 && Caption[end - 1] < 33) --end;
    std::u16string out;
    out.reserve(end);
    for (size_t i = 0; i < end; ++i) {
        const char16_t c = Caption[i];
        if (c == u'\r' && i + 1 < end && Caption[i + 1] == u'\n') {
            out.push_back(u' ');
            ++i;
        } else {
            // A lone line break is a break all the same: the fonts have no glyph for it.
            out.push_back(c == u'\t' || c == u'\r' || c == u'\n' ? u' ' : c);
        }
    }
    return out;
}

// Zero unless the label floats and has a Picture, or when there is no graphic; otherwise clamped
// to [0, kMaxCoordinate].
void TKovLabel::FloatingPictureSize(int32_t& width, int32_t& height) const {
    width = height = 0;
    if (!Floating || Picture.empty()) return;
    if (IKovGraphic* graphic = Graphic()) graphic->GetPictureSize(width, height, Picture);
    width = std::clamp(width, 0, kMaxCoordinate);
    height = std::clamp(height, 0, kMaxCoordinate);
}

// The key holds the font pointer and the picture size, so loading a font or changing a picture's
// size forces a rebuild even without a setter call.
TKovLabel::LayoutKey TKovLabel::CurrentLayoutKey() const {
    LayoutKey key;
    key.Revision = layoutRevision_;
    key.Font = Font();
    key.Width = Width;
    key.Height = Height;
    key.AreaWidth = TextAreaWidth();
    FloatingPictureSize(key.PictureWidth, key.PictureHeight);
    key.PictureY = PictureY;
    key.PictureHAlign = PictureHAlign;
    return key;
}

const TTextBlocks& TKovLabel::Lines() const {
    const LayoutKey key = CurrentLayoutKey();
    // madeOnce_ forces the first build, since a fresh key could equal the default made_.
    if (!madeOnce_ || !(key == made_)) {
        made_ = key;
        madeOnce_ = true;
        // The layout is a cache of the label's own state: making it changes nothing else.
        auto* self = const_cast<TKovLabel*>(this);
        self->WrapText();
        self->ArrangeLines();
        self->ApplyLineColors();
    }
    return lines_;
}

// Greedy wrap: advances are summed until they exceed the area less the picture indent, then the
// line breaks at the last blank, or inside the word when there is none. With area 10, advance 3
// and "ab cd": a=3, b=6, the blank at 2 becomes lastBlank, then c reaches 12 and the line is "ab";
// c and d start the second line. Break decisions use CharAdvance, while line widths come from
// TextWidth.
void TKovLabel::WrapText() {
    lines_.clear();
    const TKovFont* font = Font();
    if (!font || Caption.empty() || Width <= 0 || Height <= 0) return;
    int32_t pw = 0, ph = 0;
    FloatingPictureSize(pw, ph);
    const int64_t pictureTop = PictureY, pictureBottom = int64_t{PictureY} + ph;
    const int64_t h = font->Height;
    const int64_t area = TextAreaWidth();
    const std::u16string text = DisplayText();
    const size_t n = text.size();

    // Lines beside the picture (their band of one font height meets it) are narrower by its
    // width.
    auto indentFor = [&](size_t lineIndex) -> int64_t {
        if (pw <= 0) return 0;
        const int64_t top = h * static_cast<int64_t>(lineIndex);
        return top + h >= pictureTop && top < pictureBottom ? pw : 0;
    };
    auto addLine = [&](size_t from, size_t to, int64_t indent) {
        TTextBlock line;
        line.Text = text.substr(from, to - from);
        line.Width = font->TextWidth(line.Text);
        // The final character is left out of the count, as JustifiedPens also leaves out a blank
        // in the last position.
        line.Blanks = static_cast<int32_t>(
            std::count(line.Text.begin(), line.Text.end() - (line.Text.size() > 0 ? 1 : 0), u' '));
        line.Floating = indent != 0;
        lines_.push_back(std::move(line));
    };
    auto skipBlanks = [&](size_t at) {
        while (at < n && text[at] == u' ') ++at;
        return at;
    };

    // lastBlank == lineStart: no blank to break at in the line so far.
    size_t i = 0, lineStart = 0, lastBlank = 0;
    int64_t measured = 0;
    int64_t indent = indentFor(0);
    while (i < n) {
        measured += CharAdvance(*font, text[i]);
        if (area - indent < measured) {
            size_t next;
            if (lastBlank == lineStart) {
                // Inside a word; a character wider than the area alone still makes a line.
                const size_t end = i == lineStart ? i + 1 : i;
                addLine(lineStart, end, indent);
                next = skipBlanks(end);
            } else {
                addLine(lineStart, lastBlank, indent);
                next = skipBlanks(lastBlank);
            }
            // The new line's first character is measured with it.
            lineStart = lastBlank = i = next;
            measured = 0;
            indent = indentFor(lines_.size());
            continue;
        }
        ++i;
        // lastBlank is set when a blank is reached and before it is measured. A blank at lineStart
        // never counts as a break point.
        if (i < n && text[i] == u' ') lastBlank = i;
    }
    // Whatever is left after the last break becomes the final line.
    if (lineStart < n) addLine(lineStart, n, indent);
}

// Only left and justified lines move right by the picture width; centred and right lines ignore
// it. Line i sits at i·(h+LineSpace)+TextShiftTop, and the block is then centred or bottomed by
// its total height. For example, h=10, LineSpace=2 and 3 lines give a total of 34, so with Height
// 50 and centring the lines sit at 8, 20 and 32.
void TKovLabel::ArrangeLines() {
    const TKovFont* font = Font();
    if (!font) return;
    int32_t pw = 0, ph = 0;
    FloatingPictureSize(pw, ph);
    const int64_t h = font->Height;
    const auto n = static_cast<int64_t>(lines_.size());
    const int64_t step = h + LineSpace;
    // With no lines the total is -LineSpace, but the loop then does not run.
    const int64_t total = h * n + (n - 1) * int64_t{LineSpace};
    const int64_t area = TextAreaWidth();
    for (int64_t i = 0; i < n; ++i) {
        TTextBlock& line = lines_[static_cast<size_t>(i)];
        int64_t x = TextShiftLeft;
        if (Alignment == taCenter)
            x = (area - line.Width) / 2 + TextShiftLeft;
        else if (Alignment == taRight)
            x = area + TextShiftLeft - line.Width;
        else if (Floating && PictureHAlign == phaLeft && line.Floating)
            x += pw;
        int64_t y = i * step + TextShiftTop;
        if (Layout == tlCenter)
            y += (int64_t{Height} - total) / 2;
        else if (Layout == tlBottom)
            y += int64_t{Height} - total;
        line.X = Saturate(x);
        line.Y = Saturate(y);
    }
}

// Copies label-wide colour, alpha and font name into every line; TKovRadioButton adds its link
// colour on top.
void TKovLabel::ApplyLineColors() {
    for (TTextBlock& line : lines_) {
        line.Color = Color;
        line.MouseOverColor = MouseOverColor;
        line.Alpha = Alpha;
        line.FontName = FontName;
    }
}

// Lists the non-empty pictures among Picture, MouseOverPicture and MouseDownPicture, in that
// order, joined with CRLF. Duplicates are removed later by the engine's GetPictureList.
std::string TKovLabel::GetPictures() const {
    std::string list;
    for (const std::string* name : {&Picture, &MouseOverPicture, &MouseDownPicture}) {
        if (name->empty()) continue;
        if (!list.empty()) list += "\r\n";
        list += *name;
    }
    return list;
}

namespace {

// The pens of a justified line: the spare width E is spread over its q counted blanks, E / q to
// each and the remaining E mod q one pixel each, to the blanks whose count from 1 is the nearest
// whole number to k q / (E mod q) for k = 1, 2, ...
void JustifiedPens(const TKovFont& font, const TTextBlock& line, int64_t x, int64_t y,
                   int64_t available, std::vector<TPoint>& pens) {
    const std::u16string& text = line.Text;
    const int64_t q = line.Blanks;
    const int64_t spare = std::max<int64_t>(0, available - line.Width);
    // For example, spare 7 over 3 blanks gives base 2, rest 1 and gap 3, so blank 3 gets one more
    // (2, 2, 3). Spare 6 over 4 blanks gives rest 2 and gap 2, so blanks 2 and 4 get one more (1,
    // 2, 1, 2).
    const int64_t base = q > 0 ? spare / q : 0;
    const int64_t rest = q > 0 ? spare % q : 0;
    const double gap = rest > 0 ? static_cast<double>(q) / static_cast<double>(rest) : 0;
    int64_t given = 0;  // pixels of the rest handed out
    int64_t nextOrdinal = rest > 0 ? std::llrint(gap) : 0;
    int64_t ordinal = 0;
    int64_t advance = 0;
    pens.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        int64_t extra = 0;
        // A blank in the last position gets no extra, matching Blanks.
        if (text[i] == u' ' && i + 1 < text.size()) {
            ++ordinal;
            extra = base;
            if (given < rest && ordinal == nextOrdinal) {
                ++extra;
                ++given;
                nextOrdinal = std::llrint(static_cast<double>(given + 1) * gap);
            }
        }
        // A blank's own pen already includes its extra, and the advance carries that extra to
        // every later character.
        pens[i] = {Saturate(x + advance + extra), Saturate(y)};
        advance += CharAdvance(font, text[i]) + extra;
    }
}

// The pens of a slanted line of tangent t: for falling baselines (negative angles) every
// character sinks by t times its pen's advance; for rising ones each character's right edge
// rises by t times its distance from the first character's right edge. The whole line moves by
// t times its offset, so lines of one label share one baseline.
void SlantedPens(const TKovFont& font, const TTextBlock& line, int64_t x, int64_t y, int32_t angle,
                 double t, std::vector<TPoint>& pens) {
    const std::u16string& text = line.Text;
    const double slope = std::fabs(t);
    // With angle -45 (slope 1), line.X 10 and advances of 8, base is y+10 and the characters sit
    // at offsets 0, 8 and 16. At +45 base is y-10, and the offsets are 0, 8-16=-8 and 8-24=-16.
    const int32_t lift = RoundSaturate(slope * line.X);
    const int64_t base = y + (angle < 0 ? std::abs(int64_t{lift}) : -std::abs(int64_t{lift}));
    const int64_t firstWidth = text.empty() ? 0 : CharAdvance(font, text[0]);
    pens.resize(text.size());
    int64_t advance = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int64_t offset = 0;
        if (i > 0) {
            if (angle < 0)
                offset = RoundSaturate(slope * static_cast<double>(advance));
            else
                offset = int64_t{RoundSaturate(slope * static_cast<double>(firstWidth))} -
                         RoundSaturate(slope *
                                       static_cast<double>(advance + CharAdvance(font, text[i])));
        }
        pens[i] = {Saturate(x + advance), Saturate(base + offset)};
        advance += CharAdvance(font, text[i]);
    }
}

}  // namespace

// Each line except the last of a justified label is justified, and justification wins over slant.
// Otherwise a line is slanted when slant is asked for and the angle gives a finite slope;
// otherwise it is drawn plainly. Lines beside a floating picture justify to the area less its
// width.
void TKovLabel::DrawLines(int64_t left, int64_t top, int32_t color, bool slant) {
    const TTextBlocks& lines = Lines();
    TKovFont* font = Font();
    if (!font || lines.empty()) return;
    int32_t pw = 0, ph = 0;
    FloatingPictureSize(pw, ph);
    double t = 0;
    const bool slanted = slant && SlantOf(CharShiftAngle, t);
    std::vector<TPoint> pens;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TTextBlock& line = lines[i];
        const int64_t indent = Floating && line.Floating ? pw : 0;
        const int64_t x = left + line.X, y = top + line.Y;
        if (Alignment == taJustify && i + 1 < lines.size()) {
            JustifiedPens(*font, line, x, y, int64_t{TextAreaWidth()} - indent, pens);
            font->DrawTextAt(line.Text, pens, Alpha, color);
        } else if (slanted) {
            SlantedPens(*font, line, x, y, CharShiftAngle, t, pens);
            font->DrawTextAt(line.Text, pens, Alpha, color);
        } else {
            font->DrawText(Saturate(x), Saturate(y), line.Text, Alpha, color);
        }
    }
}

// Mirrors DrawLines. Justified lines widen to their full available width, and slanted ones grow
// above and below by ceil(|t|·(|X|+width))+1. For example, t=0.5, X=10 and width 100 give 56.
TRect TKovLabel::LinesBounds(int64_t left, int64_t top, bool slant) const {
    const TTextBlocks& lines = Lines();
    const TKovFont* font = Font();
    TRect bounds;
    if (!font || lines.empty()) return bounds;
    int32_t pw = 0, ph = 0;
    FloatingPictureSize(pw, ph);
    double t = 0;
    const bool slanted = slant && SlantOf(CharShiftAngle, t);
    for (size_t i = 0; i < lines.size(); ++i) {
        const TTextBlock& line = lines[i];
        int64_t width = line.Width;
        if (Alignment == taJustify && i + 1 < lines.size())
            width = std::max<int64_t>(width, int64_t{TextAreaWidth()} - (line.Floating ? pw : 0));
        int64_t rise = 0;
        if (slanted)
            rise = RoundSaturate(std::ceil(
                       std::fabs(t) * static_cast<double>(std::abs(int64_t{line.X}) + width))) +
                   1;
        const int64_t x = left + line.X, y = top + line.Y;
        bounds = UnionRect(bounds, MakeRect(x, y - rise, x + width, y + font->Height + rise));
    }
    return bounds;
}

// Covers hover and pressed pictures and the text both at rest and at its pressed shift, so a state
// change redraws the area of either look.
TRect TKovLabel::DrawBounds() const {
    TRect bounds = TKovInterfaceObject::DrawBounds();
    bounds = UnionRect(bounds, PictureBounds(MouseOverPicture));
    bounds = UnionRect(bounds, PictureBounds(MouseDownPicture));
    const int64_t left = int64_t{X} + TextLeft();
    bounds = UnionRect(bounds, LinesBounds(left, Y, true));
    if (TextDownShiftLeft != 0 || TextDownShiftTop != 0)
        bounds = UnionRect(
            bounds, LinesBounds(left + TextDownShiftLeft, int64_t{Y} + TextDownShiftTop, true));
    return bounds;
}

// Not hovered draws Picture; hovered and pressed draws MouseDownPicture; hovered only draws
// MouseOverPicture. A press with the pointer outside looks unpressed. Hovering alone switches the
// text to MouseOverColor.
void TKovLabel::Draw() {
    IKovGraphic* graphic = Graphic();
    if (!graphic) return;
    const bool over = MouseOver != 0;
    const bool pressed = over && Pressed != 0;
    const std::string& picture = !over ? Picture : pressed ? MouseDownPicture : MouseOverPicture;
    if (!picture.empty())
        graphic->Draw(picture, BumpMapPicture, BlendingMode, Saturate(int64_t{X} + PictureX),
                      Saturate(int64_t{Y} + PictureY), PictureAlpha, nullptr);
    DrawLines(int64_t{X} + TextLeft() + (pressed ? TextDownShiftLeft : 0),
              int64_t{Y} + (pressed ? TextDownShiftTop : 0), over ? MouseOverColor : Color, true);
}

// Only a left press inside arms the label; it then swaps the bump map and asks the engine to
// redraw.
void TKovLabel::MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    if (button != mbLeft || !Contains(x, y)) return;
    QueueEvent(SoundMouseDown, OnMouseDown);
    MarkChanged();
    Pressed = 1;
    CurrentBumpMap = MouseDownBumpMapPicture;
    if (TKovInterfaceEngine* engine = InterfaceEngine()) engine->NeedRedraw = 1;
}

// MouseIn follows every move, and a move event is queued for each move inside. MarkChanged runs
// only when MouseOver flips, so staying inside causes no redraw.
void TKovLabel::MouseMove(TKovShiftState shift, int32_t x, int32_t y) {
    const uint8_t inside = Contains(x, y) ? 1 : 0;
    MouseIn = inside;
    if (inside) QueueEvent(SoundMouseMove, OnMouseMove);
    if (inside == MouseOver) return;
    MarkChanged();
    MouseOver = inside;
}

// Any left release clears the press. The event and the bump map reset happen only for a release
// inside.
void TKovLabel::MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    if (button != mbLeft || !Pressed) return;
    MarkChanged();
    Pressed = 0;
    if (!Contains(x, y)) return;
    QueueEvent(SoundMouseUp, OnMouseUp);
    CurrentBumpMap = BumpMapPicture;
    if (TKovInterfaceEngine* engine = InterfaceEngine()) engine->NeedRedraw = 1;
}

// Clears a press without queuing any event.
void TKovLabel::ResetInputState() {
    if (!Pressed) return;
    MarkChanged();
    Pressed = 0;
    CurrentBumpMap = BumpMapPicture;
}

// ---- Check box --------------------------------------------------------------------------------

const TKovClassInfo& TKovCheckBox::StaticClass() {
    using C = TKovCheckBox;
    static const TKovClassInfo info(
        "TKovCheckBox", &TKovLabel::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovCheckBox>(); },
        {
            KovProp::Enum<C, TBoxPlace>("BoxPlace", &C::BoxPlace, &C::SetBoxPlace, kBoxPlaceNames),
            KovProp::Bool<C>("Checked", &C::Checked, &C::SetChecked),
        });
    return info;
}

void TKovCheckBox::SetBoxPlace(TBoxPlace value) {
    MarkChanged();
    BoxPlace = value;
    LayoutChanged();
}

void TKovCheckBox::SetChecked(bool value) {
    MarkChanged();
    Checked = value;
}

// Measured from Picture, the unchecked box, only; it is 0 without a graphic or a picture.
int32_t TKovCheckBox::BoxWidth() const {
    int32_t w = 0, h = 0;
    if (IKovGraphic* graphic = Graphic(); graphic && !Picture.empty())
        graphic->GetPictureSize(w, h, Picture);
    return std::clamp(w, 0, kMaxCoordinate);
}

// The box's width is taken out of the width the text wraps in.
int32_t TKovCheckBox::TextAreaWidth() const {
    return Width - BoxWidth();
}

int32_t TKovCheckBox::TextLeft() const {
    return BoxPlace == bpLeft ? BoxWidth() : 0;
}

int32_t TKovCheckBox::TextColor() const {
    return MouseOver ? MouseOverColor : Color;
}

// Unlike the label, a check box has no hover picture and draws its text unslanted, so its bounds
// are the screen rectangle, both box pictures at the box position, and the text without slant.
TRect TKovCheckBox::DrawBounds() const {
    TRect bounds = ScreenRect();
    const int64_t boxX = BoxPlace == bpLeft ? int64_t{X} : int64_t{X} + Width - BoxWidth();
    if (IKovGraphic* graphic = Graphic())
        for (const std::string* box : {&Picture, &MouseDownPicture}) {
            int32_t w = 0, h = 0;
            if (!box->empty()) graphic->GetPictureSize(w, h, *box);
            if (w > 0 && h > 0) bounds = UnionRect(bounds, MakeRect(boxX, Y, boxX + w, Y + h));
        }
    return UnionRect(bounds, LinesBounds(int64_t{X} + TextLeft(), Y, false));
}

// A checked box shows MouseDownPicture, and an unchecked one shows Picture.
void TKovCheckBox::Draw() {
    IKovGraphic* graphic = Graphic();
    if (!graphic) return;
    const std::string& box = Checked ? MouseDownPicture : Picture;
    const int64_t boxX = BoxPlace == bpLeft ? int64_t{X} : int64_t{X} + Width - BoxWidth();
    if (!box.empty())
        graphic->Draw(box, BumpMapPicture, BlendingMode, Saturate(boxX), Y, PictureAlpha, nullptr);
    DrawLines(int64_t{X} + TextLeft(), Y, TextColor(), false);
}

// Pressed is cleared first, so any press that does not qualify disarms a pending click.
void TKovCheckBox::MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    Pressed = 0;
    if (button != mbLeft || !Contains(x, y)) return;
    Pressed = 1;
    QueueEvent(SoundMouseDown, OnMouseDown);
    MarkChanged();
}

void TKovCheckBox::MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    // A release ends the press whatever it meets: only a press and a release both inside click.
    const bool armed = Pressed != 0;
    Pressed = 0;
    if (button != mbLeft || !armed || !Contains(x, y)) return;
    // Each click toggles the state.
    SetChecked(!Checked);
    QueueEvent(SoundMouseUp, OnMouseUp);
}

// ---- Radio button -----------------------------------------------------------------------------

const TKovClassInfo& TKovRadioButton::StaticClass() {
    using C = TKovRadioButton;
    // RadioGroup is registered without a setter.
    static const TKovClassInfo info(
        "TKovRadioButton", &TKovCheckBox::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovRadioButton>(); },
        {
            KovProp::Int<C>("CheckedColor", &C::CheckedColor, &C::SetCheckedColor),
            KovProp::Int<C>("RadioGroup", &C::RadioGroup),
        });
    return info;
}

void TKovRadioButton::SetCheckedColor(int32_t value) {
    MarkChanged();
    CheckedColor = value;
    LayoutChanged();
}

// Only checking has a group effect. Direct children of the same form that are of exactly this
// class and in the same RadioGroup are cleared by writing Checked directly, so SetChecked is not
// re-entered.
void TKovRadioButton::SetChecked(bool value) {
    if (value)
        if (TKovForm* form = ParentForm())
            for (TKovInterfaceObject* child : form->Children) {
                auto* other = dynamic_cast<TKovRadioButton*>(child);
                // Exactly this class: a button of another kind is not one of the group.
                if (!other || other == this || &other->ClassInfo() != &StaticClass() ||
                    other->RadioGroup != RadioGroup || !other->Checked)
                    continue;
                other->MarkChanged();
                other->Checked = false;
            }
    TKovCheckBox::SetChecked(value);
}

// CheckedColor becomes each line's LinkColor; SetCheckedColor calls LayoutChanged so that lines
// pick up a new colour.
void TKovRadioButton::ApplyLineColors() {
    TKovLabel::ApplyLineColors();
    for (TTextBlock& line : MutableLines()) line.LinkColor = CheckedColor;
}

// A checked button uses CheckedColor whatever the hover state; otherwise the check box choice
// applies.
int32_t TKovRadioButton::TextColor() const {
    return Checked ? CheckedColor : TKovCheckBox::TextColor();
}

void TKovRadioButton::MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x,
                                int32_t y) {
    // A checked button ignores presses, so it cannot be unchecked by clicking.
    if (Checked) return;
    TKovCheckBox::MouseDown(button, shift, x, y);
}

void TKovRadioButton::MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    const bool armed = Pressed != 0;
    Pressed = 0;
    // A click can only check the button, never uncheck it.
    if (Checked || button != mbLeft || !armed || !Contains(x, y)) return;
    SetChecked(true);
    QueueEvent(SoundMouseUp, OnMouseUp);
}
