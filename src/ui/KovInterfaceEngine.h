#pragma once
// The interface engine: reads the interface file into widgets, lays language overlays over them
// (and takes them off again), keeps the stack of shown windows, runs the widgets' scripts, hands
// input to the top window, draws the windows and reports the screen areas that changed.
//
// Map of the file:
//   TKovMethodTable       the main form's methods by name, reached by the script command
//                         ExecMethod; the main form fills it
//   TKovInterfaceEngine
//     the file            LoadFromStream, the creation and property passes, defaults, overlays
//     links               parents, children and focus lists; circles and deep nesting cut off
//     window stack        ShowModal, HideModal, ChangeModal, ...; TopForm
//     scripts             QueueScript, RunScripts, ClearScripts
//     input               Dispatch* to the top window, then its scripts
//     frame               DrawInterface, CollectRedrawRects, ClearChanged, Tick
//     queries             the widget under a point, whether a widget shows, the open windows
//
// Implemented in KovInterfaceEngine.cpp (links, stack, input, frame), KovInterfaceLoad.cpp (the
// file and overlays) and KovScripts.cpp (scripts).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/KovObject.h"
#include "data/KovParser.h"
#include "data/KovTypes.h"
#include "ui/KovInterface.h"

class IKovGraphic;
class TKovFontEngine;
class TKovForm;
class TMemoryStream;

// ReadState while the properties of a freshly read file are applied.
inline constexpr std::string_view kReadingState = "osReadingState";

// Writes one line to the game's log; a log that cannot be written is no error of the interface.
void UiLog(const std::string& line);

class TKovMethodTable {
  public:
    using THandler = std::function<void()>;

    // A second handler of one name replaces the first.
    void Register(const std::string& name, THandler handler);
    bool Has(const std::string& name) const { return handlers_.count(name) != 0; }
    // Runs the handler and returns true. An unknown name does nothing, returns false and is
    // written to the log the first time it is asked for.
    bool Call(const std::string& name);
    // The registered names, sorted.
    std::vector<std::string> Names() const;
    // The handler that ran last ("" none yet).
    const std::string& LastCalled() const { return lastCalled_; }
    // How long each handler that ran took at most, in milliseconds of real time (the state
    // dump's figures for the handlers' speed).
    const std::map<std::string, double>& LongestCalls() const { return longest_; }

  private:
    std::unordered_map<std::string, THandler> handlers_;
    std::unordered_set<std::string> reported_;
    std::string lastCalled_;
    std::map<std::string, double> longest_;
};

class TKovInterfaceEngine : public TKovEngine {
  public:
    TKovInterfaceEngine();
    ~TKovInterfaceEngine() override;

    TKovXMLTag Scripts{"Scripts"};              // queued "Script" tags, each with its Sender
    TKovXMLTag ModifiedProps{"ModifiedProps"};  // "ModProp" records of overlaid properties
    std::vector<TKovForm*> ModalStack;          // the shown forms, bottom first
    int32_t ScreenWidth = kScreenWidth, ScreenHeight = kScreenHeight;
    uint8_t NeedRedraw = 0;        // the set of shown forms (or a pressed look) changed
    TRect RedrawRect;              // an area to draw again after a change of windows
    TKovParser Document;           // the file read last
    std::string ReadState;         // kReadingState while a freshly read file is applied
    TKovObject* Sender = nullptr;  // the widget whose script runs (or was queued last)
    TKovMethodTable Methods;       // filled by the main form
    IKovGraphic* Graphic = nullptr;
    TKovFontEngine* Fonts = nullptr;  // where labels find their fonts
    // The desktop's clipboard as UTF-8 text, for edits; the main form sets both. Without them a
    // copy goes nowhere and a paste finds nothing.
    std::function<std::string()> ReadClipboard;
    std::function<void(const std::string&)> WriteClipboard;
    std::string InterfaceVersion;
    std::string VersionLine = "KovInterface XML file: -";

    // ---- The file ----

    // Reads the interface file from the stream's position and builds every object (see
    // LoadFromText).
    void LoadFromStream(TMemoryStream& stream);
    // Reads the file and builds its objects: creation pass, parents and children, the property
    // pass (defaults first filled in), focus lists; the changed flags are cleared at the end.
    // Never raises: every fault is logged with the number of its object element and listed in
    // LoadFaults.
    void LoadFromText(std::string_view text);
    // The faults of the last load, each a log line.
    const std::vector<std::string>& LoadFaults() const { return loadFaults_; }
    // Of the given form names, those that are not forms of the engine.
    std::vector<std::string> MissingForms(const std::vector<std::string>& names) const;
    // Reads another file of the dialect and sets the properties it names on existing objects,
    // remembering each old value first. False (and a log line) when the file cannot be read.
    bool LoadOverlay(const std::string& fileName);
    void LoadOverlayFromText(std::string_view text);
    // Sets every remembered old value back; the records are kept.
    void RestoreModified();
    // Adds a record unless one exists for that object and property; true when added.
    bool RememberProp(const std::string& objectName, const std::string& propName,
                      const std::string& value);
    // "Class; Property; Value": the property is added with the value to every object element of
    // the class that does not set it itself.
    void ApplyDefaultLine(const std::string& text);
    // The three parts of a DefLine, each followed by CR LF (first two trimmed); "" without two
    // ";".
    static std::string DefLinePars(const std::string& text);
    void CreateInterfaceObjects();
    void ApplyProperties(bool remember);
    std::string GetVersionInfo() const;
    // Every picture any window or widget draws, CR LF separated, without repeats.
    std::string GetPictureList() const;
    // Asks the drawing interface for the screen size; a new size realigns every form.
    void UpdateScreenSize();
    void RealignForms();
    // Frees every object; empties the scripts, the remembered values and the stack.
    void Clear() override;

