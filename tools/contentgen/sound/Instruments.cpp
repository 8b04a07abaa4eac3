/*
 * Synthesises the tracker instruments. Each role and style picks a set of partials or a noise
 * recipe, and a helper renders it at kInstrumentRate. Looped or OneShot then turns the result into
 * a peak-normalised 16-bit sample, tuned by the MIDI number of its fundamental. Pad, lead and bass
 * use a seamless loop from PeriodicTone plus an attack-decay-hold-release envelope from
 * SetEnvelope. Arp, bell and the percussion use a decaying one-shot that fades within 0.3 s of
 * release. Every random choice comes from generators seeded by the caller's seed and the role or
 * style text, so the same arguments give the same instrument.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "Dsp.h"

namespace zv::sound {

namespace {

constexpr double kR = kInstrumentRate;

// Equal-tempered MIDI note number, which may be fractional: 440 Hz gives 69, and 261.6256 Hz gives
// 60.
double MidiOf(double hz) {
    return 69.0 + 12.0 * std::log2(hz / 440.0);
}

// At least one tick. For example, 0.3 s at 125 bpm is 0.3 * 125 / 2.5 = 15 ticks.
uint16_t Ticks(double seconds, int bpm) {
    // A tick lasts 2.5 / bpm seconds.
    return static_cast<uint16_t>(std::max(1L, std::lrint(seconds * bpm / 2.5)));
}

// Scales so the largest magnitude lands at 29000, leaving headroom below the int16 limit of 32767.
// The tiny starting peak keeps an all-silent buffer from dividing by zero.
std::vector<int16_t> ToPcm16(const std::vector<double>& x) {
    double peak = 1e-9;
    for (double v : x) peak = std::max(peak, std::abs(v));
    std::vector<int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = static_cast<int16_t>(std::lrint(x[i] / peak * 29000.0));
    return out;
}

// One sinusoid of a tone: its frequency as a multiple of the fundamental, its amplitude, and its
// exponential decay time constant.
struct Partial {
    double ratio;  // harmonic number for periodic sounds
    double amp;
    double decay;  // seconds; 0 for a sustained partial
};

// A sustained tone that repeats exactly every `seconds`: every partial, and every detuned copy
// of it, completes a whole number of cycles in the loop, so the loop has no seam.
// Returns the loop and sets the true fundamental.
std::vector<double> PeriodicTone(double targetHz, double seconds, const std::vector<Partial>& ps,
                                 const std::vector<int>& detunes, Rng& rng, double& actualHz) {
    // Worked example for the pad at 0.75 s: 16537.5 rounds to 16538 samples. The C4 target gives
    // 196 cycles, so actualHz = 196 * 22050 / 16538, about 261.3 Hz.
    auto length = static_cast<size_t>(std::lrint(seconds * kR));
    long cycles = std::max(1L, std::lrint(targetHz * length / kR));
    actualHz = cycles * kR / length;
    std::vector<double> x(length, 0.0);
    for (const Partial& p : ps) {
        for (int d : detunes) {
            // Detune d shifts the fundamental by whole cycles per loop, so n stays a whole number
            // whenever ratio is an integer. With d of -1, 0 and 1, the copies beat slowly but
            // still join at the loop point.
            double n = p.ratio * (cycles + d);
            // Drops partials above 45% of the sample rate, about 9.9 kHz, and any non-positive
            // cycle count from a negative detune.
            if (n * kR / length > kR * 0.45 || n <= 0) continue;
            // A random starting phase per sinusoid keeps the summed partials from lining up into
            // one sharp spike at the loop start.
            double phase = rng.Uniform() * 2.0 * kPi;
            double w = 2.0 * kPi * n / length;
            for (size_t i = 0; i < length; ++i) x[i] += p.amp * std::sin(w * i + phase);
        }
    }
    return x;
}

// Breath: weak noise made of whole-cycle partials in a band, so it loops with the tone.
void AddLoopedBreath(std::vector<double>& x, double lowHz, double highHz, double level, Rng& rng) {
    const size_t length = x.size();
    for (int k = 0; k < 60; ++k) {
        // Draws the frequency uniformly on a log scale between lowHz and highHz. It is then
        // rounded to a whole number of cycles per loop, at least one, so the breath wraps without
        // a click.
        double hz = lowHz * std::pow(highHz / lowHz, rng.Uniform());
        double n = std::max(1.0, std::round(hz * length / kR));
        double phase = rng.Uniform() * 2.0 * kPi;
        double w = 2.0 * kPi * n / length;
        for (size_t i = 0; i < length; ++i) x[i] += level * std::sin(w * i + phase);
    }
}

// A struck or plucked tone: decaying partials with a short attack.
std::vector<double> StruckTone(double hz, double seconds, const std::vector<Partial>& ps,
                               double tremoloHz = 0.0, double tremoloDepth = 0.0) {
    auto length = static_cast<size_t>(std::lrint(seconds * kR));
    std::vector<double> x(length, 0.0);
    for (const Partial& p : ps) {
        double f = hz * p.ratio;
        // Partials whose frequency would exceed 45% of the sample rate are skipped.
        if (f > kR * 0.45) continue;
        double w = 2.0 * kPi * f / kR;
        for (size_t i = 0; i < length; ++i) {
            double t = i / kR;
            // Each partial decays with its own time constant p.decay. All callers give non-zero
            // decays here.
            x[i] += p.amp * std::exp(-t / p.decay) * std::sin(w * i);
        }
    }
    for (size_t i = 0; i < length; ++i) {
        double t = i / kR;
        // Linear 1.5 ms attack ramp, which removes the click of starting at full level.
        double g = std::min(1.0, t / 0.0015);
        if (tremoloDepth > 0.0)
            g *= 1.0 - tremoloDepth * 0.5 * (1.0 - std::cos(2 * kPi * tremoloHz * t));
        // Fades the last 50 ms (1102.5 samples) linearly to zero, so the one-shot never ends on a
        // non-zero sample.
        double tail = std::min(1.0, (length - 1 - i) / (0.05 * kR));  // end at silence
        x[i] *= g * tail;
    }
    return x;
}

// The whole sample is the loop. hz is the exact fundamental that PeriodicTone reported, so tuning
// matches the rounded pitch rather than the target.
XmInstrument Looped(const std::string& name, std::vector<double> loop, double hz) {
    XmInstrument ins;
    ins.name = name;
    ins.sample.name = name;
    ins.sample.data = ToPcm16(loop);
    ins.sample.loop = true;
    ins.sample.loopStart = 0;
    ins.sample.loopLength = static_cast<uint32_t>(ins.sample.data.size());
    TuneSample(ins.sample, kR, MidiOf(hz));
    return ins;
}

// A struck sound rings out by itself; letting go of the key fades it within 0.3 s instead of
// cutting it off.
XmInstrument OneShot(const std::string& name, const std::vector<double>& x, double hz, int bpm) {
    XmInstrument ins;
    ins.name = name;
    ins.sample.name = name;
    ins.sample.data = ToPcm16(x);
    TuneSample(ins.sample, kR, MidiOf(hz));
    // Full volume from tick 0, held at point 1 while the key is down. After release it falls to 0
    // over Ticks(0.3). At 125 bpm the last point is at tick 16.
    ins.volume.points = {{0, 64}, {1, 64}, {static_cast<uint16_t>(1 + Ticks(0.3, bpm)), 0}};
    ins.volume.sustain = 1;
    return ins;
}

// Attack to full, decay to a held level, release after the key is let go.
void SetEnvelope(XmInstrument& ins, int bpm, double attack, double decay, int held,
                 double release) {
    // Points are cumulative tick positions. For a pad at 120 bpm: a = 17 (0.35 s), d = 17 + 14 =
    // 31, r = 31 + 53 = 84.
    uint16_t a = Ticks(attack, bpm);
    uint16_t d = static_cast<uint16_t>(a + Ticks(decay, bpm));
    uint16_t r = static_cast<uint16_t>(d + Ticks(release, bpm));
    ins.volume.points = {{0, 0}, {a, 64}, {d, static_cast<uint16_t>(held)}, {r, 0}};
    // Sustain on point 2 holds the volume at `held` until key-off, then the release segment runs.
    ins.volume.sustain = 2;
}

[[noreturn]] void Unknown(const std::string& role, const std::string& style) {
    throw std::invalid_argument("unknown instrument style \"" + style + "\" for " + role);
}

}  // namespace

XmInstrument MakeInstrument(const std::string& role, const std::string& style, int bpm,
                            uint64_t seed) {
    // Mixing in the role/style hash gives each instrument different random phases under the same
    // seed.
    Rng rng(seed ^ HashText(role + "/" + style));
    const double c4 = 261.6256;
    double hz = 0.0;
    if (role == "pad") {
        std::vector<Partial> ps;
        // A rolloff of 0 marks an unknown style. Unknown never returns, so the loop below runs
        // only for warm or glass.
        double rolloff = style == "warm" ? 900.0 : style == "glass" ? 2200.0 : 0.0;
        if (rolloff == 0.0) Unknown(role, style);
        for (int k = 1; k <= 40; ++k) {
            // 1/k sawtooth amplitudes under a low-pass-like curve. For warm at k = 4: 4 * 261.6 /
            // 900 ≈ 1.16, squared ≈ 1.35, so amp = 0.25 / 2.35 ≈ 0.106.
            double amp = 1.0 / k / (1.0 + std::pow(k * c4 / rolloff, 2.0));
            if (style == "glass" && k % 2 == 0) amp *= 1.6;
            ps.push_back({static_cast<double>(k), amp, 0.0});
        }
        // Three copies, one cycle apart per 0.75 s loop, give the chorus-like beating of the pad.
        auto loop = PeriodicTone(c4, 0.75, ps, {-1, 0, 1}, rng, hz);
        XmInstrument ins = Looped("pad " + style, loop, hz);
        SetEnvelope(ins, bpm, 0.35, 0.3, 60, 1.1);
        ins.fadeout = 200;
        return ins;
    }
    if (role == "lead") {
        std::vector<Partial> ps;
        double breath = 0.0;
        if (style == "flute") {
            ps = {{1, 1, 0}, {2, 0.3, 0}, {3, 0.12, 0}, {4, 0.04, 0}, {5, 0.02, 0}};
            breath = 0.012;
        } else if (style == "ocarina") {
            ps = {{1, 1, 0}, {2, 0.06, 0}, {3, 0.05, 0}};
            breath = 0.006;
        } else if (style == "reed") {
            ps = {{1, 1, 0}, {2, 0.04, 0}, {3, 0.4, 0}, {5, 0.2, 0}, {7, 0.09, 0}, {9, 0.04, 0}};
            breath = 0.004;
        } else {
            Unknown(role, style);
        }
        // Leads are rendered an octave above C4 in a 0.5 s loop. The breath is then added into the
        // same buffer before conversion, so it shares the loop.
        auto loop = PeriodicTone(c4 * 2.0, 0.5, ps, {0}, rng, hz);
        AddLoopedBreath(loop, 1500.0, 6000.0, breath, rng);
        XmInstrument ins = Looped("lead " + style, loop, hz);
        SetEnvelope(ins, bpm, 0.06, 0.35, 52, 0.3);
        ins.fadeout = 300;
        ins.vibratoSweep = 40;
        ins.vibratoDepth = 3;
        ins.vibratoRate = 30;
        return ins;
    }
    if (role == "arp") {
        std::vector<Partial> ps;
        double seconds = 1.3;
        if (style == "harp") {
            for (int k = 1; k <= 16; ++k)
                ps.push_back({static_cast<double>(k),
                              std::abs(std::sin(kPi * k * 0.2)) / std::pow(k, 1.2),
                              1.4 / (1.0 + 0.5 * (k - 1))});
        } else if (style == "kalimba") {
            // Non-integer ratios give the inharmonic overtones. They are fine here because struck
            // tones are not looped.
            ps = {{1, 1, 0.7}, {2, 0.04, 0.3}, {5.95, 0.25, 0.06}, {11.2, 0.05, 0.02}};
            seconds = 1.0;
        } else if (style == "marimba") {
            ps = {{1, 1, 0.45}, {3.93, 0.3, 0.07}, {9.2, 0.08, 0.02}};
            seconds = 1.0;
        } else {
            Unknown(role, style);
        }
        return OneShot("arp " + style, StruckTone(c4, seconds, ps), c4, bpm);
    }
    if (role == "bell") {
        if (style == "celesta")
            return OneShot(
                "bell celesta",
                StruckTone(c4 * 4.0, 1.2,
                           {{1, 1, 0.8}, {2, 0.22, 0.35}, {3, 0.07, 0.18}, {4.07, 0.04, 0.09}}),
                c4 * 4.0, bpm);
        if (style == "vibes")
            return OneShot(
                "bell vibes",
                StruckTone(c4 * 2.0, 1.3, {{1, 1, 1.0}, {3.99, 0.2, 0.25}, {10, 0.04, 0.05}}, 5.0,
                           0.25),
                c4 * 2.0, bpm);
        // Reached only when neither bell style matched.
        Unknown(role, style);
    }
    if (role == "bass") {
        std::vector<Partial> ps;
        if (style == "round")
            ps = {{1, 1, 0}, {2, 0.25, 0}, {3, 0.08, 0}};
        else if (style == "warm")
            ps = {{1, 1, 0}, {2, 0.4, 0}, {3, 0.2, 0}, {4, 0.08, 0}, {5, 0.04, 0}};
        else
            Unknown(role, style);
        // Bass loops two octaves below C4.
        auto loop = PeriodicTone(c4 / 4.0, 0.5, ps, {0}, rng, hz);
        XmInstrument ins = Looped("bass " + style, loop, hz);
        SetEnvelope(ins, bpm, 0.01, 0.4, 40, 0.15);
        ins.fadeout = 600;
        return ins;
    }
    if (role == "kick" || role == "shaker" || role == "rim") {
        if (style != "soft") Unknown(role, style);
        // Truncates to 7717 samples for the kick and 2646 for the others.
        size_t length = static_cast<size_t>((role == "kick" ? 0.35 : 0.12) * kR);
        std::vector<double> x(length, 0.0);
        // The noise generator has its own seed, derived from seed and role only, separate from
        // rng.
        Noise noise(Noise::Color::kWhite, seed ^ HashText(role));
        Svf filter;
        double phase = 0.0;
        for (size_t i = 0; i < length; ++i) {
            double t = i / kR;
            if (role == "kick") {
                // The pitch sweeps from 105 Hz down toward 45 Hz with a 40 ms time constant. The
                // phase is accumulated because the frequency changes every sample.
                double f = 45.0 + 60.0 * std::exp(-t / 0.04);
                phase += 2.0 * kPi * f / kR;
                x[i] = std::sin(phase) * std::exp(-t / 0.15) * std::min(1.0, t / 0.002);
                // The filter is configured once, on the first sample, before any Process call. Its
                // state then carries across samples.
                if (i == 0) filter.Set(1200.0, 0.7);
                x[i] +=
                    0.3 * filter.Process(noise.Next(), Svf::Mode::kLowpass) * std::exp(-t / 0.004);
            } else if (role == "shaker") {
                if (i == 0) filter.Set(6500.0, 0.9);
                // 8 ms linear rise, then a 30 ms exponential decay measured from the peak.
                double env = std::min(1.0, t / 0.008) * std::exp(-std::max(0.0, t - 0.008) / 0.03);
                x[i] = filter.Process(noise.Next(), Svf::Mode::kBandpass) * env;
            } else {
                if (i == 0) filter.Set(2200.0, 2.0);
                double env = std::min(1.0, t / 0.0005) * std::exp(-t / 0.012);
                x[i] = filter.Process(noise.Next(), Svf::Mode::kBandpass) * env +
                       0.6 * std::sin(2.0 * kPi * 1700.0 * t) * std::exp(-t / 0.02);
            }
        }
        // Percussion is tuned as if its pitch were C4, the same reference the arp samples use.
        return OneShot(role + " soft", x, c4, bpm);
    }
    throw std::invalid_argument("unknown instrument role \"" + role + "\"");
}

}  // namespace zv::sound
