#pragma once
// The label: every caption and every button of the game. A picture per state (normal, pointer
// over, pressed), a caption drawn in a bitmap font with a colour per state, and the mouse scripts
// with their sounds. The caption is laid out as one line for now; wrapping into several lines
// comes with the text layout.
#include <cstdint>
#include <string>

#include "ui/KovInterface.h"

class TKovFont;

enum TTextAlignment : uint8_t { taLeft, taCenter, taRight, taJustify };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

class TKovLabel : public TKovInterfaceObject {
  public:
    TKovLabel();
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    bool Floating = false;
    uint8_t Pressed = 0;  // the left button went down inside and has not come up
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
    int32_t CharShiftAngle = 0;
    uint8_t MouseOver = 0;  // the pointer was inside at the last mouse move

    // The font named FontName in the interface engine's fonts; none when unknown.
    TKovFont* Font() const;
    // Caption from UTF-8 (ill-formed bytes become U+FFFD) and back.
    void SetCaption(const std::string& utf8);
    std::string GetCaption() const;
    void SetFontName(const std::string& value);
    void SetAlignment(TTextAlignment value);
    void SetLayout(TTextLayout value);
    void SetLineSpace(int32_t value);
    void SetTextShiftLeft(int32_t value);
    void SetTextShiftTop(int32_t value);
    void SetAlpha(uint8_t value);
    void SetColor(int32_t value);
    void SetMouseOverColor(int32_t value);
    void SetMouseOverPicture(const std::string& value);
    void SetMouseDownPicture(const std::string& value);
    // Width available to the text.
    virtual int32_t TextAreaWidth() const { return Width; }

    // The caption as it is drawn: trailing blanks and controls dropped, line breaks and TABs
    // as blanks.
    std::u16string DisplayText() const;
    // Where the caption's line starts inside the label (before the pressed shift).
    TPoint TextOffset() const;

    // Picture, MouseOverPicture, MouseDownPicture (those set).
    std::string GetPictures() const override;
    TRect DrawBounds() const override;
    // The state's picture (pointer not over: Picture; over and pressed: MouseDownPicture; over:
    // MouseOverPicture; an empty name draws none), then the caption.
    void Draw() override;
    // Left press inside: SoundMouseDown + OnMouseDown, pressed.
    void MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    // Inside: SoundMouseMove + OnMouseMove at every move; the look changes when the pointer
    // comes in or goes out.
    void MouseMove(TKovShiftState shift, int32_t x, int32_t y) override;
    // Left release after a press: inside, SoundMouseUp + OnMouseUp; outside, the click is off.
    void MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    void ResetInputState() override;
};
