/*
 * Forms gather their child widgets from the engine's object list by Parent pointer and pass
 * drawing, ticking, keys, mouse events and picture lists down to them, nested forms included.
 * BuildChildren fills Children and BuildFocusList reads it, so the children must be built before
 * the focus list. The focus list follows TabOrder, and Tab or Shift+Tab moves the focus through
 * it. Pressing the left button inside the head rectangle starts a drag that moves the form and,
 * through saved positions, every descendant. The walks over children use TKovNestingGuard and stop
 * when it reports too deep. A tab page being shown hides the other visible pages of its group.
 */
#include "ui/KovForms.h"

#include <algorithm>
#include <unordered_set>

#include "ui/KovInterfaceEngine.h"

// ---- Forms ------------------------------------------------------------------------------------

const TKovClassInfo& TKovForm::StaticClass() {
    static const TKovClassInfo info(
        "TKovForm", &TKovInterfaceObject::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovForm>(); },
        {
            KovProp::Text<TKovForm>("HeadLine", &TKovForm::GetHeadLine, &TKovForm::SetHeadLine),
        });
    return info;
}

// Each number must be followed by ';' to be read; a missing one keeps the current value. For
// example "10;20;300" sets HeadLeft 10 and HeadTop 20, while HeadRight and HeadBottom stay as they
// were.
void TKovForm::SetHeadLine(const std::string& text) {
    int32_t numbers[4] = {HeadLeft, HeadTop, HeadRight, HeadBottom};
    size_t start = 0;
    for (int n = 0; n < 4; ++n) {
        size_t semicolon = text.find(';', start);
        if (semicolon == std::string::npos) break;
        numbers[n] = KovTextToInt(std::string_view(text).substr(start, semicolon - start));
        start = semicolon + 1;
    }
    HeadLeft = numbers[0];
    HeadTop = numbers[1];
    HeadRight = numbers[2];
    HeadBottom = numbers[3];
}

// Every number ends with ';', so SetHeadLine reads all four back.
std::string TKovForm::GetHeadLine() const {
    return std::to_string(HeadLeft) + ";" + std::to_string(HeadTop) + ";" +
           std::to_string(HeadRight) + ";" + std::to_string(HeadBottom) + ";";
}

void TKovForm::SetName(const std::string& value) {
    TKovInterfaceObject::SetName(value);
    // The children take the new ParentName only when the base setter kept the value as given.
    if (Name != value) return;
    for (TKovInterfaceObject* child : Children) child->ParentName = Name;
}

// Rebuilt from scratch in the engine's object order; without an engine the form has no children.
void TKovForm::BuildChildren() {
    Children.clear();
    if (!Engine) return;
    for (int32_t i = 0; i < Engine->ObjectCount(); ++i) {
        TKovObject* object = Engine->ObjectAt(i);
        if (object->Parent != this || object == this) continue;
        if (auto* widget = dynamic_cast<TKovInterfaceObject*>(object)) Children.push_back(widget);
    }
}

void TKovForm::BuildFocusList() {
    FocusList.clear();
    for (TKovInterfaceObject* child : Children)
        if (auto* focused = dynamic_cast<TKovFocusedObject*>(child)) FocusList.push_back(focused);
    // Any TabOrder is accepted: the order counts, and equal or missing places keep the children's
    // order. The list is then without gaps.
    std::stable_sort(FocusList.begin(), FocusList.end(),
                     [](const TKovFocusedObject* a, const TKovFocusedObject* b) {
                         return a->TabOrder < b->TabOrder;
                     });
    // The positions are renumbered 0 .. count - 1. For example, TabOrders 5, 2, 5 sort to 2, 5, 5
    // (the two 5s stay in the children's order) and become 0, 1, 2.
    for (size_t i = 0; i < FocusList.size(); ++i) FocusList[i]->TabOrder = static_cast<int32_t>(i);
}

void TKovForm::RemoveChild(const TKovInterfaceObject* child) {
    // Dropped from both lists, so later walks and focus moves no longer reach the child.
    std::erase(Children, child);
    std::erase_if(FocusList, [child](const TKovFocusedObject* f) { return f == child; });
}

std::string TKovForm::GetPictures() const {
    TKovNestingGuard guard;
    if (guard.TooDeep()) return {};
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    // Splits a CR LF list, skipping empty names and any name already seen, so the first occurrence
    // keeps its place. The form's own Picture "a\r\nb" and a child's "b\r\nc" give "a\r\nb\r\nc".
    auto add = [&](const std::string& list) {
        size_t start = 0;
        while (start < list.size()) {
            size_t end = list.find("\r\n", start);
            if (end == std::string::npos) end = list.size();
            std::string name = list.substr(start, end - start);
            if (!name.empty() && seen.insert(name).second) names.push_back(std::move(name));
            // Steps over the CR LF; after the last name start passes the end and the loop stops.
            start = end + 2;
        }
    };
    add(Picture);
    for (const TKovInterfaceObject* child : Children) add(child->GetPictures());
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += "\r\n";
        out += name;
    }
    return out;
}

