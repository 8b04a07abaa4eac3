// The working archive: built from the shipped "game.zxc" on the first start, opened as Folder,
// and the one way the main form fetches an entry from it.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/FileFolder.h"
#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "data/PNGMorf.h"
#include "data/SafeFile.h"
#include "shell/InstallWindow.h"
#include "shell/KovGameEngine.h"

namespace {

// Errors of the data layer carry their reason but do not log it; a KovException made from them
// does, so the log keeps the reason below the operation's own line.
template <class F>
auto WithReasonLogged(F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const KovException&) {
        throw;
    } catch (const std::exception& e) {
        throw KovException(e.what());
    }
}

std::unique_ptr<TFileFolder> OpenWorkingArchive(const std::string& appPath) {
    auto folder = std::make_unique<TFileFolder>(GamePath(appPath, "temp\\game.zxc"));
    // The archive opens even when damaged (then without entries); say so, or every later
    // "Can not find" would be a mystery.
    if (!folder->OpenError.empty()) WriteLog(folder->OpenError + ": " + folder->FileName);
    // The surface engine's resource list registers the same path once it exists.
    return folder;
}

}  // namespace

namespace {

// The stamp file beside the working archive: what it was built from.
std::string StampPath(const std::string& working) {
    return working + ".stamp";
}

// A working archive is kept only when its stamp says it was built from the shipped archive as it
// is now and it still has the size it was saved with and opens whole. Anything else (an update of
// game.zxc, a damaged or cut working archive, a build that left no stamp) removes it, so that the
// build below makes it again. False when a stale archive could not be removed.
bool RemoveStaleWorkingArchive(const std::string& source, const std::string& working) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(working, ec)) return true;
    std::string why;
    TArchiveStamp stored, now;
    std::ifstream in(StampPath(working), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!fs::exists(source, ec))
        return true;  // nothing to build from: keep what there is (RunJobs reports the source)
    if (!in || !ParseArchiveStamp(text, stored))
        why = "has no stamp";
    else if (!MakeArchiveStamp(source, working, now) || !StampCurrent(stored, now))
        why = "was built from another game.zxc or has changed since";
    else if (!TFileFolder(working).OpenError.empty())
        why = "is damaged";
    if (why.empty()) return true;
    WriteLog("The working archive " + working + " " + why + "; it is built again.");
    fs::remove(working, ec);
    fs::remove(StampPath(working), ec);
    return !fs::exists(working, ec);
}

}  // namespace

void TKovGameEngine::PrepareGameFolder() {
    KovGuard("Exception error in TKovGameEngine.PrepareGameFolder!", [&] {
        WithReasonLogged([&] {
            const std::string source = GamePath(AppPath, "game.zxc");
            const std::string working = GamePath(AppPath, "temp\\game.zxc");
            if (!RemoveStaleWorkingArchive(source, working))
                WriteLog("The old working archive " + working + " can not be removed.");
            std::error_code ec;
            if (!std::filesystem::exists(working, ec)) {
                TPNGMorf morf(90);
                InstallWindow =
                    std::make_unique<TInstallWindow>(platform_, source, WindowModeX, WindowModeY);
                TInstallWindow& window = *InstallWindow;
                morf.OnProgress = [this](const std::string& text, int32_t percent) {
                    InstallProgress(text, percent);
                };
                morf.StopRequested = [&window] { return window.CloseRequested(); };
                morf.OnLog = [](const std::string& line) { WriteLog(line); };
                morf.AddJob(source, working);
                WriteLog("Installing game graphics ...");
                window.Show();
                // Real time: the virtual clock of a scripted run stands still during start-up.
                const auto start = std::chrono::steady_clock::now();
                try {
                    morf.RunJobs();
                } catch (const EPNGMorfStopped&) {
                    // Nothing was saved: the next start converts again.
                    WriteLog("The install window was closed; the game stops.");
                    InstallWindow.reset();
                    Close();
                    return;
                }
                InstallWindow.reset();
                WriteLog("Pictures converted: " + std::to_string(morf.PicturesConverted) + " in " +
                         std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - start)
                                            .count()) +
                         " ms.");
                TArchiveStamp stamp;
                // Without a stamp the next start builds it again, which is slow but right.
                if (MakeArchiveStamp(source, working, stamp))
                    WriteFileSafely(StampPath(working), FormatArchiveStamp(stamp));
            }
            Folder = OpenWorkingArchive(AppPath);
        });
    });
}

void TKovGameEngine::ReopenWorkingArchive() {
    // Releases every entry read while loading. Without an archive (its preparation failed and
    // was reported) there is nothing to release.
    if (!Folder) return;
    KovGuard("Exception error in TKovGameEngine.ReopenWorkingArchive!", [&] {
        WithReasonLogged([&] {
            Folder.reset();
            Folder = OpenWorkingArchive(AppPath);
        });
    });
}

TMemoryStream& TKovGameEngine::GetFolderStream(TFileFolder* folder, const std::string& name) {
    TMemoryStream* stream = nullptr;
    if (folder && folder->IndexOf(name) >= 0)
        stream = KovGuard("Exception error in TKovGameEngine.GetFolderStream!",
                          [&] { return WithReasonLogged([&] { return folder->Fetch(name); }); });
    if (!stream) throw KovException("Can not find " + name + "in file folder");
    return *stream;
}

void TKovGameEngine::InstallProgress(const std::string& fileName, int32_t percent) {
    if (InstallWindow) InstallWindow->Progress(fileName, percent);
}
