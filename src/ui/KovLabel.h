#pragma once
// Text widgets. The label is every caption and every button of the game: a picture per state
// (normal, pointer over, pressed), a UTF-8 caption wrapped by words into lines of a bitmap font,
// a colour per state, alignment and layout of the text block, text flowing around the picture,
// an optional slanted baseline, and the mouse scripts with their sounds. Check boxes and radio
// buttons are labels with a box picture and a checked state.
//
// Map of the file:
//   TTextBlock, TTextBlocks   one laid-out line: its text, place, colours and measures
//   TKovLabel                 the label; the layout (WrapText, ArrangeLines) is made when the
//                             lines are asked for and anything it depends on has changed
//   TKovCheckBox              a box that toggles on a full click inside it
//   TKovRadioButton           a box that, once checked, unchecks the others of its group
#include <cstdint>
#include <string>
#include <vector>

#include "ui/KovInterface.h"

class TKovFont;

enum TTextAlignment : uint8_t { taLeft, taCenter, taRight, taJustify };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
enum TBoxPlace : uint8_t { bpLeft, bpRight };

struct TTextBlock {
    std::u16string Text;
    int32_t X = 0, Y = 0;  // offsets inside the label's text area
    int32_t Color = 0, MouseOverColor = 0, LinkColor = 0;
    uint8_t Alpha = 255;
    std::string FontName;
    int32_t Width = 0;      // the pixel width of Text
    int32_t Blanks = 0;     // blanks in Text, one in the last place not counted
    bool Floating = false;  // indented by the picture
    int32_t Trailing = 0;   // rich text: pixels after the word (its blanks and added space)
};
using TTextBlocks = std::vector<TTextBlock>;

class TKovLabel : public TKovInterfaceObject {
  public:
    TKovLabel();
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    bool Floating = false;  // the text flows around the picture
    uint8_t Pressed = 0;    // the left button went down inside and has not come up
    std::string MouseOverPicture, MouseDownPicture, MouseDownBumpMapPicture;
    std::string FontName = "KovUnicode";
    std::u16string Caption;  // published as UTF-8 text
    uint8_t Alpha = 255;
    int32_t Color = 0, MouseOverColor = 0;
    TTextAlignment Alignment = taLeft;
    TTextLayout Layout = tlTop;
    int32_t TextShiftLeft = 0, TextShiftTop = 0;
    int32_t LineSpace = 0;
    int32_t TextDownShiftLeft = 0, TextDownShiftTop = 0;
    int32_t CharShiftAngle = 0;  // degrees of the slanted baseline; 0 is straight
    uint8_t MouseOver = 0;       // the pointer was inside at the last mouse move

    // The font named FontName in the interface engine's fonts. An unknown name is written to the
    // log once and the default font ("KovUnicode", else the first loaded) stands in; none when
    // FontName is empty or no font is loaded at all.
    TKovFont* Font() const;
    // Caption from UTF-8 (ill-formed bytes become U+FFFD) and back.
    void SetCaption(const std::string& utf8);
    std::string GetCaption() const;
    void SetFontName(const std::string& value);
    void SetFloating(bool value);
    void SetAlignment(TTextAlignment value);
    void SetLayout(TTextLayout value);
    void SetLineSpace(int32_t value);
    void SetTextShiftLeft(int32_t value);
    void SetTextShiftTop(int32_t value);
    void SetTextDownShiftLeft(int32_t value);
    void SetTextDownShiftTop(int32_t value);
    void SetCharShiftAngle(int32_t value);
    void SetAlpha(uint8_t value);
    void SetColor(int32_t value);
    void SetMouseOverColor(int32_t value);
    void SetMouseOverPicture(const std::string& value);
    void SetMouseDownPicture(const std::string& value);
    void SetWidth(int32_t value) override;
    void SetPicture(const std::string& value) override;
    void Realign() override;

    // Width available to the text.
    virtual int32_t TextAreaWidth() const { return Width; }
    // The caption as it is wrapped: trailing blanks and controls dropped, line breaks and TABs
    // as blanks.
    std::u16string DisplayText() const;
    // The laid-out lines, made again first when the caption, the font, a size, a picture or a
    // setting of the text changed since they were made.
    const TTextBlocks& Lines() const;

