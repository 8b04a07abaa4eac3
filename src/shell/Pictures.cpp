// Pictures loaded at start-up: loose picture files of the game folder, then the pictures the
// list "surfaces.dat" names, which stay loaded for the whole run.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "shell/FrameSurfaces.h"
#include "shell/KovGameEngine.h"
#include "ui/KovForms.h"
#include "ui/KovInterfaceEngine.h"

namespace {

const std::string kLoadingWindow = "WGameLoading";

std::string LastThree(const std::string& s) {
    return LowerCase(s.size() >= 3 ? s.substr(s.size() - 3) : s);
}

// The names of a list entry, one a line; blanks around a name and empty lines do not count.
std::vector<std::string> ListLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        line = TrimView(line);
        if (!line.empty()) lines.emplace_back(line);
    }
    return lines;
}

}  // namespace

void TKovGameEngine::LoadPicturesFromFolder(const std::string& dir) {
    KovGuard("Exception error in TKovGameEngine.LoadPicturesFromFolder!", [&] {
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) return;
        std::vector<std::string> files;
        for (auto it = std::filesystem::directory_iterator(dir, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path().filename().string());
        // The same order on every machine: of "Logo.png" and "logo.png" the first one counts.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            const std::string name = LowerCase(file);
            const std::string kind = LastThree(name);
            if ((kind != "png" && kind != "jpg") || SurfEngine->FindSurface(name) >= 0) continue;
            // Read by full path; nothing here changes the process's current folder.
            const std::string path = (std::filesystem::path(dir) / file).string();
            bool loaded = kind == "png" ? SurfEngine->LoadPNGFromFile(name, path)
                                        : SurfEngine->LoadJPGFromFile(name, path);
            if (!loaded) {
                WriteLog("The file " + file + " is no " + (kind == "png" ? "PNG" : "JPEG") +
                         " picture; it is not loaded.");
                continue;
            }
            // Relative to the game folder, as a rebuild after a display change looks it up.
            SurfEngine->Surfaces.back().FileName = file;
        }
    });
}

void TKovGameEngine::LoadSurfaces(const std::string& listName) {
    KovGuard("Exception error in TKovGameEngine.LoadSurfaces!", [&] {
        // The loading window's pictures (its bar, its picture, "KovUnicode.png") load first once
        // the interface exists, so that the bar can be drawn while the rest loads.
        auto load = [&](const std::string& name) {
            if (SurfEngine->FindSurface(name) >= 0) return;
            if (!Folder || Folder->IndexOf(name) < 0) {
                // It would draw as nothing; say so, or the gap is a mystery.
                WriteLog("Picture " + name + " is not in the archive.");
                return;
            }
            if (LastThree(name) == "png")
                SurfEngine->LoadPNGFromFolder(Folder.get(), name, name);
            else
                SurfEngine->LoadJPGFromFolder(Folder.get(), name, name);
        };
        // Progress in about twenty steps: whenever i passes sum, sum moves on by count / 20.
        auto loadAll = [&](const std::vector<std::string>& names, bool remember) {
            const int32_t count = static_cast<int32_t>(names.size());
            int32_t sum = 0;
            for (int32_t i = 0; i < count; ++i) {
                const std::string& name = names[static_cast<size_t>(i)];
                bool isNew = SurfEngine->FindSurface(name) < 0;
                load(name);
                if (remember && isNew && SurfEngine->FindSurface(name) >= 0 &&
                    std::find(Game.SurfaceNames.begin(), Game.SurfaceNames.end(), name) ==
                        Game.SurfaceNames.end())
                    Game.SurfaceNames.push_back(name);
                if (i > sum) {
                    if (SurfEngine->Progress)
                        SurfEngine->Progress(
                            static_cast<int32_t>(std::lrint(i * 100.0 / (count - 1))));
                    sum += count / 20;
                }
            }
        };
        Game.SurfaceNames = ListLines(GetFolderStream(Folder.get(), listName).View());
        // The loading window first, so that its bar moves while the rest loads.
        loadAll(LoadingWindowPictures(), true);
        loadAll(Game.SurfaceNames, false);
        // Then the pictures the fonts and the interface name; they stay loaded too.
        std::vector<std::string> named = FontPictureList();
        std::vector<std::string> interfacePictures = InterfacePictureList();
        named.insert(named.end(), interfacePictures.begin(), interfacePictures.end());
        loadAll(named, true);
    });
}

void TKovGameEngine::ShowLoadingBar(const std::string& window, const std::string& bar,
                                    int32_t percent) {
    KovGuard("Exception error in TKovGameEngine.ShowLoadingBar!", [&] {
        if (!InterfaceEngine || !SurfEngine) return;
        for (const std::string* frame : {&kBufer, &kShown}) {
            const TSurface* s = SurfEngine->GetSurface(*frame);
            if (!s || !s->Bits) return;
        }
        auto* form = dynamic_cast<TKovForm*>(InterfaceEngine->FindObject(window));
        const TKovObject* barObject = InterfaceEngine->FindObject(bar);
        if (!form || !barObject) return;
        // Without its pictures the bar would show as nothing: wait until they are in.
        // While a display change rebuilds them, a picture may be listed without its pixels yet.
        for (const std::string& name : SplitCrLfList(form->GetPictures())) {
            const TSurface* picture = SurfEngine->GetSurface(name);
            if (!picture || !picture->Bits) return;
        }
        const std::string position = std::to_string(std::clamp(percent, 0, 100));
        if (GetInterfaceProperty(bar, "Position") == position) return;
        SetInterfaceProperty(bar, "Position", position);
        // The loop does not run while this loads: the window is drawn and shown at once, alone.
        SurfEngine->FillSurface(kBufer, 0);
        form->Realign();
        form->Draw();
        SurfEngine->CopyRect(kBufer, kShown, kScreenRect);
        RedrawRects.assign(1, kScreenRectInclusive);
        PresentMemorySurface(nullptr);
    });
}

std::vector<std::string> TKovGameEngine::LoadingWindowPictures() {
    if (!InterfaceEngine) return {};
    const auto* form = dynamic_cast<const TKovForm*>(InterfaceEngine->FindObject(kLoadingWindow));
    if (!form) return {};
    // The fonts' pictures too: the window's caption is written with one of them.
    std::vector<std::string> names = SplitCrLfList(form->GetPictures());
    for (std::string& name : FontPictureList()) names.push_back(std::move(name));
    return names;
}

void TKovGameEngine::LoadingProgress(int32_t percent) {
    ShowLoadingBar(kLoadingWindow, kLoadingWindow + "_PBGameLoading", percent);
}

void TKovGameEngine::LevelLoadingProgress(int32_t percent) {
    ShowLoadingBar("WLoadLevel", "WLoadLevel_PBLoadLevel", percent);
}
