// The working archive: built from the shipped "game.zxc" on the first start, opened as Folder,
// and the one way the main form fetches an entry from it.
#include <filesystem>

#include "data/FileFolder.h"
#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "data/PNGMorf.h"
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

void TKovGameEngine::PrepareGameFolder() {
    KovGuard("Exception error in TKovGameEngine.PrepareGameFolder!", [&] {
        WithReasonLogged([&] {
            const std::string working = GamePath(AppPath, "temp\\game.zxc");
            std::error_code ec;
            if (!std::filesystem::exists(working, ec)) {
                TPNGMorf morf(90);
                morf.OnProgress = [this](const std::string& text, int32_t percent) {
                    InstallProgress(text, percent);
                };
                morf.AddJob(GamePath(AppPath, "game.zxc"), working);
                WriteLog("Installing game graphics ...");
                morf.RunJobs();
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
    // The install window comes with the image conversion; until then the progress is logged.
    WriteLog(fileName);
}
