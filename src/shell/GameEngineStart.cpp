// Start-up (window creation and the first activation) and shutdown of the main form.
#include <chrono>
#include <filesystem>

#include "BuildConfig.h"
#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "data/KovStrings.h"
#include "platform/SystemInfo.h"
#include "shell/InstallWindow.h"
#include "shell/KovGameEngine.h"
#include "ui/KovInterfaceEngine.h"

TKovGameEngine::TKovGameEngine(IKovPlatform& platform, IKovClock& clock,
                               const TKovStartOptions& options)
    : platform_(platform), clock_(clock), options_(options) {
    FullScreenOverride = options.FullScreen;
    BppOverride = options.Bpp;
    Audio = std::make_unique<TKovAudio>(options.Headless, clock);
}

TKovGameEngine::~TKovGameEngine() = default;

void TKovGameEngine::FormCreate(bool withSender) {
    if (withSender) {
        // The exception handler is the loop's catch in Run (AppException).
        AppPath = options_.GameDir.empty() ? ExecutableFolder() : options_.GameDir;
        FullRedrawEveryFrame = options_.FullRedraw;
        if (AppPath.empty() || AppPath.back() != '/') AppPath += '/';
        TKovLogConfig& log = KovLogConfig();
        log.AppPath = AppPath;
        log.ProgramName = ProgramName;
        log.TickCount = [this] { return clock_.TickCount(); };
        ResetMainLog();
        StartTick = TickCount();
        log.StartTick = StartTick;

        WriteLog(ProgramName + " Pub. Version: " + ZV_VERSION_TEXT);
        WriteLog("System Information");
        WriteLog("   OS Version: " + GetOSName());
        WriteLog("   Processor: " + GetProcessorName());
        WriteLog("   Total Memory: " + std::to_string(TotalPhysicalMemory() >> 20) + " Mb");
        WriteLog("Form Create Method runed.");
        if (UserFolders && UserFolders->InXdg())
            WriteLog("Player files are kept in the XDG folders (" + UserFolders->Reason() +
                     "): " + UserFolders->Folder(TUserFileKind::Players));
        if (!userFoldersNote_.empty()) WriteLog(userFoldersNote_);

        SurfEngine = std::make_unique<TSurfEngine>();
        ResourceList = std::make_unique<TResourceList>(AppPath, 3, *SurfEngine);
        if (options_.Seed) {
            KovRandomize(*options_.Seed);
        } else {
            KovRandomize(
                static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
        }

        LoadOptions();
        KovGuard("Bass init error.", [&] {
            InitSound();
            WriteLog("Bass init Ok...");
        });
        PrepareGameFolder();
        // The install window was closed: the game stops before anything else starts.
        if (closing_) return;
        if (Folder) ResourceList->AddFolder(Folder->FileName);
        WriteLog("File Folders morfed Ok...");
        LoadAllMusic();
        CreateInterfaceEngine();
        LoadFonts();
        WriteLog("Kov Font Loaded Ok...");
        LoadInterface();
        ReadLanguageSettings();
        LevelKey = ZV_LEVEL_KEY;
    }
    // For every caller, also the window-mode switch: the fonts and the widgets draw through this
    // form, no window stays open over a new start, options again and the window's style.
    if (FontEngine) FontEngine->Graphic = &Graphic;
    if (InterfaceEngine) InterfaceEngine->Graphic = &Graphic;
    if (withSender) HideAllInterfaceWindows();
    LoadOptions();
    if (FullScreenOverride) FullScreenMode = *FullScreenOverride;
}

void TKovGameEngine::FormActivate() {
    RunGame();
    StartCommandLineLevel();
    ShowCommandLineScreen();
}

void TKovGameEngine::RunGame() {
    Loading = true;
    // The loop runs from here on, so that a failure below closes the window at the next frame.
    idleInstalled_ = true;
    try {
        WriteLog("Prepare for Game run...");
        Game.GameStartTime = -1;

        std::string errorText;
        bool shown = InitDirectDraw(800, 600, BppOverride.value_or(BitsPerPixel), errorText) ||
                     InitDirectDraw(800, 600, 16, errorText);
        if (!shown && FullScreenMode == 1) {
            // A full screen that fails at every start would lock the player out: a window
            // instead, for this run.
            WriteLog("Error in init DirectX mode FullScreen=1; the game starts in a window.");
            FullScreenMode = 0;
            shown = InitDirectDraw(800, 600, BppOverride.value_or(BitsPerPixel), errorText) ||
                    InitDirectDraw(800, 600, 16, errorText);
        }
        if (!shown) {
            FreeDirectDraw();
            WriteLog("Error in init DirectX mode FullScreen=" + std::to_string(FullScreenMode));
            exitCode_ = 1;
            Close();
            return;
        }
        WriteLog("Init Direct Draw Ok...");

        SurfEngine->AttachDisplay(*PrimarySurface, 800, 600);
        WriteLog("Surface mode: " + SurfEngine->FormatName);
        CreateMemorySurfaces();

        PlayFromList(*Audio, "vibe-bgm.mo3", Music.List, MusicVolume, SoundVolume, 0, Music.Current,
                     1000);

        if (InterfaceEngine) InterfaceEngine->UpdateScreenSize();

        SurfEngine->Progress = [this](int32_t percent) { LoadingProgress(percent); };
        LoadPicturesFromFolder(AppPath);
        LoadSurfaces("surfaces.dat");
        SurfEngine->Progress = nullptr;
        WriteLog("Pictures from Folder Load Ok...");
        WriteLog("resource List Reinit Surfaces Ok...");

        LoadHighScores();
        if (InterfaceEngine) InterfaceEngine->RealignForms();
        WriteLog("Changed Language Ok...");
        LoadGameParams(GamePath(AppPath, "GameParams.xml"));

        Game.GameStartTime = static_cast<int32_t>(TickCount());
        FrameNow = Stats.PrevFrameTime = TickCount();
        Stats.FpsTime = FrameNow;
        LoadAddLogos();
        // A level loads under the same words as the game did.
        if (InterfaceEngine && InterfaceEngine->FindObject("WLoadLevel_LLoadLevelText"))
            SetInterfaceProperty("WLoadLevel_LLoadLevelText", "Caption",
                                 GetInterfaceProperty("WGameLoading_LLoading", "Caption"));
        WriteLog("Game Started...");

        ShowTitleWindow();

        // A file system that cannot tell its free space (already logged) keeps the images on.
        try {
            uint64_t freeMb = DiskFreeSpace(AppPath) / 1048576;
            WriteLog("Free Space on drive " + std::to_string(freeMb) + " Mb.");
            if (freeMb < 500) AnimationImages = -1;
        } catch (const KovException&) {
        }

        Game.State = gsTitle;
        LoadCatSurfaces();
        DraggedFishka = -1;
        RedrawRects.assign(1, kScreenRect);
        // The options window's controls show the settings.
        WOptions_BCancel_MouseUp();

        LoadGameEffects();
        SurfEngine->LoadAllShadersFromFolder(Folder.get());
        ChangeCursorType(1);
        GamePaused = false;
        LoadCatalogue("Romb");
        CalcPictureOffsets();
        CalcMapPointOffsets();
        try {
            LoadPathPoints();
        } catch (const KovException&) {
            // Logged already; the map shows no path.
        }
        LoadMapAndPlayers();
        MakeCatEffects();
        MakeUndercatFishes();
        ReopenWorkingArchive();
        Loading = false;
        // Nothing queued while loading runs at the first event.
        if (InterfaceEngine) InterfaceEngine->ClearScripts();
    } catch (...) {
        FatalError = true;
        Loading = false;
        throw KovException("Exception error in TKovGameEngine.RunGame");
    }
}

void TKovGameEngine::FormDestroy() {
    WriteLog("Average FPS: " + FormatGeneral(Stats.AverageFps, 3));
    SaveOptions();
    idleInstalled_ = false;
    ClearLevel();
    SurfEngine.reset();
    FreeDirectDraw();
    ResourceList.reset();
    FreeEngines();
    Game.SoundEffects.clear();
    FreeAllMusic();
    RedrawRects.clear();
    InvalidRects.clear();
}
