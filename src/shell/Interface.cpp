// The interface engine inside the main form: reading the interface file at start-up, the
// windows the game opens and closes by name, the properties it sets and reads back, the frame's
// interface drawing and the widget under the pointer.
#include <algorithm>

#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "render/KovFont.h"
#include "shell/KovGameEngine.h"
#include "ui/GridRow.h"
#include "ui/KovForms.h"
#include "ui/KovGrid.h"

namespace {
// The interface file's archive entry name, used for the fetch and in every log line and error
// about it.
const std::string kInterfaceFile = "ZorvanOne.li";
// The one window whose absence stops the start. ShowTitleWindow opens it, and InterfaceDrawsTitle
// looks it up by this name.
const std::string kTitle = "WTitle";
}  // namespace

// A function-local static, built on the first call and shared by every caller afterwards.
// LoadInterface checks the loaded file against it, but only a missing WTitle is fatal.
const std::vector<std::string>& TKovGameEngine::NeededWindows() {
    static const std::vector<std::string> names = {
        "WTitle",         "WGame",           "WGameMenu",        "WOptions",     "WBetweenLevel",
        "WLevelComplete", "WGameOver",       "WGameComplete",    "WGameLoading", "WLoadLevel",
        "WYourName",      "WNewPlayer",      "WRenamePlayer",    "WPlayerExist", "WDelete",
        "WChangePlayer",  "WHighScores",     "WClearHighScores", "WLanguage",    "WContinue",
        "WGameMode",      "WExitToMainMenu", "WAbortLevel",      "WQuit",        "WHelp"};
    return names;
}

void TKovGameEngine::CreateInterfaceEngine() {
    // The classes are registered before the engine is made, so that the file it later reads can
    // name them. An existing FontEngine is reused rather than replaced.
    KovGuard("Exception error in TKovGameEngine.CreateInterfaceEngine!", [&] {
        // The classes an interface file may name, in the game's order.
        RegisterKovObjectClass();
        RegisterFontClass();
        RegisterInterfaceClasses();
        if (!FontEngine) FontEngine = std::make_unique<TKovFontEngine>();
        InterfaceEngine = std::make_unique<TKovInterfaceEngine>();
        InterfaceEngine->Fonts = FontEngine.get();
        // The clipboard lambdas capture this. They stay valid because InterfaceEngine is a member
        // of the same object.
        InterfaceEngine->ReadClipboard = [this] { return platform_.ClipboardText(); };
        InterfaceEngine->WriteClipboard = [this](const std::string& text) {
            platform_.SetClipboardText(text);
        };
        // This runs last because it fills the method table of the engine made just above.
        RegisterInterfaceMethods();
    });
}

void TKovGameEngine::LoadInterface() {
    KovGuard("Exception error in TKovGameEngine.LoadInterface!", [&] {
        if (!InterfaceEngine) return;
        // A missing Folder is treated like a missing entry: it is logged, and the game starts
        // without windows.
        TMemoryStream* stream = Folder ? Folder->Fetch(kInterfaceFile) : nullptr;
        if (!stream) {
            WriteLog("Interface file " + kInterfaceFile + " is not in the file folder, skipped.");
            return;
        }
        // The stream is rewound so that the read starts at the entry's beginning, whatever
        // position the stream was left at.
        stream->SetPosition(0);
        InterfaceEngine->LoadFromStream(*stream);
        WriteLog(InterfaceEngine->GetVersionInfo());
        const std::vector<std::string> missing = InterfaceEngine->MissingForms(NeededWindows());
        if (!missing.empty()) {
            std::string list;
            // This builds a comma-separated list. For example, missing {"WHelp", "WQuit"} gives
            // "WHelp, WQuit".
            for (const std::string& name : missing) list += (list.empty() ? "" : ", ") + name;
            WriteLog("The interface file lacks the windows: " + list + ".");
        }
        // Without its title window the game could show nothing and take no input.
        if (std::find(missing.begin(), missing.end(), kTitle) != missing.end()) {
            // These are set before the throw, so the run ends with exit code 1 whichever handler
            // takes the exception.
            closing_ = true;
            exitCode_ = 1;
            throw KovException("The interface file " + kInterfaceFile +
                               " has no title window WTitle: the game cannot start.");
        }
        // Load faults are only counted in the log; they never stop the start.
        const size_t faults = InterfaceEngine->LoadFaults().size();
        if (faults == 0)
            WriteLog("Kov Interface Loaded Ok...");
        else
            WriteLog("Kov Interface Loaded with " + std::to_string(faults) + " faults...");
    });
}

void TKovGameEngine::TickInterface(uint32_t now) {
    if (InterfaceEngine) InterfaceEngine->Tick(now);
}

