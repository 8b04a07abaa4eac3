#pragma once
// The main form: owns every engine object and all game state for the whole run, and is the
// one place the platform's events arrive. Each topic's operations live in their own file:
//   shell/GameEngineStart.cpp       start-up (FormCreate, RunGame) and shutdown (FormDestroy)
//   shell/MainLoop.cpp              the frame loop, game-state ticks, pause, activation, failures
//   shell/GameFolder.cpp            the working archive: first-start build, opening, fetching
//   shell/Harness.cpp               the application driver, scripted input and the state dump
//   shell/Display.cpp               display set-up, frame surfaces, presenting changed rectangles
//   shell/Pictures.cpp              loose pictures and the pictures kept for the whole run
//   shell/FontLoading.cpp           the three bitmap fonts
//   shell/ScreenEffects.cpp         the screen-effect lists and the persistent effects
//   game/form/CatalogueLoad.cpp     the piece catalogue, picture offsets, turning pieces
//   game/form/LevelLoad.cpp         loading a level file, its pictures, effects and sounds
//   game/form/PlacementEngine.cpp   placement checks with their hints, taking pieces back
//   game/form/LevelStart.cpp        scene level lists, starting a level, its intro, --play-level
//   game/form/StackEngine.cpp       the stack of waiting pieces
//   game/form/PlayClicks.cpp        the clicks of play, laying a piece, the game-play timer
//   game/form/LayersEngine.cpp      layers closing and falling, level completion, score
//   game/form/BonusesEngine.cpp     bonuses on the board
//   game/form/CatMagic.cpp          the cat's offers and its six magics
//   game/form/CatMood.cpp           the cat's moods
//   meta/Input.cpp                  mouse and keyboard, routed by game state
//   meta/SceneDraw.cpp              composing the frame: board, stack, progress bar, what is shown
//   meta/EffectDraw.cpp             particles of the effect lists, single effects and the pointer
//   meta/Cursor.cpp                 the pointer's effect
//   meta/CatDraw.cpp                the cat on screen, its large pictures and their caches
//   meta/SceneBack.cpp              the scene picture of finished levels, its swing, the map
//   meta/TitleAnimation.cpp         the title's fish, effect and walking cat; the map's comment
//   fade
//   shell/Interface.cpp             the interface engine: its file, windows, drawing and input
//   shell/GameGraphic.cpp           the drawing interface of fonts and widgets
//   meta/WindowButtons.cpp          what the windows' buttons do (ExecMethod handlers)
//   shell/NotBuiltYet.cpp           operations whose subsystems are still to come
// The rules these topics apply are plain functions over the records in src/game.
#include <array>
#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "data/FileFolder.h"
#include "data/KovTypes.h"
#include "data/SafeFile.h"
#include "data/UserFolders.h"
#include "game/CatPictures.h"
#include "game/Catalogue.h"
#include "game/GameTypes.h"
#include "meta/TitleFish.h"
#include "meta/files/HighScoresFile.h"
#include "meta/files/PlayersFile.h"
#include "platform/Audio.h"
#include "platform/Platform.h"
#include "render/DrawnArea.h"
#include "render/KovFontEngine.h"
#include "render/ResourceList.h"
#include "render/SurfEngine.h"
#include "shell/CommandLine.h"
#include "shell/GameGraphic.h"
#include "shell/Music.h"
#include "shell/Script.h"
#include "ui/KovInterfaceEngine.h"

// Private application message: the application became active again.
inline constexpr int32_t kMsgReactivate = 1224;

class TKovParser;
class TInstallWindow;

class TKovGameEngine : public IKovScriptHost {
  public:
    TKovGameEngine(IKovPlatform& platform, IKovClock& clock, const TKovStartOptions& options);
    ~TKovGameEngine() override;

    // Runs the whole application: creation, first activation, the loop until the window closes,
    // destruction. Returns the process exit code.
    int Run(TKovScript* script);

    // ---- Settings (from the options file) ----
    int32_t ScreenWidth = 800, ScreenHeight = 600;
    int32_t BitsPerPixel = 32;
    int32_t SoundVolume = 100, MusicVolume = 100;
    int32_t FullScreenMode = 0;  // 1 full screen, 0 window
    int32_t WindowModeX = 0, WindowModeY = 0;
    std::string PlayerName = "Player";
    int32_t AnimationImages = 0;
    int32_t DebugMode = 0;  // equals the developer code in developer mode
    int32_t TurnOffHint = 0;
    // --fullscreen / --window: applied over the options file for this run only.
    std::optional<int32_t> FullScreenOverride;
    // --bpp: the pixel mode for this run, in a window too.
    std::optional<int32_t> BppOverride;

    // The options file's own full-screen value, written back whatever this run overrides.
    int32_t StoredFullScreenMode = 0;

    // ---- Engines ----
    std::unique_ptr<TFileFolder> Folder;  // the working archive temp/game.zxc
    const std::string ProgramName = "ZorvanOne";
    std::unique_ptr<TKovAudio> Audio;

    // ---- Music ----
    struct TMusicState {
        TMusicList List;      // every loaded piece of music
        std::string Current;  // playing now, "" none
        // A change that waits for its time (ChangeMusic with a delay), -1 none.
        std::string Pending;
        int32_t PendingTime = -1;
        int32_t PendingSlide = 1000;
        uint16_t PendingPosition = 0;
    } Music;
    bool SoundOk = false;
    std::unique_ptr<TSurfEngine> SurfEngine;
    std::unique_ptr<TResourceList> ResourceList;
    // The display the frames are shown on; exists between InitDirectDraw and FreeDirectDraw.
    std::unique_ptr<IKovDisplay> PrimarySurface;
    std::unique_ptr<TKovFontEngine> FontEngine;  // the bitmap fonts
    // The windows and their widgets; they and the fonts draw through Graphic.
    std::unique_ptr<TKovInterfaceEngine> InterfaceEngine;
    TKovGameGraphic Graphic{*this};

