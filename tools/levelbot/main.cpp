// levelbot: plays the content levels with a simple bot on the real game, headless and on a virtual
// clock, and reports how often it finishes each level. The bot clicks as a player would: it takes
// the piece that fits the solver's plan of the level best, turns it, lays it where the plan allows
// (or, failing that, anywhere the level stays solvable), throws away what fits nowhere, sets off
// bombs, and with --cat uses the cat's magic as soon as it is offered.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "data/KovStrings.h"
#include "game/Bonuses.h"
#include "game/Catalogue.h"
#include "game/Layers.h"
#include "game/LevelSolver.h"
#include "game/Placement.h"
#include "game/Stack.h"
#include "platform/Platform.h"
#include "shell/KovGameEngine.h"

namespace {

// Options from the command line. Each level is played Seeds times, with seeds FirstSeed to
// FirstSeed + Seeds - 1.
struct TBotOptions {
    std::string GameDir;
    std::vector<std::pair<int32_t, int32_t>> Levels;  // (scene, index); empty: every level
    int32_t Seeds = 20;
    // Also used as the engine's start seed.
    uint64_t FirstSeed = 1;
    // Copied into Game.Mode before each run.
    int32_t Mode = 2;
    int32_t Think = 2000;  // ms of game time between two actions
    // Both the engine's fixed step and the virtual clock's step; kept at least 1.
    int32_t Step = 20;     // ms per frame
    // The game-time budget of one run in ms (20 minutes by default); past it the run counts as a
    // timeout.
    int32_t Limit = 1200000;
    bool Cat = false;
    bool Verbose = false;
    // Where to write each scene's panorama with all its levels finished, instead of playing.
    std::string ScenePictures;
    // State dumps of the first run at what happens in it: a bonus born or collected, the cat's
    // reaction, its magic, a layer falling, the level's end.
    std::string DumpDir;
};

// NotStarted is kept when StartLevel fails or the run throws; a run that reaches the time limit
// becomes Timeout.
enum class TOutcome { Finished, Lost, Timeout, NotStarted };

// The discard slot in screen coordinates; the bot's discard click at (735, 550) lands inside it.
const TRect kDiscardSlot{675, 500, 795, 595};
const TRect kPlayArea{5, 30, 794, 595};
// The stack's area is the part of the lower right corner where X > 490 and X + Y > 1030. For
// example, (600, 500) gives 1100 and lies inside, while (600, 400) gives 1000 and does not. Clicks
// meant for the board are kept out of it.
bool InSteckArea(TPoint p) {
    return p.X > 490 && p.X + p.Y > 1030;
}
// All four edges count as inside.
bool InRect(const TRect& r, TPoint p) {
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

// The average of the polygon's corner points, using integer division. An empty polygon gives
// (0,0), because the divisor is at least 1.
TPoint Centroid(const TCatalogue& c, int32_t frag) {
    const TPoints poly = FragPolygon(c, frag);
    int64_t x = 0, y = 0;
    for (const TPoint& p : poly) {
        x += p.X;
        y += p.Y;
    }
    const auto n = static_cast<int64_t>(std::max<size_t>(poly.size(), 1));
    return {static_cast<int32_t>(x / n), static_cast<int32_t>(y / n)};
}

// The types a piece of type t can be turned into, t first.
TIntegers RotationChain(const TCatalogue& c, int32_t t) {
    // The walk stops on returning to t, on a negative answer, or at 12 entries; the cap ends a
    // cycle that never comes back to t.
    TIntegers out{t};
    for (int32_t r = RotatedForward(c, t); r != t && r >= 0 && out.size() < 12;
         r = RotatedForward(c, r))
        out.push_back(r);
    return out;
}

// A bot keeps references to the engine and the options, so it must not outlive either; one is made
// for each run.
class TBot {
  public:
    TBot(TKovGameEngine& engine, const TBotOptions& options) : e_(engine), o_(options) {}
    // PlayOnce reads this before and after Act to notice a cast.
    int32_t Casts = 0;  // the cat's magic used

    // One decision while nothing is held; false when there was nothing to do.
    bool Act() {
        const TCatalogue& c = e_.Catalogue;
        // CatMind other than -1 means magic is on offer. Points 10 px apart, starting 5 px in, are
        // tried in the bubble and then the cat's own rectangle. The first click after which
        // CatMind becomes -1 counts as a cast.
        if (o_.Cat && e_.Game.CatMind != -1 && e_.Game.Cat.CatMood == cmIdle) {
            // A point of the cat's areas that is not also the stack's or the discard slot's.
            for (const TRect& r : {e_.Level.CatBubbleRect, e_.Level.CatRect})
                for (int32_t y = r.Top + 5; y < r.Bottom; y += 10)
                    for (int32_t x = r.Left + 5; x < r.Right; x += 10) {
                        const TPoint p{x, y};
                        // Points shared with the stack or the discard slot are skipped, so the
                        // click cannot land on either; CatClickable rules out the rest.
                        if (InSteckArea(p) || InRect(kDiscardSlot, p) || !e_.CatClickable(x, y))
                            continue;
                        Click(p);
                        if (e_.Game.CatMind == -1) {
                            ++Casts;
                            Log("cat magic");
                            return true;
                        }
                    }
        }
        // The plan is solved afresh before every decision, because the board changes between
        // actions.
        Plan();
        // Candidates in the stack's order from the bottom, complex pieces first.
        TIntegers pieces;
        // Negative stack entries are skipped, and a piece in several slots is listed once.
        for (int32_t p : e_.Steck)
            if (p >= 0 && std::find(pieces.begin(), pieces.end(), p) == pieces.end())
                pieces.push_back(p);
        // A stable sort, so pieces with the same number of cells keep their stack order.
        std::stable_sort(pieces.begin(), pieces.end(), [&](int32_t a, int32_t b) {
            return PieceCells(c, e_.Fishkas, a) > PieceCells(c, e_.Fishkas, b);
        });
        // Any bomb is taken before anything is laid.
        for (int32_t p : pieces)
            if (e_.Fishkas[static_cast<size_t>(p)].Kind == fkBomb) {
                Take(p);
                Log("bomb");
                return true;
            }
        // A planned place with a bonus first, then any planned place, then any that keeps the
        // level solvable.
        for (int pass = 0; pass < 3; ++pass)
            for (int32_t p : pieces)
                if (TryLay(p, pass < 2, pass == 0)) return true;
        // Nothing fits: throw the oldest piece away while the slot is ready.
        if (!pieces.empty() && !e_.Level.DiscardCooling) {
            const int32_t p = pieces.back() == -1 ? pieces.front() : OldestSingle(pieces);
            // Take puts the piece in the hand, and the click on the slot throws it away.
            if (p >= 0 && Take(p)) {
                Click({735, 550});
                Log("discard");
                return true;
            }
        }
        // When nothing was done, PlayOnce still waits Think ms before the next try.
        return false;
    }

  private:
    TKovGameEngine& e_;
    const TBotOptions& o_;
    // Maps (layer, frag) to the fish type the solver placed there.
    std::map<std::pair<int32_t, int32_t>, int32_t> plan_;

    void Log(const std::string& what) {
        if (o_.Verbose)
            std::printf("  %u: %s (stack %zu)\n", e_.FrameNow, what.c_str(), e_.Steck.size());
    }

    int32_t OldestSingle(const TIntegers& pieces) {
        // The piece whose first slot in the stack has the lowest index; it stays -1 when no piece
        // is found there.
        int32_t best = -1, slot = 1 << 30;
        for (int32_t p : pieces) {
            const int32_t s = FirstSlotOf(e_.Steck, p);
            if (s >= 0 && s < slot) {
                slot = s;
                best = p;
            }
        }
        return best;
    }

    void Plan() {
        plan_.clear();
        // Budget 200000. Each fill's points are read as X = frag and Y = fish type; a later fill
        // overwrites an earlier one for the same key.
        const TLevelSolution s = SolveLevel(e_.Catalogue, e_.Level, 200000);
        for (const auto& fill : s.Fills)
            for (const TPoint& fp : fill.Pieces) plan_[{fill.Layer, fp.X}] = fp.Y;
    }

    int32_t Planned(int32_t layer, int32_t frag) const {
        auto it = plan_.find({layer, frag});
        // -1 means the solver planned nothing there.
        return it == plan_.end() ? -1 : it->second;
    }

    void Click(TPoint p) {
        // The pointer is moved before the press, so the engine sees it where the press happens.
        e_.MousePos = p;
        e_.LeftMouseDownInGamePlay(p.X, p.Y);
    }

    // Picks the piece up (a bomb goes off); true when it is in the hand.
    bool Take(int32_t piece) {
        // For each slot holding the piece, five probe points around the slot's position are tried
        // (centre, 8 px left or right, 10 px up or down). It clicks the first probe inside the
        // stack's area where the engine reports this piece. Only one click is made; success means
        // the piece is now being dragged.
        for (int32_t s = 0; s < static_cast<int32_t>(e_.Steck.size()); ++s) {
            if (e_.Steck[static_cast<size_t>(s)] != piece) continue;
            const TPoint at = SlotPosition(s);
            for (TPoint d :
                 {TPoint{23, 25}, TPoint{15, 25}, TPoint{31, 25}, TPoint{23, 15}, TPoint{23, 35}}) {
                const TPoint p{at.X + d.X, at.Y + d.Y};
                if (!InSteckArea(p) || e_.StackItemAt(p.X, p.Y) != piece) continue;
                Click(p);
                return e_.DraggedFishka == piece;
            }
        }
        return false;
    }

    // Every free frag of every open layer.
    std::vector<std::pair<int32_t, int32_t>> FreeFrags() const {
        std::vector<std::pair<int32_t, int32_t>> out;
        // Pairs of (layer index, frag) for open layers only, where no piece occupies the frag.
        for (size_t l = 0; l < e_.Level.Layers.size(); ++l) {
            const TLayer& layer = e_.Level.Layers[l];
            if (!layer.Open) continue;
            for (int32_t f : layer.Frags)
                if (OccupiedIndex(layer, f) < 0) out.push_back({static_cast<int32_t>(l), f});
        }
        return out;
    }

    // The level stays solvable with the placement.
    bool StaysSolvable(const TPlacement& at, int32_t type) const {
        // Only the layers and weights are copied into a fresh level. The candidate's frags are
        // then marked occupied, the j-th frag taking the type of the j-th component, and the copy
        // is solved with a tenth of Plan's budget, since this runs for each candidate.
        TLevel copy;
        copy.Layers = e_.Level.Layers;
        copy.Weights = e_.Level.Weights;
        TLayer& l = copy.Layers[static_cast<size_t>(at.Layer)];
        const TComplexFishkaType& t = e_.Catalogue.CompFishkaTypes[static_cast<size_t>(type)];
        for (size_t j = 0; j < at.Frags.size(); ++j) {
            l.Occupied.push_back(at.Frags[j]);
            l.OccupiedTypes.push_back(t.Components[j].FishType);
            l.OccupiedPieces.push_back(0);
        }
        return SolveLevel(e_.Catalogue, copy, 20000).Solved;
    }

    // Returns true when an action was taken, including a lay that was refused. It returns false
    // when no place passed the tests or the piece could not be picked up.
    bool TryLay(int32_t piece, bool strict, bool onBonus) {
        const TCatalogue& c = e_.Catalogue;
        const TFishka& f = e_.Fishkas[static_cast<size_t>(piece)];
        // A star needs no turning and fills a single frag. In strict passes the fish that frag
        // needs must equal the planned one; otherwise any frag that needs a fish will do.
        if (f.Kind == fkStar) {
            for (auto [l, frag] : FreeFrags()) {
                const int32_t need =
                    NeededFishInLayerFrag(c, e_.Level.Layers[static_cast<size_t>(l)], frag);
                if (strict ? need != Planned(l, frag) : need < 0) continue;
                if (onBonus && BonusAt(e_.Level, l, frag) < 0) continue;
                const int32_t alt = e_.Level.Layers[static_cast<size_t>(l)].Altitude;
                TPoint p = Centroid(c, frag);
                // Higher layers are drawn higher on the screen, so the click point is raised by
                // the altitude. FragAt is then asked with the unraised point to confirm the click
                // hits this frag.
                p.Y -= alt * kAltitudeStep;
                if (InSteckArea(p) || InRect(kDiscardSlot, p) || !InRect(kPlayArea, p)) continue;
                if (e_.FragAt(p.X, p.Y + alt * kAltitudeStep, l) != frag) continue;
                if (!Take(piece)) return false;
                Click(p);
                Log("star on " + std::to_string(frag));
                return true;
            }
            return false;
        }
        for (int32_t type : RotationChain(c, f.FishType)) {
            const TComplexFishkaType& t = c.CompFishkaTypes[static_cast<size_t>(type)];
            // The component count is kept between 1 and kMaxComponents.
            const int32_t count = std::clamp(t.Count, 1, kMaxComponents);
            for (auto [l, frag] : FreeFrags()) {
                const int32_t alt = e_.Level.Layers[static_cast<size_t>(l)].Altitude;
                for (int32_t j = 0; j < count; ++j) {
                    // For a piece of several cells, the point is shifted by each cross offset in
                    // turn, so that every component gets a chance to land on this frag.
                    const TPoint off = count == 1 ? TPoint{0, 0} : kCrossOffsets[j % 4];
                    TPoint p = Centroid(c, frag);
                    p = {p.X - off.X, p.Y - off.Y - alt * kAltitudeStep};
                    if (InSteckArea(p) || InRect(kDiscardSlot, p) || !InRect(kPlayArea, p))
                        continue;
                    // CanPutFishka finds the real placement from the point. Its frags are compared
                    // with the plan by index, the k-th frag against the k-th component.
                    const TPlacement at = CanPutFishka(c, e_.Level, type, p);
                    if (!at.Ok) continue;
                    bool planned = true;
                    for (size_t k = 0; k < at.Frags.size(); ++k)
                        planned &= Planned(at.Layer, at.Frags[k]) == t.Components[k].FishType;
                    bool bonus = false;
                    for (int32_t k : at.Frags) bonus |= BonusAt(e_.Level, at.Layer, k) >= 0;
                    if (onBonus && !bonus) continue;
                    // The costly solvability check runs only in pass 2, and only after the bonus
                    // filter has passed.
                    if (strict ? !planned : !StaysSolvable(at, type)) continue;
                    if (!Take(piece)) return false;
                    // The piece is turned in the hand until it has the chosen type, at most 12
                    // times.
                    for (int32_t turns = 0;
                         e_.Fishkas[static_cast<size_t>(piece)].FishType != type && turns < 12;
                         ++turns)
                        e_.RotateFishkaForward(piece);
                    Click(p);
                    // Still dragging means the game refused the lay. The piece goes back to the
                    // stack while it holds fewer than 15, and into the discard slot otherwise;
                    // this still counts as an action.
                    if (e_.DraggedFishka == piece) {
                        // Refused after all: back into the stack, or away.
                        Click(e_.Steck.size() < 15 ? TPoint{560, 520} : TPoint{735, 550});
                        Log("could not lay");
                        return true;
                    }
                    Log(std::string(strict ? "lay " : "lay off plan ") + t.Name + " on " +
                        std::to_string(frag));
                    return true;
                }
            }
        }
        return false;
    }
};

// Time is game time in ms from the level's start; Bonuses counts bonuses collected.
struct TRunResult {
    TOutcome Outcome = TOutcome::NotStarted;
    uint32_t Time = 0;
    int32_t Score = 0;
    int32_t Bonuses = 0;
};

TRunResult PlayOnce(TKovGameEngine& engine, IKovClock& clock, const TBotOptions& o, int32_t scene,
                    int32_t index, uint64_t seed) {
    TRunResult r;
    // The seed and these game fields are reset before loading, so a run on the shared engine does
    // not depend on the runs before it.
    KovRandomize(seed);
    engine.Game.Mode = o.Mode;
    engine.Game.Score = 0;
    engine.Game.TutorialStep = 0;
    engine.Game.TutorialLock = false;
    engine.Game.FullStackWarned = false;
    engine.LoadScene(scene);
    engine.Game.Scene = scene;
    if (!engine.StartLevel(index)) return r;
    TBot bot(engine, o);
    const uint32_t start = engine.TickCount();
    // 0 lets the bot act on the first playing frame.
    uint32_t nextAction = 0;
    int32_t lastState = engine.Game.State;
    int32_t lastScore = 0;
    size_t lastBonuses = 0;
    int32_t lastMood = cmIdle;
    int dumps = 0;
    // Dumps are numbered 001-, 002-, … in the order they happen, and are skipped when no dump
    // folder is set.
    auto dump = [&](const std::string& what) {
        if (o.DumpDir.empty()) return;
        char name[32];
        std::snprintf(name, sizeof name, "%03d-", ++dumps);
        engine.ScriptStateDump(o.DumpDir + "/" + name + what + ".json");
    };
    // The subtraction is unsigned, so it stays right even if the tick count wraps.
    while (engine.TickCount() - start < static_cast<uint32_t>(o.Limit)) {
        clock.BeginFrame();
        engine.FrameNow = engine.TickCount();
        engine.TickTimer(engine.FrameNow);
        const int32_t state = engine.Game.State;
        // Only entering the layer fall triggers a dump, not every frame spent in it.
        if (state != lastState && state == gsLayerFall) dump("layer-fall");
        if (engine.Level.Bonuses.size() > lastBonuses) dump("bonus-born");
        if (engine.Game.Cat.CatMood != lastMood && engine.Game.Cat.CatMood != cmIdle)
            dump("cat-mood-" + std::to_string(engine.Game.Cat.CatMood));
        lastMood = engine.Game.Cat.CatMood;
        if (state == gsLevelDone || state == gsSceneFinish) {
            r.Outcome = TOutcome::Finished;
            dump("level-done");
            break;
        }
        // A window that opens after play counts as a loss. Before play it is closed by setting the
        // state to gsPlay, which lastState then records.
        if (state == gsWindow) {
            if (lastState == gsPlay) {
                r.Outcome = TOutcome::Lost;
                break;
            }
            // A hint window before play: the player closes it.
            engine.Game.State = gsPlay;
        }
        // Collecting one takes every bonus off the board and scores 100 at least.
        if (lastBonuses > 0 && engine.Level.Bonuses.empty() && state == gsPlay &&
            engine.Game.Score - lastScore >= 100) {
            ++r.Bonuses;
            dump("bonus-collected");
        }
        lastScore = engine.Game.Score;
        lastBonuses = engine.Level.Bonuses.size();
        lastState = engine.Game.State;
        // The bot acts only during play, once Think ms have passed, and with nothing in the hand.
        if (engine.Game.State == gsPlay && engine.FrameNow >= nextAction &&
            engine.DraggedFishka == -1) {
            const int32_t mind = engine.Game.CatMind;
            const int32_t casts = bot.Casts;
            bot.Act();
            // The dump is named after the magic offered before Act, since a cast resets CatMind to
            // -1.
            if (bot.Casts != casts) dump("cat-magic-" + std::to_string(mind));
            nextAction = engine.FrameNow + static_cast<uint32_t>(o.Think);
        }
    }
    // Reaching here without a break means the time limit ran out.
    if (r.Outcome == TOutcome::NotStarted) r.Outcome = TOutcome::Timeout;
    r.Time = engine.TickCount() - start;
    r.Score = engine.Game.Score;
    return r;
}

// The panorama of every scene as its last level leaves it, with every level's building on it:
// DIR/SceneN-finished.png. False when a scene's last level does not start.
bool WriteScenePictures(TKovGameEngine& engine, const std::string& dir) {
    bool ok = true;
    // Scenes 1 to 12. Each scene's last level is started, then LevelIndex is set past it, so the
    // panorama shows every level done.
    for (int32_t scene = 1; scene <= 12; ++scene) {
        // Cleared so that no file name from the previous scene is counted.
        engine.Game.LevelFiles.clear();
        engine.LoadScene(scene);
        engine.Game.Scene = scene;
        const auto count = static_cast<int32_t>(engine.Game.LevelFiles.size());
        if (count == 0 || !engine.StartLevel(count - 1)) {
            std::fprintf(stderr, "levelbot: scene %d has no level to start\n", scene);
            ok = false;
            continue;
        }
        engine.Game.LevelIndex = count;
        engine.MakeSceneBack();
        const std::string file = dir + "/Scene" + std::to_string(scene) + "-finished.png";
        engine.SurfEngine->SaveSurfaceAsPng("SceneBack", file);
        std::printf("%s\n", file.c_str());
    }
    return ok;
}

// Prints the usage and returns 2, which callers pass on as main's exit code.
int Usage() {
    std::fputs(
        "levelbot --game-dir DIR [--level SCENE:INDEX]... [--seeds N] [--first-seed N]\n"
        "         [--mode 1|2] [--think MS] [--step MS] [--limit MS] [--cat] [--verbose]\n"
        "         [--dump DIR]\n"
        "levelbot --game-dir DIR --scene-pictures OUT\n"
        "Plays each level (default: every level of scenes 1 to 12 that exists) once per seed\n"
        "and prints how often the bot finished it. With --scene-pictures, writes the panorama\n"
        "of every scene with all its levels finished into OUT instead.\n",
        stderr);
    return 2;
}

// A whole number for option, or an error naming it (no "12abc" read as 12).
template <class T>
void Number(const std::string& option, const std::string& text, T& value) {
    // Throws, and main's loop turns the error into a message and the usage.
    if (!ParseInteger(text, value))
        throw std::runtime_error(option + " wants a whole number, not \"" + text + "\"");
}

}  // namespace

int main(int argc, char** argv) {
    TBotOptions o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and throws when there is none.
        auto next = [&]() -> std::string {
            if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
            return args[++i];
        };
        try {
            if (a == "--game-dir") {
                o.GameDir = next();
            } else if (a == "--level") {
                const std::string v = next();
                const size_t colon = v.find(':');
                std::pair<int32_t, int32_t> level;
                // A value without a colon, or with a part that is not a whole number, ends in the
                // usage without a message.
                if (colon == std::string::npos ||
                    !ParseInteger(std::string_view(v).substr(0, colon), level.first) ||
                    !ParseInteger(std::string_view(v).substr(colon + 1), level.second))
                    return Usage();
                o.Levels.push_back(level);
            } else if (a == "--seeds") {
                Number(a, next(), o.Seeds);
            } else if (a == "--first-seed") {
                Number(a, next(), o.FirstSeed);
            } else if (a == "--mode") {
                Number(a, next(), o.Mode);
            } else if (a == "--think") {
                Number(a, next(), o.Think);
            } else if (a == "--step") {
                Number(a, next(), o.Step);
                o.Step = std::max(1, o.Step);
            } else if (a == "--limit") {
                Number(a, next(), o.Limit);
            } else if (a == "--cat") {
                o.Cat = true;
            } else if (a == "--dump") {
                o.DumpDir = next();
            } else if (a == "--scene-pictures") {
                o.ScenePictures = next();
            } else if (a == "--verbose") {
                o.Verbose = true;
            } else {
                return Usage();
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "levelbot: %s\n", e.what());
            return Usage();
        }
    }
    // The game folder is the only required option.
    if (o.GameDir.empty()) return Usage();

