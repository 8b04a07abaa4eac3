// The harness's dump of the game state as JSON. It grows with the game.
#include <nlohmann/json.hpp>

#include <deque>
#include <fstream>
#include <optional>

#include "data/KovLog.h"
#include "data/SafeFile.h"
#include "game/GameStateJson.h"
#include "game/Stack.h"
#include "shell/KovGameEngine.h"
#include "ui/KovForms.h"
#include "ui/KovInterfaceEngine.h"

namespace {
// The last lines of the main log, without their line ends.
std::vector<std::string> LogTail(const std::string& path, size_t count) {
    // A missing or unreadable log gives a failed stream, so the loop does not run and the result
    // is empty.
    std::ifstream in(path, std::ios::binary);
    std::deque<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Drops the carriage return of CRLF line ends, which std::getline leaves in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (lines.size() > count) lines.pop_front();
    }
    return {lines.begin(), lines.end()};
}

// The visible widgets of the open windows, top window first, each with its place on the screen
// (left, top, width, height) and the caption, check mark, position, focus and a grid's rows it
// has: what a player would read, and where a test outside the game would click.
nlohmann::json VisibleWidgets(const TKovInterfaceEngine& engine) {
    nlohmann::json widgets = nlohmann::json::array();
    auto property = [&](const TKovObject& widget, const char* prop) -> std::optional<std::string> {
        // Asked only of widgets that have the property: asking others would log a fault.
        if (!widget.ClassInfo().FindProperty(prop)) return std::nullopt;
        // A getter that throws leaves its key out of the widget, just like a property the class
        // does not have.
        try {
            return widget.GetProperty(prop);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    // Window names that do not resolve to a form are skipped. Only a form's direct children are
    // listed, and hidden ones are left out.
    for (const std::string& window : engine.OpenWindowNames()) {
        const auto* form = dynamic_cast<const TKovForm*>(engine.FindObject(window));
        if (!form) continue;
        for (const TKovInterfaceObject* child : form->Children) {
            if (!child->Visible) continue;
            // The rect is the array [X, Y, Width, Height] exactly as the child stores it.
            nlohmann::json widget = {{"name", child->Name},
                                     {"window", window},
                                     {"rect", {child->X, child->Y, child->Width, child->Height}}};
            // Each optional key is present only when the widget's class has that property; its
            // value is the property's string form.
            if (auto caption = property(*child, "Caption")) widget["caption"] = *caption;
            if (auto checked = property(*child, "Checked")) widget["checked"] = *checked;
            if (auto position = property(*child, "Position")) widget["position"] = *position;
            // Edits and grids: the focus, and what a grid shows and has selected.
            if (auto focused = property(*child, "Focused")) widget["focused"] = *focused;
            if (auto top = property(*child, "TopRow")) widget["topRow"] = *top;
            if (auto rows = property(*child, "RowCount")) widget["rowCount"] = *rows;
            if (auto text = property(*child, "SelectedText")) widget["selectedText"] = *text;
            widgets.push_back(std::move(widget));
        }
    }
    return widgets;
}
}  // namespace

void TKovGameEngine::ScriptStateDump(const std::string& fileName) {
    using nlohmann::json;
    // This object is later extended in place with LevelRecordsJson, whose keys overwrite any of
    // the same name.
    json level = {
        {"scrollX", Level.ScrollX},
        {"scrollEnd", Level.ScrollEnd},
        {"nextFishkaTime", Level.NextFishkaTime},
        {"discardCooling", Level.DiscardCooling},
        {"discardReadyTime", Level.DiscardReadyTime},
        {"scrollStartTime", Level.ScrollStartTime},
        {"readyTime", Game.ReadyTime},
        {"lastActionTime", Level.LastActionTime},
        {"levelScore", Level.LevelScore},
    };
    // Each entry copies the fields that TickMusicTimer reads, so a test can follow how a repeating
    // sound's windows advance.
    json timedSounds = json::array();
    for (const TSoundEffect& e : Game.SoundEffects)
        timedSounds.push_back({{"name", e.Name},
                               {"startTime", e.StartTime},
                               {"repeating", e.Repeating},
                               {"period", e.Period},
                               {"workPeriod", e.WorkPeriod},
                               {"pausePeriod", e.PausePeriod},
                               {"windowStart", e.WindowStart}});
    json playing = json::array();
    for (const TOneMusic& m : Music.List)
        if (m.Handle != 0 && Audio->Playbacks(m.Handle) > 0) playing.push_back(m.Name);
    json sound = {
        {"soundOk", SoundOk},
        {"currentMusic", Music.Current},
        {"pendingMusic", Music.PendingTime == -1 ? std::string() : Music.Pending},
        {"pendingMusicTime", Music.PendingTime},
        {"playing", playing},
        {"timedSounds", timedSounds},
        {"musicVolume", MusicVolume},
        {"soundVolume", SoundVolume},
    };
    json surfaces = json::array();
    // Without a surface engine the surface list is empty, the mode is an empty string, and the bit
    // count is 0.
    if (SurfEngine)
        for (const TSurface& s : SurfEngine->Surfaces)
            surfaces.push_back({{"name", s.Name},
                                {"fileName", s.FileName},
                                {"width", s.Width},
                                {"height", s.Height},
                                {"alpha", s.AlphaWidth != -1}});
    json display = {
        {"surfaceMode", SurfEngine ? SurfEngine->FormatName : std::string()},
        {"bitsPerPixel", SurfEngine ? SurfEngine->BitCount : 0},
        {"lastFrameUploadBytes", Stats.LastFrameUploadBytes},
        {"uploadedBytes", platform_.UploadedBytes()},
        {"surfaces", surfaces},
    };
    // The main object holds the game flow, input, sound, display, recent log and interface.
    // Further sections are attached to it below before it is written.
    json state = {
        {"gameState", Game.State},
        {"gameStateName", GameStateName(Game.State)},
        {"savedState", Game.SavedState},
        {"scene", Game.Scene},
        {"levelIndex", Game.LevelIndex},
        {"score", Game.Score},
        {"mode", Game.Mode},
        {"levelsDone", Game.LevelsDone},
        {"scoreAtLevelStart", Game.ScoreAtLevelStart},
        {"tutorialStep", Game.TutorialStep},
        {"playerName", PlayerName},
        {"frameNow", FrameNow},
        {"gamePaused", GamePaused},
        {"fps", Stats.Fps},
        {"fullScreenMode", FullScreenMode},
        {"draggedFishka", DraggedFishka},
        {"mouse", {MousePos.X, MousePos.Y}},
        {"level", level},
        {"sound", sound},
        {"display", display},
        {"logTail", LogTail(AppPath + ProgramName + ".log", 20)},
        {"windows", OpenWindowNames()},
        {"widgetUnderPointer", WidgetNameAt(MousePos.X, MousePos.Y)},
        {"lastHandler", InterfaceEngine ? InterfaceEngine->Methods.LastCalled() : std::string()},
        {"widgets", InterfaceEngine ? VisibleWidgets(*InterfaceEngine) : json::array()},
    };
    json players = json::array();
    if (Players)
        for (const TPlayer& player : Players->Players()) players.push_back(player.Name);
    json highScores = json::array();
    for (const THighScore& entry : HighScores.Entries())
        highScores.push_back(
            {{"name", entry.Name}, {"score", entry.Score}, {"running", entry.Running}});
    // averageMs is TotalMs divided by Frames, for example 300 over 12 frames gives 25. A state
    // with no frames reports 0.0 instead of dividing by zero.
    json frameTimes = json::object();
    for (const auto& [state, t] : Stats.FrameTimes)
        frameTimes[GameStateName(state)] = {{"frames", t.Frames},
                                            {"averageMs", t.Frames ? t.TotalMs / t.Frames : 0.0},
                                            {"longestMs", t.LongestMs},
                                            {"over50Ms", t.Over50Ms}};
    json handlerTimes = json::object();
    if (InterfaceEngine)
        for (const auto& [name, ms] : InterfaceEngine->Methods.LongestCalls())
            handlerTimes[name] = ms;
    state["frameTimes"] = frameTimes;
    state["handlerTimes"] = handlerTimes;
    state["currentPlayer"] = CurrentPlayerName;
    state["players"] = players;
    state["highScores"] = highScores;
    // When there are no user folders, the application path is reported instead.
    state["userFolder"] = UserFolders ? UserFolders->Folder(TUserFileKind::Players) : AppPath;
    state["catalogue"] = CatalogueJson(Catalogue, Game.FishCombinations);
    state["pieces"] = PiecesJson(Catalogue, Fishkas);
    // The raw stack array is written here, and the player's view of it is written separately under
    // "stack".
    state["steck"] = Steck;
    // The stack as the player sees it: each slot's position and piece, whether it is full, and
    // the piece in the hand.
    {
        json slots = json::array();
        for (size_t i = 0; i < Steck.size(); ++i) {
            // Each slot's screen position comes from SlotPosition for its index, so a test can aim
            // at the slot directly.
            const TPoint at = SlotPosition(static_cast<int32_t>(i));
            slots.push_back({{"slot", i}, {"piece", Steck[i]}, {"x", at.X}, {"y", at.Y}});
        }
        json held = nullptr;
        // held stays null unless DraggedFishka is a valid index into Fishkas, so a negative value
        // means nothing is in the hand.
        if (DraggedFishka >= 0 && static_cast<size_t>(DraggedFishka) < Fishkas.size()) {
            const TFishka& f = Fishkas[static_cast<size_t>(DraggedFishka)];
            held = {{"piece", DraggedFishka},
                    {"type", f.FishType},
                    {"typeName", f.FishType < Catalogue.CompFishkaTypes.size()
                                     ? Catalogue.CompFishkaTypes[f.FishType].Name
                                     : std::string()},
                    {"kind", f.Kind},
                    {"number", f.Number},
                    {"x", f.X},
                    {"y", f.Y}};
        }
        state["stack"] = {{"slots", slots},
                          {"full", SteckFull(Steck)},
                          {"freeTopSlots", ::CountFreeTopSlots(Steck)},
                          {"held", held}};
    }
    state["tutorialStep"] = Game.TutorialStep;
    state["levelFiles"] = Game.LevelFiles;
    // Where the halos around a plate are drawn, from the pictures' sizes (start-up).
    state["pictureOffsets"] = {{"oreol", {OreolOffset.X, OreolOffset.Y}},
                               {"shadow", {ShadowOffset.X, ShadowOffset.Y}}};
    state["layers"] = LayersJson(Level);
    // update merges the level records into the "level" object built above.
    state["level"].update(LevelRecordsJson(Level));
    // Layers, score, bonuses and the cat.
    state["play"] = {
        {"levelDone", Level.LevelDone},
        {"levelsDone", Game.LevelsDone},
        {"fallingLayer", Level.FallingLayer},
        {"justOpenedLayer", Level.JustOpenedLayer},
        {"sparkleEnd", Game.SparkleEnd},
        {"levelDoneTime", Game.LevelDoneTime},
        {"revealLayer", Game.RevealLayer},
        {"scoreLabel", ScoreLabelText},
        {"scoreAtLevelStart", Game.ScoreAtLevelStart},
        {"levelScoreAtStart", Level.LevelScoreAtStart},
        {"nextBonusCheck", Game.NextBonusCheck},
        {"noNewPieceUntil", Level.NoNewPieceUntil},
        {"recolourTime", Level.RecolourTime},
        {"freeDiscardUntil", Level.FreeDiscardUntil},
    };
    json bonuses = json::array();
    for (const TBonus& b : Level.Bonuses)
        bonuses.push_back(
            {{"layer", b.Layer}, {"frag", b.Frag}, {"kind", b.Kind}, {"birthTime", b.BirthTime}});
    state["bonuses"] = bonuses;
    json moods = json::array();
    // Empty mood slots become null entries, so each array position still matches its slot.
    for (const auto& m : Game.Cat.Moods)
        moods.push_back(m ? json{{"file", m->FileName},
                                 {"startTime", m->StartTime()},
                                 {"finished", m->Finished != 0}}
                          : json(nullptr));
    state["cat"] = {
        {"mood", Game.Cat.CatMood},
        {"prevMood", Game.Cat.PrevMood},
        {"x", Game.Cat.X},
        {"y", Game.Cat.Y},
        {"pendingTime", Game.Cat.PendingTime},
        {"pendingMood", Game.Cat.PendingMood},
        {"mind", Game.CatMind},
        {"mindTime", Level.CatMindTime},
        {"moodEffects", moods},
    };
    // The title's fish, row A then row B, and the map's comment frame of the coming level.
    json fishes = json::array();
    // Row 0 is row A and row 1 is row B, and the row index is written with each fish.
    for (size_t row = 0; row < Title.Fishes.size(); ++row)
        for (const TTitleFish& f : Title.Fishes[row])
            fishes.push_back({{"row", row},
                              {"x", f.X},
                              {"y", f.Y},
                              {"start", f.Start},
                              {"variant", f.Variant},
                              {"colour", f.Colour}});
    state["title"] = {
        {"fishSpeed", Title.FishSpeed}, {"catHover", Game.Cat.Hover}, {"fishes", fishes}};
    state["mapComment"] = {{"frame", CatThinkFrameName()},
                           {"fadeStart", Map.CatThinkStart},
                           {"alpha", Map.CatThinkAlpha}};
    // The running screen effects of both lists, in drawing order.
    auto effects = [](const TScreenEffects& list) {
        json out = json::array();
        for (const TPartEffect& e : list)
            out.push_back({{"name", e.Name},
                           {"file", e.Effect ? e.Effect->FileName : std::string()},
                           {"x", e.X},
                           {"y", e.Y},
                           {"active", e.Active != 0},
                           {"finished", e.Effect && e.Effect->Finished},
                           {"particles", e.Effect ? e.Effect->ParticleCount() : 0}});
        return out;
    };
    state["screenEffects"] = effects(Game.ScreenEffects);
    state["levelEffects"] = effects(Level.LevelEffects);
    // Broken rules between pieces, stack, hand and layers; empty when all is well.
    state["pieceFaults"] = PieceInvariantFaults(Catalogue, Play);
    // Through the crash-safe writer, so a reader never sees half a file.
    try {
        // The output is indented by two spaces and ends with a newline. A write failure is only
        // logged, so the running script continues past it.
        WriteFileSafely(fileName, state.dump(2) + "\n");
    } catch (const std::exception& e) {
        WriteLog("Script: can not write the state " + fileName + ": " + e.what());
    }
}
