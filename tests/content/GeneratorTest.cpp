// The sound generator's own pieces: recipe errors, rendering, and the module writer checked
// through the module player the game uses.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "sound/Composer.h"
#include "sound/Recipe.h"
#include "sound/SoundSynth.h"
#include "sound/Tracker.h"

namespace {

using namespace zv::sound;

// Parses the text as if it came from "test.txt", so error messages name that file. The sound name
// also seeds the noise, as the loudness test shows.
RenderedSound Render(const std::string& text, const std::string& name = "Test.ogg") {
    return RenderSound(ParseRecipe(text, "test.txt"), name);
}

// Returns the RecipeError's message, or an empty string when rendering succeeds. Any other
// exception leaves the test.
std::string ErrorOf(const std::string& text) {
    try {
        Render(text);
    } catch (const RecipeError& e) {
        return e.what();
    }
    return "";
}

TEST(SoundRecipeTest, FaultsNameTheFileLineAndProblem) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"tone freq=440", "the \"sound\" line is missing"},
        {"sound length=0.5\n", "needs at least one layer"},
        {"sound length=0.5\ntone freq=440 frq=3", "test.txt:2: unknown key \"frq\" for tone"},
        {"sound length=0.5\ntone freq=loud", "test.txt:2: freq: \"loud\" is not a time:value"},
        {"sound length=0.5\ntone freq=440 gain=90", "test.txt:2: gain=90 is outside"},
        {"sound length=0.5\nflute freq=440", "test.txt:2: unknown line kind \"flute\""},
        {"  tone freq=440", "test.txt:1: continuation without a line before"},
        {"sound length=0.5\ntone freq=440 freq=220", "test.txt:2: key \"freq\" given twice"},
        {"sound length=0.5\ntone notes=C5", "test.txt:2: notes: \"C5\" is not pitch@start"},
        {"sound length=0.5\nvoice vowels=0:x", "test.txt:2: vowels: unknown vowel"},
        {"sound loop=6 crossfade=0.5 length=6\nnoise", "a looping sound lasts loop + crossfade"},
        {"sound length=0.5\ntone gain=-80\ntone gain=-80 freq=0:0", "values must be positive"},
    };
    // Each message only has to contain the fragment. On failure, the full message is printed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NE(ErrorOf(c.text).find(c.message), std::string::npos) << ErrorOf(c.text);
    }
}

TEST(SoundRecipeTest, ContinuationLinesAndCommentsBelongToTheirLine) {
    Recipe r =
        ParseRecipe("# about\nsound length=1 # the header\n\ntone freq=440\n  gain=-3\n", "x.txt");
    // The comment-only line and the blank line are dropped, which leaves the sound header and the
    // tone. The indented gain line continues the tone, so the tone has two values and keeps its
    // starting line, 4.
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[1].kind, "tone");
    ASSERT_EQ(r.lines[1].values.size(), 2u);
    EXPECT_EQ(r.lines[1].values[1].first, "gain");
    EXPECT_EQ(r.lines[1].line, 4);
}

TEST(SoundRenderTest, SameRecipeGivesTheSameSamplesAndHitsTheLoudness) {
    const std::string recipe =
        "sound length=0.5 loudness=-4\nnoise color=pink decay=0.1\ntone freq=0:300,0.4:600\n";
    RenderedSound a = Render(recipe), b = Render(recipe);
    // Rendering is deterministic: the same recipe and name give identical samples, even with noise
    // in the mix.
    EXPECT_EQ(a.pcm.samples, b.pcm.samples);
    EXPECT_EQ(a.pcm.Frames(), static_cast<size_t>(0.5 * kSampleRate));
    EXPECT_NEAR(a.levels.loudnessDb, kStandardLoudness - 4.0, 0.1);
    EXPECT_LE(a.levels.peakDb, kPeakCeiling + 1e-6);
    // Another name seeds the noise differently.
    EXPECT_NE(Render(recipe, "Other.ogg").pcm.samples, a.pcm.samples);
}

TEST(SoundRenderTest, ASpikyClickIsHeldUnderThePeakCeiling) {
    // A short, sharp sound reaches the peak ceiling before its loudness target. It is therefore
    // limited at the ceiling, and its loudness ends below targetDb.
    RenderedSound click = Render("sound length=0.1\nmodal freq=2000 partials=1:1:0.003\n");
    EXPECT_TRUE(click.peakLimited);
    EXPECT_NEAR(click.levels.peakDb, kPeakCeiling, 0.01);
    EXPECT_LT(click.levels.loudnessDb, click.targetDb);
}

TEST(SoundRenderTest, ANoteOfAToneSoundsAtItsPitch) {
    RenderedSound s = Render("sound length=1\ntone notes=A4@0 attack=0.01 release=0.01\n");
    // Count rising zero crossings over the steady middle second half.
    size_t from = kSampleRate / 4, to = 3 * kSampleRate / 4, crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (s.pcm.samples[i - 1] < 0.0f && s.pcm.samples[i] >= 0.0f) ++crossings;
    EXPECT_NEAR(crossings / 0.5, 440.0, 3.0);
}