void TKovGameEngine::ShowTitleWindow() {
    if (!InterfaceEngine) return;
    // Hiding first clears queued scripts and every window, so WTitle ends up the only window
    // shown.
    HideAllInterfaceWindows();
    InterfaceEngine->ShowModal(kTitle);
}

void TKovGameEngine::HideAllInterfaceWindows() {
    if (!InterfaceEngine) return;
    InterfaceEngine->ClearScripts();
    InterfaceEngine->HideAllModal();
}

void TKovGameEngine::ShowInterfaceWindow(const std::string& name) {
    if (InterfaceEngine) InterfaceEngine->ShowModal(name);
}

void TKovGameEngine::HideInterfaceWindow(const std::string& name) {
    if (InterfaceEngine) InterfaceEngine->HideModal(name);
}

void TKovGameEngine::SetInterfaceProperty(const std::string& control, const std::string& property,
                                          const std::string& value) {
    if (!InterfaceEngine) return;
    // Any std::exception from the engine is logged and swallowed, so a bad name or value leaves
    // the property unchanged.
    try {
        InterfaceEngine->SetProperty(control, property, value);
    } catch (const std::exception& e) {
        // A window or widget the interface file lacks, or a value it cannot take, must not stop
        // the game: the fault is in the log.
        WriteLog("Interface property " + control + "." + property + " not set: " + e.what());
    }
}

std::string TKovGameEngine::GetInterfaceProperty(const std::string& control,
                                                 const std::string& property) const {
    if (!InterfaceEngine) return {};
    try {
        // A property the engine reports as absent reads back as "".
        return InterfaceEngine->GetProperty(control, property).value_or(std::string());
    } catch (const std::exception&) {
        // Unlike the setter, a failure here is silent; callers see the same "" as for an absent
        // property.
        return {};
    }
}

void TKovGameEngine::ResetInterfaceInput() {
    if (InterfaceEngine) InterfaceEngine->ResetInput();
}

std::string TKovGameEngine::TopWindowName() const {
    if (!InterfaceEngine) return {};
    const TKovForm* top = InterfaceEngine->TopForm();
    return top ? top->Name : std::string();
}

std::vector<std::string> TKovGameEngine::OpenWindowNames() const {
    // With no engine the list is empty, as if no window were open.
    return InterfaceEngine ? InterfaceEngine->OpenWindowNames() : std::vector<std::string>();
}

std::string TKovGameEngine::WidgetNameAt(int32_t x, int32_t y) const {
    if (!InterfaceEngine) return {};
    const TKovInterfaceObject* widget = InterfaceEngine->WidgetAt(x, y);
    return widget ? widget->Name : std::string();
}

TRects TKovGameEngine::CollectRedrawRects() {
    TRects rects;
    if (InterfaceEngine) InterfaceEngine->CollectRedrawRects(rects);
    return rects;
}

void TKovGameEngine::DrawInterface() {
    if (InterfaceEngine) InterfaceEngine->DrawInterface();
}

bool TKovGameEngine::InterfaceDrawsTitle() const {
    // This is true whenever an object named WTitle exists in the loaded file, whether or not it is
    // shown right now.
    return InterfaceEngine && InterfaceEngine->FindObject(kTitle) != nullptr;
}

std::vector<std::string> TKovGameEngine::InterfacePictureList() {
    return InterfaceEngine ? SplitCrLfList(InterfaceEngine->GetPictureList())
                           : std::vector<std::string>();
}

void TKovGameEngine::SetGridRows(const std::string& grid,
                                 const std::vector<std::vector<std::string>>& rows,
                                 int32_t position) {
    // An unknown name, or an object that is not a TKovGrid, fails the cast, and the call does
    // nothing.
    auto* g =
        InterfaceEngine ? dynamic_cast<TKovGrid*>(InterfaceEngine->FindObject(grid)) : nullptr;
    if (!g) return;
    // The grid is cleared first, so the new rows replace the old ones rather than being appended
    // to them.
    g->Clear();
    // Each text stays one cell, whatever it holds (a name with ';' or a quote).
    std::string cells;
    // Every row's cells are joined and added in one call. An empty rows list leaves the grid
    // cleared.
    for (const std::vector<std::string>& row : rows) cells += GridRow(row);
    if (!cells.empty()) g->SetAddCells(cells);
    // A negative position leaves the selection as Clear left it.
    if (position >= 0) g->SetPosition(position);
}

int32_t TKovGameEngine::GridPosition(const std::string& grid) const {
    const auto* g = InterfaceEngine
                        ? dynamic_cast<const TKovGrid*>(InterfaceEngine->FindObject(grid))
                        : nullptr;
    // An empty grid reports -1 even though Position still holds a value, so callers never see a
    // selection without rows.
    if (!g || g->DataRows() == 0) return -1;
    return g->Position;
}
