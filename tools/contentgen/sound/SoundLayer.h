// The pieces shared by the sound renderer and its sources: one layer of a recipe, and one
// rendering of it (a note, or the layer itself).
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Dsp.h"
#include "Recipe.h"

namespace zv::sound {

inline constexpr double kDt = 1.0 / kSampleRate;

inline size_t ToFrames(double seconds) {
    return static_cast<size_t>(std::max(0L, std::lrint(seconds * kSampleRate)));
}

struct FilterSettings {
    Svf::Mode mode = Svf::Mode::kLowpass;
    Curve cutoff;
    Curve q;
};

struct Envelope {
    std::optional<Curve> curve;
    double attack = 0.002, hold = 0.0, decay = 0.0, sustain = 0.0, release = 0.01;
    double amRate = 0.0, amDepth = 0.0;

    double At(double t, double tCurve, double length) const {
        double v;
        if (curve) {
            v = curve->At(tCurve);
        } else if (t < attack) {
            v = t / attack;
        } else if (t < attack + hold || decay <= 0.0) {
            v = 1.0;
        } else {
            v = sustain + (1.0 - sustain) * std::exp(-(t - attack - hold) / decay);
        }
        if (release > 0.0 && t > length - release) v *= std::max(0.0, (length - t) / release);
        if (amDepth > 0.0) v *= 1.0 - amDepth * 0.5 * (1.0 - std::cos(2.0 * kPi * amRate * t));
        return v;
    }
};

struct Note {
    double freq = 0.0;
    double start = 0.0;
    double length = -1.0;
    double gain = 1.0;
};

struct Layer {
    std::string kind;
    double start = 0.0, length = 0.0, gain = 1.0, pan = 0.0;
    Envelope env;
    std::vector<FilterSettings> filters;
    std::vector<Note> notes;
    Curve freq;
    Curve bend;
    double vibRate = 0.0, vibDepth = 0.0, vibDelay = 0.0;
    double loop = 0.0;  // curves repeat with this period (a seamless ambience)
    bool lengthGiven = false;
    uint64_t seed = 0;

    double CurveTime(double t) const { return loop > 0.0 ? std::fmod(t, loop) : t; }

    double FreqAt(double t, double noteFreq) const {
        double tc = CurveTime(t);
        double f = noteFreq > 0.0 ? noteFreq : freq.At(tc);
        double semis = bend.At(tc);
        if (vibDepth > 0.0) {
            double fadeIn = vibDelay > 0.0 ? std::min(1.0, t / vibDelay) : 1.0;
            semis += vibDepth * fadeIn * std::sin(2.0 * kPi * vibRate * t);
        }
        return f * std::pow(2.0, semis / 12.0);
    }
};

struct Instance {
    double start;
    double length;
    double gain;
    double noteFreq;  // 0: the layer's own freq curve
    uint64_t seed;
};

// --- sources: each renders one instance of a layer ------------------------------------------

struct ToneSettings {
    Wave wave = Wave::kSine;
    Curve pulseWidth;
    int voices = 1;
    double detune = 0.0;
    double drive = 0.0;
    std::vector<std::vector<double>> harmonics;
};
ToneSettings ReadTone(Params& p);
std::vector<double> RenderTone(const Layer& l, const ToneSettings& s, const Instance& in);

std::vector<double> RenderModal(const Layer& l, const std::vector<std::vector<double>>& partials,
                                const Instance& in);

std::vector<double> RenderNoise(const Layer& l, Noise::Color color,
                                const std::optional<Curve>& density, const Instance& in);

struct ScatterSettings {
    Curve density;
    double low = 1000.0, high = 4000.0;
    std::vector<std::vector<double>> partials;
    double chirp = 0.0, chirpTime = 0.02;
    double minAmp = 0.3, spread = 0.0;
};
// Short struck blips at random moments: raindrops, sparkles, coins.
void RenderScatter(const Layer& l, const ScatterSettings& s, const Instance& in,
                   std::vector<double>& left, std::vector<double>& right);

struct VoiceSettings {
    std::array<Curve, 4> formant;
    std::array<Curve, 4> formantGain;
    double bandwidth = 1.0;
    Curve breath;
    bool gateBreath = false;
    double open = 0.0;  // 0: a buzzing saw; otherwise pulses open for this part of each cycle
    double tilt = 4000.0;
    double jitter = 0.0;
};
VoiceSettings ReadVoice(Params& p);
// A vocal tract: a glottal buzz and breath noise through four formant resonators.
std::vector<double> RenderVoice(const Layer& l, const VoiceSettings& s, const Instance& in);

}  // namespace zv::sound
