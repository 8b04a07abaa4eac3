// Decodes every sound and music module of the game with the real decoders and checks what a
// player would hear: the right length, no clipping, sound where sound is expected, one loudness,
// the sea shore's seamless repeat and modules that loop and start well from any order.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sound/SoundSynth.h"
#include "support/Files.h"

// The archive reader may be missing from a tree that has no archive yet; then the files are
// read as generated.
#if __has_include("data/FileFolder.h")
#include "data/FileFolder.h"
// Gates every archive path in SoundSource: with 0, Holds is always false and Bytes always reads
// from ZV_GENERATED_SOUNDS_DIR.
#define ZV_HAVE_ARCHIVE_READER 1
#else
#define ZV_HAVE_ARCHIVE_READER 0
#endif

namespace {

using zv::sound::Levels;
using zv::sound::MeasureLevels;
using zv::sound::Pcm;

// Every sound must decode at this rate, modules are rendered at it, and all window sizes and frame
// offsets below are counted in its frames.
constexpr int kRate = 44100;

// Bounds are inclusive seconds of decoded length; a quiet sound gets a later onset limit (0.3 s
// instead of 0.03 s) and a fixed loudness band of -36 to -16 dB, and is left out of the set's
// median comparison.
struct SoundCase {
    const char* name;
    double minSeconds;
    double maxSeconds;
    bool quiet;  // meant to sit below the others (frequent or background sounds)
};

// Every sound the game names, and the interface's click and hover.
const SoundCase kSounds[] = {
    {"Alert.ogg", 0.1, 0.9, false},  // repeats every second while the stack is nearly full
    {"BlockDown.ogg", 0.1, 0.8, false},
    {"Bomb.ogg", 0.8, 3.0, false},
    {"ButtonClick.ogg", 0.03, 0.3, true},
    {"ButtonHover.ogg", 0.02, 0.2, true},
    {"CatBonus.ogg", 0.2, 1.5, false},
    {"CatJump.ogg", 0.3, 1.5, false},
    {"CatMagicBomb.ogg", 0.2, 1.0, false},
    {"CatMagicColor.ogg", 0.5, 2.5, false},
    {"CatMagicMoney.ogg", 0.5, 2.5, false},
    {"CatMagicPortal.ogg", 0.5, 2.5, false},
    {"CatMagicRain.ogg", 0.5, 3.0, false},
    {"CatMagicStar.ogg", 0.5, 2.5, false},
    {"CatPlay.ogg", 0.3, 2.0, false},
    {"CatScared.ogg", 0.3, 1.5, false},
    {"CatShake.ogg", 0.3, 1.5, false},
    {"ClickTitleCat.ogg", 0.3, 1.5, false},
    {"ColorBonus.ogg", 0.2, 1.5, false},
    {"DropBlast.ogg", 0.2, 1.5, false},
    {"Error.ogg", 0.1, 0.6, false},
    {"FishkaContact.ogg", 0.03, 0.4, true},
    {"GameOver.ogg", 1.5, 5.0, false},
    {"GetFishka.ogg", 0.03, 0.4, false},
    {"LayerComplete.ogg", 0.8, 2.5, false},
    {"LevelComplete.ogg", 1.2, 4.0, false},
    {"PutBigFishka.ogg", 0.1, 0.6, false},
    {"PutFishka.ogg", 0.1, 0.5, false},
    {"PutStar.ogg", 0.2, 1.2, false},
    {"RotateFishka.ogg", 0.03, 0.2, true},  // the wheel turns pieces quickly
    {"SeaShore.ogg", 6.0, 7.0, true},       // ambience, repeated every 6000 ms
    {"ThrowFishka.ogg", 0.1, 0.6, false},
};

// minOrders is a lower bound on the module's order count, checked against get_num_orders.
struct ModuleCase {
    const char* name;
    int minOrders;
};

// The title entry needs 24 orders because TitleMusicSoundsFromEveryOrderTheGameMayStartAt seeks to
// each of orders 0 to 23.
const ModuleCase kModules[] = {
    {"vibe-bgm.mo3", 24},  // the game starts it at a random order 0..23
    {"Level1.mo3", 8},    {"Level2.mo3", 8}, {"Level3.mo3", 8}, {"Level4.mo3", 8},
};

std::vector<uint8_t> ReadFile(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    return {bytes.begin(), bytes.end()};
}

// The bytes of an entry: from the packed archive when there is one, else as generated.
class SoundSource {
  public:
    // The archive is opened only when its file exists; otherwise archive_ stays empty and Bytes
    // falls back to the generated folder.
    SoundSource() {
#if ZV_HAVE_ARCHIVE_READER
        if (std::filesystem::exists(ZV_GAME_ARCHIVE))
            archive_ = std::make_unique<TFileFolder>(ZV_GAME_ARCHIVE);
#endif
    }
    bool HasArchive() const {
        return static_cast<bool>(archive_);
    }
    // Whether the archive holds an entry of that name.
    bool Holds(const std::string& name) const {
#if ZV_HAVE_ARCHIVE_READER
        // False both without an archive and when the archive has no such entry.
        return archive_ && archive_->IndexOf(name) >= 0;
#else
        return false;
#endif
    }
    // Returns an empty vector when the archive lacks the entry; the tests treat empty as a missing
    // sound.
    std::vector<uint8_t> Bytes(const std::string& name) {
#if ZV_HAVE_ARCHIVE_READER
        if (archive_) {
            TMemoryStream* stream = archive_->Fetch(name);
            if (!stream) return {};
            return {stream->Memory(), stream->Memory() + stream->Size()};
        }
#endif
        // Only reached when no archive was opened, so an archive that is present but lacks the
        // entry never falls back here.
        return ReadFile(std::string(ZV_GENERATED_SOUNDS_DIR) + "/" + name);
    }

