// The interface engine's links between objects, the window stack, input and the frame.
#include "ui/KovInterfaceEngine.h"

#include <algorithm>
#include <chrono>

#include "data/KovLog.h"
#include "render/KovGraphic.h"
#include "ui/KovForms.h"

// Only std::exception is caught, so a failing log line is dropped, but other exception types still
// pass through to the caller.
void UiLog(const std::string& line) {
    try {
        WriteLog(line);
    } catch (const std::exception&) {
    }
}

// ---- Method table -----------------------------------------------------------------------------

void TKovMethodTable::Register(const std::string& name, THandler handler) {
    handlers_[name] = std::move(handler);
}

bool TKovMethodTable::Call(const std::string& name) {
    auto it = handlers_.find(name);
    if (it == handlers_.end() || !it->second) {
        // insert().second is true only the first time a name is added, so each unknown name is
        // logged once however often it is called. A registered but empty handler counts as unknown
        // too.
        if (reported_.insert(name).second)
            UiLog("[TKovInterfaceEngine.ExecMethod] The game has no method \"" + name + "\"");
        return false;
    }
    // A copy: the handler may register others while it runs.
    THandler handler = it->second;
    // The name is set before the handler runs. If the handler throws, LastCalled still names it,
    // but its time is not recorded.
    lastCalled_ = name;
    const auto start = std::chrono::steady_clock::now();
    handler();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // operator[] creates the entry at 0.0 on the first run, and max then keeps the largest time.
    // Runs of 3 ms and then 1 ms leave 3.
    double& longest = longest_[name];
    longest = std::max(longest, ms);
    return true;
}

std::vector<std::string> TKovMethodTable::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, handler] : handlers_) names.push_back(name);
    // The unordered map has no fixed order, so the names are sorted to come out the same every
    // time.
    std::sort(names.begin(), names.end());
    return names;
}

// ---- Engine -----------------------------------------------------------------------------------

TKovInterfaceEngine::TKovInterfaceEngine() = default;

TKovInterfaceEngine::~TKovInterfaceEngine() {
    // The qualified call runs this class's Clear, so the stack and lists are emptied before the
    // base frees the objects.
    TKovInterfaceEngine::Clear();
}

void TKovInterfaceEngine::Clear() {
    // ForgetObject returns at once while clearing_ is set, because the stack, Sender and lists it
    // would update are emptied here anyway.
    clearing_ = true;
    ModalStack.clear();
    ClearScripts();
    ModifiedProps.ClearTags();
    remembered_.clear();
    hiddenAreas_.clear();
    RedrawRect = {};
    Sender = nullptr;
    // The base frees the objects last, after every list of this engine has dropped its pointers to
    // them.
    TKovEngine::Clear();
    clearing_ = false;
}

// ---- Links ------------------------------------------------------------------------------------

void TKovInterfaceEngine::RebuildLinks() {
    // The order matters. Parents are found by name first, then circles and too-deep chains are
    // cut, and only then are the children and focus lists built, so they reflect the cut links.
    ResolveParents();
    BreakParentLinks();
    for (int32_t i = 0; i < ObjectCount(); ++i)
        if (auto* form = dynamic_cast<TKovForm*>(ObjectAt(i))) {
            form->BuildChildren();
            form->BuildFocusList();
        }
}

// Each object's parent chain is walked until it reaches null or an object whose depth is already
// known. The walked objects then get their depths from the far end back. Example: A→B→C→A gives
// the path [A,B,C]; meeting A again cuts C's parent, then C gets depth 0, B 1 and A 2.
void TKovInterfaceEngine::BreakParentLinks() {
    // Depth of every object whose chain of parents is known to end (0: no parent).
    std::unordered_map<const TKovObject*, int> depth;
    std::unordered_set<const TKovObject*> onPath;
    std::vector<TKovObject*> path;
    for (int32_t i = 0; i < ObjectCount(); ++i) {
        TKovObject* p = ObjectAt(i);
        path.clear();
        while (p && !depth.count(p)) {
            if (onPath.count(p)) {
                // The last link walked leads back into the chain: cut it.
                TKovObject* last = path.back();
                UiLog("[TKovInterfaceEngine.ResolveParents] \"" + last->Name + "\" names \"" +
                      last->ParentName +
                      "\" as its parent, which leads back to itself; it stands alone now");
                last->Parent = nullptr;
                break;
            }
            onPath.insert(p);
            path.push_back(p);
            p = p->Parent;
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            TKovObject* q = *it;
            // q's parent is either null or already has a depth: either it was met in an earlier
            // walk, or it comes later in the path and was handled first by this reverse loop.
            int d = q->Parent ? depth[q->Parent] + 1 : 0;
            if (d > kMaxNesting) {
                UiLog("[TKovInterfaceEngine.ResolveParents] \"" + q->Name + "\" lies deeper than " +
                      std::to_string(kMaxNesting) + " windows inside windows; it stands alone now");
                q->Parent = nullptr;
                // A cut object starts again at depth 0, so its own children count from there. A
                // parent at exactly kMaxNesting cuts only its child.
                d = 0;
            }
            depth[q] = d;
            onPath.erase(q);
        }
    }
}

