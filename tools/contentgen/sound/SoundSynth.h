// Renders a sound recipe to PCM: layers of tones, struck bars, noise, scattered blips and a
// formant voice, then echo, reverb, the loop cross-fade and loudness normalisation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Recipe.h"

namespace zv::sound {

// Interleaved float samples at kSampleRate.
struct Pcm {
    int channels = 1;
    std::vector<float> samples;
    size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double Seconds() const { return static_cast<double>(Frames()) / kSampleRate; }
};

struct Levels {
    double peakDb = -240.0;      // highest sample, dBFS
    double averageDb = -240.0;   // RMS over the whole sound, dBFS
    double loudnessDb = -240.0;  // loudest 200 ms window, K-weighted (as a loudness meter does)
};

Levels MeasureLevels(const Pcm& pcm);

// Every sound is normalised to this loudness plus its recipe's own offset.
constexpr double kStandardLoudness = -14.0;
constexpr double kPeakCeiling = -1.0;

struct RenderedSound {
    Pcm pcm;
    Levels levels;
    double targetDb = 0.0;
    bool peakLimited = false;  // the ceiling, not the loudness target, set the gain
};

// Renders one recipe; name seeds the random parts. Throws RecipeError on a bad recipe.
RenderedSound RenderSound(const Recipe& recipe, std::string_view name);

}  // namespace zv::sound
