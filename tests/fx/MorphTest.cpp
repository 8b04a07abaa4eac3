/*
 * Tests for morphs and rotators. Each test builds its own function and morph libraries through
 * TLibraries, so no test sees another's state. The tests cover how a morph sums its weighted
 * functions and then applies scale, rotation and position in that order, and how its own time
 * comes from the start time plus offsets. They also cover projection, borrowed and owned
 * functions, Assign, random dynamic parameters drawn at Init, child morphs read at every
 * evaluation, and the rotation pattern parser with its error messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "FxTestSupport.h"
#include "data/KovRandom.h"
#include "fx/Morph.h"
#include "fx/PiecewiseFunc.h"
#include "fx/Rotator.h"

namespace {
// A function library and a morph library of one test, as an effect owns them.
struct TLibraries {
    // Owns every function the test makes; morphs find borrowed functions here by name.
    TKovMorphFuncLib Functions;
    // Owns the morphs made through Morph(), so other morphs can name them as children.
    TKovMorphLib Morphs;

    // Builds a constant function of the given dimension and hands ownership to the library. It
    // returns a raw pointer into the library, valid while this object lives; the cast is to the
    // type just made.
    TKovConstantFunc* Constant(const char* name, TVector3 value, int dim = 2) {
        auto f = std::make_unique<TKovConstantFunc>();
        f->SetName(name);
        f->SetDim(dim);
        f->Value = value;
        return static_cast<TKovConstantFunc*>(
            Functions.Func(AddFuncToLib(&Functions, std::move(f))));
    }
    // The script runs before the function joins the library, so its pieces exist from the start.
    TKovPiecewiseFunc* Path(const char* name, const char* script, int dim = 2) {
        auto f = std::make_unique<TKovPiecewiseFunc>();
        f->SetName(name);
        f->SetDim(dim);
        f->RunScript(script);
        return static_cast<TKovPiecewiseFunc*>(
            Functions.Func(AddFuncToLib(&Functions, std::move(f))));
    }
    // Morphs made here live in the morph library and can be named as children through
    // AddDynamicParam; morphs made on the stack in a test cannot be named that way.
    TKovMorph* Morph(const char* name, int dim) {
        return Morphs.Morph(
            AddMorphToLib(&Morphs, std::make_unique<TKovMorph>(name, dim, &Functions, &Morphs)));
    }
};
}  // namespace

TEST(Morph, WeightedSumIsScaledRotatedAndMoved) {
    TLibraries libs;
    libs.Constant("Base", {5, 7});
    TKovMorph morph("M", 2, &libs.Functions, &libs.Morphs);
    // false borrows the library's function, so the weight set next on the library entry reaches
    // the morph; the return value is the index in the morph's own list.
    ASSERT_EQ(morph.AddFunction("base", false), 0);
    libs.Functions.Func(0)->Weight = 2;
    // Weight 2 times (5, 7).
    EXPECT_EQ(morph.EvaluateMorph(0), (TVector3{10, 14, 0}));
    morph.SetScale({2, 1, 0});
    morph.SetPosition({1, 1, 0});
    // Worked: (10, 14) scaled by (2, 1) is (20, 14), and moving it by (1, 1) gives (21, 15); the
    // time is ignored because the function is constant.
    EXPECT_EQ(morph.EvaluateMorph(123), (TVector3{21, 15, 0}));
    EXPECT_TRUE(morph.HasScale && morph.HasPosition && !morph.HasRotation);
    // Rotation comes after the scale and before the position.
    morph.SetRotation({kPi / 2, 0, 0});
    // Worked: (20, 14) turned a quarter turn becomes (14, -20), and the position then moves it to
    // (15, -19).
    EXPECT_VECT_NEAR(morph.EvaluateMorph(0), 15, -19, 0, 1e-4f);
}

TEST(Morph, RotationInEachDimension) {
    TLibraries libs;
    libs.Constant("One", {2, 0, 0}, 1);
    libs.Constant("Three", {1, 0, 0}, 3);
    TKovMorph line("Line", 1, &libs.Functions, &libs.Morphs);
    line.AddFunction("One", false);
    line.SetRotation({kPi / 3, 0, 0});
    // A 1-dimensional value is still turned by the first angle: 2 times cos(pi/3) is 1.
    EXPECT_NEAR(line.EvaluateMorph(0).X, 1, 1e-6);

    TKovMorph space("Space", 3, &libs.Functions, &libs.Morphs);
    space.AddFunction("Three", false);
    ASSERT_EQ(space.Rotator.Items.size(), 3u);  // run-time X, Y, Z
    // The third run-time angle turns about Z: (1, 0, 0) becomes (0, 1, 0).
    space.SetRotation({0, 0, kPi / 2});
    EXPECT_VECT_NEAR(space.EvaluateMorph(0), 0, 1, 0, 1e-6f);
    // A pattern: about Z by the first run-time angle, then about X by 0.5, moved 100 along z.
    space.SetRotationPattern("Z[1];\r\n(0, 0, 100);\tX=0.5");
    EXPECT_TRUE(space.HasRotation);
    // The run-time angles are still (0, 0, pi/2), so Z[1] turns by 0. Only the X turn, which
    // leaves (1, 0, 0) as it is, and the move along z take effect.
    EXPECT_VECT_NEAR(space.EvaluateMorph(0), 1, 0, 100, 1e-5f);
    space.SetRotation({kPi / 2, 0, 0});
    // With a first angle of pi/2 the point goes to (0, 1, 0) about Z. The X turn by 0.5 then tips
    // it to (0, cos 0.5, sin 0.5), and the move adds 100 to z.
    EXPECT_VECT_NEAR(space.EvaluateMorph(0), 0, std::cos(0.5f), 100 + std::sin(0.5f), 1e-5f);
    // Only 3-dimensional morphs take patterns.
    line.SetRotationPattern("Z[1]");
    // The refused pattern leaves the line's rotator with no items.
    EXPECT_TRUE(line.Rotator.Items.empty());
}

TEST(Morph, ProjectionOfThreeDimensionalPoints) {
    TLibraries libs;
    TKovConstantFunc* point = libs.Constant("Point", {0, 0, 0}, 3);
    TKovMorph morph("M", 3, &libs.Functions, &libs.Morphs);
    morph.AddFunction(point);
    // The origin lands at (400, 300).
    EXPECT_EQ(morph.EvaluateProjected(0), (TVector3{400, 300, 0}));
    point->Value = {100, 50, 720};
    // Worked: at z = 720 the offsets from (400, 300) are halved and y is subtracted, giving 400 +
    // 100/2 and 300 - 50/2.
    EXPECT_EQ(morph.EvaluateProjected(0), (TVector3{450, 275, 0}));
    // In the camera's plane the division is avoided.
    point->Value = {0, 0, -720};
    TVector3 v = morph.EvaluateProjected(0);
    // Only a finite result is required here, not any particular point.
    EXPECT_TRUE(std::isfinite(v.X) && std::isfinite(v.Y));
}

TEST(Morph, OwnTimeCountsFromTheStartTimePlusOffsets) {
    TLibraries libs;
    // One linear piece with timing 1 covers (0, 0) to (100, 0) in 1000 ms, which is 0.1 units per
    // ms.
    libs.Path("Walk", "Set Linear; Set Timing 1; Path (0,0) (100,0);");
    TKovMorph morph("M", 2, &libs.Functions, &libs.Morphs);
    morph.AddFunction("Walk", false);
    morph.SetStartTime(5000);
    // 5250 minus the start of 5000 is 250 ms into the path, a quarter of it, so x = 25.
    EXPECT_EQ(morph.EvaluateMorph(5250), (TVector3{25, 0, 0}));
    morph.SetTimeOffset(250);
    morph.PathOffset = 100;
    // The time offset and the path offset both add to the own time: 250 + 250 + 100 = 600 ms, so x
    // = 60.
    EXPECT_VECT_NEAR(morph.EvaluateMorph(5250), 60, 0, 0, 1e-4f);
    // Before the start the unsigned time wraps past the end of the path.
    morph.SetTimeOffset(0);
    morph.PathOffset = 0;
    EXPECT_EQ(morph.EvaluateMorph(4000), (TVector3{0, 0, 0}));
}

TEST(Morph, FunctionsOfAnotherDimensionOrUnknownNamesAreRefused) {
    TLibraries libs;
    libs.Constant("Flat", {1, 1}, 2);
    libs.Constant("Deep", {1, 1, 1}, 3);
    TKovMorph morph("M", 2, &libs.Functions, &libs.Morphs);
    // A 3-dimensional function does not fit a 2-dimensional morph, and an unknown name fails
    // whether borrowed or owned; both give -1.
    EXPECT_EQ(morph.AddFunction("Deep", false), -1);
    EXPECT_EQ(morph.AddFunction("Nothing", true), -1);
    // Names match without regard to case.
    EXPECT_EQ(morph.AddFunction("FLAT", false), 0);
    // true makes a private copy, so the same library function can sit in the list twice, once
    // borrowed and once owned.
    EXPECT_EQ(morph.AddFunction("flat", true), 1);
    EXPECT_EQ(morph.Functions().size(), 2u);
    // With two matching entries, IndexOfFunction answers the first.
    EXPECT_EQ(morph.IndexOfFunction("fLaT"), 0);
    EXPECT_EQ(morph.Functions()[0], libs.Functions.Func(0));
    EXPECT_NE(morph.Functions()[1], libs.Functions.Func(0));
    EXPECT_EQ(morph.Functions()[1]->Owned, 1);
    // The owned copy keeps its value when the library's function changes.
    static_cast<TKovConstantFunc*>(libs.Functions.Func(0))->Value = {2, 2};
    // The borrowed function now gives (2, 2) and the owned copy still gives (1, 1), so the sum is
    // (3, 3).
    EXPECT_EQ(morph.EvaluateMorph(0), (TVector3{3, 3, 0}));
}

TEST(Morph, AssignCopiesOwnedFunctionsAndSharesBorrowedOnes) {
    TLibraries libs;
    libs.Constant("Shared", {1, 0});
    TKovMorph source("Source", 2, &libs.Functions, &libs.Morphs);
    source.AddFunction("Shared", false);
    auto own = std::make_unique<TKovConstantFunc>();
    own->Value = {0, 1};
    TKovConstantFunc* ownRef = own.get();
    source.AddFunction(std::move(own));
    source.SetPosition({5, 5, 0});
    TKovMorph copy;
    // The copy is default-constructed, and Assign takes over the source's name, libraries,
    // functions and position.
    ASSERT_TRUE(copy.Assign(&source));
    EXPECT_EQ(copy.Name(), "Source");
    EXPECT_EQ(copy.FunctionLib(), &libs.Functions);
    ASSERT_EQ(copy.Functions().size(), 2u);
    EXPECT_EQ(copy.Functions()[0], source.Functions()[0]);
    // The owned entry is duplicated, not shared.
    EXPECT_NE(copy.Functions()[1], source.Functions()[1]);
    ownRef->Value = {0, 9};
    // Worked: the shared (1, 0), plus the copy's own (0, 1), plus the position (5, 5) gives (6,
    // 6). The change made through ownRef does not reach the copy.
    EXPECT_EQ(copy.EvaluateMorph(0), (TVector3{6, 6, 0}));
    TKovConstantFunc notAMorph;
    // Assign from an object that is not a morph returns false.
    EXPECT_FALSE(copy.Assign(&notAMorph));
}

TEST(Morph, RandomRangesAreDrawnAtInitAndReproducibleUnderASeed) {
    TLibraries libs;
    libs.Constant("Zero", {0, 0});
    auto make = [&] {
        auto m = std::make_unique<TKovMorph>("M", 2, &libs.Functions, &libs.Morphs);
        m->AddFunction("Zero", false);
        // Different start and end values make a range record, whose value is drawn at Init.
        m->AddDynamicParam(dtPosition, {0, 0, 0}, 0, 0, {}, {10, 20, 0});
        return m;
    };
    auto a = make();
    auto b = make();
    ASSERT_EQ(a->DynamicParams().size(), 1u);
    EXPECT_EQ(a->DynamicParams()[0].Kind, dkRange);
    // One seed drives both draws: a draws first, then b.
    KovRandomize(42);
    ASSERT_TRUE(a->Init());
    ASSERT_TRUE(b->Init());
    TVector3 va = a->EvaluateMorph(0), vb = b->EvaluateMorph(0);
    for (const TVector3& v : {va, vb}) {
        EXPECT_GE(v.X, 0);
        EXPECT_LT(v.X, 10);
        EXPECT_GE(v.Y, 0);
        EXPECT_LT(v.Y, 20);
    }
    EXPECT_NE(va, vb);  // each morph its own draw
    KovRandomize(42);
    ASSERT_TRUE(a->Init());
    // Reseeding and initialising only a repeats a's first draw.
    EXPECT_EQ(a->EvaluateMorph(0), va);
    // The same type, function and parameter again answers the existing record.
    EXPECT_EQ(a->AddDynamicParam(dtPosition, {1, 1, 0}), 0);
    // Equal ends make a fixed value.
    EXPECT_EQ(a->AddDynamicParam(dtScale, {2, 2, 0}, 0, 0, {}, {2, 2, 0}), 1);
    // The second record, with equal ends, is a fixed value rather than a range.
    EXPECT_EQ(a->DynamicParams()[1].Kind, dkValue);
}

TEST(Morph, ChildMorphsAreReadAtEveryEvaluation) {
    TLibraries libs;
    libs.Path("Walk", "Set Linear; Set Timing 1; Path (0,0) (100,0);");
    libs.Constant("Offset", {0, 10});
    TKovMorph* leader = libs.Morph("Leader", 2);
    leader->AddFunction("Walk", false);
    TKovMorph follower("Follower", 2, &libs.Functions, &libs.Morphs);
    follower.AddFunction("Offset", false);
    // The position is read from the morph named LEADER, found without regard to case; the child
    // has to be in the morph library.
    follower.AddDynamicParam(dtPosition, {}, 0, 0, "LEADER");
    EXPECT_EQ(follower.ChildBindingCount(), 1);
    ASSERT_EQ(follower.ChildMorphs().size(), 1u);
    EXPECT_EQ(follower.ChildMorphs()[0].Morph, leader);
    ASSERT_TRUE(follower.Init());
    // The leader is 25 along the walk at 250 ms, and the follower's own (0, 10) is added.
    EXPECT_EQ(follower.EvaluateMorph(250), (TVector3{25, 10, 0}));
    EXPECT_EQ(follower.EvaluateMorph(750), (TVector3{75, 10, 0}));
    // Start times reach the children.
    follower.SetStartTime(1000);
    EXPECT_EQ(leader->StartTime(), 1000);
    // 1500 - 1000 = 500 ms into the walk, so x = 50.
    EXPECT_EQ(follower.EvaluateMorph(1500), (TVector3{50, 10, 0}));
    // A child can drive a function parameter and the start time too.
    TKovMorph* delay = libs.Morph("Delay", 1);
    libs.Constant("Half", {0.5f}, 1);
    delay->AddFunction("Half", false);
    TKovMorph walker("Walker", 2, &libs.Functions, &libs.Morphs);
    walker.AddFunction("Walk", false);
    // The value of a 1-dimensional child, read as seconds, becomes the time offset at Init.
    walker.AddDynamicParam(dtStartTime, {}, 0, 0, "Delay");
    ASSERT_TRUE(walker.Init());
    // Delay's constant 0.5 s gives 500 ms.
    EXPECT_EQ(walker.TimeOffset(), 500);
    // An own time of 0 plus the 500 ms offset is half the walk, so x = 50.
    EXPECT_EQ(walker.EvaluateMorph(0), (TVector3{50, 0, 0}));
}

TEST(Morph, RecursiveChildReferencesAreRejected) {
    TLibraries libs;
    TKovMorph* a = libs.Morph("A", 2);
    TKovMorph* b = libs.Morph("B", 2);
    // A morph that names itself is refused with this message.
    ExpectErrorContaining([&] { a->AddDynamicParam(dtPosition, {}, 0, 0, "A"); },
                          "[TKovMorph.AddDynamicParam]: Morph \"A\"");
    a->AddDynamicParam(dtPosition, {}, 0, 0, "B");
    // B naming "a", matched without regard to case, would close the loop A to B to A, so the call
    // throws and B keeps no children.
    EXPECT_THROW(b->AddDynamicParam(dtScale, {}, 0, 0, "a"), std::exception);
    EXPECT_TRUE(b->ChildMorphs().empty());
    EXPECT_TRUE(a->Init());
    // The evaluation is expected to return, since the loop was refused.
    a->EvaluateMorph(100);
}

TEST(Morph, CollectMorphsListsChildrenDepthFirstBeforeTheMorph) {
    TLibraries libs;
    TKovMorph* d = libs.Morph("D", 2);
    TKovMorph* b = libs.Morph("B", 2);
    TKovMorph* c = libs.Morph("C", 2);
    b->AddDynamicParam(dtPosition, {}, 0, 0, "D");
    TKovMorph a("A", 2, &libs.Functions, &libs.Morphs);
    a.AddDynamicParam(dtPosition, {}, 0, 0, "B");
    a.AddDynamicParam(dtScale, {}, 0, 0, "C");
    std::vector<TKovMorph*> expected{d, b, c, &a};
    // A child's own children come before it, and the morph itself comes last: D before B, then B
    // and C in the order they were added, then A.
    EXPECT_EQ(a.CollectMorphs(), expected);
}

TEST(Morph, ApplyValueReachesEachTarget) {
    TLibraries libs;
    libs.Constant("C", {1, 1});
    TKovMorph morph("M", 2, &libs.Functions, &libs.Morphs);
    // An owned copy, so its parameters can be set without touching the library.
    morph.AddFunction("C", true);
    // For the function parameter target the fourth argument picks the parameter; 1 is the
    // constant's value.
    morph.ApplyValue(kApplyFunctionParam, {3, 4, 0}, 0, 1);
    EXPECT_EQ(morph.EvaluateMorph(0), (TVector3{3, 4, 0}));
    morph.ApplyValue(kApplyFunctionParam, {0.5f, 0, 0}, 0, 0);  // the weight
    morph.ApplyValue(kApplyScale, {2, 2, 0});
    morph.ApplyValue(kApplyPosition, {1, 0, 0});
    // Worked: weight 0.5 times (3, 4) is (1.5, 2), scale 2 gives (3, 4), and the position adds (1,
    // 0) for (4, 4).
    EXPECT_EQ(morph.EvaluateMorph(0), (TVector3{4, 4, 0}));
    morph.ApplyValue(kApplyStartTime, {1.5f, 0, 0});
    // The start time target takes seconds and stores milliseconds: 1.5 gives 1500.
    EXPECT_EQ(morph.TimeOffset(), 1500);
    int32_t record = morph.AddDynamicParam(dtPosition, {7, 7, 0});
    // The index of a dynamic parameter record also works as a target; applying it overwrites the
    // position the record set.
    morph.ApplyValue(record, {0, 0, 0});
    EXPECT_EQ(morph.Position, (TVector3{0, 0, 0}));
}

TEST(Rotator, ItemsMultiplyInPatternOrder) {
    TKovRotator rotator;
    rotator.SetRotationPattern("Z[1]; (0, 0, 100); X=0.5");
    // A translation in parentheses belongs to the item after it, so this pattern gives two items,
    // not three.
    ASSERT_EQ(rotator.Items.size(), 2u);
    // Run-time indexes are kept 1-based, as written.
    EXPECT_EQ(rotator.Items[0].ParamIndex, 1);
    EXPECT_EQ(rotator.Items[1].Angle, 0.5f);
    EXPECT_EQ(rotator.Items[1].Translation, (TVector3{0, 0, 100}));
    const float angles[] = {0.7f};
    rotator.SetParams(angles);
    // The total is the items' matrices multiplied in pattern order, with the translation in the
    // matrix of the item that carries it.
    TMatrix4 expected =
        MatrixMultiply(AxisMatrix('Z', 0.7f, {}), AxisMatrix('X', 0.5f, {0, 0, 100}));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(rotator.Total.M[i][j], expected.M[i][j]);
    // Run-time items beyond the values given keep their angles.
    TKovRotator three;
    // Lower-case axes are accepted, and =0.25 gives a run-time item its starting angle.
    three.SetRotationPattern("x[1];y[2];z[3]=0.25");
    const float two[] = {0.1f, 0.2f};
    three.SetParams(two);
    EXPECT_EQ(three.Items[0].Angle, 0.1f);
    EXPECT_EQ(three.Items[1].Angle, 0.2f);
    EXPECT_EQ(three.Items[2].Angle, 0.25f);
    TKovRotator copy;
    ASSERT_TRUE(copy.Assign(&three));
    // Assign copies all three items.
    EXPECT_EQ(copy.Items.size(), 3u);
}

TEST(Rotator, BadAxesAndIndexesAreRejected) {
    TKovRotator rotator;
    // Any axis other than X, Y or Z is refused.
    ExpectErrorContaining([&] { rotator.SetRotationPattern("W"); },
                          "[TKovRotator.AddItem]: Invalid base axis value \"W\"");
    // An index must be a single digit from 1 to 3; empty, zero, letters and two digits all fail.
    for (const char* pattern : {"Z[4]", "Z[0]", "Z[]", "Z[x]", "Z[12]"})
        ExpectErrorContaining([&] { rotator.SetRotationPattern(pattern); },
                              "[TKovRotator.SetRotationPattern]: Invalid rotation pattern "
                              "parameter index");
    // An angle has to be a number.
    EXPECT_THROW(rotator.SetRotationPattern("X=abc"), std::exception);
    // A translation has exactly three components.
    EXPECT_THROW(rotator.SetRotationPattern("(1,2,3,4); X"), std::exception);
    // AddItem checks the axis as well.
    EXPECT_THROW(rotator.AddItem('q', 0, {}, 0), std::exception);
}
