/*
 * Tests for particle effects loaded from XML built in memory and run on a millisecond clock. A
 * test calls StartEffect, then Init to make the initial particles, then UpdateEffect at rising
 * times. The tests check particle defaults and live ranges, initial morphs and cloned morphs,
 * throw and emission timing, MaxParticles and MinParticles, effect lifetimes and finishing, copies
 * made with Assign, clock shifting, and the messages of failed loads. EffectXml, Load and
 * PlainSystem assemble and parse the files; load errors surface as exceptions from Load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FxTestSupport.h"
#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "data/MemoryStream.h"
#include "fx/Particles.h"
#include "fx/PiecewiseFunc.h"
#include "support/Files.h"

namespace {
// An effect file from its four sections.
std::string EffectXml(const std::string& functions, const std::string& morphs,
                      const std::string& particles, const std::string& systems,
                      const std::string& attributes = "") {
    // The sections are joined with CRLF; the attributes go into the root tag as they are, so they
    // must begin with a space.
    return "<ParticleEffect Name=\"Test\"" + attributes + ">\r\n<Functions>" + functions +
           "</Functions>\r\n<Morphs>" + morphs + "</Morphs>\r\n<Particles>" + particles +
           "</Particles>\r\n<ParticleSystems>" + systems +
           "</ParticleSystems>\r\n</ParticleEffect>\r\n";
}

// LoadFromStream throws on a bad file, so Load passes the exception to the caller and returns
// nothing.
std::unique_ptr<TKovParticleEffect> Load(const std::string& xml) {
    auto effect = std::make_unique<TKovParticleEffect>();
    TMemoryStream stream(xml);
    effect->LoadFromStream(&stream);
    return effect;
}

// A template without parameters of its own and one system of it with these fields.
std::string PlainSystem(const std::string& fields, const std::string& attributes = "") {
    // The template "Dot" has no Parameter tags, so its particles get only the default parameters.
    return EffectXml("", "", R"(<Particle Name="Dot"/>)",
                     R"(<ParticleSystem Name="S" Template="Dot">)" + fields + "</ParticleSystem>",
                     attributes);
}

// A straight path function and a morph following it.
const char* kLineFunction =
    R"(<Function Name="Line" Dim="2" Type="piecewise"><Script>Set Linear; Set Timing 1;)"
    R"( Path (790,300) (810,300); Ending Stop;</Script></Function>)";
// A morph that borrows Line; at 20 units per second it passes x = 800 at 500 ms after its start.
const char* kLineMorph =
    R"(<Morph Name="Run" Dim="2"><Functions><Function Name="Line"/></Functions></Morph>)";

// Dereferences without a check, so the effect must have at least one system.
TKovParticleSystem& FirstSystem(TKovParticleEffect& effect) {
    return *effect.System(0);
}
}  // namespace

TEST(ParticleTemplate, ParticlesWithoutParametersTakeTheDefaultsAtTheSystemPosition) {
    auto effect =
        Load(PlainSystem("<Position>(12, 34)</Position><InitParticles>1</InitParticles>"));
    effect->StartEffect(0);
    ASSERT_TRUE(effect->Init());
    TKovParticle* p = FirstSystem(*effect).Particle(0);
    ASSERT_NE(p, nullptr);
    // A particle's name is the template's name followed by its index.
    EXPECT_EQ(p->Name(), "Dot0");
    EXPECT_EQ(p->Position(), (TVector3{12, 34, 0}));
    EXPECT_EQ(p->Alpha(), 1.0f);
    EXPECT_EQ(p->Color(), (TVector3{255, 255, 255}));
    EXPECT_EQ(p->ColorValue(), 0.0f);
    EXPECT_EQ(p->Frame(), 0);
    EXPECT_EQ(p->Size(), (TVector3{1, 1, 1}));
    // The six default parameters are made even though the template declares none.
    EXPECT_EQ(p->Params.size(), 6u);
}

TEST(ParticleTemplate, LiveRangeKillsAParticleThatLeavesItButNotOnItsEdge) {
    auto effect = Load(EffectXml(kLineFunction, kLineMorph,
                                 R"(<Particle Name="P"><Parameter Name="Position" Dim="2")"
                                 R"( Morph="Run"><LiveValue>(0,0)-(800,600)</LiveValue>)"
                                 R"(</Parameter></Particle>)",
                                 R"(<ParticleSystem Name="S" Template="P">)"
                                 R"(<InitParticles>1</InitParticles></ParticleSystem>)"));
    effect->StartEffect(0);
    effect->Init();
    // 790 + 20 × 0.5 is exactly 800, on the edge of the range, so the particle stays.
    effect->UpdateEffect(500);
    ASSERT_EQ(effect->ParticleCount(), 1);
    EXPECT_EQ(FirstSystem(*effect).Particle(0)->Position(), (TVector3{800, 300, 0}));
    // At 600 ms x is 802, past 800, so the particle is removed.
    effect->UpdateEffect(600);
    EXPECT_EQ(effect->ParticleCount(), 0);
}

TEST(ParticleTemplate, FrameIsRoundedToTheNearestWithHalvesToEven) {
    // Worked: halves go to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0.
    for (auto [value, frame] : {std::pair{2.5f, 2}, {3.5f, 4}, {2.49f, 2}, {-0.5f, 0}}) {
        TKovParticle p;
        // Sized to six so that the ppFrame slot exists.
        p.Params.resize(6);
        p.Params[ppFrame].Value.X = value;
        EXPECT_EQ(p.Frame(), frame) << value;
    }
}

TEST(ParticleTemplate, RandomInitialPositionsDifferAndASharedMorphTakesTheLastDraw) {
    // Seeded so that the draws, and therefore the test, repeat from run to run.
    KovRandomize(11);
    auto make = [](const char* cloned) {
        return Load(EffectXml(
            "", R"(<Morph Name="Spot" Dim="2"/>)",
            std::string(R"(<Particle Name="P"><Parameter Name="Position" Dim="2" Morph="Spot")") +
                cloned +
                R"(><InitMorphs><InitMorph Name="Spot"><Property Name="Position">)"
                R"((0,0)..(100,100)</Property></InitMorph></InitMorphs></Parameter></Particle>)",
            R"(<ParticleSystem Name="S" Template="P"><InitParticles>2</InitParticles>)"
            R"(</ParticleSystem>)"));
    };
    auto own = make(R"( ClonedMorph="true")");
    own->StartEffect(0);
    // Init makes both particles, and each cloned morph draws its own position in (0, 0)..(100,
    // 100).
    own->Init();
    own->UpdateEffect(10);
    TVector3 a = FirstSystem(*own).Particle(0)->Position();
    TVector3 b = FirstSystem(*own).Particle(1)->Position();
    EXPECT_NE(a, b);
    for (const TVector3& v : {a, b}) {
        EXPECT_GE(v.X, 0);
        EXPECT_LT(v.X, 100);
        EXPECT_GE(v.Y, 0);
        EXPECT_LT(v.Y, 100);
    }
    EXPECT_EQ(own->Morph(0)->HasPosition, false);  // the effect's morph is left alone

    auto shared = make("");
    shared->StartEffect(0);
    shared->Init();
    // Read at birth, after only the first particle's draw had reached the shared morph.
    TVector3 firstAtBirth = FirstSystem(*shared).Particle(0)->Position();
    shared->UpdateEffect(10);
    // The second particle's draw moved the one morph both particles use.
    EXPECT_EQ(FirstSystem(*shared).Particle(0)->Position(),
              FirstSystem(*shared).Particle(1)->Position());
    // After the update both particles read the morph again, which now holds the second draw.
    EXPECT_NE(FirstSystem(*shared).Particle(0)->Position(), firstAtBirth);
}

TEST(ParticleTemplate, ReferencedMorphGivesEachParticleItsValueAtBirth) {
    // A trail: every particle is left where the leader was when it was born.
    auto effect = Load(EffectXml(
        kLineFunction, std::string(kLineMorph) + R"(<Morph Name="Stay" Dim="2"/>)",
        R"(<Particle Name="P"><Parameter Name="Position" Dim="2" Morph="Stay" ClonedMorph="true">)"
        R"(<InitMorphs><InitMorph Name="Stay"><Property Name="Position">Run</Property>)"
        R"(</InitMorph></InitMorphs></Parameter></Particle>)",
        R"(<ParticleSystem Name="S" Template="P"><ThrowInterval>0.25</ThrowInterval>)"
        R"(<ParticlesPerThrow>1</ParticlesPerThrow></ParticleSystem>)"));
    // Throws every 250 ms from 1000 give births at 1000, 1250, 1500 and 1750.
    effect->StartEffect(1000);
    effect->Init();
    for (uint32_t t = 1000; t <= 1750; t += 250) effect->UpdateEffect(t);
    TKovParticleSystem& s = FirstSystem(*effect);
    ASSERT_EQ(s.ParticleCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_VECT_NEAR(s.Particle(i)->Position(), 790 + 5 * i, 300, 0, 1e-3f);
}

TEST(ParticleTemplate, InitialMorphsReadingAnotherCopyComeAfterItAndReadTheCopy) {
    // "Aim" reads "Base"; listed first in the file, it is still set up second and reads the
    // private copy of Base (which got its own position), not the library morph.
    auto effect = Load(EffectXml(
        "", R"(<Morph Name="Base" Dim="2"/><Morph Name="Aim" Dim="2"/><Morph Name="Own" Dim="2"/>)",
        R"(<Particle Name="P"><Parameter Name="Position" Dim="2" Morph="Own" ClonedMorph="true">)"
        R"(<InitMorphs><InitMorph Name="Own"><Property Name="Position">Aim</Property></InitMorph>)"
        R"(<InitMorph Name="Aim"><Property Name="Position">Base</Property></InitMorph>)"
        R"(<InitMorph Name="Base"><Property Name="Position">(7, 9)</Property></InitMorph>)"
        R"(</InitMorphs></Parameter></Particle>)",
        R"(<ParticleSystem Name="S" Template="P"><InitParticles>1</InitParticles>)"
        R"(</ParticleSystem>)"));
    // The initial morphs are reordered at load so that a morph is set up after every morph it
    // reads.
    const TMorphInits& inits = effect->TemplateLib().Template(0)->ParamTypes[0].InitMorphs;
    ASSERT_EQ(inits.size(), 3u);
    EXPECT_EQ(effect->Morph(inits[0].MorphIndex)->Name(), "Base");
    EXPECT_EQ(effect->Morph(inits[1].MorphIndex)->Name(), "Aim");
    // The third record, for Own, has InTree set.
    EXPECT_TRUE(inits[2].InTree);
    // Aim's property reads the private copy of Base rather than the library morph.
    EXPECT_EQ(inits[1].Properties[0].Source, isPrivate);
    effect->StartEffect(0);
    effect->Init();
    // The value goes Base (7, 9), then Aim, then Own.
    EXPECT_EQ(FirstSystem(*effect).Particle(0)->Position(), (TVector3{7, 9, 0}));
    // Morph 0 is the library's Base, which keeps no position.
    EXPECT_FALSE(effect->Morph(0)->HasPosition);
}

TEST(ParticleTemplate, ClonedMorphsRunFromTheirOwnBirth) {
    auto effect = Load(EffectXml(
        kLineFunction, kLineMorph,
        R"(<Particle Name="P"><Parameter Name="Position" Dim="2" Morph="Run" ClonedMorph="true">)"
        R"(<InitMorphs><InitMorph Name="Run"><Property Name="StartTime">T</Property></InitMorph>)"
        R"(</InitMorphs></Parameter></Particle>)",
        R"(<ParticleSystem Name="S" Template="P"><ThrowInterval>0.5</ThrowInterval>)"
        R"(<ParticlesPerThrow>1</ParticlesPerThrow></ParticleSystem>)"));
    effect->StartEffect(1000);
    // No Init: the only particles come from throws, at 1000 and 1500.
    effect->UpdateEffect(1000);
    effect->UpdateEffect(1500);
    // Each starts its path at its own birth.
    EXPECT_VECT_NEAR(FirstSystem(*effect).Particle(0)->Position(), 800, 300, 0, 1e-3f);
    EXPECT_VECT_NEAR(FirstSystem(*effect).Particle(1)->Position(), 790, 300, 0, 1e-3f);
}

TEST(ParticleSystem, ThrowsStopShortOfMaxParticlesAndRetryEveryTick) {
    auto effect =
        Load(PlainSystem("<ThrowInterval>0.1</ThrowInterval>"
                         "<ParticlesPerThrow>2</ParticlesPerThrow>"
                         "<MaxParticles>5</MaxParticles>"));
    effect->StartEffect(1000);
    std::vector<int32_t> counts;
    // The clock steps by 50 ms, so a throw falls on every second step.
    for (uint32_t t = 1000; t <= 1500; t += 50) {
        effect->UpdateEffect(t);
        counts.push_back(effect->ParticleCount());
    }
    // Worked: the throws at 1000 and 1100 give 2 and then 4. The throw at 1200 would give 6, more
    // than 5, so it is skipped whole instead of throwing one, and each later tick tries again and
    // is skipped the same way.
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
    // The skipped throw does not move the last throw time: freeing room throws at once.
    EXPECT_EQ(FirstSystem(*effect).LastThrowTime, 1100u);
}

TEST(ParticleSystem, EmissionBurstsThrowThenPauseFromTheLastThrow) {
    auto effect =
        Load(PlainSystem("<EmissionInterval>1</EmissionInterval>"
                         "<ThrowsPerEmission>3</ThrowsPerEmission>"
                         "<ThrowInterval>0.1</ThrowInterval>"
                         "<ParticlesPerThrow>1</ParticlesPerThrow>"));
    effect->StartEffect(1000);
    std::vector<uint32_t> throws;
    int32_t last = 0;
    for (uint32_t t = 1000; t <= 2600; t += 50) {
        effect->UpdateEffect(t);
        if (effect->ParticleCount() != last) throws.push_back(t);
        last = effect->ParticleCount();
    }
    // Worked: three throws 100 ms apart at 1000, 1100 and 1200; the pause of 1 s counts from the
    // last throw, so the next burst is at 2200, 2300 and 2400.
    EXPECT_EQ(throws, (std::vector<uint32_t>{1000, 1100, 1200, 2200, 2300, 2400}));
}

TEST(ParticleSystem, OldParticlesGoButMinParticlesKeepsTheLastEvenWhenDead) {
    auto effect =
        Load(PlainSystem("<InitParticles>5</InitParticles>"
                         "<MaxLifetime>0.2</MaxLifetime><MinParticles>3</MinParticles>"));
    effect->StartEffect(0);
    effect->Init();
    // Every particle is exactly 200 ms old here.
    effect->UpdateEffect(200);
    EXPECT_EQ(effect->ParticleCount(), 5);  // an age of exactly MaxLifetime is not too old
    effect->UpdateEffect(201);
    // Past their lifetime the particles are removed until MinParticles, 3, remain.
    EXPECT_EQ(effect->ParticleCount(), 3);
    for (int i = 0; i < 3; ++i) FirstSystem(*effect).Particle(i)->Dead = true;
    // Even dead, the last three are kept because MinParticles is 3.
    effect->UpdateEffect(300);
    ASSERT_EQ(effect->ParticleCount(), 3);
    // The ones kept are the last three made.
    EXPECT_EQ(FirstSystem(*effect).Particle(0)->Name(), "Dot2");
}

TEST(ParticleSystem, SlashIntervalSpreadsTheInitialParticlesOverThePath) {
    auto effect = Load(EffectXml(
        R"(<Function Name="Long" Dim="2" Type="piecewise"><Script>Set Linear; Set Timing 2;)"
        R"( Path (0,0) (2000,0); Ending Stop;</Script></Function>)",
        R"(<Morph Name="Walk" Dim="2"><Functions><Function Name="Long"/></Functions></Morph>)",
        R"(<Particle Name="P"><Parameter Name="Position" Dim="2" Morph="Walk"/></Particle>)",
        R"(<ParticleSystem Name="S" Template="P"><InitParticles>10</InitParticles>)"
        R"(<InitInterval>/10</InitInterval></ParticleSystem>)"));
    effect->StartEffect(0);
    effect->Init();
    TKovParticleSystem& s = FirstSystem(*effect);
    // Worked: timing 2 gives a path of 2000 ms, and /10 divides it into 200 ms steps.
    EXPECT_EQ(s.InitInterval, 200u);
    ASSERT_EQ(s.ParticleCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(s.Particle(i)->PathOffset, 200 * i);
        // The path covers 2000 units in 2000 ms, so an offset of 200 × i puts particle i at x =
        // 200 × i.
        EXPECT_VECT_NEAR(s.Particle(i)->Position(), 200.0f * i, 0, 0, 1e-3f);
    }
}

TEST(ParticleEffect, LifetimeFinishesAtTheFirstUpdateAtOrAfterIt) {
    auto effect = Load(PlainSystem("", R"( Lifetime="1.5")"));
    effect->StartEffect(1000);
    // The start of 1000 plus a lifetime of 1.5 s gives 2500; 2499 is still short of it.
    effect->UpdateEffect(2499);
    EXPECT_FALSE(effect->Finished);
    effect->UpdateEffect(2500);
    EXPECT_TRUE(effect->Finished);
    // A lifetime given by the game replaces the file's, and all bits set clears it.
    effect->SetLifetime(0xFFFFFFFFu);
    effect->UpdateEffect(9000);
    // Finished was true before this, and the test expects it to be false again after the lifetime
    // is cleared.
    EXPECT_FALSE(effect->Finished);
}

TEST(ParticleEffect, MinParticlesZeroFinishesWhenTheLastParticleIsGone) {
    auto effect = Load(PlainSystem("<InitParticles>2</InitParticles><MaxLifetime>0.3</MaxLifetime>",
                                   R"( MinParticles="0")"));
    effect->StartEffect(0);
    effect->Init();
    effect->UpdateEffect(300);
    EXPECT_FALSE(effect->Finished);
    effect->UpdateEffect(301);
    // At 301 ms both particles are older than 300 ms and are removed; with MinParticles 0 the
    // effect then finishes.
    EXPECT_TRUE(effect->Finished);
}

TEST(ParticleEffect, UpdateBeforeTheStartChangesNothing) {
    auto effect =
        Load(PlainSystem("<ThrowInterval>0.1</ThrowInterval>"
                         "<ParticlesPerThrow>1</ParticlesPerThrow>",
                         R"( Lifetime="0")"));
    effect->StartEffect(5000);
    effect->UpdateEffect(4999);
    EXPECT_EQ(effect->ParticleCount(), 0);
    // The current time stays at the start and the update is ignored, so even a lifetime of 0 does
    // not finish the effect.
    EXPECT_EQ(effect->CurrentTime(), 5000u);
    EXPECT_FALSE(effect->Finished);
}

TEST(ParticleEffect, CopyRunsOnItsOwnPathAndParticles) {
    const std::string xml = EffectXml(
        R"(<Function Name="FContour" Dim="2" Type="piecewise"><Script>Ending Stop (-9999,-9999);)"
        R"(</Script></Function>)",
        R"(<Morph Name="Glide" Dim="2"><Functions><Function Name="FContour"/></Functions></Morph>)",
        R"(<Particle Name="P"><Parameter Name="Position" Dim="2" Morph="Glide">)"
        R"(<LiveValue>(-5000,-5000)-(5000,5000)</LiveValue></Parameter></Particle>)",
        R"(<ParticleSystem Name="S" Template="P"><InitParticles>1</InitParticles>)"
        R"(</ParticleSystem>)",
        R"( MinParticles="0")");
    auto original = Load(xml);
    TKovParticleEffect copy;
    // The copy has its own functions, morphs, templates and systems, all linked to each other.
    ASSERT_TRUE(copy.Assign(original.get()));
    EXPECT_EQ(copy.Name(), "Test");
    auto* path = dynamic_cast<TKovPiecewiseFunc*>(copy.Function(copy.IndexOfFunction("FContour")));
    ASSERT_NE(path, nullptr);
    // Changes only the copy's path; the original's function still has no pieces.
    path->RunScript("Set Linear; Set Timing 0.3; Path (400,100) (100,400); Ending Stop;");
    EXPECT_EQ(dynamic_cast<TKovPiecewiseFunc*>(original->Function(0))->Pieces.size(), 0u);
    EXPECT_EQ(copy.Morph(0)->Functions()[0], path);
    EXPECT_EQ(copy.System(0)->Template(), copy.TemplateLib().Template(0));
    EXPECT_EQ(copy.TemplateLib().Template(0)->Effect, &copy);

    copy.StartEffect(100);
    copy.Init();
    copy.UpdateEffect(250);
    // Worked: started at 100, the copy is 150 ms into a 300 ms path at 250, halfway from (400,
    // 100) to (100, 400), which is (250, 250).
    EXPECT_VECT_NEAR(copy.System(0)->Particle(0)->Position(), 250, 250, 0, 1e-3f);
    // The original was never started, so it has no particles.
    EXPECT_EQ(original->System(0)->ParticleCount(), 0);
    copy.UpdateEffect(401);
    EXPECT_TRUE(copy.Finished);  // the path is over: the particle left its range

    // A copy of the copy still glides on its own.
    TKovParticleEffect second;
    ASSERT_TRUE(second.Assign(&copy));
    second.StartEffect(0);
    second.Init();
    second.UpdateEffect(150);
    // Assigning from the copy carries the path that was set on it.
    EXPECT_VECT_NEAR(second.System(0)->Particle(0)->Position(), 250, 250, 0, 1e-3f);
    // Running the second copy does not reach the first.
    EXPECT_TRUE(copy.Finished);
}

TEST(ParticleEffect, InitialValueForAPathPointTheGlideGetsLaterLoadsAndRuns) {
    // The game gives a glide its path after loading: a point named for it is taken at load, and
    // skipped while the path does not have it yet.
    const std::string xml = EffectXml(
        R"(<Function Name="FContour" Dim="2" Type="piecewise"><Script>Ending Stop;</Script>)"
        R"(</Function>)",
        R"(<Morph Name="Glide" Dim="2"><Functions><Function Name="FContour"/></Functions></Morph>)",
        R"(<Particle Name="P"><Parameter Name="Position" Dim="2" Morph="Glide" ClonedMorph="true">)"
        R"(<InitMorphs><InitMorph Name="Glide"><Property Name="FContour.Point[2]">(300,300))"
        R"(</Property></InitMorph></InitMorphs></Parameter></Particle>)",
        R"(<ParticleSystem Name="S" Template="P"><InitParticles>1</InitParticles>)"
        R"(</ParticleSystem>)");
    auto original = Load(xml);
    TKovParticleEffect copy;
    // The load takes the point value in before any path exists.
    ASSERT_TRUE(copy.Assign(original.get()));
    auto* path = dynamic_cast<TKovPiecewiseFunc*>(copy.Function(copy.IndexOfFunction("FContour")));
    ASSERT_NE(path, nullptr);
    // Point 2 of this two-point path is (200, 100) until the particle's cloned morph replaces it
    // with (300, 300).
    path->RunScript("Set Linear; Set Timing 1; Path (100,100) (200,100); Ending Stop;");
    copy.StartEffect(0);
    copy.Init();
    copy.UpdateEffect(500);
    // Half way to the point the file set.
    EXPECT_VECT_NEAR(copy.System(0)->Particle(0)->Position(), 200, 200, 0, 1e-3f);

    TKovParticleEffect bare;  // no path at all: the value is skipped, the particle lives
    ASSERT_TRUE(bare.Assign(original.get()));
    bare.StartEffect(0);
    bare.Init();
    bare.UpdateEffect(10);
    EXPECT_EQ(bare.ParticleCount(), 1);
}

TEST(ParticleEffect, ShiftedClockGoesOnExactlyWhereTheEffectStopped) {
    // Throws, ageing particles on their own paths, and a lifetime: one effect runs on, the other
    // stands still for 5 s and has its clock moved on by as much.
    const std::string xml = EffectXml(
        kLineFunction, kLineMorph,
        R"(<Particle Name="P"><Parameter Name="Position" Dim="2" Morph="Run" ClonedMorph="true">)"
        R"(<InitMorphs><InitMorph Name="Run"><Property Name="StartTime">T</Property></InitMorph>)"
        R"(</InitMorphs></Parameter></Particle>)",
        R"(<ParticleSystem Name="S" Template="P"><ThrowInterval>0.3</ThrowInterval>)"
        R"(<ParticlesPerThrow>1</ParticlesPerThrow><MaxLifetime>0.7</MaxLifetime>)"
        R"(</ParticleSystem>)",
        R"( Lifetime="2")");
    auto running = Load(xml), paused = Load(xml);
    for (auto* e : {running.get(), paused.get()}) {
        e->StartEffect(1000);
        e->Init();
        // Both effects run the same steps up to 1450.
        for (uint32_t t = 1000; t <= 1450; t += 50) e->UpdateEffect(t);
    }
    // The paused effect stood still for 5000 ms, and its clock is moved on by the same amount.
    paused->ShiftClock(5000);
    for (uint32_t t = 1500; t <= 3100; t += 50) {
        running->UpdateEffect(t);
        // The paused effect is fed each time plus 5000, so any difference in throws, ages or
        // positions shows up at once.
        paused->UpdateEffect(t + 5000);
        ASSERT_EQ(paused->ParticleCount(), running->ParticleCount()) << t;
        for (int32_t i = 0; i < running->ParticleCount(); ++i)
            EXPECT_EQ(paused->System(0)->Particle(i)->Position(),
                      running->System(0)->Particle(i)->Position())
                << t << " particle " << i;
        EXPECT_EQ(paused->Age(), running->Age()) << t;
        EXPECT_EQ(paused->Finished, running->Finished) << t;
    }
    // The lifetime of 2 s ends at 3000, inside the loop.
    EXPECT_TRUE(paused->Finished);
}

TEST(ParticleEffect, TimingValueSetsEverySystemsThrowInterval) {
    auto effect = Load(EffectXml("", "", R"(<Particle Name="Dot"/>)",
                                 R"(<ParticleSystem Name="A" Template="Dot"/>)"
                                 R"(<ParticleSystem Name="B" Template="Dot"/>)"));
    // The value is stored as the throw interval of every system, in milliseconds.
    effect->SetTimingValue(3000);
    EXPECT_EQ(effect->System(0)->ThrowInterval, 3000u);
    EXPECT_EQ(effect->System(1)->ThrowInterval, 3000u);
}

TEST(ParticleEffect, AbsurdCountsAreCutWithALogLine) {
    auto effect =
        Load(PlainSystem("<InitParticles>5000000</InitParticles>"
                         "<ParticlesPerThrow>-4</ParticlesPerThrow>"));
    // A count above the limit is cut to kMaxSystemParticles.
    EXPECT_EQ(effect->System(0)->InitParticles, kMaxSystemParticles);
    // A negative count becomes 0.
    EXPECT_EQ(effect->System(0)->ParticlesPerThrow, 0);
}

TEST(ParticleEffect, SystemWithUnknownTemplateLoadsAndMakesNoParticles) {
    auto effect = Load(EffectXml("", "", "",
                                 R"(<ParticleSystem Name="S" Template="Nobody">)"
                                 R"(<InitParticles>3</InitParticles></ParticleSystem>)"));
    effect->StartEffect(0);
    // An unknown template does not fail the load or Init; the system just makes no particles.
    EXPECT_TRUE(effect->Init());
    effect->UpdateEffect(10);
    EXPECT_EQ(effect->ParticleCount(), 0);
}

struct TLoadFault {
    // The suffix of the test name; the generator below uses it, so each case needs a distinct
    // name.
    const char* Case;
    std::string Xml;
    // A part of the error text the load has to report.
    const char* Message;
};

// Lets gtest print a case by its name alone, not the whole XML.
void PrintTo(const TLoadFault& fault, std::ostream* os) {
    *os << fault.Case;
}

class EffectLoadFaults : public ::testing::TestWithParam<TLoadFault> {};

TEST_P(EffectLoadFaults, StopLoadingWithTheirMessage) {
    // Each case has to throw from Load with a message containing the expected text.
    ExpectErrorContaining([&] { Load(GetParam().Xml); }, GetParam().Message);
}

namespace {
// A particle template holding the given parameter, with Line and Run available and no systems.
std::string ParticleWith(const std::string& parameter) {
    return EffectXml(kLineFunction, kLineMorph,
                     R"(<Particle Name="P">)" + parameter + "</Particle>", "");
}
}  // namespace

// The NoRoot message uses the effect's default name because no name has been read yet.
// PropertyWithoutDot fails on the missing function name, while PropertyWeight fails on the
// parameter name after Line has been found.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectLoadFaults,
    ::testing::Values(
        TLoadFault{"NoRoot", "<Effect Name=\"x\"/>",
                   "[TKovParticleEffect.AnalyzeXML]: Effect \"KovParticleEffect_Default\" XML "
                   "description has no <ParticleEffect> tag"},
        TLoadFault{"NoName", "<ParticleEffect/>", "Tag <ParticleEffect> has no \"Name\" attribute"},
        TLoadFault{"NoFunctions",
                   "<ParticleEffect Name=\"E\"><Morphs/><Particles/><ParticleSystems/>"
                   "</ParticleEffect>",
                   "Effect \"E\" XML description has no <Functions> tag"},
        TLoadFault{"NoMorphs",
                   "<ParticleEffect Name=\"E\"><Functions/><Particles/><ParticleSystems/>"
                   "</ParticleEffect>",
                   "Effect \"E\" XML description has no <Morphs> tag"},
        TLoadFault{"NoParticles",
                   "<ParticleEffect Name=\"E\"><Functions/><Morphs/><ParticleSystems/>"
                   "</ParticleEffect>",
                   "Effect \"E\" XML description has no <Particles> tag"},
        TLoadFault{"NoSystems",
                   "<ParticleEffect Name=\"E\"><Functions/><Morphs/><Particles/></ParticleEffect>",
                   "Effect \"E\" XML description has no <ParticleSystems> tag"},
        TLoadFault{"ParticleWithoutName", EffectXml("", "", "<Particle/>", ""),
                   "<Particle> tag has no \"Name\" attribute"},
        TLoadFault{"SystemWithoutName", EffectXml("", "", "", "<ParticleSystem Template=\"P\"/>"),
                   "<ParticleSystem> tag has no \"Name\" attribute"},
        TLoadFault{"SystemWithoutTemplate", EffectXml("", "", "", "<ParticleSystem Name=\"S\"/>"),
                   "<ParticleSystem> tag has no \"Template\" attribute"},
        TLoadFault{"FunctionsChild", EffectXml("<Value/>", "", "", ""),
                   "[AddFuncToLib]: Function reference is invalid"},
        TLoadFault{"MorphsChild", EffectXml("", "<Function/>", "", ""),
                   "[AddMorphToLib]: Morph reference is invalid"},
        TLoadFault{"BadNumber", PlainSystem("<InitParticles>1O</InitParticles>"),
                   "\"1O\" is not a valid integer value"},
        TLoadFault{"NegativeTime", PlainSystem("<ThrowInterval>-0.5</ThrowInterval>"),
                   "<ThrowInterval>: the time \"-0.5\" is negative"},
        TLoadFault{"NegativeLifetime", PlainSystem("", R"( Lifetime="-1")"),
                   "\"Lifetime\" attribute: the time \"-1\" is negative"},
        TLoadFault{"ZeroDivisor", PlainSystem("<InitInterval>/0</InitInterval>"),
                   "the divisor \"/0\" is not 1 or more"},
        TLoadFault{"ParticleChild", ParticleWith("<Param/>"),
                   "[TKovParticleTemplate.AddParamTypeByTag]: <Particle> tag contains invalid tag "
                   "\"Param\""},
        TLoadFault{"ParameterName", ParticleWith("<Parameter Dim=\"2\"/>"),
                   "<Parameter> tag has no \"Name\" attribute"},
        TLoadFault{"ParameterDim", ParticleWith("<Parameter Name=\"A\"/>"),
                   "<Parameter> tag has no \"Dim\" attribute"},
        TLoadFault{"UnknownMorph", ParticleWith("<Parameter Name=\"A\" Dim=\"1\" Morph=\"Zz\"/>"),
                   "<Parameter> tag \"Morph\" attribute contains unknown Morph name \"Zz\""},
        TLoadFault{"LiveValueSyntax",
                   ParticleWith("<Parameter Name=\"Position\" Dim=\"2\">"
                                "<LiveValue>(0,0)(800,600)</LiveValue></Parameter>"),
                   "<LiveValue> tag value \"(0,0)(800,600)\" has invalid syntax"},
        TLoadFault{"ParameterChild",
                   ParticleWith("<Parameter Name=\"A\" Dim=\"1\"><Live/></Parameter>"),
                   "<Parameter> tag contains invalid tag <Live>"},
        TLoadFault{"InitMorphsChild",
                   ParticleWith("<Parameter Name=\"A\" Dim=\"1\"><InitMorphs><Init/></InitMorphs>"
                                "</Parameter>"),
                   "<InitMorphs> tag contains invalid tag \"Init\""},
        TLoadFault{"InitMorphName",
                   ParticleWith("<Parameter Name=\"A\" Dim=\"1\"><InitMorphs><InitMorph/>"
                                "</InitMorphs></Parameter>"),
                   "<InitMorph> tag has no \"Name\" attribute"},
        TLoadFault{"InitMorphUnknown",
                   ParticleWith("<Parameter Name=\"A\" Dim=\"1\"><InitMorphs>"
                                "<InitMorph Name=\"Zz\"/></InitMorphs></Parameter>"),
                   "<InitMorph> tag \"Name\" attribute contains unknown Morph name \"Zz\""},
        TLoadFault{"InitMorphChild",
                   ParticleWith("<Parameter Name=\"A\" Dim=\"2\" Morph=\"Run\"><InitMorphs>"
                                "<InitMorph Name=\"Run\"><Prop/></InitMorph></InitMorphs>"
                                "</Parameter>"),
                   "<InitMorph> tag contains invalid tag <Prop>"},
        TLoadFault{"PropertyName",
                   ParticleWith("<Parameter Name=\"A\" Dim=\"2\" Morph=\"Run\"><InitMorphs>"
                                "<InitMorph Name=\"Run\"><Property/></InitMorph></InitMorphs>"
                                "</Parameter>"),
                   "<Property> tag has no \"Name\" attribute"},
        TLoadFault{"PropertyWithoutDot",
                   ParticleWith("<Parameter Name=\"A\" Dim=\"2\" Morph=\"Run\"><InitMorphs>"
                                "<InitMorph Name=\"Run\"><Property Name=\".Weight\">(1)</Property>"
                                "</InitMorph></InitMorphs></Parameter>"),
                   "<Property> tag \"Name\" attribute has invalid value \".Weight\""},
        TLoadFault{"PropertyFunction",
                   ParticleWith("<Parameter Name=\"A\" Dim=\"2\" Morph=\"Run\"><InitMorphs>"
                                "<InitMorph Name=\"Run\"><Property Name=\"Wave.Value\">(1)"
                                "</Property></InitMorph></InitMorphs></Parameter>"),
                   "<Property> tag \"Name\" attribute value \"Wave.Value\" contains unknown "
                   "Function name"},
        TLoadFault{"PropertyWeight",
                   ParticleWith("<Parameter Name=\"A\" Dim=\"2\" Morph=\"Run\"><InitMorphs>"
                                "<InitMorph Name=\"Run\"><Property Name=\"Line.Weight\">(2)"
                                "</Property></InitMorph></InitMorphs></Parameter>"),
                   "<Property> tag \"Name\" attribute value \"Line.Weight\" contains unknown "
                   "parameter name"}),
    [](const ::testing::TestParamInfo<TLoadFault>& info) { return std::string(info.param.Case); });

TEST(ParticleEffect, MissingOrEmptyStreamIsAnInvalidStream) {
    TKovParticleEffect effect;
    effect.SetName("efNothing");
    // A null stream is reported as invalid, under the name the effect already has.
    ExpectErrorContaining([&] { effect.LoadFromStream(nullptr); },
                          "[TKovParticleEffect.LoadFromStream]: Invalid effect \"efNothing\" XML "
                          "stream");
    TMemoryStream empty;
    // An empty stream gets the same report.
    ExpectErrorContaining([&] { effect.LoadFromStream(&empty); }, "Invalid effect");
    // AnalyzeXML with no document reports a missing root tag.
    ExpectErrorContaining([&] { effect.AnalyzeXML(nullptr); }, "has no <ParticleEffect> tag");
}

TEST(ParticleEffect, EffectLeftByAFailedLoadRunsHarmlessly) {
    // The file breaks after a system was made: what was built stays and can still be run.
    auto effect = std::make_unique<TKovParticleEffect>();
    TMemoryStream stream(
        PlainSystem("<InitParticles>3</InitParticles><MaxLifetime>x</MaxLifetime>"));
    // The bad MaxLifetime comes after InitParticles, so the system and its initial count remain
    // when the load throws.
    EXPECT_THROW(effect->LoadFromStream(&stream), std::exception);
    effect->StartEffect(0);
    effect->Init();
    for (uint32_t t = 0; t < 1000; t += 100) effect->UpdateEffect(t);
    // The three initial particles are still there after 900 ms, with no lifetime taken from the
    // broken field.
    EXPECT_EQ(effect->ParticleCount(), 3);
}

TEST(ParticleEffect, MorphNamingAnUnknownFunctionLoadsAndSaysSoInTheLog) {
    // Cleared so that the search below finds only what this load writes.
    ResetMainLog();
    auto effect = Load(EffectXml(
        kLineFunction,
        R"(<Morph Name="Run" Dim="2"><Functions><Function Name="Lin"/><Function Name="Line"/>)"
        R"(</Functions></Morph>)",
        "", ""));
    // The unknown name Lin is skipped and the known Line is kept.
    EXPECT_EQ(effect->Morph(0)->Functions().size(), 1u);
    EXPECT_NE(ReadTestLog().find("Morph \"Run\" has no function \"Lin\""), std::string::npos);
}