void TKovForm::UpdatePosition() {
    TKovInterfaceObject::UpdatePosition();
    RealignChildren();
}

void TKovForm::RealignChildren() {
    TKovNestingGuard guard;
    if (guard.TooDeep()) return;
    for (size_t i = 0; i < Children.size(); ++i) Children[i]->Realign();
}

void TKovForm::Draw() {
    TKovNestingGuard guard;
    if (guard.TooDeep()) return;
    // The form is drawn first and then its visible children in list order, so later children paint
    // over earlier ones.
    TKovInterfaceObject::Draw();
    for (size_t i = 0; i < Children.size(); ++i)
        if (Children[i]->Visible) Children[i]->Draw();
}

TRect TKovForm::DrawBounds() const {
    // Taken before the guard, so even too deep the form's own bounds come back. Invisible children
    // still widen the bounds.
    TRect bounds = TKovInterfaceObject::DrawBounds();
    TKovNestingGuard guard;
    if (guard.TooDeep()) return bounds;
    for (const TKovInterfaceObject* child : Children)
        bounds = UnionRect(bounds, child->DrawBounds());
    return bounds;
}

void TKovForm::Tick(uint32_t now) {
    TKovNestingGuard guard;
    if (guard.TooDeep()) return;
    for (size_t i = 0; i < Children.size(); ++i) {
        TKovInterfaceObject* child = Children[i];
        // An invisible nested form is skipped together with everything inside it; other invisible
        // widgets still tick.
        if (dynamic_cast<TKovForm*>(child) && !child->Visible) continue;
        child->Tick(now);
    }
}

namespace {
size_t FirstFocused(const std::vector<TKovFocusedObject*>& list) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Focused) return i;
    // With nothing focused this returns 0. From there FocusNext focuses the second entry and
    // FocusPrev the last.
    return 0;
}
}  // namespace

void TKovForm::FocusNext() {
    if (FocusList.empty()) return;
    const size_t i = FirstFocused(FocusList);
    const size_t next = i + 1 < FocusList.size() ? i + 1 : 0;
    // A list of one entry leaves the focus as it is.
    if (next == i) return;
    FocusList[next]->SetFocused(true);
    FocusList[i]->SetFocused(false);
}

void TKovForm::FocusPrev() {
    if (FocusList.empty()) return;
    const size_t i = FirstFocused(FocusList);
    const size_t prev = i > 0 ? i - 1 : FocusList.size() - 1;
    if (prev == i) return;
    FocusList[prev]->SetFocused(true);
    FocusList[i]->SetFocused(false);
}

void TKovForm::SaveChildPositions() {
    TKovNestingGuard guard;
    if (guard.TooDeep()) return;
    for (TKovInterfaceObject* child : Children) {
        // The positions at the press are kept so MoveChildren can place each child from them
        // rather than adding up every move.
        child->DragLeft = child->X;
        child->DragTop = child->Y;
        if (auto* form = dynamic_cast<TKovForm*>(child)) form->SaveChildPositions();
    }
}

void TKovForm::MoveChildren(int32_t dx, int32_t dy) {
    TKovNestingGuard guard;
    if (guard.TooDeep()) return;
    for (TKovInterfaceObject* child : Children) {
        // MouseMove passes StartX - x, so a child moves by the mouse's travel. With StartX 100 and
        // the mouse at 130, dx is -30 and a child saved at 50 goes to 80. The sum is taken in 64
        // bits before narrowing.
        child->X = static_cast<int32_t>(int64_t{child->DragLeft} - dx);
        child->Y = static_cast<int32_t>(int64_t{child->DragTop} - dy);
        if (auto* form = dynamic_cast<TKovForm*>(child)) form->MoveChildren(dx, dy);
    }
}

void TKovForm::KeyDown(uint16_t key, TKovShiftState shift) {
    // Tab only moves the focus inside this form and reaches no child.
    if (key == kKeyTab) {
        if (shift & ssShift)
            FocusPrev();
        else
            FocusNext();
        return;
    }
    TKovNestingGuard guard;
    if (guard.TooDeep()) return;
    for (size_t i = 0; i < Children.size(); ++i) {
        TKovInterfaceObject* child = Children[i];
        // The first focused child takes the key and ends the walk; forms that are not focus
        // objects get it too, and the walk goes on.
        if (auto* focused = dynamic_cast<TKovFocusedObject*>(child)) {
            if (focused->Focused) {
                focused->KeyDown(key, shift);
                return;
            }
        } else if (dynamic_cast<TKovForm*>(child)) {
            child->KeyDown(key, shift);
        }
    }
}

