/*
 * Implements the sound and music subcommands. sound loads a recipe, renders it, encodes it as Ogg
 * Vorbis, optionally writes a WAV, and prints its levels. music reads a plan, composes an XM
 * module and renders it with libopenmpt at full global volume to measure it. It then sets the
 * module's global volume to reach the planned loudness, renders it again, and writes that module.
 * Both commands share the argument parser, and both write outputs through WriteFileAtomically.
 */
#include "SoundCommands.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <sstream>

#include "AudioFiles.h"
#include "Composer.h"
#include "Recipe.h"
#include "SoundSynth.h"

namespace zv::sound {

namespace {

// Vorbis quality of the game's sounds: transparent for effects at a small size.
constexpr double kOggQuality = 0.35;

// The first argument is the input; the rest are "--option value" pairs.
struct Arguments {
    std::string input;
    std::map<std::string, std::string> options;
};

// Options must come in pairs. {"in.txt", "--ogg", "a.ogg"} gives input "in.txt" and one option. An
// unknown option, or a last option without a value, throws. A repeated option keeps its last
// value.
Arguments ReadArguments(const std::vector<std::string>& args,
                        std::initializer_list<const char*> known) {
    Arguments result;
    if (args.empty()) throw std::runtime_error("the input file is missing");
    result.input = args[0];
    for (size_t i = 1; i < args.size(); i += 2) {
        bool ok = i + 1 < args.size();
        bool isKnown = false;
        for (const char* k : known) isKnown = isKnown || args[i] == k;
        if (!ok || !isKnown) throw std::runtime_error("unexpected argument \"" + args[i] + "\"");
        result.options[args[i]] = args[i + 1];
    }
    return result;
}

}  // namespace

int RunSoundCommand(const std::vector<std::string>& args) {
    Arguments a = ReadArguments(args, {"--ogg", "--wav"});
    if (!a.options.count("--ogg")) throw std::runtime_error("--ogg OUT.ogg is missing");
    const std::string& ogg = a.options["--ogg"];
    // The bare file name labels the sound in RenderSound, in the encoder and in the printed
    // report.
    std::string name = std::filesystem::path(ogg).filename().string();
    Recipe recipe = LoadRecipe(a.input);
    RenderedSound sound = RenderSound(recipe, name);
    std::vector<uint8_t> bytes = EncodeOggVorbis(sound.pcm, kOggQuality, name);
    WriteFileAtomically(ogg, bytes);
    if (a.options.count("--wav"))
        WriteFileAtomically(a.options["--wav"],
                            WavBytes(sound.pcm.samples, sound.pcm.channels, kSampleRate));
    std::printf(
        "%-22s %5.2f s %s peak %6.1f dBFS  average %6.1f dBFS  loudness %6.1f (target "
        "%6.1f%s)  %6zu bytes\n",
        name.c_str(), sound.pcm.Seconds(), sound.pcm.channels == 2 ? "stereo" : "mono  ",
        sound.levels.peakDb, sound.levels.averageDb, sound.levels.loudnessDb, sound.targetDb,
        sound.peakLimited ? ", peak-limited" : "", bytes.size());
    return 0;
}

namespace {

// One pass of a module through the game's module player, stereo at kSampleRate.
Pcm RenderModule(const std::vector<uint8_t>& bytes, double& seconds) {
    std::ostringstream log;
    // libopenmpt writes its log messages to the string stream rather than to the console.
    openmpt::module module(bytes, log);
    seconds = module.get_duration_seconds();
    Pcm pcm;
    pcm.channels = 2;
    std::vector<float> buffer(2 * 4096);
    while (true) {
        // Reads up to 4096 interleaved stereo frames per call. Zero frames means the song has
        // ended, and only the first 2 * frames floats of the buffer are valid.
        size_t frames = module.read_interleaved_stereo(kSampleRate, 4096, buffer.data());
        if (frames == 0) break;
        pcm.samples.insert(pcm.samples.end(), buffer.begin(), buffer.begin() + 2 * frames);
    }
    return pcm;
}

}  // namespace

int RunMusicCommand(const std::vector<std::string>& args) {
    Arguments a = ReadArguments(args, {"--module", "--wav"});
    if (!a.options.count("--module")) throw std::runtime_error("--module OUT.mo3 is missing");
    const std::string& out = a.options["--module"];
    std::string name = std::filesystem::path(out).filename().string();
    MusicPlan plan = ReadMusicPlan(LoadRecipe(a.input));
    XmModule module;
    try {
        module = ComposeModule(plan);
    } catch (const std::invalid_argument& e) {
        // Rethrows the composer's invalid_argument, for example an unknown instrument style, as a
        // RecipeError prefixed with the input path.
        throw RecipeError(a.input + ": " + e.what());
    }

    // Mixed once at full global volume, then turned down to the plan's loudness.
    double seconds = 0.0;
    Pcm full = RenderModule(WriteXm(module), seconds);
    Levels fullLevels = MeasureLevels(full);
    // The smaller of two gains: the one that reaches the target loudness, and the one that keeps
    // the peak under kPeakCeiling. If the target is 6 dB below the measured loudness, gainDb is
    // -6.
    double gainDb =
        std::min(plan.loudness - fullLevels.loudnessDb, kPeakCeiling - fullLevels.peakDb);
    // The global volume scale tops out at 64, so gain is capped at 0 dB. -6 dB gives 64 * 0.501 ≈
    // 32.
    int globalVolume = static_cast<int>(std::lrint(64.0 * DbToGain(std::min(gainDb, 0.0))));
    // A positive gain could not be applied, so the module stays quieter than the plan asks.
    if (gainDb > 0.5)
        std::fprintf(stderr, "%s: %.1f dB quieter than asked for\n", name.c_str(), gainDb);
    SetModuleVolume(module, globalVolume);
    std::vector<uint8_t> bytes = WriteXm(module);
    // The second render measures the module as written, after the volume change and rounding. It
    // also overwrites seconds.
    Pcm pcm = RenderModule(bytes, seconds);
    Levels levels = MeasureLevels(pcm);
    WriteFileAtomically(out, bytes);
    if (a.options.count("--wav"))
        WriteFileAtomically(a.options["--wav"], WavBytes(pcm.samples, 2, kSampleRate));
    std::printf(
        "%-22s %6.1f s %3zu orders %3zu patterns  peak %6.1f dBFS  average %6.1f dBFS  "
        "loudness %6.1f (global volume %d)  %7zu bytes\n",
        name.c_str(), seconds, module.orders.size(), module.patterns.size(), levels.peakDb,
        levels.averageDb, levels.loudnessDb, globalVolume, bytes.size());
    return 0;
}

}  // namespace zv::sound
