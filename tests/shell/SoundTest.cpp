/*
 * Tests the mixer on its own and the engine's sound layer on the headless back end. The Mixer
 * tests feed generated OGG tones and XM modules to a TKovMixer, then check the peaks of rendered
 * interleaved stereo float buffers, the playback and start counts and the channel volumes. The
 * SoundEngine fixture loads two tones and two modules into the engine's music list under file
 * names, then moves a virtual clock in 10 ms frames, running the music timer once per frame.
 * Timings of pending changes and repeating effects are therefore checked in whole frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/KovMixer.h"
#include "shell/KovGameEngine.h"
#include "support/AudioData.h"

namespace {

// from and to count frames, and each frame is two floats, so the loop runs over indices from*2 up
// to to*2 and also stops at the buffer's end; Peak(rest, 11100, 44100) scans floats 22200 to
// 88199.
float Peak(const std::vector<float>& pcm, size_t from, size_t to) {
    float peak = 0;
    for (size_t i = from * 2; i < to * 2 && i < pcm.size(); ++i)
        peak = std::max(peak, std::fabs(pcm[i]));
    return peak;
}

// 4410 frames is a tenth of a second at 44100 Hz, well inside the 0.25 s tone, whose default
// amplitude of 0.5 gives the expected full peak at volume 100; stopping and replaying restarts the
// tone, so the second render covers the same part of the sound with only the second global volume
// halved.
TEST(Mixer, SampleVolumesScaleTheSoundAndEndWithIt) {
    TKovMixer mixer;
    std::vector<uint8_t> ogg = MakeOggTone(0.25, 440);
    uint32_t h = mixer.SampleLoad(ogg.data(), ogg.size(), 5, true);
    ASSERT_NE(h, 0u);
    EXPECT_NEAR(mixer.SampleLength(h), 0.25, 0.01);
    std::vector<float> full(4410 * 2), half(4410 * 2);
    mixer.SamplePlay(h, 100);
    mixer.Render(full.data(), 4410);
    mixer.SampleStop(h);
    mixer.SamplePlay(h, 100);
    mixer.SetGlobalVolumes(100, 50);
    mixer.Render(half.data(), 4410);
    EXPECT_NEAR(Peak(full, 0, 4410), 0.5f, 0.05f);
    EXPECT_NEAR(Peak(half, 0, 4410), Peak(full, 0, 4410) / 2, 0.02f);
    // After its quarter second the sample has ended and is silent.
    std::vector<float> rest(44100 * 2);
    // The second play has already rendered 0.1 s, so the tone ends about 6615 frames into this
    // one-second buffer; the silence check starts at frame 11100, past that end.
    mixer.Render(rest.data(), 44100);
    EXPECT_EQ(mixer.Playbacks(h), 0);
    EXPECT_EQ(Peak(rest, 11100, 44100), 0.0f);
}

// The sample is loaded with a limit of 5, and six plays 100 ms apart of a one-second tone all
// overlap, so five playbacks remain while the start count records all six; with a limit of 2 and
// false, the third play is refused instead.
TEST(Mixer, SixQuickPlaysLeaveFiveWithTheOldestReplaced) {
    TKovMixer mixer;
    std::vector<uint8_t> ogg = MakeOggTone(1.0, 330);
    uint32_t h = mixer.SampleLoad(ogg.data(), ogg.size(), 5, true);
    for (int i = 0; i < 6; ++i) {
        mixer.SamplePlay(h, 100);
        mixer.Advance(100);
    }
    EXPECT_EQ(mixer.Playbacks(h), 5);
    EXPECT_EQ(mixer.StartCount(h), 6u);
    TKovMixer strict;
    uint32_t s = strict.SampleLoad(ogg.data(), ogg.size(), 2, false);
    EXPECT_TRUE(strict.SamplePlay(s, 100));
    EXPECT_TRUE(strict.SamplePlay(s, 100));
    EXPECT_FALSE(strict.SamplePlay(s, 100));
}

// A 300-byte filler, a tone cut to 40 bytes, a null pointer of length 0 and a module cut to 30
// bytes each load as handle 0, and playing handle 0 returns false.
TEST(Mixer, CorruptOrTruncatedDataLoadsAsHandleZero) {
    TKovMixer mixer;
    std::vector<uint8_t> ogg = MakeOggTone(0.2, 440);
    std::vector<uint8_t> xm = MakeXmModule(2);
    std::vector<uint8_t> garbage(300, 0x5A);
    EXPECT_EQ(mixer.SampleLoad(garbage.data(), garbage.size(), 5, true), 0u);
    EXPECT_EQ(mixer.SampleLoad(ogg.data(), 40, 5, true), 0u);
    EXPECT_EQ(mixer.SampleLoad(nullptr, 0, 5, true), 0u);
    EXPECT_EQ(mixer.MusicLoad(garbage.data(), garbage.size(), true, true), 0u);
    EXPECT_EQ(mixer.MusicLoad(xm.data(), 30, true, true), 0u);
    EXPECT_FALSE(mixer.SamplePlay(0, 100));
}

// The volume slides from 0 to 100 over 1000 ms: 22050 frames is half a second, so the first render
// ends near 50 and the second at 100. MusicPlay starts at order 1, and the looping load keeps one
// playback sounding long after the module's length.
TEST(Mixer, ModuleFadesInOverItsSlideAndLoopsPastItsEnd) {
    TKovMixer mixer;
    std::vector<uint8_t> xm = MakeXmModule(2);
    uint32_t h = mixer.MusicLoad(xm.data(), xm.size(), true, true);
    ASSERT_NE(h, 0u);
    mixer.ChannelSetVolume(h, 0);
    mixer.ChannelSlideVolume(h, 100, 1000);
    ASSERT_TRUE(mixer.MusicPlay(h, 1, true));
    EXPECT_EQ(mixer.MusicOrder(h), 1);
    std::vector<float> pcm(44100 * 2);
    mixer.Render(pcm.data(), 22050);
    EXPECT_NEAR(mixer.ChannelVolume(h), 50, 1);
    mixer.Render(pcm.data(), 22050);
    EXPECT_EQ(mixer.ChannelVolume(h), 100);
    // Two orders of 16 rows at speed 6 last about 1.5 s; it still sounds after 6 s.
    for (int i = 0; i < 6; ++i) mixer.Render(pcm.data(), 44100);
    EXPECT_EQ(mixer.Playbacks(h), 1);
    EXPECT_GT(Peak(pcm, 0, 44100), 0.01f);
}

// The main form on the headless back end: a silent device moving along a virtual clock.
class SoundEngine : public ::testing::Test {
  protected:
    // Each tone is loaded twice and each module twice under different names with types 0 and 1;
    // the tests look the handles up by those names.
    void SetUp() override {
        engine_.InitSound();
        ogg_ = MakeOggTone(0.1, 440);
        xm_ = MakeXmModule(24);
        LoadMusicFromStream(*engine_.Audio, ogg_.data(), ogg_.size(), "PutFishka.ogg", 0,
                            engine_.Music.List);
        LoadMusicFromStream(*engine_.Audio, ogg_.data(), ogg_.size(), "Bomb.ogg", 0,
                            engine_.Music.List);
        LoadMusicFromStream(*engine_.Audio, xm_.data(), xm_.size(), "vibe-bgm.mo3", 1,
                            engine_.Music.List);
        LoadMusicFromStream(*engine_.Audio, xm_.data(), xm_.size(), "Level1.mo3", 1,
                            engine_.Music.List);
    }
    // One frame: the clock moves on and the music timer runs.
    void Frame() {
        // FrameNow is set before the timer runs so that the timer and later checks see the same
        // time.
        clock_->BeginFrame();
        engine_.FrameNow = clock_->TickCount();
        engine_.TickMusicTimer(engine_.FrameNow);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    uint32_t Starts(const std::string& name) {
        return engine_.Audio->StartCount(MusicHandle(name, engine_.Music.List));
    }
    bool Playing(const std::string& name) {
        return engine_.Audio->Playbacks(MusicHandle(name, engine_.Music.List)) > 0;
    }

    std::unique_ptr<IKovPlatform> platform_ = CreateHeadlessPlatform();
    std::unique_ptr<IKovClock> clock_ = CreateVirtualClock(10);
    TKovStartOptions options_ = [] {
        TKovStartOptions o;
        o.Headless = true;
        return o;
    }();
    // Declared after platform_, clock_ and options_, so those are built first and the engine's
    // references point to live objects.
    TKovGameEngine engine_{*platform_, *clock_, options_};
    std::vector<uint8_t> ogg_, xm_;
};

// With sound volume 0 nothing starts at all; an unknown name neither throws nor counts.
TEST_F(SoundEngine, SilentSoundVolumeStartsNoSampleAtAll) {
    engine_.SoundVolume = 0;
    engine_.PlaySound("PutFishka.ogg");
    EXPECT_EQ(Starts("PutFishka.ogg"), 0u);
    engine_.SoundVolume = 40;
    engine_.PlaySound("PutFishka.ogg");
    engine_.PlaySound("NoSuchSound.ogg");  // plays nothing, says nothing
    EXPECT_EQ(Starts("PutFishka.ogg"), 1u);
}

// At music volume 0 the module becomes current without playing, and raising the volume starts it
// at order 0.
TEST_F(SoundEngine, SilentMusicBecomesCurrentAndStartsFromTheBeginningWhenRaised) {
    engine_.MusicVolume = 0;
    engine_.PlaySound("vibe-bgm.mo3");
    EXPECT_EQ(engine_.Music.Current, "vibe-bgm.mo3");
    EXPECT_FALSE(Playing("vibe-bgm.mo3"));
    engine_.ChangeVolumes(60, 100);
    EXPECT_TRUE(Playing("vibe-bgm.mo3"));
    EXPECT_EQ(engine_.Audio->MusicOrder(MusicHandle("vibe-bgm.mo3", engine_.Music.List)), 0);
}

// The due time is at plus 1000 plus 200, the first and last numbers given. A tick at exactly that
// time leaves it pending; one millisecond later the switch happens, starting order 3 at volume 0,
// and 25 frames (250 ms) later the volume is halfway on its 500 ms slide.
TEST_F(SoundEngine, PendingChangeIsDueOnlyOnceNowIsStrictlyLater) {
    engine_.PlaySound("vibe-bgm.mo3");
    engine_.PlaySound("PutFishka.ogg");
    uint32_t at = clock_->TickCount();
    engine_.ChangeMusic("Level1.mo3", 1000, 500, 3, 200);
    EXPECT_EQ(engine_.Music.PendingTime, static_cast<int32_t>(at) + 1200);
    engine_.TickMusicTimer(at + 1200);
    EXPECT_FALSE(Playing("Level1.mo3"));
    engine_.TickMusicTimer(at + 1201);
    EXPECT_TRUE(Playing("Level1.mo3"));
    EXPECT_FALSE(Playing("vibe-bgm.mo3"));
    EXPECT_EQ(engine_.Music.Current, "Level1.mo3");
    uint32_t level = MusicHandle("Level1.mo3", engine_.Music.List);
    EXPECT_EQ(engine_.Audio->ChannelVolume(level), 0);  // fades in from silence
    EXPECT_EQ(engine_.Audio->MusicOrder(level), 3);
    Frames(25);
    EXPECT_NEAR(engine_.Audio->ChannelVolume(level), 50, 3);
}

// Neither change has a delay, yet the second overwrites the first before any frame runs, so the
// first module never starts.
TEST_F(SoundEngine, SecondChangeInARowReplacesTheFirst) {
    engine_.ChangeMusic("vibe-bgm.mo3", 0, 100, 0, 0);
    engine_.ChangeMusic("Level1.mo3", 0, 100, 0, 0);
    Frames(3);
    EXPECT_EQ(Starts("vibe-bgm.mo3"), 0u);
    EXPECT_EQ(Starts("Level1.mo3"), 1u);
}

// Both effects fall due 5 ms after FrameNow; the next 10 ms frame passes that time, so both start
// in it and the list empties.
TEST_F(SoundEngine, AdjacentOneShotsDueInOneFrameBothPlay) {
    Frame();
    engine_.AddSoundEffect("PutFishka.ogg", static_cast<int32_t>(engine_.FrameNow) + 5, 0, 0, 0, 0);
    engine_.AddSoundEffect("Bomb.ogg", static_cast<int32_t>(engine_.FrameNow) + 5, 0, 0, 0, 0);
    Frame();
    EXPECT_EQ(Starts("PutFishka.ogg"), 1u);
    EXPECT_EQ(Starts("Bomb.ogg"), 1u);
    EXPECT_TRUE(engine_.Game.SoundEffects.empty());
}

// After the first play, 599 frames put the clock 5990 ms on, short of the 6000 ms period; two more
// frames pass it.
TEST_F(SoundEngine, RepeatingSoundPlaysEveryPeriodFromItsLastPlaying) {
    Frame();
    engine_.AddSoundEffect("PutFishka.ogg", -1, 1, 6000, 0, 0);
    Frame();  // the first frame after its start
    EXPECT_EQ(Starts("PutFishka.ogg"), 1u);
    Frames(599);  // 5990 ms later: not yet
    EXPECT_EQ(Starts("PutFishka.ogg"), 1u);
    Frames(2);
    EXPECT_EQ(Starts("PutFishka.ogg"), 2u);
    // Due once the period has passed, at a 10 ms frame: every 6010 ms here.
    Frames(601);
    EXPECT_EQ(Starts("PutFishka.ogg"), 3u);
    Frames(601);
    EXPECT_EQ(Starts("PutFishka.ogg"), 4u);
}

// With a period of 1000 and the last two numbers 3000 and 5000, the plays come in an 8 s cycle:
// three in its first 3 s, none until 8 s, then three more by 11 s.
TEST_F(SoundEngine, WindowedSoundPlaysAboutThreeTimesThenRests) {
    Frame();
    engine_.AddSoundEffect("Bomb.ogg", -1, 1, 1000, 3000, 5000);
    Frames(350);  // 3.5 s: three plays in the first window
    EXPECT_EQ(Starts("Bomb.ogg"), 3u);
    Frames(450);  // to 8 s: silent
    EXPECT_EQ(Starts("Bomb.ogg"), 3u);
    Frames(300);  // the second window
    EXPECT_EQ(Starts("Bomb.ogg"), 6u);
}

// Freeing all music empties the list even while a module is playing.
TEST_F(SoundEngine, ShutdownFreesEveryEntryOnce) {
    engine_.PlaySound("vibe-bgm.mo3");
    engine_.FreeAllMusic();
    EXPECT_TRUE(engine_.Music.List.empty());
}

}  // namespace