    // A headless engine whose fixed step matches the virtual clock's step.
    TKovStartOptions start;
    start.GameDir = o.GameDir;
    start.Headless = true;
    start.Seed = o.FirstSeed;
    start.FixedStep = static_cast<uint32_t>(o.Step);
    std::unique_ptr<IKovPlatform> platform = CreateHeadlessPlatform();
    std::unique_ptr<IKovClock> clock = CreateVirtualClock(static_cast<uint32_t>(o.Step));
    TKovGameEngine engine(*platform, *clock, start);
    // Start-up can fail by throwing or by setting FatalError; both are checked.
    try {
        engine.FormCreate(true);
        engine.FormActivate();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelbot: the game did not start: %s\n", e.what());
        return 1;
    }
    if (engine.FatalError) {
        std::fprintf(stderr, "levelbot: the game did not start (see its log)\n");
        return 1;
    }
    // The scene-pictures mode writes its pictures and exits without playing.
    if (!o.ScenePictures.empty()) return WriteScenePictures(engine, o.ScenePictures) ? 0 : 1;
    // By default, every level file found in scenes 1 to 12 is played.
    if (o.Levels.empty())
        for (int32_t scene = 1; scene <= 12; ++scene) {
            engine.Game.LevelFiles.clear();
            engine.LoadScene(scene);
            for (size_t i = 0; i < engine.Game.LevelFiles.size(); ++i)
                o.Levels.push_back({scene, static_cast<int32_t>(i)});
        }

