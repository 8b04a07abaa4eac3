/*
 * Implements a one-line text field over a UTF-16 caption, together with helpers that filter typed
 * and pasted characters. The caret and the selection are 1-based positions between characters,
 * from 1 to Length() + 1, with SelStart as the anchor and SelEnd following the caret. Many methods
 * call ClampIndices first, because changes to the caption can leave these positions out of range.
 * KeyPress and InsertText check the input mode, forbidden characters, font coverage, MaxLength and
 * the width limit; SetCaption only filters by mode and forbidden characters. Mouse presses and
 * drags move the caret through CaretAt, and Tick blinks the caret picture that Draw shows.
 */
#include "ui/KovEdit.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "data/KovStrings.h"
#include "render/KovFont.h"
#include "render/KovFontEngine.h"
#include "render/KovGraphic.h"
#include "ui/KovInterfaceEngine.h"
#include "ui/KovKeys.h"

namespace {

// Names of the TInputMode values in enum order, used by the InputMode property.
const char* const kInputModeNames[] = {"imNormal", "imNumbersOnly"};
// The font tried when FontName is not found.
const char* const kDefaultFontName = "KovUnicode";

// A name field needs far less; the cap keeps every measure of a keystroke short.
constexpr int32_t kMaxEditLength = 4096;
// The caret shows for one half-period and hides for the next: 0..499 ms shown, 500..999 hidden.
constexpr uint32_t kBlinkMs = 500;

int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Takes a position and a size; right and bottom are summed in 64 bits before saturating.
TRect MakeRect(int64_t x, int64_t y, int64_t w, int64_t h) {
    return {Saturate(x), Saturate(y), Saturate(x + w), Saturate(y + h)};
}

int32_t ClampCoordinate(int32_t v) {
    return std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
}

}  // namespace

// ---- Text helpers -----------------------------------------------------------------------------

bool EditCharAllowed(char16_t c, TInputMode mode, std::u16string_view forbidden) {
    // Numbers-only mode accepts ASCII digits alone. In either mode a character listed in forbidden
    // is refused, e.g. ';' when forbidden is ";".
    if (mode == imNumbersOnly && (c < u'0' || c > u'9')) return false;
    return forbidden.find(c) == std::u16string_view::npos;
}

std::u16string EditFilter(std::u16string_view text, TInputMode mode,
                          std::u16string_view forbidden) {
    // Keeps the allowed characters in their order; nothing is replaced.
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (EditCharAllowed(c, mode, forbidden)) out.push_back(c);
    return out;
}

// Turns clipboard UTF-8 into a single line. CRLF becomes one space, and a lone CR, LF or tab
// becomes one space each. Other control characters and DEL are dropped, so "a\r\nb\tc" gives "a b
// c".
std::u16string CleanPastedText(std::string_view utf8) {
    // Some clipboards hand over the terminating zero with the text; nothing else is cut.
    if (!utf8.empty() && utf8.back() == '\0') utf8.remove_suffix(1);
    const std::u16string wide = Utf8ToUtf16(utf8);
    std::u16string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        if (c == u'\r' && i + 1 < wide.size() && wide[i + 1] == u'\n') {
            out.push_back(u' ');
            ++i;
        } else if (c == u'\r' || c == u'\n' || c == u'\t') {
            out.push_back(u' ');
        } else if (c >= 32 && c != 127) {
            out.push_back(c);
        }
    }
    return out;
}

// ---- The widget -------------------------------------------------------------------------------