void TKovInterfaceEngine::ForgetObject(TKovObject& object) {
    // The window stack and the parent's child list drop the object, and its area is kept for
    // redrawing.
    if (clearing_) return;
    if (Sender == &object) Sender = nullptr;
    if (auto* form = dynamic_cast<TKovForm*>(&object)) {
        auto at = std::find(ModalStack.begin(), ModalStack.end(), form);
        if (at != ModalStack.end()) {
            // The area the form covered is kept, so it is drawn again without the form.
            hiddenAreas_.push_back(form->DrawBounds());
            const bool wasTop = at + 1 == ModalStack.end();
            ModalStack.erase(at);
            // The form now uncovered is marked so that it is drawn whole.
            if (wasTop && !ModalStack.empty()) ModalStack.back()->MarkChanged();
            NeedRedraw = 1;
        }
    }
    if (auto* widget = dynamic_cast<TKovInterfaceObject*>(&object)) {
        if (TKovForm* parent = widget->ParentForm()) {
            // The parent's area is drawn again without the widget.
            if (widget->Visible) parent->MarkChanged();
            parent->RemoveChild(widget);
        }
    }
}

void TKovInterfaceEngine::DeleteObjectAt(int32_t index) {
    TKovObject* object = ObjectAt(index);
    if (!object) return;
    // A form goes with everything inside it: the deepest first, then the form.
    std::vector<TKovObject*> gone;
    std::vector<TKovObject*> pending{object};
    std::unordered_set<const TKovObject*> seen{object};
    while (!pending.empty()) {
        TKovObject* next = pending.back();
        pending.pop_back();
        gone.push_back(next);
        if (auto* form = dynamic_cast<TKovForm*>(next))
            for (TKovInterfaceObject* child : form->Children)
                if (seen.insert(child).second) pending.push_back(child);
    }
    // A shown window's area is taken while its widgets are still in it.
    for (TKovObject* o : gone)
        if (auto* form = dynamic_cast<TKovForm*>(o); form && IsShownForm(form))
            hiddenAreas_.push_back(form->DrawBounds());
    // Walking gone in reverse deletes every child before its parent. The index is searched again
    // each time because each deletion shifts the indices. An object no longer held by the engine
    // is skipped.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
        for (int32_t i = 0; i < ObjectCount(); ++i)
            if (ObjectAt(i) == *it) {
                TKovEngine::DeleteObjectAt(i);
                break;
            }
    }
}

// ---- The window stack -------------------------------------------------------------------------

TKovForm* TKovInterfaceEngine::TopForm() const {
    // The back of the stack is the top window; an empty stack gives null.
    return ModalStack.empty() ? nullptr : ModalStack.back();
}

bool TKovInterfaceEngine::IsShownForm(const TKovForm* form) const {
    return std::find(ModalStack.begin(), ModalStack.end(), form) != ModalStack.end();
}

void TKovInterfaceEngine::ShowModal(const std::string& name) {
    auto* form = dynamic_cast<TKovForm*>(FindObject(name));
    if (!form || IsShownForm(form)) return;
    // The window below no longer gets the pointer: its lit buttons go dark, as when the pointer
    // leaves them.
    if (TKovForm* below = TopForm()) below->MouseMove(0, -kMaxCoordinate - 1, -kMaxCoordinate - 1);
    // MarkChanged makes the whole form count in CollectRedrawRects. NeedRedraw makes DrawInterface
    // run its bump-map pass.
    form->SetVisible(true);
    ModalStack.push_back(form);
    form->MarkChanged();
    NeedRedraw = 1;
}

// The stack must not be empty. Only forms popped above the target get clearVisible; the target
// form itself keeps its Visible flag.
void TKovInterfaceEngine::PopTop(bool clearVisible) {
    TKovForm* top = ModalStack.back();
    // Shown again later, the window's buttons are not lit by a pointer long gone.
    top->MouseMove(0, -kMaxCoordinate - 1, -kMaxCoordinate - 1);
    // What the window covered is drawn again, whatever else changes this frame.
    hiddenAreas_.push_back(top->DrawBounds());
    if (clearVisible) top->SetVisible(false);
    ModalStack.pop_back();
}