// A module of one sine instrument playing one note, for the writer's tests.
XmModule SineModule(int midi, int orders) {
    XmModule m;
    m.name = "sine";
    m.channels = 2;
    m.bpm = 125;
    XmInstrument ins;
    ins.name = "sine";
    // Forty cycles of 50 samples make 2000 samples, and the loop covers all of them.
    const int period = 50;  // a whole number of cycles loops without a seam
    for (int i = 0; i < period * 40; ++i)
        ins.sample.data.push_back(
            static_cast<int16_t>(std::lrint(20000.0 * std::sin(2.0 * kPi * i / period))));
    ins.sample.loop = true;
    ins.sample.loopLength = static_cast<uint32_t>(ins.sample.data.size());
    // 22050 Hz / 50 samples a cycle = 441 Hz, a little sharp of A4.
    TuneSample(ins.sample, 22050.0, 69.0 + 12.0 * std::log2(441.0 / 440.0));
    m.instruments.push_back(ins);
    XmPattern p(16, 2);
    p.At(0, 0).note = XmNote(midi);
    p.At(0, 0).instrument = 1;
    // In the XM volume column, 0x10 to 0x50 sets volume 0 to 64, so this note plays at volume 48.
    p.At(0, 0).volume = 0x10 + 48;
    m.patterns.push_back(p);
    // Pattern 1 is empty. The orders alternate 0, 1, 0, 1 and so on, and with more than one order
    // the song restarts at order 1.
    m.patterns.push_back(XmPattern(16, 2));
    for (int i = 0; i < orders; ++i) m.orders.push_back(static_cast<uint8_t>(i % 2));
    m.restart = orders > 1 ? 1 : 0;
    return m;
}

// Renders one second at kSampleRate. Crossings are counted from 0.1 s to 0.5 s, which skips the
// note's onset, and the count is divided by that 0.4 s span.
double MeasuredPitch(const std::vector<uint8_t>& bytes) {
    std::ostringstream log;
    openmpt::module module(bytes, log);
    std::vector<float> left(kSampleRate), right(kSampleRate);
    size_t n = module.read(kSampleRate, left.size(), left.data(), right.data());
    size_t crossings = 0;
    for (size_t i = kSampleRate / 10 + 1; i < n && i < kSampleRate / 2; ++i)
        if (left[i - 1] < 0.0f && left[i] >= 0.0f) ++crossings;
    return crossings / 0.4;
}

TEST(TrackerTest, NotesPlayAtTheirPitchThroughTheModulePlayer) {
    for (int midi : {57, 69, 81}) {
        SCOPED_TRACE(midi);
        // For MIDI 57 this gives 220 Hz, and for 81 it gives 880 Hz. The tolerance is 1 % of that.
        double expected = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        EXPECT_NEAR(MeasuredPitch(WriteXm(SineModule(midi, 1))), expected, expected * 0.01);
    }
}

TEST(TrackerTest, ThePlayerSeesTheOrdersChannelsAndInstruments) {
    XmModule m = SineModule(69, 30);
    std::ostringstream log;
    openmpt::module module(WriteXm(m), log);
    EXPECT_EQ(module.get_num_orders(), 30);
    EXPECT_EQ(module.get_num_patterns(), 2);
    EXPECT_EQ(module.get_num_channels(), 2);
    ASSERT_EQ(module.get_num_instruments(), 1);
    EXPECT_EQ(module.get_instrument_names()[0], "sine");
    // With 30 orders alternating between the two patterns, order 1 plays pattern 1.
    EXPECT_EQ(module.get_order_pattern(1), 1);
}

TEST(TrackerTest, ModulesBreakingTheFormatsLimitsAreRefused) {
    // Each module breaks exactly one rule: it has no orders, an order names pattern 7 when only
    // two patterns exist, the restart equals the order count, or the loop starts at 10 while its
    // length still spans the whole sample.
    XmModule noOrders = SineModule(69, 1);
    noOrders.orders.clear();
    XmModule badOrder = SineModule(69, 1);
    badOrder.orders[0] = 7;
    XmModule badRestart = SineModule(69, 2);
    badRestart.restart = 2;
    XmModule badLoop = SineModule(69, 1);
    badLoop.instruments[0].sample.loopStart = 10;
    for (const XmModule* m : {&noOrders, &badOrder, &badRestart, &badLoop})
        EXPECT_THROW(WriteXm(*m), std::invalid_argument);
}

TEST(ComposerTest, TheFormBecomesOrdersAndRepeatedSectionsShareTheirPatterns) {
    Recipe r = ParseRecipe(
        "music key=D scale=major tempo=96 seed=3\n"
        "section name=A chords=I,vi,IV,V parts=pad,arp,bass,lead,echo,shaker\n"
        "section name=B chords=IV,V,I,I parts=pad,arp,bass,bell,kick2,rim\n"
        "section name=A2 like=A parts=pad,lead,leadbell\n"
        "form order=A,B,A,A2\n",
        "m.txt");
    XmModule m = ComposeModule(ReadMusicPlan(r));
    // Four bars a section, two bars a pattern.
    ASSERT_EQ(m.orders.size(), 8u);
    EXPECT_EQ(m.patterns.size(), 6u);
    EXPECT_EQ(m.orders[0], m.orders[4]);
    EXPECT_EQ(m.orders[1], m.orders[5]);
    std::ostringstream log;
    openmpt::module module(WriteXm(m), log);
    EXPECT_GT(module.get_duration_seconds(), 15.0);
}

TEST(ComposerTest, PlanFaultsAreReported) {
    // Each plan lacks exactly one thing, named in its comment, and ReadMusicPlan must reject it
    // with a RecipeError.
    const char* cases[] = {
        "section name=A chords=I\nform order=A\n",                    // no music line
        "music key=H\nsection name=A chords=I\nform order=A\n",       // no such key
        "music\nsection name=A chords=I,VIII\nform order=A\n",        // no such chord
        "music\nsection name=A chords=I parts=tuba\nform order=A\n",  // no such part
        "music\nsection name=A chords=I\nform order=A,B\n",           // no section B
        "music\nsection name=A like=B\nform order=A\n",               // like nothing
        "music\nsection name=A chords=I\n",                           // no form
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ReadMusicPlan(ParseRecipe(text, "m.txt")), RecipeError);
    }
}

}  // namespace