const TKovClassInfo& TKovEdit::StaticClass() {
    using C = TKovEdit;
    // CharSet and ReadOnly bind straight to their fields. Caption goes through UTF-8 getters and
    // setters over the UTF-16 field.
    static const TKovClassInfo info(
        "TKovEdit", &TKovFocusedObject::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovEdit>(); },
        {
            KovProp::String<C>("CursorPicture", &C::CursorPicture, &C::SetCursorPicture),
            KovProp::String<C>("FontName", &C::FontName, &C::SetFontName),
            KovProp::String<C>("CharSet", &C::CharSet),
            KovProp::Text<C>("Caption", &C::GetCaption, &C::SetCaption),
            KovProp::Byte<C>("Alpha", &C::Alpha, &C::SetAlpha),
            KovProp::Int<C>("Color", &C::Color, &C::SetColor),
            KovProp::Int<C>("SelectColor", &C::SelectColor, &C::SetSelectColor),
            KovProp::Int<C>("TextShiftLeft", &C::TextShiftLeft, &C::SetTextShiftLeft),
            KovProp::Int<C>("TextShiftTop", &C::TextShiftTop, &C::SetTextShiftTop),
            KovProp::String<C>("PasswordChar", &C::PasswordChar, &C::SetPasswordChar),
            KovProp::Enum<C, TInputMode>("InputMode", &C::InputMode, &C::SetInputMode,
                                         kInputModeNames),
            KovProp::Bool<C>("ReadOnly", &C::ReadOnly),
            KovProp::Int<C>("MaxLength", &C::MaxLength, &C::SetMaxLength),
            KovProp::Int<C>("MaxWidth", &C::MaxWidth, &C::SetMaxWidth),
            KovProp::String<C>("ForbiddenChars", &C::ForbiddenChars, &C::SetForbiddenChars),
        });
    return info;
}

// Tries FontName, then the default font, then the first loaded font. Without an engine or fonts
// the result is null, and widths then measure as 0.
TKovFont* TKovEdit::Font() const {
    TKovInterfaceEngine* engine = InterfaceEngine();
    if (!engine || !engine->Fonts) return nullptr;
    const TKovFontEngine& fonts = *engine->Fonts;
    if (TKovFont* font = fonts.FindObject(FontName)) return font;
    if (TKovFont* font = fonts.FindObject(kDefaultFontName)) return font;
    return fonts.Objects.size() == 0 ? nullptr : fonts.Objects[0].get();
}

// Brings the caret and selection back into 1 .. Length() + 1. E.g. a caption cut from 10 to 4
// characters moves a caret at 11 to 5.
void TKovEdit::ClampIndices() {
    const int32_t end = Length() + 1;
    CaretPos = std::clamp(CaretPos, 1, end);
    SelStart = std::clamp(SelStart, 1, end);
    SelEnd = std::clamp(SelEnd, 1, end);
}

// Filtered with the current mode and forbidden characters; MaxLength and the width limit are not
// applied here.
void TKovEdit::SetCaption(const std::string& utf8) {
    MarkChanged();
    Caption = EditFilter(Utf8ToUtf16(utf8), InputMode, Utf8ToUtf16(ForbiddenChars));
    // A new text keeps nothing of the old caret or selection.
    CaretPos = SelStart = SelEnd = Length() + 1;
}

std::string TKovEdit::GetCaption() const {
    return WideToUtf8(Caption);
}

void TKovEdit::SetInputMode(TInputMode value) {
    MarkChanged();
    InputMode = value;
    // Switching to numbers-only drops every non-digit already there; switching back restores
    // nothing.
    if (value == imNumbersOnly) Caption = EditFilter(Caption, InputMode, u"");
    ClampIndices();
}

void TKovEdit::SetForbiddenChars(const std::string& value) {
    MarkChanged();
    ForbiddenChars = value;
    // Newly forbidden characters are removed from the current caption; an empty list removes
    // nothing.
    if (!value.empty()) Caption = EditFilter(Caption, imNormal, Utf8ToUtf16(value));
    ClampIndices();
}

void TKovEdit::SetPasswordChar(const std::string& value) {
    MarkChanged();
    PasswordChar = value;
}

void TKovEdit::SetFontName(const std::string& value) {
    MarkChanged();
    FontName = value;
}

void TKovEdit::SetCursorPicture(const std::string& value) {
    MarkChanged();
    // The visible caret takes the new picture only if it was showing the old one, so a hidden
    // blink phase stays hidden.
    if (CurrentCaret == CursorPicture) CurrentCaret = value;
    CursorPicture = value;
}

void TKovEdit::SetAlpha(uint8_t value) {
    MarkChanged();
    Alpha = value;
}

void TKovEdit::SetColor(int32_t value) {
    MarkChanged();
    Color = value;
}

void TKovEdit::SetSelectColor(int32_t value) {
    MarkChanged();
    SelectColor = value;
}

void TKovEdit::SetTextShiftLeft(int32_t value) {
    MarkChanged();
    TextShiftLeft = ClampCoordinate(value);
}