    // Breaks the caption into lines by words: a line ends at its last blank before the text
    // area is full (a word wider than the area breaks inside it; every line takes at least one
    // character, so a too narrow area still ends). With Floating, lines beside the picture are
    // narrower by its width. Nothing without a font, a caption or a size above 0.
    virtual void WrapText();
    // Places the lines by Alignment and Layout, LineSpace apart, shifted by the text shift.
    void ArrangeLines();
    // Copies Color, MouseOverColor, Alpha and FontName into every line.
    virtual void ApplyLineColors();

    // Picture, MouseOverPicture, MouseDownPicture (those set).
    std::string GetPictures() const override;
    TRect DrawBounds() const override;
    // The state's picture (pointer not over: Picture; over and pressed: MouseDownPicture; over:
    // MouseOverPicture; an empty name draws none), then the lines: justified lines spread to
    // the area, slanted ones along the angle.
    void Draw() override;
    // Left press inside: SoundMouseDown + OnMouseDown, pressed.
    void MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    // Inside: SoundMouseMove + OnMouseMove at every move; the look changes when the pointer
    // comes in or goes out.
    void MouseMove(TKovShiftState shift, int32_t x, int32_t y) override;
    // Left release after a press: inside, SoundMouseUp + OnMouseUp; outside, the click is off.
    void MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    void ResetInputState() override;

  protected:
    // Something the layout depends on changed: the lines are made again when next asked for.
    void LayoutChanged() { ++layoutRevision_; }
    // The lines while they are being made (WrapText, ArrangeLines, ApplyLineColors).
    TTextBlocks& MutableLines() { return lines_; }
    // Where the text area starts inside the label (a check box's box stands before it).
    virtual int32_t TextLeft() const { return 0; }
    // Draws the lines with the text area's corner at (left, top) in colour. Slanted lines only
    // with slant; the pressed shift is the caller's.
    void DrawLines(int64_t left, int64_t top, int32_t color, bool slant);
    // The area the lines cover with the text area's corner at (left, top).
    TRect LinesBounds(int64_t left, int64_t top, bool slant) const;

  private:
    // What the layout was made from; a difference makes it again.
    struct LayoutKey {
        uint64_t Revision = 0;
        const TKovFont* Font = nullptr;
        int32_t Width = 0, Height = 0, AreaWidth = 0;
        int32_t PictureWidth = 0, PictureHeight = 0, PictureY = 0;
        TPictureHAlignType PictureHAlign = phaLeft;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };
    LayoutKey CurrentLayoutKey() const;
    // The picture's size when the text flows around it, else (0, 0).
    void FloatingPictureSize(int32_t& width, int32_t& height) const;

    mutable TTextBlocks lines_;
    mutable LayoutKey made_;
    mutable bool madeOnce_ = false;
    uint64_t layoutRevision_ = 1;
};

class TKovCheckBox : public TKovLabel {
  public:
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    TBoxPlace BoxPlace = bpLeft;
    bool Checked = false;

    void SetBoxPlace(TBoxPlace value);
    virtual void SetChecked(bool value);
    // Width less the box picture's (Picture's) width.
    int32_t TextAreaWidth() const override;
    TRect DrawBounds() const override;
    // The box (MouseDownPicture when checked, else Picture) at the box place, then the lines
    // beside it without the pressed shift or a slant.
    void Draw() override;
    // A press inside arms the box; any other press disarms it.
    void MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    // A left release inside after an armed press toggles Checked, with SoundMouseUp + OnMouseUp.
    void MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;

  protected:
    int32_t TextLeft() const override;
    // The text colour of the current state.
    virtual int32_t TextColor() const;
    int32_t BoxWidth() const;
};

class TKovRadioButton : public TKovCheckBox {
  public:
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    int32_t CheckedColor = 0;
    int32_t RadioGroup = 0;

    void SetCheckedColor(int32_t value);
    // Checking unchecks every other radio button (of exactly this class) of the same RadioGroup
    // among the children of this button's form.
    void SetChecked(bool value) override;
    // Also LinkColor := CheckedColor.
    void ApplyLineColors() override;
    // A checked button ignores presses.
    void MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    // A left release inside after a press checks the button, with SoundMouseUp + OnMouseUp.
    void MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;

  protected:
    int32_t TextColor() const override;
};
