#pragma once
// The widget base. Every widget has a position and size aligned inside its parent, a picture
// with its own alignment and opacity, visibility, event scripts with their sounds, and the
// bookkeeping that tells the frame composer which screen areas changed. All drawing goes through
// the drawing interface of the widget's interface engine.
//
// Map of the file:
//   enumerations and input codes      alignment, auto size, mouse buttons, shift state, keys
//   TKovInterfaceObject               the base of every widget
//   TKovFocusedObject                 widgets that take the keyboard focus (edits, grids)
//   TKovMoving                        an animated picture: items of frames cut from pictures
#include <cstdint>
#include <string>
#include <vector>

#include "data/KovObject.h"
#include "data/KovTypes.h"
#include "render/KovGraphic.h"

class IKovGraphic;
class TKovForm;
class TKovInterfaceEngine;

// ---- Enumerations -----------------------------------------------------------------------------

enum TAutoSizeType : uint8_t { asNone, asPicture, asCaption };
enum TPictureHAlignType : uint8_t { phaLeft, phaCenter, phaRight };
enum TPictureVAlignType : uint8_t { pvaTop, pvaCenter, pvaBottom };
enum THAlignType : uint8_t { haNone, haLeft, haCenter, haRight, haJustify };
enum TVAlignType : uint8_t { vaNone, vaTop, vaCenter, vaBottom, vaJustify };

// Key codes are the desktop's virtual key codes; the forms read only the Tab key.
inline constexpr uint16_t kKeyTab = 9;

// Positions and sizes read from files are kept within this many pixels of the origin, so that
// sums along a chain of parents never overflow.
inline constexpr int32_t kMaxCoordinate = 1 << 20;
// Forms inside forms deeper than this are cut off when the links are built.
inline constexpr int kMaxNesting = 32;

// Counts the walks through forms inside forms in progress; every walk over children holds one
// and stops when it is too deep, so no chain of links can recurse without end.
class TKovNestingGuard {
  public:
    TKovNestingGuard() { ++depth_; }
    ~TKovNestingGuard() { --depth_; }
    TKovNestingGuard(const TKovNestingGuard&) = delete;
    TKovNestingGuard& operator=(const TKovNestingGuard&) = delete;
    bool TooDeep() const { return depth_ > kMaxNesting + 1; }

  private:
    static inline thread_local int depth_ = 0;
};

// ---- The widget base --------------------------------------------------------------------------

class TKovInterfaceObject : public TKovObject {
  public:
    TKovInterfaceObject();
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    int32_t DragLeft = 0, DragTop = 0;  // position saved when the parent form starts a drag
    std::string CurrentBumpMap;         // BumpMapPicture, or the pressed one while pressed
    std::string Style;                  // stored and copied only
    int32_t Left = 0, Top = 0;          // relative to the parent
    int32_t X = 0, Y = 0;               // on the screen
    TAutoSizeType AutoSize = asNone;
    std::string BumpMapPicture;
    TBlendingMode BlendingMode = bmNormal;
    std::string Picture;
    TPictureHAlignType PictureHAlign = phaLeft;
    TPictureVAlignType PictureVAlign = pvaTop;
    int32_t PictureX = 0, PictureY = 0;  // the picture's offset inside the widget, computed
    int32_t PictureShiftLeft = 0, PictureShiftTop = 0;
    int32_t PictureWidth = 0, PictureHeight = 0;  // Picture's size as last read
    uint8_t PictureAlpha = 255;
    int32_t Width = 0, Height = 0;
    THAlignType HAlign = haNone;
    TVAlignType VAlign = vaNone;
    int32_t ShiftLeft = 0, ShiftTop = 0;
    bool Visible = false;
    std::string OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseMove, OnMouseUp, OnMouseWheel;
    std::string SoundKeyDown, SoundKeyPress, SoundKeyUp, SoundMouseDown, SoundMouseMove,
        SoundMouseUp, SoundMouseWheel;
    std::string OnDblClick;
    uint8_t MouseIn = 0;  // the pointer was inside at the last mouse move
    TRect OldRect;        // the area drawn before the first change since the last frame
    uint8_t Changed = 0;

    // The interface engine that owns the widget and its drawing interface; none outside one.
    TKovInterfaceEngine* InterfaceEngine() const;
    IKovGraphic* Graphic() const;
    // The parent when it is a form.
    TKovForm* ParentForm() const;

    // Remembers the area drawn now as OldRect, once per frame, and sets Changed. Every setter
    // that alters the look calls it before the change.
    void MarkChanged();
    // Everything the widget may draw in any of its states, in screen coordinates (right and
    // bottom excluded): its rectangle and its pictures, for forms their children too.
    virtual TRect DrawBounds() const;
    // (X, Y, X + Width, Y + Height).
    TRect ScreenRect() const;
    TPoint GetPosition() const { return {X, Y}; }
    bool Contains(int32_t mouseX, int32_t mouseY) const;