    // ---- Links ----

    // Parents resolved by name; a link that would close a circle or nest forms deeper than
    // kMaxNesting is cut (and logged); every form's children and focus list rebuilt. Call it
    // after creating or re-parenting objects by code.
    void RebuildLinks();
    // Deleting a form deletes its children too (those of child forms as well); the form leaves
    // the window stack wherever it is, and no list or link keeps any deleted object.
    void DeleteObjectAt(int32_t index) override;

    // ---- The window stack ----

    // Pushes the form and makes it visible. Nothing when it is shown already, or no form has the
    // name.
    void ShowModal(const std::string& name);
    // Hides the form and every form above it. Nothing when it is not shown.
    void HideModal(const std::string& name);
    void HideTopModal();
    void HideAllModal();
    // Hides hideName and what is above it (every form when hideName is not shown), then shows
    // showName; the whole screen is drawn again.
    void ChangeModal(const std::string& hideName, const std::string& showName);
    // ChangeModal of the top form; nothing on an empty stack.
    void ChangeTopModal(const std::string& showName);
    TKovForm* TopForm() const;
    bool IsShownForm(const TKovForm* form) const;

    // ---- Scripts ----

    // Queues the commands of text (each ended by ";" outside double quotes; text after the last
    // ";" is dropped) as one script of the sender. Nothing for an empty text.
    void QueueScript(const std::string& senderName, const std::string& text);
    // Runs the queued scripts in order, each with its own Sender, and empties the queue; what
    // gets queued meanwhile is dropped. An error (a SetProp of an unknown property) stops the
    // run and is passed on after the queue is emptied.
    void RunScripts();
    void ClearScripts() { Scripts.ClearTags(); }

    // ---- Input: to the top window, then its scripts run. Each starts with an empty queue. ----

    void DispatchKeyDown(uint16_t key, TKovShiftState shift);
    void DispatchKeyPress(char16_t key);
    void DispatchMouseDown(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y);
    void DispatchMouseMove(TKovShiftState shift, int32_t x, int32_t y);
    void DispatchMouseUp(TKovMouseButton button, TKovShiftState shift, int32_t x, int32_t y);
    void DispatchMouseWheel(TKovShiftState shift, int32_t delta, int32_t x, int32_t y);
    // Forgets queued scripts, pressed buttons and a form drag in progress.
    void ResetInput();

    // ---- The frame ----

    // The shown forms bottom to top (each followed by Graphic.PostFormDraw), then ClearChanged.
    void DrawInterface();
    // Appends the areas to draw again this frame (right and bottom excluded): what the shown
    // forms and their widgets drew before their changes and draw now, hidden windows, and
    // RedrawRect.
    void CollectRedrawRects(TRects& rects) const;
    void ClearChanged();
    // Advances the animations of the top window.
    void Tick(uint32_t now);

    // ---- Queries ----

    // The deepest visible widget of the top window under the point (the window itself when
    // none of its widgets is); none outside the top window.
    TKovInterfaceObject* WidgetAt(int32_t x, int32_t y) const;
    // Visible, inside visible forms up to one on the stack.
    bool IsWidgetShown(const TKovInterfaceObject& widget) const;
    // The shown windows' names, top first.
    std::vector<std::string> OpenWindowNames() const;

  protected:
    void ForgetObject(TKovObject& object) override;

  private:
    void Fault(const std::string& text, int element);
    void BreakParentLinks();
    void HideModalForm(TKovForm* form);
    void PopTop(bool clearVisible);
    void RunCommand(const TKovXMLTag& command);
    void CollectForm(const TKovForm& form, TRects& rects) const;

    std::vector<std::string> loadFaults_;
    // Object elements of the document whose properties must not be applied: their object was
    // not made (unknown class, a name taken before).
    std::unordered_set<const TKovXMLTag*> skipped_;
    std::unordered_set<std::string> remembered_;  // "object\nproperty" of the ModProp records
    TRects hiddenAreas_;                          // what hidden windows covered
    bool clearing_ = false;
};