void TKovEdit::SetTextShiftTop(int32_t value) {
    MarkChanged();
    TextShiftTop = ClampCoordinate(value);
}

void TKovEdit::SetMaxLength(int32_t value) {
    // Capped at kMaxEditLength; 0 lets no character in through typing or pasting.
    MaxLength = std::clamp(value, 0, kMaxEditLength);
}

void TKovEdit::SetMaxWidth(int32_t value) {
    MaxWidth = std::clamp(value, 0, kMaxCoordinate);
}

// Gaining focus selects the whole text; losing it collapses the selection onto the caret.
void TKovEdit::SetFocused(bool value) {
    TKovFocusedObject::SetFocused(value);
    if (value) {
        SelectAll();
    } else {
        ClampIndices();
        SelStart = SelEnd = CaretPos;
    }
}

void TKovEdit::SelectAll() {
    MarkChanged();
    SelStart = 1;
    SelEnd = CaretPos = Length() + 1;
}

// Removes from the lower to the higher index, whichever way the selection was made. SelStart 5 and
// SelEnd 2 on "abcdef" erase "bcd", leaving "aef" with the caret at 2.
void TKovEdit::DeleteSelection() {
    ClampIndices();
    if (SelStart == SelEnd) return;
    MarkChanged();
    const int32_t from = std::min(SelStart, SelEnd), to = std::max(SelStart, SelEnd);
    Caption.erase(static_cast<size_t>(from - 1), static_cast<size_t>(to - from));
    CaretPos = SelStart = SelEnd = from;
}

// Clamps local copies instead of the fields, so the method can stay const.
std::u16string TKovEdit::SelectedText() const {
    const int32_t end = Length() + 1;
    const int32_t from = std::clamp(std::min(SelStart, SelEnd), 1, end);
    const int32_t to = std::clamp(std::max(SelStart, SelEnd), 1, end);
    return Caption.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from));
}

void TKovEdit::CopySelection() {
    // Nothing is copied from a password field, when HasLimits() is false, or from an empty
    // selection.
    if (!HasLimits() || !PasswordChar.empty()) return;
    ClampIndices();
    if (SelStart == SelEnd) return;
    TKovInterfaceEngine* engine = InterfaceEngine();
    if (engine && engine->WriteClipboard) engine->WriteClipboard(WideToUtf8(SelectedText()));
}

void TKovEdit::CutSelection() {
    if (!HasLimits()) return;
    CopySelection();
    DeleteSelection();
}

// Goes through InsertText, so the clipboard text is cut to the room that MaxLength and the width
// limit leave.
void TKovEdit::Paste() {
    if (!HasLimits() || Length() >= MaxLength) return;
    TKovInterfaceEngine* engine = InterfaceEngine();
    if (!engine || !engine->ReadClipboard) return;
    InsertText(CleanPastedText(engine->ReadClipboard()));
}

bool TKovEdit::FontHas(const TKovFont* font, char16_t c) const {
    // Without a font, every character counts as known.
    return !font || font->IsCharKnown(c);
}

int32_t TKovEdit::CharWidth(const TKovFont* font, char16_t c) const {
    if (!font) return 0;
    // In password mode every character measures as the mask's width.
    if (!PasswordChar.empty()) return font->TextWidth(Utf8ToUtf16(PasswordChar));
    return font->TextWidth(std::u16string_view(&c, 1));
}

// One copy of the mask per caption character; a mask of several characters repeats whole.
std::u16string TKovEdit::PasswordText() const {
    const std::u16string mark = Utf8ToUtf16(PasswordChar);
    std::u16string text;
    text.reserve(mark.size() * Caption.size());
    for (size_t i = 0; i < Caption.size(); ++i) text += mark;
    return text;
}

// The width of the first count characters as drawn; in password mode it is count times the mask
// width, saturated.
int32_t TKovEdit::DisplayWidth(int32_t count) const {
    const TKovFont* font = Font();
    if (!font) return 0;
    count = std::clamp(count, 0, Length());
    if (!PasswordChar.empty())
        return Saturate(int64_t{count} * font->TextWidth(Utf8ToUtf16(PasswordChar)));
    return font->TextWidth(std::u16string_view(Caption).substr(0, static_cast<size_t>(count)));
}

