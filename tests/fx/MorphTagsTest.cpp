/*
 * Tests building morph functions and morphs from XML tags as an effect file writes them.
 * TEffectLibraries holds a function library and a morph library: each helper parses one tag,
 * creates the object with CreateMorphFuncByTag or CreateMorphByTag, and adds it with AddFuncToLib
 * or AddMorphToLib, so a later morph tag can name functions and morphs added before it. The tests
 * check the values each kind of function gives, the properties a morph reads, random ranges, child
 * morphs, first-name-wins libraries, and the exact error text for each bad tag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "FxTestSupport.h"
#include "data/KovParser.h"
#include "data/KovRandom.h"
#include "fx/Morph.h"
#include "fx/PiecewiseFunc.h"

namespace {
// The libraries of one effect, filled from <Function> and <Morph> tags.
struct TEffectLibraries {
    // Functions must be filled before a morph that names them is created, since CreateMorphByTag
    // looks names up in it.
    TKovMorphFuncLib Functions;
    TKovMorphLib Morphs;

    // Answers the library's entry at the index that AddFuncToLib returns; for a name already
    // present that is the earlier function.
    TKovMorphFunc* AddFunction(const std::string& xml) {
        TKovParser parser;
        return Functions.Func(
            AddFuncToLib(&Functions, CreateMorphFuncByTag(FirstTag(parser, xml))));
    }
    // Function and morph names are looked up when the morph is created, in the libraries as they
    // stand at that call.
    TKovMorph* AddMorph(const std::string& xml) {
        TKovParser parser;
        return Morphs.Morph(
            AddMorphToLib(&Morphs, CreateMorphByTag(FirstTag(parser, xml), &Functions, &Morphs)));
    }
};

TVector3 ValueAt(const TKovMorphFunc& f, uint32_t time) {
    TVector3 v;
    f.GetValue(time, v);
    return v;
}
}  // namespace

TEST(FunctionTags, EachKindReadsItsChildTags) {
    TEffectLibraries libs;
    TKovMorphFunc* constant = libs.AddFunction(
        R"(<Function Name="Glow" Dim="3" Type="constant"><Value>(1, 2, 3)</Value></Function>)");
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->Name(), "Glow");
    EXPECT_EQ(constant->Dim, 3);
    EXPECT_EQ(constant->Owned, 0);
    EXPECT_EQ(ValueAt(*constant, 0), (TVector3{1, 2, 3}));

    TKovMorphFunc* path = libs.AddFunction(
        "<Function Name=\"Fly\" Dim=\"2\" Type=\"piecewise\">\r\n"
        "  <Script>Set Linear; Set Timing 1;\r\n Path (970,399) (629,399); Ending "
        "Stop;</Script>\r\n"
        "</Function>");
    ASSERT_NE(dynamic_cast<TKovPiecewiseFunc*>(path), nullptr);
    // At 500 ms the path is halfway: (970 + 629) / 2 = 799.5, and y stays 399.
    EXPECT_EQ(ValueAt(*path, 500), (TVector3{799.5f, 399, 0}));

    TKovMorphFunc* wave = libs.AddFunction(
        R"(<Function Name="Wave" Dim="2" Type="periodic"><XParam>2*sin(3*t+1)+5</XParam>)"
        R"(<YParam>cos(t)</YParam></Function>)");
    // At t = 0, x = 2·sin(1) + 5 and y = cos(0) = 1.
    EXPECT_VECT_NEAR(ValueAt(*wave, 0), 2 * std::sin(1.0f) + 5, 1, 0, 1e-5f);

    TKovMorphFunc* fall = libs.AddFunction(
        R"(<Function Name="Fall" Dim="2" Type="parabolic"><StartPosition>(0, 0)</StartPosition>)"
        R"(<StartVelocity>(10, 0)</StartVelocity><Acceleration>(0, 5)</Acceleration></Function>)");
    // The parabola from child tags: at 2000 ms, x = 10·2 = 20 and y = 5·2² = 20.
    EXPECT_VECT_NEAR(ValueAt(*fall, 2000), 20, 20, 0, 1e-4f);

    // Missing child tags keep the defaults; a missing name is empty.
    TKovParser parser;
    // With no Name attribute and no <Value>, the name is empty and the value is the zero vector.
    auto bare = CreateMorphFuncByTag(FirstTag(parser, R"(<Function Dim="1" Type="constant"/>)"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Name(), "");
    EXPECT_EQ(ValueAt(*bare, 0), (TVector3{}));
    // A tag other than <Function> gives no function instead of an error.
    EXPECT_EQ(CreateMorphFuncByTag(FirstTag(parser, R"(<Morph Dim="1" Type="constant"/>)")),
              nullptr);
}

TEST(FunctionTags, BadTagsAreRejectedNamingTheFunction) {
    struct {
        const char* Xml;
        const char* Message;
    } cases[] = {
        {R"(<Function Name="F" Type="constant"/>)",
         "[CreateMorphFuncByTag]: <Function> tag has no \"Dim\" attribute"},
        {R"(<Function Name="F" Dim="2"/>)",
         "[CreateMorphFuncByTag]: <Function> tag has no \"Type\" attribute"},
        {R"(<Function Name="F" Dim="2" Type="spiral"/>)",
         "[CreateMorphFuncByTag]: Invalid <Function> tag \"Type\" attribute value"},
        {R"(<Function Name="F" Dim="2" Type="Constant"/>)",
         "[CreateMorphFuncByTag]: Invalid <Function> tag \"Type\" attribute value"},
        {R"(<Function Name="F" Dim="4" Type="constant"/>)",
         "[CreateMorphFuncByTag]: Function \"F\": \"Dim\" attribute value \"4\" is not 1, 2 or 3"},
        {R"(<Function Name="F" Dim="two" Type="constant"/>)",
         "[CreateMorphFuncByTag]: Function \"F\": \"two\" is not a valid integer value"},
        {R"(<Function Name="F" Dim="2" Type="constant"><Value>(1, 2, 3, 4)</Value></Function>)",
         "[CreateMorphFuncByTag]: Function \"F\" <Value>: [StrToVect]: \"(1, 2, 3, 4)\" "
         "string-to-vector convertation failed"},
        {R"(<Function Name="F" Dim="2" Type="constant"><Value>(1,5.5.5)</Value></Function>)",
         "[CreateMorphFuncByTag]: Function \"F\" <Value>: \"5.5.5\" is not a valid floating "
         "point value"},
        {R"(<Function Name="W" Dim="1" Type="periodic"><XParam>sin(t</XParam></Function>)",
         "[CreateMorphFuncByTag]: Function \"W\" <XParam>: Mismatching brackets in expression"},
        {R"(<Function Name="W" Dim="1" Type="periodic"><YParam>sin(t+2*t)</YParam></Function>)",
         "Invalid sine argument \"t+2*t\""},
        {R"(<Function Name="P" Dim="2" Type="parabolic"><Acceleration>(a)</Acceleration></Function>)",
         "[CreateMorphFuncByTag]: Function \"P\" <Acceleration>: \"a\" is not a valid floating"},
    };
    for (const auto& c : cases) {
        TKovParser parser;
        // The parser of each case keeps its tag alive while the lambda runs.
        const TKovXMLTag& tag = FirstTag(parser, c.Xml);
        ExpectErrorContaining([&] { CreateMorphFuncByTag(tag); }, c.Message);
    }
    // A script never fails.
    TKovParser parser;
    // A malformed script still gives a function.
    EXPECT_NE(
        CreateMorphFuncByTag(FirstTag(
            parser, R"(<Function Dim="2" Type="piecewise"><Script>Path ((;x</Script></Function>)")),
        nullptr);
}

TEST(MorphTags, MorphFromAnEffectFileEvaluatesOverTime) {
    TEffectLibraries libs;
    libs.AddFunction(
        R"(<Function Name="Fly" Dim="2" Type="piecewise">)"
        R"(<Script>Set Linear; Set Timing 1; Path (0,0) (100,0); Ending Loop;</Script></Function>)");
    libs.AddFunction(
        R"(<Function Name="Lift" Dim="2" Type="constant"><Value>(0, 1)</Value></Function>)");
    // "fly" finds "Fly" regardless of case. Clone="true" gives the morph its own copy of Lift
    // carrying Weight 10, and "Lift.Value" sets that copy. The unknown <Ignored/> child is passed
    // over.
    TKovMorph* morph = libs.AddMorph(R"(
        <Morph Name="Flight" Dim="2" StartTime="100">
          <Functions>
            <Function Name="fly"/>
            <Function Name="Lift" Clone="true" Weight="10"/>
          </Functions>
          <Properties>
            <Property Name="Position">(3, 4)</Property>
            <Property Name="Scale">(2, 1)</Property>
            <Property Name="Lift.Value">(0, 2)</Property>
          </Properties>
          <Ignored/>
        </Morph>)");
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->Name(), "Flight");
    EXPECT_EQ(morph->StartTime(), 100);
    ASSERT_EQ(morph->Functions().size(), 2u);
    EXPECT_EQ(morph->Functions()[0], libs.Functions.Func(0));
    EXPECT_EQ(morph->Functions()[1]->Weight, 10);
    // The library's Lift keeps its weight of 1, since only the clone got 10.
    EXPECT_EQ(libs.Functions.Func(1)->Weight, 1);  // the clone took the weight
    // Init must run before the morph is evaluated.
    ASSERT_TRUE(morph->Init());
    // (50, 0) + 10 x (0, 2), scaled by (2, 1), moved by (3, 4).
    EXPECT_VECT_NEAR(morph->EvaluateMorph(600), 103, 24, 0, 1e-3f);
    // 1850 ms is 1750 ms after the start, and Ending Loop brings it back to 750 ms, x = 75: 2·75 +
    // 3 = 153.
    EXPECT_VECT_NEAR(morph->EvaluateMorph(1850), 153, 24, 0, 1e-3f);
}

TEST(MorphTags, PropertiesSetProjectionRotationAndNothingForZeroVectors) {
    TEffectLibraries libs;
    libs.AddFunction(
        R"(<Function Name="Point" Dim="3" Type="constant"><Value>(0,0,720)</Value></Function>)");
    TKovMorph* morph = libs.AddMorph(R"(
        <Morph Name="Space" Dim="3">
          <Functions><Function Name="Point"/></Functions>
          <Properties>
            <Property Name="Position">(0, 0)</Property>
            <Property Name="ViewportWidth">641</Property>
            <Property Name="ViewportHeight">480</Property>
            <Property Name="CameraDistance">720.0</Property>
            <Property Name="RotationPattern">(10, 0, 0); X=0</Property>
          </Properties>
        </Morph>)");
    ASSERT_NE(morph, nullptr);
    // Position (0, 0) is a zero vector and so sets nothing.
    EXPECT_FALSE(morph->HasPosition);
    // Half of each viewport size as an integer: 641 gives 320, 480 gives 240.
    EXPECT_EQ(morph->CenterX, 320);
    EXPECT_EQ(morph->CenterY, 240);
    EXPECT_TRUE(morph->HasRotation);
    // The pattern's translation acts without any rotation value.
    EXPECT_VECT_NEAR(morph->EvaluateMorph(0), 10, 0, 720, 1e-4f);
    // The projection puts x = 10 five pixels right of CenterX 320 and leaves y at CenterY 240.
    EXPECT_VECT_NEAR(morph->EvaluateProjected(0), 325, 240, 0, 1e-4f);
}

TEST(MorphTags, RangesAndChildMorphsFromPropertyTexts) {
    TEffectLibraries libs;
    libs.AddFunction(R"(<Function Name="Zero" Dim="2" Type="constant"/>)");
    libs.AddFunction(
        R"(<Function Name="Walk" Dim="2" Type="piecewise"><Script>Set Linear; Path (0,0) (100,0);</Script></Function>)");
    libs.AddMorph(
        R"(<Morph Name="Leader" Dim="2"><Functions><Function Name="Walk"/></Functions></Morph>)");
    // Position is a range "(0, 0)..(10, 20)", which becomes one dynamic parameter of kind dkRange.
    const char* scattered = R"(
        <Morph Name="Scattered" Dim="2">
          <Functions><Function Name="Zero"/></Functions>
          <Properties><Property Name="Position">(0, 0)..(10, 20)</Property></Properties>
        </Morph>)";
    TKovMorph* a = libs.AddMorph(scattered);
    TKovParser parser;
    // b is made from the same tag but kept out of the library, so it is a second morph with its
    // own draw.
    auto b = CreateMorphByTag(FirstTag(parser, scattered), &libs.Functions, &libs.Morphs);
    ASSERT_EQ(a->DynamicParams().size(), 1u);
    EXPECT_EQ(a->DynamicParams()[0].Kind, dkRange);
    // Init draws the position from the range, x in [0, 10) and y in [0, 20); after seeding with 7
    // the two morphs must draw different positions.
    KovRandomize(7);
    ASSERT_TRUE(a->Init());
    ASSERT_TRUE(b->Init());
    TVector3 va = a->EvaluateMorph(0), vb = b->EvaluateMorph(0);
    EXPECT_TRUE(va.X >= 0 && va.X < 10 && va.Y >= 0 && va.Y < 20);
    EXPECT_TRUE(vb.X >= 0 && vb.X < 10 && vb.Y >= 0 && vb.Y < 20);
    EXPECT_NE(va, vb);

    // A Position that names a morph (" leader ", trimmed and matched regardless of case) makes
    // this morph follow that morph's value.
    TKovMorph* follower = libs.AddMorph(R"(
        <Morph Name="Follower" Dim="2">
          <Functions><Function Name="Zero"/></Functions>
          <Properties><Property Name="Position"> leader </Property></Properties>
        </Morph>)");
    ASSERT_TRUE(follower->Init());
    // Leader walks Walk's 100 units over 1000 ms, so at 300 ms it is at x = 30 and at 900 ms at x
    // = 90.
    EXPECT_VECT_NEAR(follower->EvaluateMorph(300), 30, 0, 0, 1e-4f);
    EXPECT_VECT_NEAR(follower->EvaluateMorph(900), 90, 0, 0, 1e-4f);
}

TEST(MorphTags, BadTagsAreRejectedWithTheirMessages) {
    // Each case gets a fresh library holding Fly, so property names can point at a known function.
    const char* functions =
        R"(<Function Name="Fly" Dim="2" Type="piecewise"><Script>Path (0,0) (1,1);</Script></Function>)";
    struct {
        const char* Xml;
        const char* Message;
    } cases[] = {
        {R"(<Morph Dim="2"/>)", "[CreateMorphByTag]: <Morph> tag has no \"Name\" attribute"},
        {R"(<Morph Name="M"/>)", "[CreateMorphByTag]: <Morph> tag has no \"Dim\" attribute"},
        {R"(<Morph Name="M" Dim="0"/>)", "[CreateMorphByTag]: Morph \"M\": \"Dim\" attribute"},
        {R"(<Morph Name="M" Dim="2" StartTime="soon"/>)",
         "[CreateMorphByTag]: Morph \"M\" \"StartTime\" attribute: \"soon\" is not a valid "
         "integer"},
        {R"(<Morph Name="M" Dim="2"><Functions><Func Name="Fly"/></Functions></Morph>)",
         "[TKovMorph.AddFuncByTag]: <Functions> tag contains invalid child tag <Func>"},
        {R"(<Morph Name="M" Dim="2"><Functions><Function/></Functions></Morph>)",
         "[TKovMorph.AddFuncByTag]: <Function> tag has no \"Name\" attribute"},
        {R"(<Morph Name="M" Dim="2"><Functions><Function Name="Fly" Weight="x"/></Functions></Morph>)",
         "\"x\" is not a valid floating point value"},
        {R"(<Morph Name="M" Dim="2"><Properties><Prop Name="Position"/></Properties></Morph>)",
         "[TKovMorph.AddParamByTag]: Morph + \"M\" <Properties> tag contains invalid tag \"Prop\""},
        {R"(<Morph Name="M" Dim="2"><Properties><Property>(1,1)</Property></Properties></Morph>)",
         "[TKovMorph.AddParamByTag]: <Property> tag has no \"Name\" attribute"},
        {R"(<Morph Name="M" Dim="2"><Properties><Property Name="Size">(1,1)</Property></Properties></Morph>)",
         "[TKovMorph.AddParamByTag]: <Property> tag \"Name\" attribute has invalid value \"Size\""},
        {R"(<Morph Name="M" Dim="2"><Properties><Property Name=".Weight">1</Property></Properties></Morph>)",
         "attribute has invalid value \".Weight\""},
        {R"(<Morph Name="M" Dim="2"><Properties><Property Name="Run.Weight">1</Property></Properties></Morph>)",
         "[TKovMorph.AddParamByTag]: <Property> tag \"Name\" attribute value contains unknown "
         "Function name \"Run\""},
        {R"(<Morph Name="M" Dim="2"><Functions><Function Name="Fly"/></Functions>)"
         R"(<Properties><Property Name="Fly.Speed">1</Property></Properties></Morph>)",
         "[TKovMorph.AddParamByTag]: Morph \"M\" property \"Fly.Speed\": "
         "[TKovMorphFunc.GetParamIdx]: Invalid TKovPiecewiseFunc function \"Fly\" parameter "
         "\"Speed\""},
        {R"(<Morph Name="M" Dim="2"><Functions><Function Name="Fly"/></Functions>)"
         R"(<Properties><Property Name="Fly.Point[3]">(1,1)</Property></Properties></Morph>)",
         "parameter index 3"},
        {R"(<Morph Name="M" Dim="2"><Properties><Property Name="Position">(1,2,3,4)</Property></Properties></Morph>)",
         "[TKovMorph.AddParamByTag]: Morph \"M\" property \"Position\": [StrToVect]"},
        {R"(<Morph Name="M" Dim="2"><Properties><Property Name="Scale">(1,1)..(2,x)</Property></Properties></Morph>)",
         "\"x\" is not a valid floating point value"},
        {R"(<Morph Name="M" Dim="3"><Properties><Property Name="RotationPattern">W</Property></Properties></Morph>)",
         "Invalid base axis value \"W\""},
        {R"(<Morph Name="M" Dim="3"><Properties><Property Name="RotationPattern">Z[4]</Property></Properties></Morph>)",
         "Invalid rotation pattern parameter index"},
        {R"(<Morph Name="M" Dim="2"><Properties><Property Name="ViewportWidth">wide</Property></Properties></Morph>)",
         "\"wide\" is not a valid integer value"},
    };
    for (const auto& c : cases) {
        // Fresh libraries per case, so no case sees a morph left by another.
        TEffectLibraries libs;
        libs.AddFunction(functions);
        TKovParser parser;
        const TKovXMLTag& tag = FirstTag(parser, c.Xml);
        ExpectErrorContaining([&] { CreateMorphByTag(tag, &libs.Functions, &libs.Morphs); },
                              c.Message);
    }
}

TEST(MorphTags, LibrariesKeepTheFirstMorphOfAName) {
    TEffectLibraries libs;
    TKovMorph* first = libs.AddMorph(R"(<Morph Name="Spark" Dim="1"/>)");
    // "SPARK" matches "Spark" regardless of case: the second morph is not added, and the first is
    // answered though its Dim differs.
    TKovMorph* second = libs.AddMorph(R"(<Morph Name="SPARK" Dim="2"/>)");
    EXPECT_EQ(first, second);
    EXPECT_EQ(libs.Morphs.Count(), 1);
    // A null library or a null morph throws a message naming which one.
    ExpectErrorContaining([] { AddMorphToLib(nullptr, std::make_unique<TKovMorph>()); },
                          "[AddMorphToLib]: Library reference is invalid");
    ExpectErrorContaining([&] { AddMorphToLib(&libs.Morphs, nullptr); },
                          "[AddMorphToLib]: Morph reference is invalid");
    // A tag of another name makes no morph.
    TKovParser parser;
    // A tag other than <Morph> gives no morph instead of an error.
    EXPECT_EQ(CreateMorphByTag(FirstTag(parser, R"(<Function Name="x" Dim="1"/>)"), &libs.Functions,
                               &libs.Morphs),
              nullptr);
}