    // ---- Frame state ----
    std::string AppPath;  // game folder, with trailing '/'
    uint32_t StartTick = 0;
    uint32_t FrameNow = 0;
    // Counts of the frames shown, for the log, the caption and the state dump.
    struct TFrameStats {
        uint32_t PrevFrameTime = 0;
        uint32_t FpsTime = 0;  // when the current second of counting began
        int32_t FrameCount = 0;
        // Frames of the last whole second. Wider than a byte: frames here far exceed 255 a
        // second.
        uint32_t Fps = 0;
        double AverageFps = 0;
        int32_t FpsSamples = 0;
        // Real time a frame took (ticks, drawing and presenting), by the game state it began
        // in: the state dump's figures for the frames' speed.
        struct TFrameTimes {
            uint32_t Frames = 0;
            double TotalMs = 0, LongestMs = 0;
            uint32_t Over50Ms = 0;
        };
        std::map<int32_t, TFrameTimes> FrameTimes;  // by game state
        bool LastFrameShown = false;                // the last frame presented anything
        uint64_t LastFrameUploadBytes = 0;          // bytes of picture it copied to the display
    } Stats;
    bool Loading = false;
    TPoint MousePos, PrevMousePos;
    std::string MousePosText;  // " x y" for the developer caption
    TRect CursorRect;
    TRects RedrawRects;
    TRects InvalidRects;
    bool FatalError = false;
    bool GamePaused = false;
    std::string DrawTarget = "MemoryBufer";
    TPoint WindowOrigin;  // the window's top-left corner on the desktop
    std::string LevelKey;

    // ---- Game state ----
    // The game being played; the form's code reaches its records by their own names.
    TPlayContext Play;
    TGame& Game = Play.Game;
    TLevel& Level = Play.Level;
    TFishkas& Fishkas = Play.Fishkas;
    TIntegers& Steck = Play.Steck;
    int32_t& DraggedFishka = Play.DraggedFishka;  // the piece in the hand, -1 none
    // The piece catalogue, read once at start-up.
    TCatalogue Catalogue;

    // ---- Start-up and shutdown ----
    void FormCreate(bool withSender);
    void FormActivate();
    void RunGame();
    void FormDestroy();
    bool InitDirectDraw(int32_t width, int32_t height, int32_t bitsPerPixel,
                        std::string& errorText);
    void FreeDirectDraw();
    void PrepareGameFolder();
    // The named entry, loaded and rewound; owned by the archive. A missing entry raises
    // "Can not find " + name + "in file folder".
    TMemoryStream& GetFolderStream(TFileFolder* folder, const std::string& name);
    void CreateMemorySurfaces();
    void LoadPicturesFromFolder(const std::string& dir);
    void LoadSurfaces(const std::string& listName);
    // Pictures the fonts and the interface name; LoadSurfaces keeps them for the whole run.
    std::vector<std::string> FontPictureList();
    std::vector<std::string> InterfacePictureList();
    // The install window's bar, labels and caption (headless: a log line); its close button
    // stops the build.
    void InstallProgress(const std::string& fileName, int32_t percent);
    // Shown by PrepareGameFolder while the working archive is built; none otherwise.
    std::unique_ptr<TInstallWindow> InstallWindow;
    void LoadingProgress(int32_t percent);
    void LevelLoadingProgress(int32_t percent);
    // Moves the bar of a loading window and shows that window alone at once (the loop does not
    // run while pictures or a level load); nothing until the window's pictures are loaded, or
    // when the bar stands there already.
    void ShowLoadingBar(const std::string& window, const std::string& bar, int32_t percent);
    // The loading window's pictures and the fonts', loaded before every other picture.
    std::vector<std::string> LoadingWindowPictures();

    // ---- Main loop ----
    void AppIdle(bool& done);
    void TickTimer(uint32_t now);
    void DrawScene();
    void UpdateCursorRect();
    void PresentMemorySurface(const TRect* rect);
    // AppIdle's presentation of RedrawRects from "MemorySurface".
    void PresentRedrawRects();
    // While the game clock is paused, the rules and the effects that show them (the screen
    // effects, the level's, the cat's moods, the discard slot and the bomb) stand still; the
    // resume moves every stamp and effect that existed before the pause on by its length, so that
    // play goes on exactly where it stopped. A pause ends in play, or in any state but a window's
    // once the loop runs again (the focus has come back).
    void PauseGameTime();
    void ResumeGameTime();
    void InvalidateWholeScreen();

    // ---- Application events ----
    void AppMessage(int32_t message);
    void AppActivate();
    void AppDeactivate();
    void AppException(const std::exception& e);
    void FormPaint();
    void WMMove();
    void Close();  // asks the loop to end; destruction follows
    bool Closing() const { return closing_; }

    // ---- Options and play parameters (shell/Options.cpp) ----
    void LoadOptions();
    void SaveOptions();
    void LoadGameParams(const std::string& fileName);

    // ---- Sound and music (shell/Sound.cpp) ----
    void InitSound();
    void LoadAllMusic();
    void PlaySound(const std::string& name);
    void ChangeMusic(const std::string& name, int32_t fadeOut, int32_t slideIn, int32_t position,
                     int32_t delay);
    void AddSoundEffect(const std::string& name, int32_t start, uint8_t repeating, int32_t period,
                        int32_t workPeriod, int32_t pausePeriod);
    void TickMusicTimer(uint32_t now);
    // New volumes from the options window; music that was silent starts from its beginning.
    void ChangeVolumes(int32_t musicVolume, int32_t soundVolume);
    void PauseSound();
    void ResumeSound();
    void FreeAllMusic();