// Inserts at the caret the longest accepted prefix of text. Control, disallowed and unknown
// characters are skipped, and insertion stops at MaxLength or when the next character would make
// the width reach WidthLimit(). Returns the number of characters inserted.
int32_t TKovEdit::InsertText(std::u16string_view text) {
    ClampIndices();
    const TKovFont* font = Font();
    const std::u16string forbidden = Utf8ToUtf16(ForbiddenChars);
    // Room may be zero or negative when the caption already reaches MaxLength, and then nothing is
    // accepted.
    const int64_t room = int64_t{MaxLength} - Length();
    int64_t width = DisplayWidth(Length());
    std::u16string accepted;
    for (char16_t c : text) {
        if (static_cast<int64_t>(accepted.size()) >= room) break;
        if (c < 32 || !EditCharAllowed(c, InputMode, forbidden) || !FontHas(font, c)) continue;
        const int32_t w = CharWidth(font, c);
        // The longest prefix that keeps the text within the width.
        if (width + w >= WidthLimit()) break;
        width += w;
        accepted.push_back(c);
    }
    if (accepted.empty()) return 0;
    MarkChanged();
    // CaretPos is 1-based, so the insert index is CaretPos - 1.
    Caption.insert(static_cast<size_t>(CaretPos - 1), accepted);
    CaretPos += static_cast<int32_t>(accepted.size());
    SelStart = SelEnd = CaretPos;
    return static_cast<int32_t>(accepted.size());
}

// Returns the caret index before the first character whose right edge lies past the pointer. With
// widths 5, 5, 5 and a relative x of 7 it returns 2; beyond the text it gives Length() + 1.
int32_t TKovEdit::CaretAt(int32_t mouseX) const {
    const TKovFont* font = Font();
    const int64_t relative = int64_t{mouseX} - X - TextShiftLeft;
    if (!font) return Length() + 1;
    const int32_t mark = PasswordChar.empty() ? 0 : font->TextWidth(Utf8ToUtf16(PasswordChar));
    int64_t right = 0;
    for (int32_t i = 1; i <= Length(); ++i) {
        right +=
            PasswordChar.empty() ? font->TextWidth(std::u16string_view(&Caption[i - 1], 1)) : mark;
        if (relative < right) return i;
    }
    return Length() + 1;
}

// With extend, SelStart stays as the anchor, so a shifted move grows or shrinks the selection.
void TKovEdit::MoveCaret(int32_t to, bool extend) {
    MarkChanged();
    CaretPos = SelEnd = std::clamp(to, 1, Length() + 1);
    if (!extend) SelStart = CaretPos;
}

// ---- Keys -------------------------------------------------------------------------------------

void TKovEdit::KeyDown(uint16_t key, TKovShiftState shift) {
    if (ReadOnly || !Focused) return;
    ClampIndices();
    const bool extend = (shift & ssShift) != 0;
    const bool selected = SelStart != SelEnd;
    switch (key) {
        case kKeyBack:
            // Without a selection, Backspace erases the character before the caret, and the
            // DeleteSelection call then finds nothing to remove. With a selection, only
            // DeleteSelection acts.
            if (!selected && CaretPos > 1) {
                MarkChanged();
                Caption.erase(static_cast<size_t>(CaretPos - 2), 1);
                CaretPos = SelStart = SelEnd = CaretPos - 1;
            }
            DeleteSelection();
            break;
        case kKeyDelete:
            // Delete erases the character after the caret, and the caret stays where it is.
            if (!selected && CaretPos <= Length()) {
                MarkChanged();
                Caption.erase(static_cast<size_t>(CaretPos - 1), 1);
                SelStart = SelEnd = CaretPos;
            }
            DeleteSelection();
            break;
        case kKeyHome:
            MoveCaret(1, extend);
            break;
        case kKeyEnd:
            MoveCaret(Length() + 1, extend);
            break;
        case kKeyLeft:
            // Left and Right stay within 1 .. Length() + 1; at an edge nothing changes.
            if (CaretPos > 1) MoveCaret(CaretPos - 1, extend);
            break;
        case kKeyRight:
            if (CaretPos <= Length()) MoveCaret(CaretPos + 1, extend);
            break;
        default:
            break;
    }
}

