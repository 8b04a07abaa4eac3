// The clicks of play through the real mouse handlers and the game-play timer, on a small board:
// taking from the stack (and the bomb that can not be taken), laying, the refused click, putting
// back, the discard slot's cooling, turning with the right button and the wheel, the tutorial's
// picks, dealing when the stack runs low, and what a full stack does in each mode.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/FileFolder.h"
#include "data/KovLog.h"
#include "game/Stack.h"
#include "platform/Platform.h"
#include "shell/KovGameEngine.h"
#include "support/AudioData.h"
#include "support/EngineTest.h"
#include "support/Files.h"
#include "support/SquareBoard.h"

namespace {

// On the silent sound device of headless runs, which counts what starts.
class PlayClicks : public TEngineTest {
  protected:
    // Headless options give the silent sound device whose StartCount lets Played check which
    // sounds began.
    PlayClicks() : TEngineTest(HeadlessOptions()) {}

    SquareBoard board_;
    // One short tone is loaded under every sound name in SetUp, so each sound the handlers start
    // is counted.
    std::vector<uint8_t> ogg_ = MakeOggTone(0.5, 440);

    void SetUp() override {
        NewArchive("game.zxc");
        engine_.Folder->AddFile("efDropFishka.xml", 0,
                                TMemoryStream(ReadWholeFile(std::filesystem::path(ZV_EFFECTS_DIR) /
                                                            "efDropFishka.xml")));
        engine_.SurfEngine = std::make_unique<TSurfEngine>();
        // Turning: "1" -> "2" -> "4" -> "5" -> "1".
        const char* chain[] = {"1", "2", "4", "5"};
        for (int i = 0; i < 4; ++i) {
            // For i = 0 the type "1" gets next chain[1] = "2" and previous chain[3] = "5"; the
            // turning test relies on this ring.
            TComplexFishkaType& t = board_.c.CompFishkaTypes[board_.T(chain[i])];
            t.RotateNext = board_.T(chain[(i + 1) % 4]);
            t.RotatePrev = board_.T(chain[(i + 3) % 4]);
        }
        // Every type without an image is named after itself, and its three pictures are added so
        // effects drawing them find a surface.
        for (TComplexFishkaType& t : board_.c.CompFishkaTypes) {
            if (t.Image.empty()) t.Image = t.Name;
            for (const char* suffix : {".png", "_1.png", "_2.png"}) Picture(t.Image + suffix);
        }
        for (const char* name :
             {"FishStar.png", "FishStar_1.png", "FishStar_2.png", "FishBomb.png"})
            Picture(name);
        // The catalogue is copied only after the image names are filled in above, so the engine
        // sees them.
        engine_.Catalogue = board_.c;

        TLayer layer;
        layer.Open = true;
        // Nine frags form the 3 x 3 board that OnFrag maps to screen points.
        layer.Frags = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        engine_.Level.Layers = {layer};
        // Only type "0" has a weight, so every piece the timer deals is of type "0".
        engine_.Level.Weights.assign(board_.c.CompFishkaTypes.size() + 2, 0);
        engine_.Level.Weights[static_cast<size_t>(board_.T("0"))] = 10;
        engine_.Game.WorkWeights = engine_.Level.Weights;
        engine_.Level.ColorWeights = {1, 0, 0};
        engine_.Level.NewFishkaPeriod = 10000;
        // The next timed deal is set far in the future, so the timer deals only because of a low
        // stack unless a test moves this time.
        engine_.Level.NextFishkaTime = 1000000;
        engine_.Game.Scene = 2;
        engine_.Game.State = gsPlay;
        // Frame time 10000 is the base of the times the tests expect, such as 10300, 13000 and
        // LastActionTime.
        engine_.FrameNow = 10000;
        engine_.InitSound();
        for (const char* name : {"Error.ogg", "RotateFishka.ogg", "ThrowFishka.ogg", "Bomb.ogg",
                                 "GetFishka.ogg", "PutFishka.ogg", "GameOver.ogg"})
            LoadMusicFromStream(*engine_.Audio, ogg_.data(), ogg_.size(), name, 0,
                                engine_.Music.List);
    }

    // A picture the effects may draw: known by name and size, without pixels.
    void Picture(const std::string& name) {
        // At 54 x 52 a held piece sits 27 and 26 pixels up-left of the pointer, which is the
        // centre offset the tests check.
        TSurface s;
        s.Name = name;
        s.Width = 54;
        s.Height = 52;
        engine_.SurfEngine->AddSurface(std::move(s));
    }