void TKovInterfaceEngine::HideModalForm(TKovForm* form) {
    if (!IsShownForm(form)) return;
    while (ModalStack.back() != form) PopTop(true);
    PopTop(false);
    if (!ModalStack.empty()) ModalStack.back()->MarkChanged();
    NeedRedraw = 1;
}

void TKovInterfaceEngine::HideModal(const std::string& name) {
    // The first form from the bottom with that name is hidden, together with everything above it.
    for (TKovForm* form : ModalStack)
        if (form->Name == name) {
            HideModalForm(form);
            return;
        }
}

void TKovInterfaceEngine::HideTopModal() {
    if (!ModalStack.empty()) HideModalForm(ModalStack.back());
}

void TKovInterfaceEngine::HideAllModal() {
    // Hiding the bottom form pops every form on the stack.
    if (!ModalStack.empty()) HideModalForm(ModalStack.front());
}

void TKovInterfaceEngine::ChangeModal(const std::string& hideName, const std::string& showName) {
    TKovForm* hide = nullptr;
    // Without a break, the last match wins, so the highest shown form of that name is the one
    // hidden.
    for (TKovForm* form : ModalStack)
        if (form->Name == hideName) hide = form;
    if (hide)
        HideModalForm(hide);
    else
        HideAllModal();
    ShowModal(showName);
    // Right and bottom are excluded, so this rectangle covers exactly the screen's pixels.
    RedrawRect = {0, 0, ScreenWidth, ScreenHeight};
    if (TKovForm* top = TopForm()) top->MarkChanged();
    NeedRedraw = 1;
}

void TKovInterfaceEngine::ChangeTopModal(const std::string& showName) {
    if (TKovForm* top = TopForm()) ChangeModal(top->Name, showName);
}

// ---- Input ------------------------------------------------------------------------------------

void TKovInterfaceEngine::DispatchKeyDown(uint16_t key, TKovShiftState shift) {
    // The queue is emptied first, so only scripts queued by this event run. With no window shown,
    // the event is dropped and nothing runs.
    ClearScripts();
    if (TKovForm* top = TopForm()) {
        top->KeyDown(key, shift);
        RunScripts();
    }
}

void TKovInterfaceEngine::DispatchKeyPress(char16_t key) {
    ClearScripts();
    if (TKovForm* top = TopForm()) {
        top->KeyPress(key);
        RunScripts();
    }
}

void TKovInterfaceEngine::DispatchMouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x,
                                            int32_t y) {
    ClearScripts();
    if (TKovForm* top = TopForm()) {
        top->MouseDown(button, shift, x, y);
        RunScripts();
    }
}

void TKovInterfaceEngine::DispatchMouseMove(TKovShiftState shift, int32_t x, int32_t y) {
    ClearScripts();
    if (TKovForm* top = TopForm()) {
        top->MouseMove(shift, x, y);
        RunScripts();
    }
}

void TKovInterfaceEngine::DispatchMouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x,
                                          int32_t y) {
    ClearScripts();
    if (TKovForm* top = TopForm()) {
        top->MouseUp(button, shift, x, y);
        RunScripts();
    }
}

void TKovInterfaceEngine::DispatchMouseWheel(TKovShiftState shift, int32_t delta, int32_t x,
                                             int32_t y) {
    ClearScripts();
    if (TKovForm* top = TopForm()) {
        top->MouseWheel(shift, delta, x, y);
        RunScripts();
    }
}

void TKovInterfaceEngine::ResetInput() {
    // Every widget is reset, shown or not, along with the queued scripts.
    ClearScripts();
    for (int32_t i = 0; i < ObjectCount(); ++i)
        if (auto* widget = dynamic_cast<TKovInterfaceObject*>(ObjectAt(i)))
            widget->ResetInputState();
}

// ---- The frame --------------------------------------------------------------------------------

void TKovInterfaceEngine::DrawInterface() {
    // A copy: the post-draw hook may open or close windows.
    const std::vector<TKovForm*> shown = ModalStack;
    // This pass runs only after a change of windows. It draws each visible shown form and only its
    // direct visible children, in stack order.
    if (NeedRedraw && Graphic) {
        for (TKovForm* form : shown) {
            if (!form->Visible) continue;
            Graphic->DrawBumpMap(form->Picture, form->CurrentBumpMap, form->X, form->Y);
            for (TKovInterfaceObject* child : form->Children)
                if (child->Visible)
                    Graphic->DrawBumpMap(child->Picture, child->CurrentBumpMap, child->X, child->Y);
        }
    }
    // NeedRedraw is cleared even when there is no Graphic, so the flag does not stay set.
    NeedRedraw = 0;
    if (Graphic)
        for (TKovForm* form : shown) {
            // An earlier form's post-draw hook may have hidden this one, so it is checked again. A
            // form shown by a hook is not in the copy and is drawn next frame.
            if (!IsShownForm(form) || !form->Visible) continue;
            form->Draw();
            Graphic->PostFormDraw(form->Name);
        }
    ClearChanged();
}