void TKovForm::KeyPress(char16_t key) {
    TKovNestingGuard guard;
    if (guard.TooDeep()) return;
    // Every child gets the character, focused or not, visible or not.
    for (size_t i = 0; i < Children.size(); ++i) Children[i]->KeyPress(key);
}

void TKovForm::KeyUp(uint16_t key, TKovShiftState shift) {
    TKovNestingGuard guard;
    if (guard.TooDeep()) return;
    for (size_t i = 0; i < Children.size(); ++i) Children[i]->KeyUp(key, shift);
}

void TKovForm::MouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    // A drag needs the left button, no alignment, and a press strictly inside the head rectangle
    // measured from X and Y. With X = 200 and head 0;0;300;20, a press at x 250, y 10 gives rx 50
    // and ry 10, which is inside. The children still get the press.
    const int64_t rx = int64_t{x} - X, ry = int64_t{y} - Y;
    if (button == mbLeft && HAlign == haNone && VAlign == vaNone && HeadLeft < rx &&
        rx < HeadRight && HeadTop < ry && ry < HeadBottom) {
        Dragging = 1;
        StartX = x;
        StartY = y;
        DragLeft = Left;
        DragTop = Top;
        SaveChildPositions();
    }
    TKovNestingGuard guard;
    if (guard.TooDeep()) return;
    for (size_t i = 0; i < Children.size(); ++i)
        if (Children[i]->Visible) Children[i]->MouseDown(button, shift, x, y);
}

void TKovForm::MouseMove(TKovShiftState shift, int32_t x, int32_t y) {
    if (Dragging && (shift & ssLeft)) {
        TKovInterfaceEngine* engine = InterfaceEngine();
        const int32_t sw = engine ? engine->ScreenWidth : kScreenWidth;
        const int32_t sh = engine ? engine->ScreenHeight : kScreenHeight;
        // Points off the screen (the engine's size, else kScreenWidth and kScreenHeight) are
        // ignored, and the children get no move while dragging.
        if (x < 0 || x > sw || y < 0 || y > sh) return;
        auto clamp = [](int64_t v) {
            return static_cast<int32_t>(std::clamp<int64_t>(v, -kMaxCoordinate, kMaxCoordinate));
        };
        // The new place is the saved one plus the mouse's travel, clamped to ±kMaxCoordinate.
        // Without the left button held, the move goes on to the children.
        MoveTo(clamp(int64_t{DragLeft} + x - StartX), clamp(int64_t{DragTop} + y - StartY));
        MoveChildren(clamp(int64_t{StartX} - x), clamp(int64_t{StartY} - y));
        if (engine) engine->NeedRedraw = 1;
        return;
    }
    TKovNestingGuard guard;
    if (guard.TooDeep()) return;
    for (size_t i = 0; i < Children.size(); ++i)
        if (Children[i]->Visible) Children[i]->MouseMove(shift, x, y);
}

void TKovForm::MouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y) {
    // Any button's release ends the drag.
    Dragging = 0;
    TKovNestingGuard guard;
    if (guard.TooDeep()) return;
    for (size_t i = 0; i < Children.size(); ++i)
        if (Children[i]->Visible) Children[i]->MouseUp(button, shift, x, y);
}

void TKovForm::MouseWheel(TKovShiftState shift, int32_t delta, int32_t x, int32_t y) {
    TKovNestingGuard guard;
    if (guard.TooDeep()) return;
    for (size_t i = 0; i < Children.size(); ++i)
        if (Children[i]->Visible) Children[i]->MouseWheel(shift, delta, x, y);
}

// ---- Tab pages --------------------------------------------------------------------------------

const TKovClassInfo& TKovTabForm::StaticClass() {
    static const TKovClassInfo info(
        "TKovTabForm", &TKovForm::StaticClass(),
        []() -> std::unique_ptr<TKovObject> { return std::make_unique<TKovTabForm>(); },
        {
            KovProp::Int<TKovTabForm>("TabGroup", &TKovTabForm::TabGroup),
        });
    return info;
}

void TKovTabForm::SetVisible(bool value) {
    // Only showing a page hides the others; hiding one leaves its group unchanged.
    if (value)
        if (TKovForm* form = ParentForm())
            for (TKovInterfaceObject* child : form->Children) {
                auto* page = dynamic_cast<TKovTabForm*>(child);
                // Exactly this class: a page of another kind is not one of the group.
                if (!page || page == this || &page->ClassInfo() != &TKovTabForm::StaticClass() ||
                    page->TabGroup != TabGroup || !page->Visible)
                    continue;
                // The page's area must be drawn again without it.
                page->MarkChanged();
                // Set directly, so the hidden pages' own SetVisible does not run.
                page->Visible = false;
            }
    TKovInterfaceObject::SetVisible(value);
}