    std::printf("%-8s %-16s %5s %8s %5s %7s %9s %7s\n", "level", "file", "runs", "finished", "lost",
                "timeout", "avg time", "bonuses");
    int exitCode = 0;
    // Only the very first run keeps the dump folder, so later runs cannot overwrite its dumps.
    bool firstRun = true;
    for (auto [scene, index] : o.Levels) {
        int finished = 0, lost = 0, timeout = 0, failed = 0;
        uint64_t time = 0;
        int bonuses = 0;
        std::string file;
        for (int32_t s = 0; s < o.Seeds; ++s) {
            TRunResult r;
            try {
                TBotOptions run = o;
                if (!firstRun) run.DumpDir.clear();
                firstRun = false;
                r = PlayOnce(engine, *clock, run, scene, index,
                             o.FirstSeed + static_cast<uint64_t>(s));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "levelbot: %d:%d seed %llu: %s\n", scene, index,
                             static_cast<unsigned long long>(o.FirstSeed + s), e.what());
                exitCode = 1;
            }
            // The file name is read after the run, when this level's scene has been loaded.
            if (static_cast<size_t>(index) < engine.Game.LevelFiles.size())
                file = engine.Game.LevelFiles[static_cast<size_t>(index)];
            bonuses += r.Bonuses;
            switch (r.Outcome) {
                case TOutcome::Finished:
                    ++finished;
                    time += r.Time;
                    break;
                case TOutcome::Lost:
                    ++lost;
                    break;
                case TOutcome::Timeout:
                    ++timeout;
                    break;
                case TOutcome::NotStarted:
                    ++failed;
                    break;
            }
            if (o.Verbose)
                std::printf("%d:%d seed %llu: outcome %d after %u ms, score %d\n", scene, index,
                            static_cast<unsigned long long>(o.FirstSeed + s),
                            static_cast<int>(r.Outcome), r.Time, r.Score);
        }
        // Only failed runs change the exit code; lost runs and timeouts do not.
        if (failed) exitCode = 1;
        // The average time is over finished runs only, in seconds. For example, 15 of 20 runs
        // finished with 900000 ms in total prints 75% and 60s.
        std::printf("%-8s %-16s %5d %7.0f%% %5d %7d %8.0fs %7d\n",
                    (std::to_string(scene) + ":" + std::to_string(index)).c_str(), file.c_str(),
                    o.Seeds, 100.0 * finished / std::max(o.Seeds, 1), lost, timeout,
                    finished ? static_cast<double>(time) / finished / 1000.0 : 0.0, bonuses);
    }
    return exitCode;
}