    // ---- Input (routed by game state) ----
    void FormMouseMove(uint32_t shift, int32_t x, int32_t y);
    void FormMouseDown(TKovMouseButton button, uint32_t shift, int32_t x, int32_t y);
    void FormMouseUp(TKovMouseButton button, uint32_t shift, int32_t x, int32_t y);
    void FormMouseWheel(uint32_t shift, int32_t wheelDelta, TPoint mousePos);
    void FormKeyDown(uint16_t key, uint32_t shift);
    void FormKeyPress(const std::string& text);
    void FormKeyUp(uint16_t key, uint32_t shift);

    // ---- Screen effects (shell/ScreenEffects.cpp) ----
    // Appends an entry to list whose effect is loaded from the archive entry fileName, started at
    // startTime (-1: FrameNow) and, when active, given its initial particles. Without bounds the
    // entry clips to the screen. An unknown font (text entries), picture or file raises; the
    // half-made entry stays in the list and draws nothing.
    void CreateKovEffectFromFile(TScreenEffects& list, const std::string& name,
                                 const std::string& fileName, int32_t x, int32_t y,
                                 int32_t startTime, const std::string& picture, bool isText,
                                 const TRect* bounds, bool scrollable, const std::string& fontName,
                                 int32_t color, bool active, int32_t repeatDelay,
                                 const std::string& callbackData = std::string(),
                                 TPartEffectCallback callback = nullptr);
    // Appends to Game.ScreenEffects an entry running a copy of the loaded effect tmpl (nothing
    // without one).
    void CreateEffectFromTemplate(const std::string& name, const TKovParticleEffect* tmpl,
                                  int32_t x, int32_t y, int32_t startTime,
                                  const std::string& picture, bool isText, const TRect* bounds,
                                  bool scrollable, bool active, int32_t repeatDelay);
    // Removes an entry (its callback runs) and invalidates the whole screen.
    void DeleteKovScreenEffect(TScreenEffects& list, int32_t index);
    void DeleteKovScreenEffectByName(TScreenEffects& list, const std::string& name);
    void DeleteAllScreenEffectByName(TScreenEffects& list, const std::string& name);
    int32_t FindScreenEffect(const TScreenEffects& list, const std::string& name) const;
    // The fifteen persistent effects (start-up).
    void LoadGameEffects();
    // A new effect loaded from an effect file of the working archive; raises on any fault.
    std::unique_ptr<TKovParticleEffect> LoadEffectFile(const std::string& fileName);
    // Advances both lists (restarting and removing entries) and the effects running for the
    // whole game.
    void TickEffectsTimer(uint32_t now);
    void TickScreenEffects(TScreenEffects& list, uint32_t now);
    // An entry whose time is over lets its last particles run out instead of vanishing with
    // them; its routine runs at once. Moves index past it (or leaves it on the next entry when
    // the entry is gone).
    void RetireScreenEffect(TScreenEffects& list, size_t& index);
    // Moves the effects that stand still during a pause on by ms (see PauseGameTime).
    void ShiftPlayEffects(uint32_t ms);
    // The stack holder and the discard slot glide onto the screen, or off it when leaving.
    void CreateGamePlayElemetsEffect(bool leaving);

    // ---- Piece catalogue (game/form/CatalogueLoad.cpp) ----
    void LoadCatalogue(const std::string& prefix);
    void LoadComplexFishkaTypes(const std::string& name);
    void LoadFishcombinations(const std::string& name);
    void LoadCataloguePictures();
    int32_t FindFishkaType(const std::string& name) const;
    int32_t FindComplexType(const std::string& name) const;
    // Turns a piece one step back along its rotation chain (forward: to the type its
    // NextRotateName names) and returns its new type; -1 for a piece that does not exist.
    int32_t RotateFishka(int32_t piece);
    int32_t RotateFishkaForward(int32_t piece);
    // Offsets of the pictures drawn around a plate, from the pictures' sizes (start-up).
    void CalcPictureOffsets();
    TPoint OreolOffset, ShadowOffset;