void TKovEdit::KeyPress(char16_t key) {
    if (ReadOnly || !Focused) return;
    ClampIndices();
    switch (key) {
        // Shortcut characters are handled before the control-character test below would reject
        // them.
        case kCharSelectAll:
            SelectAll();
            return;
        case kCharCopy:
            CopySelection();
            return;
        case kCharPaste:
            // Paste replaces the selection: it is deleted first, and the clipboard text goes in at
            // the caret.
            DeleteSelection();
            Paste();
            return;
        case kCharCut:
            CutSelection();
            return;
        default:
            break;
    }
    if (key < 32) return;
    const TKovFont* font = Font();
    if (!FontHas(font, key) || !EditCharAllowed(key, InputMode, Utf8ToUtf16(ForbiddenChars)))
        return;
    // A character typed over a selection replaces it, so only what stays counts.
    const int32_t selected = std::abs(SelEnd - SelStart);
    // E.g. MaxLength 10, length 10 and 3 selected: 7 < 10, so the key is accepted.
    if (Length() - selected >= MaxLength) return;
    DeleteSelection();
    // The width is measured on the text left after the selection has been removed.
    if (int64_t{DisplayWidth(Length())} + CharWidth(font, key) >= WidthLimit()) return;
    MarkChanged();
    Caption.insert(static_cast<size_t>(CaretPos - 1), 1, key);
    CaretPos = SelStart = SelEnd = CaretPos + 1;
}

// ---- Mouse ------------------------------------------------------------------------------------

void TKovEdit::MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    // The anchor and the old focus are read before the base class handles the press, because
    // focusing through SetFocused selects all.
    const int32_t anchor = SelStart;
    const bool wasFocused = Focused;
    TKovFocusedObject::MouseDown(button, shift, x, y);
    ClampIndices();
    // A press outside collapses any selection and ends any drag.
    if (!FocusMouseIn) {
        pressedInside_ = 0;
        if (SelStart != SelEnd) {
            MarkChanged();
            SelStart = SelEnd = CaretPos;
        }
        return;
    }
    if (button != mbLeft) return;
    pressedInside_ = 1;
    // A double click selects all, and MouseSelecting keeps MouseMove from changing that selection
    // until release.
    if (shift & ssDouble) {
        MouseSelecting = 1;
        SelectAll();
        return;
    }
    // Shift extends the selection only if the field was already focused, from the anchor held
    // before the press. A click that only gave focus places the caret.
    const bool extend = (shift & ssShift) != 0 && wasFocused;
    if (extend) SelStart = std::clamp(anchor, 1, Length() + 1);
    MoveCaret(CaretAt(x), extend);
}

void TKovEdit::MouseMove(TKovShiftState shift, int32_t x, int32_t y) {
    TKovFocusedObject::MouseMove(shift, x, y);
    if (!pressedInside_ || !(shift & ssLeft) || !Focused || MouseSelecting) return;
    const int32_t at = CaretAt(x);
    // The caret moves only when its place changes, so a pointer held still marks nothing.
    if (at != CaretPos || SelEnd != at) MoveCaret(at, true);
}

void TKovEdit::MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    MouseSelecting = 0;
    pressedInside_ = 0;
}

void TKovEdit::ResetInputState() {
    MouseSelecting = 0;
    pressedInside_ = 0;
}

void TKovEdit::Tick(uint32_t now) {
    if (!Focused) return;
    // A left press that began inside keeps the caret shown. At now = 750 ms, 750 / 500 = 1 is odd,
    // so the caret shows only while that press lasts.
    const bool shown = (now / kBlinkMs) % 2 == 0 || pressedInside_;
    const std::string& caret = shown ? CursorPicture : std::string();
    if (caret == CurrentCaret) return;
    MarkChanged();
    CurrentCaret = caret;
}

// ---- Drawing ----------------------------------------------------------------------------------

std::string TKovEdit::GetPictures() const {
    // CRLF-joined; the cursor is left out when it repeats the background picture.
    std::string list = Picture;
    if (!CursorPicture.empty() && CursorPicture != Picture)
        list += (list.empty() ? "" : "\r\n") + CursorPicture;
    return list;
}

