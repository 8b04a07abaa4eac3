#pragma once
// The one-line edit field of the player names: a caret that blinks, a selection made with the
// keys and the mouse, the clipboard, input filters (digits only, forbidden characters, characters
// the font lacks) and two limits, characters and pixels. Positions count from 1, as the caret
// stands before the character of its number (length + 1 behind the text).
//
// Map of the file:
//   TInputMode          imNormal, imNumbersOnly
//   edit text helpers   the filters and the clean-up of pasted text, plain functions
//   TKovEdit            the widget: caption and limits, keys, characters, mouse, drawing
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/KovInterface.h"

class TKovFont;

enum TInputMode : uint8_t { imNormal, imNumbersOnly };

// Control characters the edit reads as commands (the desktop sends them for Ctrl and a letter).
inline constexpr char16_t kCharSelectAll = 1;  // Ctrl+A
inline constexpr char16_t kCharCopy = 3;       // Ctrl+C
inline constexpr char16_t kCharPaste = 22;     // Ctrl+V
inline constexpr char16_t kCharCut = 24;       // Ctrl+X

// Whether the character passes the input mode and the forbidden characters.
bool EditCharAllowed(char16_t c, TInputMode mode, std::u16string_view forbidden);
// The text with what the input mode and the forbidden characters refuse removed.
std::u16string EditFilter(std::u16string_view text, TInputMode mode, std::u16string_view forbidden);
// Clipboard text as the edit takes it: a terminating zero dropped (only a zero), CR LF, a lone CR
// or LF and TAB made one blank each, other control characters dropped. Ill-formed UTF-8 becomes
// U+FFFD, which no font has.
std::u16string CleanPastedText(std::string_view utf8);

class TKovEdit : public TKovFocusedObject {
  public:
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    std::string CurrentCaret;    // CursorPicture while the caret shows, "" while it blinks off
    int32_t CaretPos = 1;        // 1 .. length + 1
    int32_t SelStart = 1;        // the selection's anchor
    int32_t SelEnd = 1;          // the selection's moving end; equal to SelStart: no selection
    uint8_t MouseSelecting = 0;  // a double click selected all: dragging leaves it
    std::string CursorPicture;   // the caret
    std::string FontName;
    std::string CharSet;  // stored only
    std::u16string Caption;
    uint8_t Alpha = 255;
    int32_t Color = 0, SelectColor = 0;
    int32_t TextShiftLeft = 0, TextShiftTop = 0;
    std::string PasswordChar;  // UTF-8; when set, drawn once per character instead of the text
    TInputMode InputMode = imNormal;
    bool ReadOnly = false;
    int32_t MaxLength = 0;       // most characters; nothing is typed or pasted without it
    int32_t MaxWidth = 0;        // most pixels of text (with TextShiftLeft); likewise
    std::string ForbiddenChars;  // UTF-8

    // The font named FontName, else the default font; none without fonts.
    TKovFont* Font() const;

    // The caption from UTF-8, filtered; the caret goes behind it and the selection is dropped.
    void SetCaption(const std::string& utf8);
    std::string GetCaption() const;
    void SetInputMode(TInputMode value);
    void SetForbiddenChars(const std::string& value);
    void SetPasswordChar(const std::string& value);
    void SetFontName(const std::string& value);
    void SetCursorPicture(const std::string& value);
    void SetAlpha(uint8_t value);
    void SetColor(int32_t value);
    void SetSelectColor(int32_t value);
    void SetTextShiftLeft(int32_t value);
    void SetTextShiftTop(int32_t value);
    void SetMaxLength(int32_t value);
    void SetMaxWidth(int32_t value);
    // Taking the focus selects everything; losing it drops the selection.
    void SetFocused(bool value) override;

    void SelectAll();
    // The selected text removed; caret and both ends at its start. Nothing without a selection.
    void DeleteSelection();
    // The selection to the clipboard; not from a password field, nor without limits.
    void CopySelection();
    // Copy, then delete the selection (a password field deletes without copying).
    void CutSelection();
    // The clipboard's text at the caret, filtered as typed characters are and cut to what
    // MaxLength and MaxWidth leave.
    void Paste();
    // Text (already cleaned) at the caret through the filters and both limits: the longest
    // prefix of what passes that keeps the caption within them. The caret and the selection
    // move behind it. Returns how many characters went in.
    int32_t InsertText(std::u16string_view text);

    // The selected text ("" without a selection).
    std::u16string SelectedText() const;
    // Pixel width of the first count characters as drawn (password characters when set).
    int32_t DisplayWidth(int32_t count) const;
    // The caret position a press at mouseX gives: before the first character whose right edge
    // lies beyond it, behind the text past its end.
    int32_t CaretAt(int32_t mouseX) const;

    std::string GetPictures() const override;
    TRect DrawBounds() const override;
    // Picture at (X, Y), the text (selected characters in SelectColor) or the password marks,
    // and the caret while focused.
    void Draw() override;
    // The caret blinks every 500 ms while focused, and stays while the button is held after a
    // press inside.
    void Tick(uint32_t now) override;
    // Backspace, Delete, Home, End, Left and Right; with Shift the selection follows the caret.
    void KeyDown(uint16_t key, TKovShiftState shift) override;
    // A character typed, or Ctrl+A, C, V, X.
    void KeyPress(char16_t key) override;
    // Focus; a press inside places the caret (with Shift extending the selection), a double
    // click selects everything; a press outside drops the selection.
    void MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    // Dragging with the left button after a press inside selects.
    void MouseMove(TKovShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    void ResetInputState() override;

  private:
    // Every index kept within 1 .. length + 1.
    void ClampIndices();
    int32_t Length() const { return static_cast<int32_t>(Caption.size()); }
    bool HasLimits() const { return MaxLength > 0 && MaxWidth > 0; }
    // Whether the font draws the character (every character without a font).
    bool FontHas(const TKovFont* font, char16_t c) const;
    // Width of one character as drawn.
    int32_t CharWidth(const TKovFont* font, char16_t c) const;
    // The text's width must stay below this.
    int64_t WidthLimit() const { return int64_t{MaxWidth} - TextShiftLeft; }
    std::u16string PasswordText() const;
    void MoveCaret(int32_t to, bool extend);

    uint8_t pressedInside_ = 0;  // the left button went down inside and is held
};