    // ---- The interface (shell/Interface.cpp) ----
    // The windows the game opens by name; a loaded interface file without one of them is
    // reported, and one without WTitle stops the start.
    static const std::vector<std::string>& NeededWindows();
    // Registers the object classes in the game's order and makes the interface engine.
    void CreateInterfaceEngine();
    // Reads "ZorvanOne.li" from the working archive (an archive without it starts without
    // windows: the title is then drawn without them).
    void LoadInterface();
    // Fills the interface's method table with the handlers of the window buttons
    // (meta/WindowButtons.cpp).
    void RegisterInterfaceMethods();
    void TickInterface(uint32_t now);
    // Empties the script queue, closes every window and shows WTitle.
    void ShowTitleWindow();
    // Closes every window (and forgets queued scripts).
    void HideAllInterfaceWindows();
    void ShowInterfaceWindow(const std::string& name);
    void HideInterfaceWindow(const std::string& name);
    // Sets a widget's property from text; an unknown widget does nothing and an unknown property
    // is logged.
    void SetInterfaceProperty(const std::string& control, const std::string& property,
                              const std::string& value);
    // A widget's property as text ("" for an unknown widget or property): captions, check marks,
    // positions and a grid's selection, as the game reads them back.
    std::string GetInterfaceProperty(const std::string& control, const std::string& property) const;
    // Forgets queued scripts, pressed buttons and a window drag.
    void ResetInterfaceInput();
    // The interface's top window ("" when none), its changed areas and its drawing.
    std::string TopWindowName() const;
    // The shown windows, top first.
    std::vector<std::string> OpenWindowNames() const;
    // The name of the visible widget under the point ("" for none).
    std::string WidgetNameAt(int32_t x, int32_t y) const;
    TRects CollectRedrawRects();
    void DrawInterface();
    // True while the interface shows a title window of its own; otherwise the title picture
    // and its hook are drawn without one.
    bool InterfaceDrawsTitle() const;
    // The window handlers (meta/WindowButtons.cpp, meta/ScreenFlow.cpp).
    void WTitle_BQuit_MouseUp();
    void WGame_BMenu_MouseUp();
    void WGameMenu_BResume_MouseUp();
    void WTitle_BStartGame_MouseUp();
    void WContinue_BNewGame_MouseUp();
    void WContinue_BPlaySaved_MouseUp();
    // WGameMode_BNormal (2) and WGameMode_BNoLose (1).
    void WGameMode_Choose(int32_t mode);
    void WBetweenLevel_BPlayGame_MouseUp();
    void WGame_BHelp_MouseUp();
    // Also WQuit_BCancel: only over the game window, back to the state before the window.
    void WHelp_BClose_MouseUp();
    void WGame_BGenerateFish_MouseUp();
    // The hint windows' OK: play again; a tutorial step when one is given (-1 none).
    void BackToPlay(int32_t tutorialStep);
    void WType_BOK_MouseUp();
    // Also WAbortLevel_BOk: back to the map with the score the level began with.
    void WGameOver_BOk_MouseUp();
    void WLevelComplete_BOk_MouseUp();
    void WExitToMainMenu_BOk_MouseUp();
    // Parts of the flow.
    bool WindowOnStack(const std::string& name) const;
    // "Level 3 - 2": the resource text, the scene and the level's number.
    std::string LevelCaptionText() const;
    // Loads the scene of Game.Scene, with the scene and level brought inside the trip.
    void LoadSceneOfProgress();
    // The map: state, its window alone, its caption, drawn whole.
    void ShowMap();
    void PlayMapMusic();
    void StartTitleAmbience();
    // The score (and the level's) as they were when the level began.
    void RestoreLevelStartValues();
    void WGame_BMize_MouseUp();
    // The name and score of a finished game into the high scores; a new trip begins.
    void WGameComplete_BOk_MouseUp();
    void WAfterGameComplete_BOk_MouseUp();
    // Opens "Quintaro.url" of the game folder.
    void WTitle_LQuintaroLink_MouseUp();
    // Opens the link of the extra logo that was clicked.
    void AddLogoMouseUp();
    // Opens an http, https or mailto link through the desktop (headless: writes it to the log);
    // anything else is refused with a log line.
    void OpenLink(const std::string& link);
    // The links of the extra logos, by the number in the logo's name ("" none).
    std::vector<std::string> AddLogoLinks;

    // ---- Players and high scores (meta/PlayersFlow.cpp) ----
    // Where the game writes (the game folder or the XDG folders) and the lock that keeps a
    // second copy of the game off the same player data; both made before anything is written.
    std::unique_ptr<TUserFolders> UserFolders;
    TUserDataLock UserDataLock;
    // A file the game writes of that kind: under the game folder or the XDG folders.
    std::string UserPath(TUserFileKind kind, const std::string& relative) const;
    // Decides the user folders and takes the lock. False when another copy of the game holds
    // it: the player is told and this copy stops before writing anything.
    bool PrepareUserFolders();
    // The players file in memory (read at start-up, written after every change) and the
    // high-score table.
    std::unique_ptr<TKovPlayers> Players;
    TKovHighScores HighScores;
    std::string CurrentPlayerName;     // "" when there is no current player
    std::string RememberedPlayerName;  // the current one when the change-player window opened
    // The players grid's rows and the players they show.
    std::vector<TPlayerRow> PlayerRows;
    // Reads the players file and takes its current player (start-up).
    void LoadMapAndPlayers();
    // The file's current player becomes the game's, with its saved game; without one the
    // your-name window asks for a name.
    void LoadPlayer();
    // The typed name as a new player (or the existing one of that name), made current.
    void MakeNewPlayersFile();
    void FillPlayersGrid();
    bool AddNewPlayer(const std::string& name);
    void SelectPlayer(const std::string& name);
    bool RenamePlayer(const std::string& newName);
    void DeletePlayer(const std::string& name);
    void UpdateWelcome();
    // Writes the players file; false (logged) when it could not be written.
    bool SavePlayersFile();
    // The current player's progress into the players file.
    void SavePlayerState();
    // The window handlers of the players and the high scores.
    void WTitle_BChangePlayer_MouseUp();
    void WChangePlayer_BDone_MouseUp();
    void WChangePlayer_GPlayers_DblClick();
    void WChangePlayer_BCancel_MouseUp();
    void WChangePlayer_BDelete_MouseUp();
    void WChangePlayer_BRename_MouseUp();
    void WDelete_BOk_MouseUp();
    void WYourName_BOk_MouseUp();
    void WNewPlayer_BOk_MouseUp();
    void WRenamePlayer_BOk_MouseUp();
    void WTitle_BHighScores_MouseUp();
    void WHighScores_BClear_MouseUp();
    void WClearHighScores_BOk_MouseUp();
    // The high-score file into the table (start-up).
    void LoadHighScores();
    // The file's table with the running scores of the games in progress.
    void BuildHighScoreView();
    // A finished game's name and score into the high-score file (read afresh, so that no
    // running score of the view is ever saved).
    void AddHighScore(const std::string& name, int32_t score);
    // The view built and shown in the high-score grid.
    void ShowHighScores();
    // The grids: rows of cells (each row's text made safely from plain strings) and the
    // selected row (-1 none or no grid).
    void SetGridRows(const std::string& grid, const std::vector<std::vector<std::string>>& rows,
                     int32_t position);
    int32_t GridPosition(const std::string& grid) const;