  private:
#if ZV_HAVE_ARCHIVE_READER
    std::unique_ptr<TFileFolder> archive_;
#else
    // Never set, so HasArchive is false in this build.
    std::unique_ptr<int> archive_;
#endif
};

// Read cursor over bytes the caller keeps alive; the decoder callbacks below advance pos and never
// copy the vector.
struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

// Works like fread for vorbisfile: it copies at most what is left after pos and returns whole
// items, e.g. size 1, count 4096 with 100 bytes left copies 100 and returns 100; at the end it
// returns 0, which the decoder takes as end of data.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    size_t n = std::min(size * count, f->bytes->size() - f->pos);
    if (n) std::memcpy(out, f->bytes->data() + f->pos, n);
    f->pos += n;
    return size ? n / size : 0;
}

// Follows fseek's convention of 0 on success and -1 on failure; a target outside 0..size is
// refused without moving pos, and a target equal to size is allowed.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : f->bytes->size();
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(f->bytes->size())) return -1;
    f->pos = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryFile*>(source)->pos);
}

// Decodes Ogg Vorbis bytes to interleaved floats; false when they are not a valid stream.
bool DecodeVorbis(const std::vector<uint8_t>& bytes, Pcm& pcm, int& rate) {
    // file lives on this stack frame, which is why ov_clear must run before returning.
    MemoryFile file{&bytes};
    OggVorbis_File vf;
    // No close callback: the bytes belong to the caller and there is nothing to release.
    ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return false;
    // -1 asks for the info of the current logical bitstream.
    vorbis_info* info = ov_info(&vf, -1);
    pcm.channels = info->channels;
    rate = static_cast<int>(info->rate);
    bool ok = true;
    while (true) {
        float** channels = nullptr;
        int section = 0;
        // Returns frames per channel, up to 4096, in planar arrays; the loop below interleaves
        // them into pcm.samples.
        long frames = ov_read_float(&vf, &channels, 4096, &section);
        // 0 is the end of the stream; a negative value is a decode error, which makes the result
        // false while keeping the samples decoded so far.
        if (frames == 0) break;
        if (frames < 0) {
            ok = false;
            break;
        }
        for (long i = 0; i < frames; ++i)
            for (int ch = 0; ch < pcm.channels; ++ch) pcm.samples.push_back(channels[ch][i]);
    }
    ov_clear(&vf);
    return ok;
}

// RMS in dBFS of the frames [from, to) over all channels.
double WindowDb(const Pcm& pcm, size_t from, size_t to) {
    // Clamps the window to the decoded length; an empty or inverted window returns the same -240
    // dB floor as digital silence.
    to = std::min(to, pcm.Frames());
    if (to <= from) return -240.0;
    double sum = 0.0;
    // Samples are interleaved, so frame bounds are scaled by the channel count.
    for (size_t i = from * pcm.channels; i < to * pcm.channels; ++i)
        sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
    // Mean square floored at 1e-24, i.e. -240 dB; a constant 0.1 signal gives 10*log10(0.01) = -20
    // dB.
    return 10.0 * std::log10(std::max(sum / ((to - from) * pcm.channels), 1e-24));
}

size_t ClippedSamples(const Pcm& pcm) {
    // Counts individual samples, not frames, at magnitude 0.999 or more.
    return static_cast<size_t>(std::count_if(pcm.samples.begin(), pcm.samples.end(),
                                             [](float s) { return std::abs(s) >= 0.999f; }));
}

size_t FirstAudibleFrame(const Pcm& pcm) {
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        if (std::abs(pcm.samples[i]) > 0.01f) return i / pcm.channels;
    return pcm.Frames();
}

