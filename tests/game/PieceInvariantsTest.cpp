// The rules that tie pieces, the stack, the hand and the layers together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameTypes.h"

namespace {

// Two simple types and a four-cell cross.
TCatalogue SmallCatalogue() {
    TCatalogue c;
    c.FishkasTypes = {{"0", "0"}, {"1", "2"}};
    for (const char* name : {"0", "1"}) {
        TComplexFishkaType t;
        t.Name = name;
        c.CompFishkaTypes.push_back(t);
    }
    // The third complex type, index 2, has Count 4, so a piece of FishType 2 must fill four frags
    // on a layer or four stack slots; the other two keep the default Count, and World's pieces 1
    // and 2 use those counts.
    TComplexFishkaType cross;
    cross.Name = "Cross";
    cross.Count = 4;
    c.CompFishkaTypes.push_back(cross);
    return c;
}

// The members after play are references into it, so each damage lambda edits the context that
// PieceInvariantFaults reads; they are declared after play so that play exists when they are
// bound.
struct World {
    TCatalogue catalogue = SmallCatalogue();
    TPlayContext play;
    TGame& game = play.Game;
    TLevel& level = play.Level;
    TFishkas& fishkas = play.Fishkas;
    TIntegers& steck = play.Steck;
    int32_t& dragged = play.DraggedFishka;

    // Piece 0 waits in the stack, piece 1 lies on layer 0, piece 2 (a cross) on four frags,
    // piece 3 is in the hand.
    World() {
        fishkas.resize(4);
        fishkas[0].State = fsSteck;
        fishkas[1].State = fsBoard;
        fishkas[1].FishType = 1;
        fishkas[2].State = fsBoard;
        fishkas[2].FishType = 2;
        fishkas[3].State = fsHand;
        // Slot 0 holds piece 0 and -1 marks slot 1 empty, so each piece appears in exactly one
        // place: stack, layer or hand.
        steck = {0, -1};
        dragged = 3;
        TLayer layer;
        // The three Occupied lists run in parallel: entry i says frag Occupied[i] holds simple
        // type OccupiedTypes[i] of piece OccupiedPieces[i]. Here piece 1 lies on frag 10 and the
        // cross, piece 2, on frags 11 to 14.
        layer.Frags = {10, 11, 12, 13, 14};
        layer.Occupied = {10, 11, 12, 13, 14};
        layer.OccupiedTypes = {1, 0, 0, 0, 1};
        layer.OccupiedPieces = {1, 2, 2, 2, 2};
        level.Layers = {layer};
        // One weight per complex type plus two more: 3 + 2 = 5, the count the short-weights fault
        // names.
        level.Weights.assign(catalogue.CompFishkaTypes.size() + 2, 0);
        game.WorkWeights = level.Weights;
    }
    // The checker returns one message per broken rule, and an empty vector when all rules hold.
    std::vector<std::string> Faults() const { return PieceInvariantFaults(catalogue, play); }
};

TEST(PieceInvariantsTest, AConsistentGameHasNoFaults) {
    EXPECT_TRUE(World().Faults().empty());
    // Before the first level there are no weights at all.
    World w;
    w.level.Weights.clear();
    w.game.WorkWeights.clear();
    EXPECT_TRUE(w.Faults().empty());
}

TEST(PieceInvariantsTest, EachBrokenRuleIsNamed) {
    struct Case {
        const char* what;
        void (*damage)(World&);
        const char* fault;
    };
    // Each case damages one rule of a fresh World and names a substring that must appear among the
    // faults. Other faults may appear as well, as when a doubled piece also breaks a state rule.
    const Case cases[] = {
        {"a stack slot naming a missing piece", [](World& w) { w.steck[1] = 9; },
         "stack slot 1 holds the missing piece 9"},
        {"a hand naming a missing piece", [](World& w) { w.dragged = 4; },
         "the hand holds the missing piece 4"},
        {"a piece in the stack and on the board", [](World& w) { w.steck[1] = 1; },
         "piece 1 is in 2 places"},
        {"a piece nowhere", [](World& w) { w.dragged = -1; }, "piece 3 is in 0 places"},
        {"a stacked piece in the wrong state", [](World& w) { w.fishkas[0].State = fsBoard; },
         "piece 0 waits in 1 stack slots in state 1"},
        {"a taken-back cross that left one entry behind",
         [](World& w) {
             // Removing entries 1 to 3 from all three lists keeps them equal in length and leaves
             // the cross on frag 14 alone, one frag where its type needs four.
             TLayer& l = w.level.Layers[0];
             for (TIntegers* list : {&l.Occupied, &l.OccupiedTypes, &l.OccupiedPieces})
                 list->erase(list->begin() + 1, list->begin() + 4);
         },
         "piece 2 lies on 1 frags in state 1"},
        {"occupation lists of different length",
         [](World& w) { w.level.Layers[0].OccupiedTypes.pop_back(); },
         "layer 0: the occupation lists differ in length"},
        {"a frag occupied twice", [](World& w) { w.level.Layers[0].Occupied[4] = 10; },
         "frag 10 is occupied twice"},
        {"an unknown simple type", [](World& w) { w.level.Layers[0].OccupiedTypes[0] = 5; },
         "unknown simple type 5"},
        {"a piece of an unknown type", [](World& w) { w.fishkas[0].FishType = 7; },
         "piece 0 has the unknown type 7"},
        {"short weights", [](World& w) { w.game.WorkWeights.pop_back(); },
         "the weight lists have 5 and 4 entries instead of 5"},
        {"a piece held in another state", [](World& w) { w.fishkas[3].State = fsSteck; },
         "piece 3 is in the hand in state 2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        World w;
        k.damage(w);
        std::vector<std::string> faults = w.Faults();
        bool found = false;
        // A substring match, so the test ignores the wording around the numbers and any other
        // faults present.
        for (const std::string& f : faults) found = found || f.find(k.fault) != std::string::npos;
        // On failure the first fault, or "no fault", is printed to show what the checker reported.
        EXPECT_TRUE(found) << (faults.empty() ? std::string("no fault") : faults[0]);
    }
}

// The cross leaves the board so that it can wait in the stack; the layer keeps only piece 1 on
// frag 10.
TEST(PieceInvariantsTest, AComplexPieceWaitsInFourSlots) {
    World w;
    w.fishkas[2].State = fsSteck;
    w.level.Layers[0].Occupied = {10};
    w.level.Layers[0].OccupiedTypes = {1};
    w.level.Layers[0].OccupiedPieces = {1};
    // Slot 0 holds piece 0, slot 1 is empty, and slots 2 to 5 hold the four cells of piece 2.
    w.steck = {0, -1, 2, 2, 2, 2};
    EXPECT_TRUE(w.Faults().empty());
    // Three slots for a four-cell piece break the count rule.
    w.steck.pop_back();
    EXPECT_FALSE(w.Faults().empty());
}

}  // namespace