    bool Played(const std::string& name) {
        // True once the sound has been started at least once since SetUp; the counts are never
        // reset between cases inside one test.
        return engine_.Audio->StartCount(MusicHandle(name, engine_.Music.List)) > 0;
    }

    // A piece of the given type and kind waiting in the stack (appended as its own slot).
    int32_t Waiting(const char* type, uint8_t kind = fkNormal, int32_t colour = 0) {
        // Each call appends a new piece and pushes its index into the stack, so the n-th call
        // fills slot n-1 with piece index n-1.
        TFishka f;
        f.FishType = static_cast<uint8_t>(board_.T(type));
        f.State = fsSteck;
        f.Kind = kind;
        f.Number = colour;
        engine_.Fishkas.push_back(f);
        const auto index = static_cast<int32_t>(engine_.Fishkas.size()) - 1;
        engine_.Steck.push_back(index);
        return index;
    }
    // A piece of the given type in the hand.
    int32_t Held(int32_t type, uint8_t kind = fkNormal, int32_t colour = 0) {
        TFishka f;
        f.FishType = static_cast<uint8_t>(type);
        f.State = fsHand;
        f.Kind = kind;
        f.Number = colour;
        engine_.Fishkas.push_back(f);
        // DraggedFishka holds the index of the new piece, which the handlers treat as the piece in
        // the hand.
        engine_.DraggedFishka = static_cast<int32_t>(engine_.Fishkas.size()) - 1;
        return engine_.DraggedFishka;
    }

    void Click(TPoint at, TKovMouseButton button = TKovMouseButton::mbLeft, uint32_t shift = 0) {
        // The move comes first so the handlers know the pointer position before the press and
        // release.
        engine_.FormMouseMove(shift, at.X, at.Y);
        engine_.FormMouseDown(button, shift, at.X, at.Y);
        engine_.FormMouseUp(button, shift, at.X, at.Y);
    }
    static TPoint InSlot(int32_t slot) {
        const TPoint p = SlotPosition(slot);
        // Offsets 20 px into the slot's cell from SlotPosition; the mask test shows this point
        // lies in the cell's left part.
        return {p.X + 20, p.Y + 20};
    }
    // The centre of frag f of the board.
    static TPoint OnFrag(int32_t f) { return {(f % 3) * 30 + 15, 30 + (f / 3) * 30 + 15}; }