class SoundSetTest : public ::testing::Test {
  protected:
    // One SoundSource is shared by every test in the suite, so the archive is opened once.
    static void SetUpTestSuite() { source_ = std::make_unique<SoundSource>(); }
    static void TearDownTestSuite() { source_.reset(); }
    static std::unique_ptr<SoundSource> source_;
};
std::unique_ptr<SoundSource> SoundSetTest::source_;

TEST_F(SoundSetTest, EverySoundDecodesWithItsLengthLevelsAndNoClipping) {
    std::vector<double> loudness;
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = source_->Bytes(c.name);
        // ASSERT leaves the whole test, so the sounds after a missing one go unchecked.
        ASSERT_FALSE(bytes.empty()) << "missing";
        Pcm pcm;
        int rate = 0;
        ASSERT_TRUE(DecodeVorbis(bytes, pcm, rate));
        EXPECT_EQ(rate, kRate);
        double seconds = static_cast<double>(pcm.Frames()) / rate;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        // Up to four clipped samples are tolerated.
        EXPECT_LE(ClippedSamples(pcm), 4u);
        Levels levels = MeasureLevels(pcm);
        EXPECT_LE(levels.peakDb, -0.3);
        EXPECT_GE(levels.peakDb, -30.0);
        // It sounds at once (the ambience fades in), and its first half is never silent.
        size_t onset = FirstAudibleFrame(pcm);
        // With kRate 44100 the onset must be within 13230 frames for quiet sounds and 1323 frames
        // for the others.
        EXPECT_LE(onset, static_cast<size_t>((c.quiet ? 0.3 : 0.03) * rate));
        // 882 frames, 20 ms.
        size_t window = kRate / 50;
        // Windows run from the onset to half the length; the max keeps at least one window for
        // short sounds, e.g. 4410 frames with onset 0 gives a bound of 2205 and windows at 0 and
        // 882.
        for (size_t f = onset; f + window <= std::max(onset + window, pcm.Frames() / 2);
             f += window)
            EXPECT_GT(WindowDb(pcm, f, f + window), -60.0) << "silent at " << f / double(kRate);
        if (c.quiet) {
            EXPECT_LE(levels.loudnessDb, -16.0);
            EXPECT_GE(levels.loudnessDb, -36.0);
        } else {
            loudness.push_back(levels.loudnessDb);
        }
    }
    // One loudness: no sound jumps out of the set.
    ASSERT_FALSE(loudness.empty());
    std::sort(loudness.begin(), loudness.end());
    // Upper middle for an even count; the 26 non-quiet sounds give index 13.
    double median = loudness[loudness.size() / 2];
    // Asymmetric tolerance: the quietest may sit 7 dB below the median, the loudest only 4 dB
    // above it.
    EXPECT_GE(loudness.front(), median - 7.0);
    EXPECT_LE(loudness.back(), median + 4.0);
}

TEST_F(SoundSetTest, SeaShoreRepeatedEvery6000MsHasNoSeam) {
    Pcm pcm;
    int rate = 0;
    // A missing file gives empty bytes, which fail to open as Vorbis here.
    ASSERT_TRUE(DecodeVorbis(source_->Bytes("SeaShore.ogg"), pcm, rate));
    // The title plays it again in the first frame after 6000 ms: overlap two playbacks.
    for (double late : {0.0, 0.017, 0.034}) {
        SCOPED_TRACE(late);
        // 6.0 s is frame 264600; each later offset delays the second copy by a further 0.017 s.
        size_t start = static_cast<size_t>((6.0 + late) * rate);
        // The sound must outlast the start so the two copies overlap.
        ASSERT_GT(pcm.Frames(), start);
        Pcm both = pcm;
        // Zero-fills room for the second copy to play to its end before mixing it in.
        both.samples.resize((start + pcm.Frames()) * pcm.channels, 0.0f);
        for (size_t i = 0; i < pcm.samples.size(); ++i)
            both.samples[start * pcm.channels + i] += pcm.samples[i];
        // 4410 frames, 100 ms windows.
        size_t w = rate / 10;
        // Reference level taken from 5.2 to 5.8 s, before the second copy begins.
        double before =
            WindowDb(both, static_cast<size_t>(5.2 * rate), static_cast<size_t>(5.8 * rate));
        // Windows from 5.8 s to about 6.7 s span the first copy's end and the second's start; each
        // must stay within 4 dB of the reference.
        for (double t = 5.8; t < 6.8; t += 0.1) {
            double level =
                WindowDb(both, static_cast<size_t>(t * rate), static_cast<size_t>(t * rate) + w);
            EXPECT_NEAR(level, before, 4.0) << "at " << t << " s";
        }
        // The summed copies may exceed full scale, so clipping is checked on the mix.
        EXPECT_LE(ClippedSamples(both), 4u);
    }
}