void TKovInterfaceEngine::CollectForm(const TKovForm& form, TRects& rects) const {
    auto add = [&rects](const TRect& r) {
        if (!RectEmpty(r)) rects.push_back(r);
    };
    // A changed form gives its old and new bounds and skips its children, whose areas lie in those
    // bounds.
    if (form.Changed) {
        add(form.OldRect);
        add(form.DrawBounds());
        return;
    }
    TKovNestingGuard guard;
    // When the guard reports the nesting as too deep, this form adds nothing.
    if (guard.TooDeep()) return;
    for (const TKovInterfaceObject* child : form.Children) {
        if (child->Changed) {
            const TRect now = child->DrawBounds();
            add(now);
            // A child that moved from (0,0,10,10) to (5,0,15,10) adds both rectangles. One that
            // changed only its look adds one.
            if (!(child->OldRect == now)) add(child->OldRect);
        } else if (auto* childForm = dynamic_cast<const TKovForm*>(child)) {
            CollectForm(*childForm, rects);
        }
    }
}

void TKovInterfaceEngine::CollectRedrawRects(TRects& rects) const {
    // Empty rectangles are never appended. Forms are visited bottom first.
    if (!RectEmpty(RedrawRect)) rects.push_back(RedrawRect);
    for (const TRect& r : hiddenAreas_)
        if (!RectEmpty(r)) rects.push_back(r);
    for (const TKovForm* form : ModalStack) CollectForm(*form, rects);
}

void TKovInterfaceEngine::ClearChanged() {
    RedrawRect = {};
    hiddenAreas_.clear();
    for (int32_t i = 0; i < ObjectCount(); ++i)
        if (auto* widget = dynamic_cast<TKovInterfaceObject*>(ObjectAt(i))) {
            // Every widget is reset, shown or not, so a later change starts from a clean flag.
            widget->Changed = 0;
            widget->OldRect = {};
        }
}

void TKovInterfaceEngine::Tick(uint32_t now) {
    TKovForm* top = TopForm();
    // Only the top window animates, and only while it is visible.
    if (top && top->Visible) top->Tick(now);
}

// ---- Queries ----------------------------------------------------------------------------------

namespace {
TKovInterfaceObject* DeepestAt(TKovForm& form, int32_t x, int32_t y, int depth) {
    if (depth > kMaxNesting) return nullptr;
    // Children are tried last first, since later children are drawn over earlier ones. A child
    // form is searched inside before its own area is tested, so a widget in it wins over the form.
    for (auto it = form.Children.rbegin(); it != form.Children.rend(); ++it) {
        TKovInterfaceObject* child = *it;
        if (!child->Visible) continue;
        if (auto* inner = dynamic_cast<TKovForm*>(child))
            if (TKovInterfaceObject* found = DeepestAt(*inner, x, y, depth + 1)) return found;
        if (child->Contains(x, y)) return child;
    }
    return nullptr;
}
}  // namespace

TKovInterfaceObject* TKovInterfaceEngine::WidgetAt(int32_t x, int32_t y) const {
    TKovForm* top = TopForm();
    if (!top || !top->Visible) return nullptr;
    if (TKovInterfaceObject* found = DeepestAt(*top, x, y, 0)) return found;
    // A point inside the top form but on none of its widgets returns the form itself.
    return top->Contains(x, y) ? top : nullptr;
}

bool TKovInterfaceEngine::IsWidgetShown(const TKovInterfaceObject& widget) const {
    const TKovInterfaceObject* w = &widget;
    // The walk goes up through the parent forms, and each one must be visible. The step bound ends
    // a long or circular chain with false.
    for (int depth = 0; w && depth <= kMaxNesting + 1; ++depth) {
        if (!w->Visible) return false;
        if (auto* form = dynamic_cast<const TKovForm*>(w); form && IsShownForm(form)) return true;
        w = w->ParentForm();
    }
    return false;
}

std::vector<std::string> TKovInterfaceEngine::OpenWindowNames() const {
    std::vector<std::string> names;
    // The stack is read backwards, so the top window's name comes first.
    for (auto it = ModalStack.rbegin(); it != ModalStack.rend(); ++it) names.push_back((*it)->Name);
    return names;
}
