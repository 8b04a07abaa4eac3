#pragma once
// Bars of the interface. A progress bar is a row of step pictures whose count follows Position
// between Min and Max. A slider is a track with a bar the player drags, clicks beside the bar
// that move by BigStep and two arrow buttons that move by Step; every real change of its
// Position queues its OnChange script. Sliders take no keys and no wheel.
//
// Map of the file:
//   TKovProgressBar   steps of BarPicture, as many as fit the share of Position
//   TKovSlider        track, bar and arrow buttons, horizontal or vertical
#include <cstdint>
#include <memory>
#include <string>

#include "ui/KovInterface.h"

class TKovGrid;
class TKovLabel;

class TKovProgressBar : public TKovInterfaceObject {
  public:
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    std::string BarPicture;  // one step
    int32_t Min = 0, Max = 0;
    int32_t Position = 0;  // stored as it is given; the drawing keeps within the bar
    int32_t StepWidth = 0;
    int32_t BarShiftLeft = 0, BarShiftTop = 0;  // where the first step lies inside the bar

    void SetBarPicture(const std::string& value);
    void SetMin(int32_t value);
    void SetMax(int32_t value);
    void SetPosition(int32_t value);
    void SetStepWidth(int32_t value);
    void SetBarShiftLeft(int32_t value);
    void SetBarShiftTop(int32_t value);

    // The steps that fit: (Width - 2 x BarShiftLeft) div StepWidth; 0 without a step width.
    int32_t StepsThatFit() const;
    // The steps drawn now: the share (Position - Min) / (Max - Min) of the width in steps,
    // rounded to nearest (halves to even), kept within 0 .. StepsThatFit; 0 when Max = Min.
    int32_t StepCount() const;

    // Picture and BarPicture (those set).
    std::string GetPictures() const override;
    TRect DrawBounds() const override;
    // The picture, then StepCount copies of BarPicture StepWidth apart.
    void Draw() override;
};

enum TTrackBarOrientation : uint8_t { trHorizontal, trVertical };

class TKovSlider : public TKovInterfaceObject {
  public:
    TKovSlider();
    ~TKovSlider() override;
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    std::string LinkedObjectName;  // the grid the slider scrolls
    uint8_t Pressed = 0;           // the bar is being dragged
    uint8_t BarHover = 0;          // the pointer is over the slider
    TTrackBarOrientation Orientation = trHorizontal;
    int32_t Position = 0, Max = 0, Min = 0;
    std::string MouseOverBarPicture, BarPicture;
    int32_t BarShiftLeft = 0, BarShiftTop = 0;  // the ends of the track left free
    int32_t Step = 0, BigStep = 0;              // moves of an arrow and of a click beside the bar
    std::string ButtonsSound;                   // stored only
    std::string OnChange;                       // queued, without sound, when Position changes
    // The up (left) and down (right) arrow buttons: labels owned by the slider, drawn and fed
    // by it, outside the engine's list.
    const std::unique_ptr<TKovLabel> UpButton, DownButton;

    // Position := value within Min .. Max; a real change queues OnChange (not while the
    // interface file is being read), moves a linked grid and marks the slider changed.
    void SetPosition(int32_t value);
    // With a linked grid Max follows the grid's last data row instead.
    void SetMax(int32_t value);
    // Links the named grid both ways; Max follows its rows.
    void SetLinkedObjectName(const std::string& value);
    TKovGrid* LinkedGrid() const;
    void SetMin(int32_t value);
    void SetOrientation(TTrackBarOrientation value);
    void SetBarPicture(const std::string& value);
    void SetMouseOverBarPicture(const std::string& value);
    void SetBarShiftLeft(int32_t value);
    void SetBarShiftTop(int32_t value);
    void SetWidth(int32_t value) override;
    void UpdatePosition() override;
    void Realign() override;

    // The buttons' pictures.
    void SetUpPicture(const std::string& value);
    void SetUpMouseOverPicture(const std::string& value);
    void SetUpMouseDownPicture(const std::string& value);
    void SetDownPicture(const std::string& value);
    void SetDownMouseOverPicture(const std::string& value);
    void SetDownMouseDownPicture(const std::string& value);
    std::string GetUpPicture() const;
    std::string GetUpMouseOverPicture() const;
    std::string GetUpMouseDownPicture() const;
    std::string GetDownPicture() const;
    std::string GetDownMouseOverPicture() const;
    std::string GetDownMouseDownPicture() const;

    // The buttons take the slider's engine, PictureAlpha and their pictures' sizes, and sit at
    // the two ends of the slider, centred across it.
    void LayoutButtons() const;
    // The bar's offset along the track from the slider's picture: the share of Position between
    // Min and Max of the track's free length, plus the end's shift; 0 when Max = Min.
    int32_t BarOffset() const;

    // Picture, the bar pictures and the buttons' pictures (those set).
    std::string GetPictures() const override;
    // Every place the bar and the buttons may take, so the area does not depend on the state.
    TRect DrawBounds() const override;
    // The picture, the bar (MouseOverBarPicture while the pointer is over, when set), then the
    // buttons that have a picture.
    void Draw() override;
    // Left press inside: on the bar a drag starts; beside it the position moves by BigStep; on
    // an arrow by Step. The buttons get the press for their pressed look.
    void MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    // The pointer over the slider lights the bar and the buttons; while dragging with the left
    // button held the position follows the pointer in multiples of Step (a step below 1 counts
    // as 1; a track without free length is not dragged).
    void MouseMove(TKovShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    void ResetInputState() override;

  private:
    // The look the mouse changes, to mark the slider changed only when it differs.
    struct Look {
        uint8_t Pressed, BarHover, UpOver, UpPressed, DownOver, DownPressed;
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look CurrentLook() const;
    void SetPositionWide(int64_t value);
    void ButtonPicture(TKovLabel& button, std::string TKovLabel::*field, const std::string& value);
};