TRect TKovEdit::DrawBounds() const {
    // The union of the screen rectangle, the background picture, the full text width and the caret
    // at its current place.
    TRect bounds = ScreenRect();
    IKovGraphic* graphic = Graphic();
    if (!graphic) return bounds;
    int32_t w = 0, h = 0;
    if (!Picture.empty()) {
        graphic->GetPictureSize(w, h, Picture);
        if (w > 0 && h > 0) bounds = UnionRect(bounds, MakeRect(X, Y, w, h));
    }
    const int64_t left = int64_t{X} + TextShiftLeft, top = int64_t{Y} + TextShiftTop;
    if (const TKovFont* font = Font()) {
        // The text width is capped at kMaxCoordinate before it is added to the position.
        const int64_t width = std::min<int64_t>(DisplayWidth(Length()), kMaxCoordinate);
        bounds = UnionRect(bounds, MakeRect(left, top, width, font->Height));
    }
    if (!CursorPicture.empty()) {
        graphic->GetPictureSize(w, h, CursorPicture);
        if (w > 0 && h > 0) {
            // Centres the caret on the boundary after CaretPos - 1 characters, one pixel to the
            // left. A caret 5 wide after 20 pixels of text gives left + 20 - 2 - 1 = left + 17.
            const int64_t at = left + DisplayWidth(CaretPos - 1) - w / 2 - 1;
            bounds = UnionRect(bounds, MakeRect(at, top, w, h));
        }
    }
    return bounds;
}

void TKovEdit::Draw() {
    IKovGraphic* graphic = Graphic();
    if (!graphic) return;
    if (!Picture.empty())
        graphic->Draw(Picture, BumpMapPicture, BlendingMode, X, Y, PictureAlpha, nullptr);
    const int32_t left = Saturate(int64_t{X} + TextShiftLeft);
    const int32_t top = Saturate(int64_t{Y} + TextShiftTop);
    TKovFont* font = Font();
    if (font && !Caption.empty()) {
        // Only what can reach the screen is drawn, however long the text.
        TKovInterfaceEngine* engine = InterfaceEngine();
        const int64_t screen = engine ? engine->ScreenWidth : kScreenWidth;
        int32_t visible = 0;
        // Counts characters until the pen passes the screen's right edge, so a long caption is
        // measured only that far. In password mode each character counts as CharWidth, which is
        // the mask width.
        for (int64_t pen = left; visible < Length() && pen < screen; ++visible)
            pen += PasswordChar.empty() ? font->TextWidth(std::u16string_view(
                                              &Caption[static_cast<size_t>(visible)], 1))
                                        : CharWidth(font, u' ');
        // Password mode draws only masks and shows no selection colour.
        if (!PasswordChar.empty()) {
            const std::u16string mark = Utf8ToUtf16(PasswordChar);
            std::u16string marks;
            for (int32_t i = 0; i < visible; ++i) marks += mark;
            font->DrawText(left, top, marks, Alpha, Color);
        } else {
            // Converts the selection to 0-based indices cut to the visible characters. The text is
            // then drawn in up to three runs, with the middle run in SelectColor.
            const int32_t from = std::clamp(std::min(SelStart, SelEnd) - 1, 0, visible);
            const int32_t to = std::clamp(std::max(SelStart, SelEnd) - 1, from, visible);
            const std::u16string_view text(Caption);
            // Each run starts at the width of the text before it, so the runs join without gaps.
            auto run = [&](int32_t begin, int32_t end, int32_t color) {
                if (begin >= end) return;
                font->DrawText(
                    Saturate(int64_t{left} + DisplayWidth(begin)), top,
                    text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)),
                    Alpha, color);
            };
            run(0, from, Color);
            run(from, to, SelectColor);
            run(to, visible, Color);
        }
    }
    if (Focused && !CurrentCaret.empty()) {
        int32_t cw = 0, ch = 0;
        graphic->GetPictureSize(cw, ch, CurrentCaret);
        // The same placement that DrawBounds uses for the caret.
        const int64_t at = int64_t{left} + DisplayWidth(CaretPos - 1) - cw / 2 - 1;
        graphic->Draw(CurrentCaret, "", BlendingMode, Saturate(at), top, PictureAlpha, nullptr);
    }
}