    // ---- Display mode (shell/DisplayMode.cpp) ----
    // Toggles between full screen and a window on the same window (Alt+Enter, the game window's
    // button, the options). Only a mode that shows is written to the options file; a mode that
    // fails gives way to the previous one.
    void ChangewindowMode();
    // The display anew with the current options: the platform's mode, and the pictures rebuilt
    // in the new format when the colour depth changed (reloaded). False when neither the depth
    // asked for nor 16 bits could be set; the display then stays as it was.
    bool ReinitDisplay(bool& reloaded);
    // What depends on the display: a whole redraw; after a rebuild also the background, the
    // cat's pictures, the scene picture and the map's comment.
    void AfterDisplayChange(bool reloaded);
    // The mode, position and logical size of the display for the current options.
    void SetWindowStyle(TDisplayConfig& config) const;
    // ReinitDisplay with its follow-up, or back to the previous mode and depth when it fails.
    bool SwitchDisplay(int32_t previousMode, int32_t previousBits);
    // The options window's full-screen and 32-bit boxes for the current mode.
    void ShowDisplayOptions();

    // ---- Language (meta/LanguageFlow.cpp) and the options window (meta/OptionsWindow.cpp) ----
    // The current language's code (upper-case) and the one the options window's Cancel returns
    // to: the language in force when the options were last confirmed, or at start.
    std::string LanguageCode = "ENU";
    std::string PreviousLanguageCode = "ENU";
    // On while the code itself sets the options window's sliders.
    bool SettingControls = false;
    // The settings file (the stored language) among the files the game writes.
    std::string SettingsFileName() const;
    // The names of the files of the folder "lng", sorted; none without the folder.
    std::vector<std::string> LanguageFolderNames() const;
    // Start-up: the stored language, the language window's buttons, the language laid over.
    void ReadLanguageSettings();
    // The stored language, else the desktop's when it has a file (not stored then).
    void LoadReg();
    void SaveLanguageToReg();
    void MakeLanguageButtons();
    // Lays the current language's files over the interface (a language without one falls back
    // to English, which is stored) and refreshes the captions the code builds.
    void ChangeLanguage();
    // The score, level, mode, greeting and map captions, which a language overlay resets.
    void RefreshBuiltCaptions();
    void WLanguage_BOk_MouseUp();
    void WOptions_BOk_MouseUp();
    void WOptions_BCancel_MouseUp();
    void WOptions_SMusicVolume_Change();
    void WOptions_SSoundVolume_Change();

    // ---- Operations of subsystems still to come (empty until built) ----
    void LoadAddLogos();
    void ReopenWorkingArchive();
    void FreeEngines();
    void StopDemo();
    // Developer keys that need the layers and the cat: Ctrl+F2 completes the first open layer,
    // Ctrl+F1 finishes the level, F5-F8 start a cat mood at a time with a thought.
    void CompleteLayerAtOnce();
    void FinishLevelAtOnce();
    void ScheduleCatMood(int32_t mood, int32_t start, int32_t thought);
    void DoNexttutorialStep();
    void CheckPressEnter(uint16_t key, uint32_t shift);
    void CheckPressEscape(uint16_t key, uint32_t shift);
    void LoadFonts();
    // Hint balloons (meta/GameHints.cpp) and the idle hint (tutorial and hints).
    void HideGameHints();
    void MakeGameHint();
    // Demo recording of one event ("<MouseLDown>" ...).
    void RecordDemoEvent(const std::string& event);

    // ---- Level file (game/form/LevelLoad.cpp) and placement (game/form/PlacementEngine.cpp) ----
    void ClearLevel();
    // Loads a level of the working archive, plain or enciphered with the level key. False when
    // the archive lacks it, it does not become plain text or its checks refuse it (the caller
    // goes back to the title); a broken tag raises.
    bool LoadLevelFromXML(const std::string& fileName);
    // Parses an archive entry written as plain XML or enciphered with the level key (levels and
    // scenes); false, with a log line starting with what, when it is missing or undecipherable.
    bool ReadLevelKeyedXml(const std::string& name, const std::string& what, TKovParser& parser);
    std::vector<std::string> LevelFaults;  // what the checks of the last level load found
    int32_t FragAt(int32_t x, int32_t y, int32_t layer) const;
    bool InspectConnects(int32_t frag, int32_t fishType, int32_t layer, bool warn);
    // The piece in the hand at MousePos: where it would lie and on which layer.
    bool CanPutFishka(int32_t piece, TPoint& topLeft, TIntegers& fragsOut, int32_t& layerOut);
    void TakeFishkaFromLevel(int32_t x, int32_t y);
    void DeleteFishka(int32_t piece);
    int32_t NeededFishInLayerFrag(int32_t layer, int32_t frag) const;
    // Explains a refused placement in the first scene; the hint shown last is kept.
    void ShowPlacementWarning(int32_t warning);
    std::string LastPlacementWarning;
    // Half the size of a loaded picture, (0, 0) without it.
    TPoint PictureHalfSize(const std::string& name) const;
    // A picture of the level from the archive: names ending in "png" with alpha, others JPEG.
    void LoadLevelPicture(const std::string& name);
    // Hides every balloon, then shows the balloon name of the game window with its tip at the
    // screen point (x, y); placement chooses the picture (see ChooseHintBalloon in
    // meta/GameHints.h; -1 keeps the balloon's own). The whole screen is drawn again.
    void ShowGameHint(const std::string& name, int32_t x, int32_t y, int32_t placement);