    // Ignored while HAlign or VAlign is set.
    void MoveTo(int32_t newLeft, int32_t newTop);
    virtual void SetLeft(int32_t value);   // ignored while HAlign is set
    virtual void SetTop(int32_t value);    // ignored while VAlign is set
    virtual void SetWidth(int32_t value);  // ignored while AutoSize is set
    void SetHeight(int32_t value);         // ignored while AutoSize is set
    void SetHAlign(THAlignType value);
    void SetVAlign(TVAlignType value);
    void SetShiftLeft(int32_t value);
    void SetShiftTop(int32_t value);
    void SetPictureHAlign(TPictureHAlignType value);
    void SetPictureVAlign(TPictureVAlignType value);
    void SetPictureShiftLeft(int32_t value);
    void SetPictureShiftTop(int32_t value);
    void SetPictureAlpha(uint8_t value);
    virtual void SetVisible(bool value);
    virtual void SetPicture(const std::string& value);
    virtual void SetAutoSize(TAutoSizeType value);
    void SetBumpMapPicture(const std::string& value);

    // Places the picture inside the widget by PictureHAlign/VAlign and the shifts.
    virtual void AlignPicture();
    // With AutoSize asPicture, Width and Height follow the picture.
    virtual void AutoSizeFromPicture();
    // Left and Top (and for justify the size) from the alignment in the parent, or the screen.
    void AlignInParent();
    // X, Y from the parent's position and Left, Top.
    virtual void UpdatePosition();
    // The whole layout again, once pictures exist or the screen changed.
    virtual void Realign();
    // The picture names the widget draws, CR LF separated.
    virtual std::string GetPictures() const;

    virtual void KeyDown(uint16_t key, TKovShiftState shift) {}
    virtual void KeyPress(char16_t key) {}
    virtual void KeyUp(uint16_t key, TKovShiftState shift) {}
    virtual void MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {}
    // Sets MouseIn to whether the pointer is inside.
    virtual void MouseMove(TKovShiftState shift, int32_t x, int32_t y);
    virtual void MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {}
    virtual void MouseWheel(TKovShiftState shift, int32_t delta, int32_t x, int32_t y) {}
    // Advances what moves by itself (animated pictures); now is the frame's tick count.
    virtual void Tick(uint32_t now) {}
    // Forgets a press or a drag in progress.
    virtual void ResetInputState() {}
    virtual void Draw();

  protected:
    // Queues the event's sound (when set) and script under the widget's name (no script and no
    // sound: nothing).
    void QueueEvent(const std::string& sound, const std::string& script);
    // The rectangle of a picture drawn at (X + PictureX, Y + PictureY); empty when unknown.
    TRect PictureBounds(const std::string& picture) const;
};

// Registers every widget class in the game's order, after TKovObject and TKovFont.
void RegisterInterfaceClasses();

// ---- Focus ------------------------------------------------------------------------------------

class TKovFocusedObject : public TKovInterfaceObject {
  public:
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    uint8_t FocusMouseIn = 0;  // the last press lay inside
    bool Focused = false;
    int32_t TabOrder = 0;  // the place in the parent form's focus list

    virtual void SetFocused(bool value);
    // While the interface is being read the value is stored as it is (the form orders and
    // compacts its list afterwards); later it is clamped to the list and the widget moves there.
    void SetTabOrder(int32_t value);
    // A press inside takes the focus from the form's other focusable widgets.
    void MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
};

// ---- Animated pictures ------------------------------------------------------------------------

struct TMovingPic {
    std::string Name;       // the picture holding the frames side by side
    int32_t Frames = 0;     // how many
    int32_t FrameTime = 0;  // ms each
    int32_t Pause = 0;      // ms after the last frame
    int64_t EndTime = 0;    // ms from the start of the cycle to the end of this item
    TRects FrameRects;      // one per frame (right and bottom included); none while unmeasured
};
using TMovingPics = std::vector<TMovingPic>;

class TKovMoving : public TKovInterfaceObject {
  public:
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    int32_t MovingFlag = 0;
    int32_t CurrentPic = 0;  // index into Pics
    int32_t CurrentFrame = 0;
    TMovingPics Pics;

    // "Name:Frames:FrameTime:Pause" items separated by ";". An item without frames or frame
    // time is left out with a log line; frames are at most the picture's width.
    void SetPicture(const std::string& value) override;
    void AutoSizeFromPicture() override;
    void AlignPicture() override;
    // Measures the frames again (the pictures may exist now).
    void Realign() override;
    std::string GetPictures() const override;
    // The frame of the cycle at now; marks the widget changed when it shows another frame.
    void Tick(uint32_t now) override;
    void Draw() override;
    TRect DrawBounds() const override;
};