    std::vector<std::string> Faults() const {
        return PieceInvariantFaults(engine_.Catalogue, engine_.Play);
    }
};

TEST_F(PlayClicks, APieceTakenFromTheStackIsHeldAtItsCentreAndFollowsThePointer) {
    Waiting("0");
    const int32_t second = Waiting("1");
    Click(InSlot(1));
    EXPECT_EQ(engine_.DraggedFishka, second);
    EXPECT_EQ(engine_.Fishkas[second].State, fsHand);
    EXPECT_EQ(engine_.Steck, (TIntegers{0}));
    EXPECT_TRUE(Played("GetFishka.ogg"));
    const TPoint at = InSlot(1);
    // The piece's top-left sits half its 54 x 52 size from the pointer.
    EXPECT_EQ(engine_.Fishkas[second].X, at.X - 27);
    EXPECT_EQ(engine_.Fishkas[second].Y, at.Y - 26);
    engine_.FormMouseMove(0, 300, 200);
    EXPECT_EQ(engine_.Fishkas[second].X, 300 - 27);
    EXPECT_EQ(engine_.Fishkas[second].Y, 200 - 26);
    EXPECT_TRUE(Faults().empty());
}

TEST_F(PlayClicks, TheStackCellsMaskDecidesWhichClicksTakeAPiece) {
    Waiting("0");
    // The mask is opaque only in its right half.
    TSurface mask;
    mask.Name = "3.png";
    mask.Width = kSteckCellWidth;
    mask.Height = kSteckCellHeight;
    mask.AlphaWidth = mask.Width;
    mask.Alpha = std::make_unique<uint8_t[]>(static_cast<size_t>(mask.Width * mask.Height));
    for (int32_t y = 0; y < mask.Height; ++y)
        for (int32_t x = 0; x < mask.Width; ++x)
            mask.Alpha[static_cast<size_t>(y * mask.Width + x)] = x >= 23 ? 255 : 0;
    // A surface named "3.png" is taken as the stack cell's mask; pixels with x >= 23 are opaque.
    engine_.SurfEngine->AddSurface(std::move(mask));
    const TPoint slot = SlotPosition(0);
    // At x+10 the mask is transparent, so the click misses, while x+30 falls in the opaque half.
    Click({slot.X + 10, slot.Y + 20});
    EXPECT_EQ(engine_.DraggedFishka, -1);
    Click({slot.X + 30, slot.Y + 20});
    EXPECT_EQ(engine_.DraggedFishka, 0);
}

TEST_F(PlayClicks, ABombCanNotBeHeldItExplodesWithItsNeighbours) {
    for (int i = 0; i < 8; ++i) Waiting("0");
    // Index 4 is slot 4 because the pieces were appended in order.
    engine_.Fishkas[4].Kind = fkBomb;
    for (int i = 0; i < 8; ++i) engine_.Fishkas[i].Number = i;  // tells them apart
    Click(InSlot(4));
    EXPECT_EQ(engine_.DraggedFishka, -1);
    EXPECT_TRUE(Played("Bomb.ogg"));
    // Slots 2 .. 7 went; the pieces of slots 0 and 1 stay.
    ASSERT_EQ(engine_.Fishkas.size(), 2u);
    // The two survivors keep their Numbers 0 and 1, while the stack's indices point into the now
    // shorter piece list.
    EXPECT_EQ(engine_.Fishkas[0].Number, 0);
    EXPECT_EQ(engine_.Fishkas[1].Number, 1);
    EXPECT_EQ(engine_.Steck, (TIntegers{0, 1}));
    EXPECT_TRUE(Faults().empty());
}

TEST_F(PlayClicks, AFittingPieceIsLaidAndANonFittingOneStaysInTheHandWithAnError) {
    // "1" connects upwards: on the top row there is nothing to connect to.
    const int32_t up = Held(board_.T("1"));
    Click(OnFrag(1));
    EXPECT_EQ(engine_.DraggedFishka, up);
    EXPECT_TRUE(Played("Error.ogg"));
    EXPECT_TRUE(engine_.Level.Layers[0].Occupied.empty());
    // Below the top row it may lie: its neighbour above is free.
    Click(OnFrag(4));
    EXPECT_EQ(engine_.DraggedFishka, -1);
    EXPECT_TRUE(Played("PutFishka.ogg"));
    EXPECT_EQ(engine_.Fishkas[up].State, fsBoard);
    EXPECT_EQ(engine_.Level.Layers[0].Occupied, (TIntegers{4}));
    EXPECT_EQ(engine_.Level.Layers[0].OccupiedPieces, (TIntegers{up}));
    // Laying records the current frame time, 10000 from SetUp.
    EXPECT_EQ(engine_.Level.LastActionTime, 10000);
    // A click on it with an empty hand takes it back.
    Click(OnFrag(4));
    EXPECT_EQ(engine_.DraggedFishka, up);
    EXPECT_TRUE(engine_.Level.Layers[0].Occupied.empty());
    EXPECT_TRUE(Faults().empty());
}

TEST_F(PlayClicks, APiecePutBackArrivesAgainWithItsColourAndKind) {
    engine_.Folder->AddFile(
        "efMove.xml", 0,
        TMemoryStream(ReadWholeFile(std::filesystem::path(ZV_EFFECTS_DIR) / "efMove.xml")));
    engine_.Game.MoveEffect = engine_.LoadEffectFile("efMove.xml");
    Waiting("0");
    Held(board_.T("0"), fkStar, 2);
    // The glide's first particle must start at this release point, which the position check below
    // confirms.
    Click({560, 520});
    // It glides into its slot from where the hand let it go, not in from off the screen.
    ASSERT_EQ(engine_.Game.ScreenEffects.size(), 1u);
    TKovParticleEffect& glide = *engine_.Game.ScreenEffects[0].Effect;
    glide.UpdateEffect(engine_.FrameNow);
    ASSERT_GT(glide.System(0)->ParticleCount(), 0);
    const TVector3 from = glide.System(0)->Particle(0)->Position();
    EXPECT_NEAR(from.X, 560, 1);
    EXPECT_NEAR(from.Y, 520, 1);
    EXPECT_EQ(engine_.DraggedFishka, -1);
    EXPECT_TRUE(Played("ThrowFishka.ogg"));
    ASSERT_EQ(engine_.Fishkas.size(), 2u);
    const TFishka& back = engine_.Fishkas[1];
    EXPECT_EQ(back.State, fsSteck);
    EXPECT_EQ(back.Kind, fkStar);
    EXPECT_EQ(back.Number, 2);
    // 10000 of frame time plus 300 ms of glide.
    EXPECT_EQ(back.MoveEndTime, 10300);
    EXPECT_EQ(engine_.Steck, (TIntegers{0, 1}));
    EXPECT_TRUE(Faults().empty());
}

TEST_F(PlayClicks, TheDiscardSlotCoolsForItsRegenerationTimeExceptDuringTheCatsMagic) {
    engine_.Level.DropSectionRegeneration = 3000;
    Held(board_.T("0"), fkNormal, 1);
    Click({700, 550});
    EXPECT_EQ(engine_.DraggedFishka, -1);
    EXPECT_TRUE(engine_.Fishkas.empty());
    EXPECT_TRUE(engine_.Level.DiscardCooling);
    // Ready time is 10000 + 3000 of regeneration.
    EXPECT_EQ(engine_.Level.DiscardReadyTime, 13000);
    EXPECT_GE(engine_.FindScreenEffect(engine_.Game.ScreenEffects, "DropFishka"), 0);
    const int32_t next = Held(board_.T("0"));
    Click({700, 550});
    EXPECT_EQ(engine_.DraggedFishka, next);  // refused while cooling
    engine_.FrameNow = 13000;
    engine_.TickGamePlayTimer(13000);
    // At exactly the ready time the slot still cools; only a later frame, 13001, clears it.
    EXPECT_TRUE(engine_.Level.DiscardCooling);
    engine_.FrameNow = 13001;
    engine_.TickGamePlayTimer(13001);
    EXPECT_FALSE(engine_.Level.DiscardCooling);
    // The cat's magic: throws without cooling.
    engine_.Level.FreeDiscardUntil = 20000;
    Click({700, 550});
    EXPECT_EQ(engine_.DraggedFishka, -1);
    EXPECT_FALSE(engine_.Level.DiscardCooling);
}

TEST_F(PlayClicks, ShiftRightClickAndWheelUpTurnOneWayPlainRightClickAndWheelDownTheOther) {
    struct Case {
        const char* what;
        void (*turn)(TKovGameEngine&);
        const char* type;
    };
    const Case cases[] = {
        {"Shift+right click",
         [](TKovGameEngine& e) { e.FormMouseDown(TKovMouseButton::mbRight, ssShift, 300, 200); },
         "5"},
        {"wheel up",
         [](TKovGameEngine& e) {
             e.FormMouseWheel(0, 120, {300, 200});
         },
         "5"},
        {"right click",
         [](TKovGameEngine& e) { e.FormMouseDown(TKovMouseButton::mbRight, 0, 300, 200); }, "2"},
        {"wheel down",
         [](TKovGameEngine& e) {
             e.FormMouseWheel(0, -120, {300, 200});
         },
         "2"},
    };
    for (const Case& c : cases) {
        engine_.Fishkas.clear();
        const int32_t p = Held(board_.T("1"));
        engine_.FormMouseMove(0, 300, 200);
        // Cleared so that a non-empty list afterwards shows the turn asked for a redraw.
        engine_.InvalidRects.clear();
        c.turn(engine_);
        EXPECT_EQ(engine_.Fishkas[p].FishType, board_.T(c.type)) << c.what;
        // After a turn the piece stays centred on the pointer at 300.
        EXPECT_EQ(engine_.Fishkas[p].X, 300 - 27) << c.what;
        EXPECT_FALSE(engine_.InvalidRects.empty()) << c.what;
    }
    EXPECT_TRUE(Played("RotateFishka.ogg"));
    // Nothing in the hand: nothing turns.
    engine_.Fishkas.clear();
    engine_.DraggedFishka = -1;
    engine_.InvalidRects.clear();
    engine_.FormMouseWheel(0, 120, {300, 200});
    engine_.FormMouseDown(TKovMouseButton::mbRight, 0, 300, 200);
    EXPECT_TRUE(engine_.InvalidRects.empty());
}

TEST_F(PlayClicks, TheFirstScenesTutorialSaysWhichPieceMayBeTaken) {
    struct Case {
        int32_t level, step, slot;
        bool taken;
        int32_t stepAfter;
    };
    const Case cases[] = {
        {0, 1, 1, false, 1}, {0, 1, 0, true, 2},   {0, 3, 0, false, 3},
        {0, 3, 1, true, 4},  {0, 7, 1, true, 8},   {0, 5, 1, true, 5},
        {1, 2, 1, false, 2}, {1, 1, 0, true, 100}, {2, 1, 1, true, 1},
    };
    for (const Case& c : cases) {
        engine_.Fishkas.clear();
        engine_.Steck.clear();
        engine_.DraggedFishka = -1;
        Waiting("0");
        Waiting("0");
        engine_.Game.Scene = 1;
        engine_.Game.LevelIndex = c.level;
        engine_.Game.TutorialStep = c.step;
        engine_.Game.TutorialLock = c.level == 1;
        // Calls the press handler directly, so no move or release runs after the take.
        engine_.LeftMouseDownInGamePlay(InSlot(c.slot).X, InSlot(c.slot).Y);
        const std::string what =
            "level " + std::to_string(c.level) + " step " + std::to_string(c.step);
        EXPECT_EQ(engine_.DraggedFishka != -1, c.taken) << what;
        EXPECT_EQ(engine_.Game.TutorialStep, c.stepAfter) << what;
        if (c.level == 1) {
            EXPECT_EQ(engine_.Game.TutorialLock, !c.taken) << what;
        }
    }
}

TEST_F(PlayClicks, FewerThanSixWaitingPiecesAreDealtAtOnceThenTheTimerWaits) {
    uint32_t now = 10000;
    for (int frame = 0; frame < 20; ++frame) {
        // Twenty 16 ms frames, none of them reaching the distant timed deal, so every piece comes
        // from the low-stack rule.
        engine_.FrameNow = now += 16;
        engine_.TickGamePlayTimer(now);
    }
    // Dealt one a frame until the top slot is six above the free top slots.
    const auto count = engine_.Fishkas.size();
    EXPECT_GE(count, 6u);
    EXPECT_LE(count, 8u);
    engine_.FrameNow = now += 16;
    engine_.TickGamePlayTimer(now);
    // One more frame with enough pieces waiting deals nothing.
    EXPECT_EQ(engine_.Fishkas.size(), count);
    // The period has passed: one more.
    engine_.FrameNow = now = static_cast<uint32_t>(engine_.Level.NextFishkaTime);
    engine_.TickGamePlayTimer(now);
    EXPECT_EQ(engine_.Fishkas.size(), count + 1);
    EXPECT_TRUE(Faults().empty());
}

TEST_F(PlayClicks, AFullStackEndsTheGameOnlyInNormalModeAndIsForgivenOnceInTheFirstScene) {
    struct Case {
        const char* what;
        int32_t mode, scene;
        bool warned;
        int32_t state;
        size_t pieces;
    };
    const Case cases[] = {
        {"NoLose", 1, 2, false, gsPlay, 16},
        {"Normal", 2, 2, false, gsWindow, 16},
        {"Normal, first scene, first time", 2, 1, false, gsPlay, 10},
        {"Normal, first scene, second time", 2, 1, true, gsWindow, 16},
    };
    for (const Case& c : cases) {
        engine_.Fishkas.clear();
        engine_.Steck.clear();
        // Sixteen pieces fill the stack, which the timer deal due at 10000 then meets at 10016.
        for (int i = 0; i < 16; ++i) Waiting("0");
        engine_.Game.Mode = c.mode;
        engine_.Game.Scene = c.scene;
        engine_.Game.LevelIndex = 1;
        // Set per case, so each row starts from its own warned state rather than from the previous
        // row's.
        engine_.Game.FullStackWarned = c.warned;
        engine_.Game.State = gsPlay;
        engine_.Level.NextFishkaTime = 10000;
        engine_.FrameNow = 10016;
        engine_.TickGamePlayTimer(10016);
        EXPECT_EQ(engine_.Game.State, c.state) << c.what;
        EXPECT_EQ(engine_.Fishkas.size(), c.pieces) << c.what;
        EXPECT_TRUE(Faults().empty()) << c.what;
    }
    EXPECT_TRUE(Played("GameOver.ogg"));
    EXPECT_TRUE(engine_.Game.FullStackWarned);
}

TEST_F(PlayClicks, AFourCellPieceOnAStackOfOddLengthGetsAnEmptySlotFirst) {
    for (int i = 0; i < 3; ++i) Waiting("0");
    ASSERT_TRUE(engine_.NewFishkaInSteck(board_.Cross(), 0, fkNormal));
    // With three pieces the length is odd, so slot 3 gets the -1 gap and the cross piece fills
    // slots 4 to 7.
    EXPECT_EQ(engine_.Steck, (TIntegers{0, 1, 2, -1, 3, 3, 3, 3}));
    const TPoint at = SlotPosition(4);
    EXPECT_EQ(engine_.Fishkas[3].X, at.X - 25);
    EXPECT_EQ(engine_.Fishkas[3].Y, at.Y - 46);
    EXPECT_TRUE(Faults().empty());
    // A full stack in NoLose mode deals nothing and reports success.
    for (int i = 0; i < 8; ++i) Waiting("0");
    ASSERT_TRUE(SteckFull(engine_.Steck));
    engine_.Game.Mode = 1;
    const auto before = engine_.Fishkas.size();
    EXPECT_TRUE(engine_.NewFishkaInSteck(-1, -1, 0));
    EXPECT_EQ(engine_.Fishkas.size(), before);
}

}  // namespace