    // ---- Layers, level completion and score (game/form/LayersEngine.cpp) ----
    bool AllFragsUnderLayerComplete(int32_t layer) const;
    // After every laid piece: a full layer is closed, starts its fall and opens the next one.
    void CheckLevelComplete();
    // The sparkle over every piece of a completed layer.
    void CreateLayerSparkleFishEffect(int32_t layer);
    // State gsLayerFall: the blocks fall every 30 ms, the sparkle ends, play goes on or the level
    // is done.
    void TickLayerFallTimer(uint32_t now);
    // State gsLevelDone: the finished building is shown layer by layer, then the scene may end.
    void TickLevelCompleteTimer(uint32_t now);
    // Empties the stack, its pieces' records too.
    void EmptySteckRecords();
    // Rebuilds "Background" after a level with the layers up to Game.RevealLayer.
    void DrawLevelRevealBackground();
    void RemaleLayerLights(int32_t layer);
    // After a piece or a star was laid on frag: a colour group of three or more scores.
    void CheckColorFishka(int32_t layer, int32_t frag);
    void AddFishkaScore(int32_t piece);
    // Takes off what laying the piece gave, when it is taken back from the board.
    void SubtractFishkaScore(int32_t piece);
    void SaveLevelStartValues();
    // The score label shows Game.Score; its text is kept here as well.
    void UpdateScoreLabel();
    std::string ScoreLabelText = "0";
    // The scene-1 tutorial's step once a layer has finished falling.
    void TutorialStepAfterLayerFall();

    // ---- Bonuses and the cat's magic (game/form/BonusesEngine.cpp, game/form/CatMagic.cpp) ----
    // Perhaps places one bonus on a free frag of an open layer.
    void BornBonus();
    void DeleteBonus(int32_t index);
    // Collects a bonus lying on the frag just occupied: its sign flies to the cat, which reacts.
    void CheckBonusPresent(int32_t layer, int32_t frag);
    bool BonusOnFrag(int32_t frag) const;
    void CreateMoveBonusEffect(int32_t x, int32_t y, int32_t kind);
    // The cat chooses its next magic, never the one it offered last.
    void changeCatMind();
    // The player clicked the idle cat: the offered magic is cast.
    void MakeCatMind();
    // The six magics. Bomb: the stack explodes from the top, one piece every 70 ms. Colors: the
    // pieces on the board are painted anew. DropSection: the discard slot takes pieces without
    // cooling for 20 s. Score: 100, 200 or 300 points. Star: the stack's pieces become stars.
    // Rain: drops colour pieces on the board.
    void CastBombMagic();
    void CastColorsMagic();
    void CastDropSectionMagic();
    void CastScoreMagic();
    void CastStarMagic();
    void CastRainMagic();
    // The end of one raindrop of the Rain magic: "layer frag colour".
    void SetFishkaNumberCallback(const std::string& text);

    // ---- The cat's moods (game/form/CatMood.cpp) ----
    // The six mood effects, the cat at (500, 450) and idle (start-up).
    void MakeCatEffects();
    // Switches the cat's mood now (delay -1) or schedules it delay ms later.
    void SetCatMood(int32_t mood, int32_t delay);
    // Advances the mood effects; a finished mood returns to idle, a due change is made.
    void TickCatMoods(uint32_t now);

    // ---- The cat on screen (meta/CatDraw.cpp) ----
    // The cat at its place in the scene less the scroll, its previous mood fading out for the
    // first half second of a new one, and, while idle, the bubble of its offer.
    void DrawCat(const std::string& target);
    // Keeps the large cat pictures the game's state needs and frees the others: on the title the
    // walking cat, in a level the idle cat and the reactions to the bonuses the level deals.
    void LoadCatSurfaces();
    // Loads a cat picture unless it is there: from its raw cache in "temp" when one of the right
    // name and size exists, otherwise from the archive, writing the cache (unless
    // AnimationImages < 0) and removing the picture's older caches.
    void KeepCatPicture(const std::string& name);
    // The picture's entry of the archive's cat picture table (read once); nullptr when unlisted.
    const TCatPictureInfo* CatPictureInfo(const std::string& name);
    // What drawing the cat needs besides its moods.
    struct TCatView {
        TPoint BubbleOffset;                    // the offer's bubble from the cat (start-up)
        std::array<TPoint, 6> MindHalfSizes{};  // the six magic pictures (start-up)
        std::optional<std::vector<TCatPictureInfo>> PictureTable;  // read once
        std::set<std::string> PicturesMissing;                     // reported once each
    } CatView;

    // ---- Stack of waiting pieces (game/form/StackEngine.cpp) ----
    // Deals one piece: its type drawn by weight (fishType -1) or given with its kind, its colour
    // drawn by weight (number -1) or given. False only for a full stack in Normal mode.
    bool NewFishkaInSteck(int32_t fishType, int32_t number, int32_t kind);
    // The same, gliding into its slot from the given centre (a held piece put back) instead of
    // flying in from off the screen.
    bool NewFishkaInSteck(int32_t fishType, int32_t number, int32_t kind,
                          const std::optional<TPoint>& glideFrom);
    void ResortSteck(bool animate);
    // Every piece that is not at its slot (and not gliding already) glides there.
    void CreateMoveSteckEffect();
    void BombFishkaInSteck(int32_t slot);
    int32_t CheckCloseToFinishHelp();
    // The piece in the stack cell under the point (the cell's mask decides), -1 if none.
    int32_t StackItemAt(int32_t x, int32_t y) const;
    int32_t CountFreeTopSlots() const;
    // Where the piece's picture goes in the stack: a piece of several cells is wider than its
    // slots and keeps clear of the frame at the top of the stack.
    TPoint FitInSteck(TPoint at, const TFishka& piece) const;
    // Half the size of the piece's type picture: the point of the picture the pointer holds.
    TPoint FishkaGrip(int32_t piece) const;
    // A glide of the piece's picture from one centre to another, along the stack's path.
    void AddSteckGlide(int32_t piece, TPoint from, TPoint to, bool withinSteck);
    // The explosion of a piece leaving the stack, at the centre of its coloured picture.
    void AddBreakFishkaEffect(int32_t piece, int32_t startTime);
    // A demo is being played back / recorded (the demo work fills these in).
    bool DemoPlaying = false;
    bool DemoRecording = false;

