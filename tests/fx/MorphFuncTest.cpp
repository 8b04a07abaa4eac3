/*
 * Tests the constant, parabolic and periodic morph functions through GetValue at times in
 * milliseconds, along with their tables of parameter names and indexes, SetParam, Assign between
 * classes, and AddFuncToLib's rule that the first of two names is kept. ValueAt fills every
 * component with 99 before GetValue, so a test sees that the components past Dim are written as
 * well, as zeros.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "FxTestSupport.h"
#include "fx/MorphFunc.h"
#include "fx/PiecewiseFunc.h"

namespace {
TVector3 ValueAt(const TKovMorphFunc& f, uint32_t time) {
    TVector3 v{99, 99, 99};
    f.GetValue(time, v);
    return v;
}
}  // namespace

TEST(ConstantFunc, SameValueAtEveryTimeInItsDimension) {
    TKovConstantFunc f;
    f.Value = {5, 7, 9};
    // New functions have Dim 2, so the third component reads 0 although Value holds 9; the time,
    // even 4000000000, changes nothing.
    for (uint32_t time : {0u, 500u, 4000000000u}) EXPECT_EQ(ValueAt(f, time), (TVector3{5, 7, 0}));
    f.SetDim(1);
    EXPECT_EQ(ValueAt(f, 10), (TVector3{5, 0, 0}));
    f.SetDim(3);
    EXPECT_EQ(ValueAt(f, 10), (TVector3{5, 7, 9}));
}

TEST(ParabolicFunc, PositionVelocityAndUnhalvedAcceleration) {
    TKovParabolicFunc f;
    f.P = {0, 0, 0};
    f.V = {10, 0, 0};
    f.A = {0, 5, 0};
    EXPECT_EQ(ValueAt(f, 0), (TVector3{0, 0, 0}));
    // Time counts in seconds as milliseconds / 1000: at t = 1 the value is P + V·1 + A·1 = (10,
    // 5), with no halving of A.
    EXPECT_VECT_NEAR(ValueAt(f, 1000), 10, 5, 0, 1e-4f);
    // At t = 2: x = 10·2 = 20, y = 5·2² = 20.
    EXPECT_VECT_NEAR(ValueAt(f, 2000), 20, 20, 0, 1e-4f);
}

TEST(PeriodicFunc, NewFunctionsRunASineInTheFirstTwoComponents) {
    TKovPeriodicFunc f;
    f.SetDim(3);
    EXPECT_VECT_NEAR(ValueAt(f, 0), 0, 0, 0, 1e-6f);
    // A new periodic function gives sin(t) in its first two components: 500 ms is t = 0.5.
    EXPECT_VECT_NEAR(ValueAt(f, 500), std::sin(0.5f), std::sin(0.5f), 0, 1e-5f);
    // Expression indexes start at 0: index 1 replaces the second component and index 2 the third,
    // while the first stays sin(t).
    f.SetExpression(1, "3");
    f.SetExpression(2, "cos(2*t)");
    EXPECT_VECT_NEAR(ValueAt(f, 1000), std::sin(1.0f), 3, std::cos(2.0f), 1e-5f);
}

TEST(MorphFuncParams, NamesMapToIndexesExactlyAsWritten) {
    TKovPeriodicFunc periodic;
    TKovConstantFunc constant;
    TKovParabolicFunc parabolic;
    // Names must match exactly, case included, as the throws for "B2" and "weight" below show.
    EXPECT_EQ(periodic.GetParamIdx("Weight"), 0);
    EXPECT_EQ(periodic.GetParamIdx("g1"), 1);
    EXPECT_EQ(periodic.GetParamIdx("b2"), 5);
    EXPECT_EQ(periodic.GetParamIdx("c"), 9);
    EXPECT_EQ(constant.GetParamIdx("Value"), 1);
    EXPECT_EQ(parabolic.GetParamIdx("StartPosition"), 1);
    EXPECT_EQ(parabolic.GetParamIdx("StartVelocity"), 2);
    EXPECT_EQ(parabolic.GetParamIdx("Acceleration"), 3);
    constant.SetName("Glow");
    // The message names the class, the function's own name and the unknown parameter.
    ExpectErrorContaining([&] { constant.GetParamIdx("Colour"); },
                          "[TKovMorphFunc.GetParamIdx]: Invalid TKovConstantFunc function "
                          "\"Glow\" parameter \"Colour\"");
    EXPECT_THROW(periodic.GetParamIdx("B2"), std::exception);
    EXPECT_THROW(constant.GetParamIdx("weight"), std::exception);
}

TEST(MorphFuncParams, SetParamCopiesDimValuesAndRejectsUnknownIndexes) {
    TKovPeriodicFunc periodic;  // two components
    const float values[] = {1, 2, 3};
    // Index 9 is "c": the first Dim (two) values go into the terms' C, and the third value is not
    // used.
    periodic.SetParam(9, values);
    EXPECT_EQ(periodic.Terms[0].C, 1);
    EXPECT_EQ(periodic.Terms[1].C, 2);
    EXPECT_EQ(periodic.Terms[2].C, 0);
    periodic.SetParamByName("Weight", values);
    EXPECT_EQ(periodic.Weight, 1);

    TKovParabolicFunc parabolic;
    parabolic.SetParamByName("StartVelocity", values);
    // With Dim 2 the third value is dropped, and V becomes (1, 2, 0).
    EXPECT_EQ(parabolic.V, (TVector3{1, 2, 0}));

    TKovConstantFunc constant;
    constant.SetName("Glow");
    const float one[] = {4};
    constant.SetParam(1, one);  // fewer values than components: the rest stay
    EXPECT_EQ(constant.Value, (TVector3{4, 0, 0}));
    // An index that is not in the class's table throws, naming the function and the index.
    ExpectErrorContaining([&] { constant.SetParam(7, values); },
                          "[TKovMorpFunc.SetParam]: Invalid TKovConstantFunc function \"Glow\" "
                          "parameter index 7");
    // An empty set of values is rejected.
    EXPECT_THROW(constant.SetParam(0, {}), std::exception);
}

TEST(MorphFuncAssign, CopiesOwnFieldsOnlyFromTheSameClass) {
    TKovParabolicFunc source;
    source.SetName("Throw");
    source.SetDim(3);
    source.Weight = 0.5f;
    source.Owned = 0;
    source.A = {0, -9.8f, 0};
    std::unique_ptr<TKovBaseObject> copy = source.Create();
    // Create then Assign copies the name, Dim, Weight and Owned as well as the class's own field
    // A.
    ASSERT_TRUE(copy->Assign(&source));
    auto* parabola = dynamic_cast<TKovParabolicFunc*>(copy.get());
    ASSERT_NE(parabola, nullptr);
    EXPECT_EQ(parabola->Name(), "Throw");
    EXPECT_EQ(parabola->Dim, 3);
    EXPECT_EQ(parabola->Weight, 0.5f);
    EXPECT_EQ(parabola->Owned, 0);
    EXPECT_EQ(parabola->A, source.A);
    TKovConstantFunc constant;
    // A constant function refuses a parabolic source.
    EXPECT_FALSE(constant.Assign(&source));
}

TEST(AddFuncToLib, KeepsTheFirstOfTwoNamesAndMarksMembersBorrowed) {
    TKovMorphFuncLib lib;
    auto first = std::make_unique<TKovConstantFunc>();
    first->SetName("Spark");
    TKovMorphFunc* firstRef = first.get();
    // Adding answers the index and sets Owned to 0 on the added function.
    EXPECT_EQ(AddFuncToLib(&lib, std::move(first)), 0);
    EXPECT_EQ(firstRef->Owned, 0);
    auto second = std::make_unique<TKovPeriodicFunc>();
    second->SetName("SPARK");
    // "SPARK" equals "Spark" when case is ignored, so the second function is not added and the
    // first one's index 0 is answered.
    EXPECT_EQ(AddFuncToLib(&lib, std::move(second)), 0);
    EXPECT_EQ(lib.Count(), 1);
    EXPECT_EQ(lib.Func(0), firstRef);
    // A null library or a null function throws a message naming which reference is wrong.
    ExpectErrorContaining([] { AddFuncToLib(nullptr, std::make_unique<TKovConstantFunc>()); },
                          "[AddFuncToLib]: Library reference is invalid");
    ExpectErrorContaining([&] { AddFuncToLib(&lib, nullptr); },
                          "[AddFuncToLib]: Function reference is invalid");
}
