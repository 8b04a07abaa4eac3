#pragma once
// Windows of the interface and pages inside them. A form holds its children (the widgets whose
// parent it is), draws itself and its visible children, passes input on to them, moves the
// keyboard focus among its focusable children with Tab, and can be dragged by its head line. A
// tab page is a form inside a form; showing one hides the other pages of its group.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/KovInterface.h"

class TKovForm : public TKovInterfaceObject {
  public:
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    int32_t StartX = 0, StartY = 0;  // the pointer when the drag started
    uint8_t Dragging = 0;
    // The head line, relative to the form's X, Y; the form is dragged by presses strictly inside.
    int32_t HeadLeft = 0, HeadTop = 0, HeadRight = 0, HeadBottom = 0;
    std::vector<TKovInterfaceObject*> Children;  // in engine order; not owned
    std::vector<TKovFocusedObject*> FocusList;   // in tab order; not owned

    // "Left;Top;Right;Bottom;": the numbers before each ";" in turn, at most four; a number
    // without its ";" is not taken. A number that is no integer raises and changes nothing.
    void SetHeadLine(const std::string& text);
    std::string GetHeadLine() const;
    // Renames the form and every child's ParentName with it.
    void SetName(const std::string& value) override;
    // Children := the engine's widgets whose resolved parent is this form, in engine order.
    void BuildChildren();
    // The focusable children ordered by TabOrder (ties by their place among the children), and
    // their TabOrder then made their index in the list.
    void BuildFocusList();
    // Forgets a widget that leaves the engine.
    void RemoveChild(const TKovInterfaceObject* child);

    // The form's picture and its children's, without repeats.
    std::string GetPictures() const override;
    // Positions itself, then lays out every child again.
    void UpdatePosition() override;
    void RealignChildren();
    // The form's picture, then its visible children in order.
    void Draw() override;
    TRect DrawBounds() const override;
    void Tick(uint32_t now) override;

    // Tab and Shift+Tab: the next (previous) entry of the focus list takes the focus, wrapping
    // around; nothing on an empty list.
    void FocusNext();
    void FocusPrev();
    // Every child's screen position becomes its saved one minus (dx, dy); child forms move their
    // children too.
    void MoveChildren(int32_t dx, int32_t dy);

    void KeyDown(uint16_t key, TKovShiftState shift) override;
    void KeyPress(char16_t key) override;
    void KeyUp(uint16_t key, TKovShiftState shift) override;
    // A left press strictly inside the head line starts a drag (not for a form aligned in its
    // parent, which cannot move); the press then goes to the visible children.
    void MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    // While dragging with the left button held the form follows the pointer inside the screen
    // and the children get nothing; otherwise the move goes to the visible children.
    void MouseMove(TKovShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) override;
    void MouseWheel(TKovShiftState shift, int32_t delta, int32_t x, int32_t y) override;
    void ResetInputState() override { Dragging = 0; }

  private:
    void SaveChildPositions();
};

class TKovTabForm : public TKovForm {
  public:
    static const TKovClassInfo& StaticClass();
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }

    int32_t TabGroup = 0;

    // Showing a page hides the other pages of its TabGroup in the same form.
    void SetVisible(bool value) override;
};