    // ---- Play clicks and the game-play timer (game/form/PlayClicks.cpp) ----
    void LeftMouseDownInGamePlay(int32_t x, int32_t y);
    // With the hand empty: the piece under the point leaves the stack for the hand (a bomb goes
    // off instead), as far as the tutorial allows.
    void TakeFishkaFromSteck(int32_t x, int32_t y);
    // With a piece in the hand: into the discard slot, back into the stack, or onto the board.
    void DropHeldFishka(int32_t x, int32_t y);
    // The one way a piece is laid on the board, by a click or by a star's landing: it takes its
    // place (top-left corner), its components occupy the frags (the simple type each frag
    // takes), a bonus there is collected, a colour group scores, the piece scores (not a star),
    // a full layer closes, the lights and the board are drawn anew.
    enum TLaying { lyPiece, lyStar };
    void LayFishka(int32_t piece, int32_t layer, const TIntegers& frags, const TIntegers& types,
                   TPoint topLeft, TLaying laying);
    void PutfishkaInOtboynic();
    void PutStarFishka();
    void TickGamePlayTimer(uint32_t now);
    // The cat can be asked for its magic at the point: it is idle and the point lies in its areas.
    bool CatClickable(int32_t x, int32_t y) const;

    // ---- Starting a level (game/form/LevelStart.cpp) ----
    // Fills TGame::LevelFiles from the scene file "Scene" + number + ".xml" (in developer mode
    // --scene N replaces the number).
    void LoadScene(int32_t number);
    bool StartLevel(int32_t index);
    // The intro's scroll and the pause before play (per frame in gsLevelIntro / gsLevelReady).
    void TickLevelIntro();
    void TickLevelReady();
    // --play-level SCENE:INDEX: the scene and the level after start-up.
    void StartCommandLineLevel();

    // ---- Drawing the frame (meta/SceneDraw.cpp) ----
    // DrawScene and UpdateCursorRect are listed with the main loop.
    // Rebuilds "Background" for the state and invalidates the whole screen.
    void DrawGameStateBackground();
    // The alpha of DrawPicture: 255 but while the board fades in.
    uint8_t PictureAlpha = 255;
    // The level is complete: the stack and the discard slot have left the board.
    bool LevelCompleteShown() const;
    void DrawGamePlayFrame(const std::string& target);
    void DrawFrags(const std::string& target);
    void DrawOnlyLayerFrags(const std::string& target, int32_t layer);
    void DrawPicMap(const std::string& target, int32_t layer);
    void DrawLayerLights(const std::string& target, int32_t layer);
    void DrawBonuses(const std::string& target);
    void DrawSteck(const std::string& target);
    // The picture of a piece by its index; "" for a piece that does not exist.
    std::string PiecePictureName(int32_t piece) const;
    // The frag's anchor; false for a frag outside the catalogue.
    bool FragAnchorAt(int32_t frag, TPoint& anchor) const;
    // The piece lying on the frag of the layer, -1 none.
    int32_t OccupantOf(const TLayer& layer, int32_t frag) const;
    void DrawPicture(const std::string& picture, const std::string& target, int32_t x, int32_t y);
    void DrawLayerShadows(const std::string& target, int32_t layer);
    void DrawLayerPlates(const std::string& target, int32_t layer);
    // The bar of the next piece's arrival; sets Game.Danger in play (not while a layer falls).
    void DrawProgressBar(bool layerFall);
    void DrawDropSectionEffect();
    void DrawHandPiece();
    void FoldInvalidRects();
    void CollectAndDrawInterface();
    // Copies RedrawRects (cut to the screen) from "MemoryBufer" to "MemorySurface", then the
    // pointer.
    void PresentFrame(bool withCursor);
    // --full-redraw: every frame is drawn whole (the reference for the changed rectangles).
    bool FullRedrawEveryFrame = false;

    // ---- Effect drawing (meta/EffectDraw.cpp) ----
    void DrawKovScreenEffects(const std::string& target, TScreenEffects& list);
    // Draws the effect; area, what the caller's effect covered last frame, is refreshed with
    // this frame's drawing.
    void DrawKovParticleEffect(TKovParticleEffect* effect, const std::string& target, int32_t x,
                               int32_t y, TDrawnArea& area, const TRect* bounds, uint8_t alpha,
                               int32_t color, uint8_t highlight);
    void DrawKovParticleEffectInReal(TKovParticleEffect* effect, const std::string& target,
                                     double x, double y, TDrawnArea& area, const TRect* bounds,
                                     uint8_t alpha, int32_t color, uint8_t highlight);
    // Draws the effect and returns the area it covered (right and bottom excluded), none when it
    // drew nothing; invalidates nothing.
    std::optional<TRect> DrawSingleEffect(TKovParticleEffect* effect, const std::string& target,
                                          double x, double y, bool real, const TRect* bounds,
                                          uint8_t alpha, int32_t color, uint8_t highlight);
    // srcRect inclusive (none: the whole picture of width x height); bounds include their right
    // and bottom edges.
    void DrawwithClipper(const std::string& picture, const std::string& target,
                         const TRect* srcRect, uint8_t colorAlpha, int32_t color, uint8_t alpha,
                         const TRect& bounds, int32_t height, int32_t width, int32_t y, int32_t x);
    void DrawwithClipperInReal(const std::string& picture, const std::string& target,
                               const TRect* srcRect, uint8_t colorAlpha, int32_t color,
                               uint8_t alpha, const TRect& bounds, int32_t height, int32_t width,
                               double y, double x);
    void DrawCursor(const std::string& target);
    // The scroll that scrollable effects move with.
    int32_t SceneScroll() const;
    // What each drawer over the background covered last frame.
    struct TDrawnAreas {
        TDrawnArea LevelEffects, GameEffects, OtherEffects;  // the effect lists
        TDrawnArea Cat;                                      // moods, bubble and thought
        TDrawnArea DropSection, Bombs;                       // the discard pulse, bombs' fuses
        TDrawnArea MapEffect, MapCat;
        TDrawnArea Cursor;  // the pointer (inclusive: it becomes CursorRect)
        TDrawnArea TitleEffect, TitleCat, TitleFish;
        TDrawnArea EffectView;  // the harness's effect view, over "MemorySurface"
    } Drawn;