// One pass of a module, stereo at 44100 Hz.
Pcm RenderModule(openmpt::module& module, double seconds) {
    Pcm pcm;
    pcm.channels = 2;
    std::vector<float> buffer(2 * 4096);
    auto frames = static_cast<size_t>(seconds * kRate);
    while (pcm.Frames() < frames) {
        // Never asks for more than the remaining frames; with the default repeat count the module
        // plays once and then returns 0, which ends the loop early.
        size_t n = module.read_interleaved_stereo(
            kRate, std::min<size_t>(4096, frames - pcm.Frames()), buffer.data());
        if (n == 0) break;
        // n is a frame count, so 2*n floats are copied.
        pcm.samples.insert(pcm.samples.end(), buffer.begin(), buffer.begin() + 2 * n);
    }
    return pcm;
}

TEST_F(SoundSetTest, EveryModulePlaysOneToThreeMinutesWithoutSilenceOrClipping) {
    for (const ModuleCase& c : kModules) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = source_->Bytes(c.name);
        ASSERT_FALSE(bytes.empty()) << "missing";
        std::ostringstream log;
        std::unique_ptr<openmpt::module> module;
        // The constructor throws on data it cannot load; log takes its messages.
        ASSERT_NO_THROW(module = std::make_unique<openmpt::module>(bytes, log));
        EXPECT_GE(module->get_num_orders(), c.minOrders);
        double duration = module->get_duration_seconds();
        EXPECT_GE(duration, 60.0);
        EXPECT_LE(duration, 180.0);
        // Renders one second past the reported duration; a one-pass module stops at its end.
        Pcm pcm = RenderModule(*module, duration + 1.0);
        EXPECT_LE(ClippedSamples(pcm), 4u);
        Levels levels = MeasureLevels(pcm);
        EXPECT_LE(levels.peakDb, -1.0);
        EXPECT_GE(levels.loudnessDb, -28.0);
        EXPECT_LE(levels.loudnessDb, -14.0);
        // 2 s windows of 88200 frames, checked only up to the duration so the extra second is not
        // judged.
        size_t window = 2 * kRate;
        for (size_t f = 0; f + window <= static_cast<size_t>(duration * kRate); f += window)
            EXPECT_GT(WindowDb(pcm, f, f + window), -45.0) << "silent at " << f / kRate << " s";
    }
}

TEST_F(SoundSetTest, EveryModuleLoopsPastItsEnd) {
    for (const ModuleCase& c : kModules) {
        SCOPED_TRACE(c.name);
        std::ostringstream log;
        // Missing bytes make this constructor throw, failing the test.
        openmpt::module module(source_->Bytes(c.name), log);
        // -1 repeats forever, so rendering continues past the end.
        module.set_repeat_count(-1);
        double duration = module.get_duration_seconds();
        // Starting 4 s before the end, the 12 s render covers the wrap and about 8 s after it.
        module.set_position_seconds(duration - 4.0);
        Pcm pcm = RenderModule(module, 12.0);
        // A short render means playback stopped instead of looping.
        ASSERT_EQ(pcm.Frames(), static_cast<size_t>(12.0 * kRate)) << "stopped at its end";
        // After the wrap the current order must be one of the first four.
        EXPECT_LT(module.get_current_order(), 4) << "did not start over";
        for (size_t f = 0; f + kRate <= pcm.Frames(); f += kRate)
            EXPECT_GT(WindowDb(pcm, f, f + kRate), -45.0) << "silent at " << f / kRate << " s";
    }
}

TEST_F(SoundSetTest, TitleMusicSoundsFromEveryOrderTheGameMayStartAt) {
    std::ostringstream log;
    openmpt::module module(source_->Bytes("vibe-bgm.mo3"), log);
    for (int order = 0; order <= 23; ++order) {
        SCOPED_TRACE(order);
        // Row 0 of each order is where the game may start the title music.
        module.set_position_order_row(order, 0);
        Pcm pcm = RenderModule(module, 1.0);
        // Both the first quarter second and the rest of the first second must be audible, so no
        // start is silent at first or fades out right away.
        EXPECT_GT(WindowDb(pcm, 0, kRate / 4), -40.0);
        EXPECT_GT(WindowDb(pcm, kRate / 4, kRate), -40.0);
    }
}

TEST_F(SoundSetTest, TheArchiveHoldsEverySoundAndModule) {
    // The build always packs it: without it the test fails, never passes unseen.
    ASSERT_TRUE(source_->HasArchive()) << "no packed archive " << ZV_GAME_ARCHIVE;
    for (const SoundCase& c : kSounds) EXPECT_TRUE(source_->Holds(c.name)) << c.name;
    for (const ModuleCase& c : kModules) EXPECT_TRUE(source_->Holds(c.name)) << c.name;
}

}  // namespace