    // ---- The pointer (meta/Cursor.cpp) ----
    void ChangeCursorType(int32_t type);
    void ChangeCursorEffect(const std::string& fileName);
    int32_t CursorType = 0, PrevCursorType = 0;
    TPoint CursorHotSpot{15, 21};

    // ---- Scene and map (meta/SceneBack.cpp) ----
    void MakeSceneBack();
    void MakeSceneEffects();
    void TickSceneFinish(uint32_t now);
    void LoadPathPoints();
    void CalcMapPointOffsets();
    void DrawPathPoint(const std::string& target);
    // The map effect, the path points and the map cat, into "MemoryBufer".
    void DrawMapEffects();
    // Reads level k of the scene's list, deciphered; false when it is missing or does not
    // decipher.
    bool ReadCompletedLevel(int32_t index, TKovParser& parser);
    struct TPathPoint {
        int32_t X = 0, Y = 0;
        bool Big = false, Spare = false;
    };
    // Done, current, to come.
    static constexpr std::array<const char*, 3> kMapPointPictures{
        "MapPointDone.png", "MapPointNow.png", "MapPoint.png"};
    struct TMapView {
        std::vector<TPathPoint> PathPoints;
        std::array<TPoint, 3> PointOffsets{};  // of the three point pictures
        int32_t SceneFinishNextTick = 0;       // the finished scene's next swing step
        // The coming level's comment frame: the fade's start (-1 none) and its alpha as last
        // set.
        int32_t CatThinkStart = -1;
        int32_t CatThinkAlpha = 0;
    } Map;

    // ---- The title and the map's comment frame (meta/TitleAnimation.cpp) ----
    // The title fish, spread over one period (start-up).
    void MakeUndercatFishes();
    // State gsTitle: the title effect runs and the fish swim.
    void TickTitleTimer(uint32_t now);
    void DrawCatTrack(const std::string& target);
    // The interface's hook after it drew a window: the title's animation over "WTitle".
    void PostFormDraw(const std::string& formName);
    // With no title window in the interface (an archive without interface file), the frame
    // draws the title picture and its hook itself.
    void DrawTitleWithoutWindows();
    // "WTitle" is the top window; without any window shown, the title state counts.
    bool TitleWindowOnTop() const;
    struct TTitleView {
        TTitleFishes Fishes{};
        double FishSpeed = kTitleFishDefaultSpeed;  // Page Up / Page Down change it by 10
    } Title;
    // On entering the map: the coming level's comment frame, hidden, starts fading in a second
    // later (state gsMap).
    void MakeCatThinkOnMap();
    void TickCatThinkTimer(uint32_t now);
    std::string CatThinkFrameName() const;
    // --show title|map N: the screen to stay on after start-up.
    void ShowCommandLineScreen();

    // ---- Developer keys (meta/DeveloperKeys.cpp), in developer mode only ----
    void DeveloperKey(uint16_t key, uint32_t shift);
    // F9: every surface's name, file and size (width x height x 4) into "CurrentSurfaces.log".
    void WriteSurfacesLog();

    // ---- Harness ----
    uint32_t ScriptNow() const override;
    void ScriptEvent(const TKovEvent& event) override;
    void ScriptScreenshot(const std::string& fileName) override;
    void ScriptStateDump(const std::string& fileName) override;
    void ScriptQuit() override;
    void ScriptShow(const std::string& name, int32_t x, int32_t y) override;
    bool ScriptWidgetCentre(const std::string& name, TPoint& centre) override;
    bool ScriptShowWindow(const std::string& name, bool alone) override;
    void ScriptFailed(const std::string& message) override;
    // Pictures shown by the script's show command, drawn over every frame.
    struct TScriptPicture {
        std::string Name;
        int32_t X = 0, Y = 0;
    };
    std::vector<TScriptPicture> ScriptPictures;
    void DrawScriptPictures();
    // The effect view (shell/EffectView.cpp): "effect NAME X Y" starts an effect file as an entry
    // of this name in Game.ScreenEffects; its particles are drawn over every finished frame.
    static constexpr const char* kEffectViewName = "EffectView";
    void ScriptEffect(const std::string& name, int32_t x, int32_t y) override;
    void DrawEffectView();
    // --frame-hashes: a line with the state and a hash of "MemorySurface" after every frame. The
    // file appears whole when the run ends (CommitFrameHashes), or not at all.
    void WriteFrameHash();
    void CommitFrameHashes();
    // Hands one platform event to its handler.
    void DispatchEvent(const TKovEvent& event);
    bool DeveloperMode() const;

    // The platform clock's tick count.
    uint32_t TickCount() const { return clock_.TickCount(); }
    IKovPlatform& Platform() { return platform_; }

  private:
    void ProcessPostedMessages();

    IKovPlatform& platform_;
    IKovClock& clock_;
    TKovStartOptions options_;
    bool idleInstalled_ = false;  // the loop composes frames only while this is set
    // With the real clock a frame is composed at most every kFramePeriodMs (about the display's
    // refresh rate); lastFrameTick_ is when the last one began.
    static constexpr uint32_t kFramePeriodMs = 16;
    uint32_t lastFrameTick_ = 0;
    bool framePaced_ = false;
    bool closing_ = false;
    bool active_ = true;  // the application has the focus
    bool displayReady_ = false;
    std::deque<int32_t> posted_;  // private messages to the application window
    int exitCode_ = 0;
    // What making the user folders or taking their lock reported, for the log once it is open.
    std::string userFoldersNote_;
    std::unique_ptr<TSafeFileWriter> frameHashes_;  // committed when the run ends

    friend class TKovGameEngineTestAccess;
};
