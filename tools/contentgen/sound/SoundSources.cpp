// The sources of sound layers: tones, struck bars, noise, scattered blips and a formant voice.
#include <algorithm>
#include <cmath>

#include "SoundLayer.h"

namespace zv::sound {

namespace {

// Formant frequencies (F1..F4, Hz) and their relative gains of the vowels a voice can shape.
struct Vowel {
    const char* name;
    double f[4];
    double g[4];
};
// ReadVoice looks these up by exact name. Every vowel's first gain is 1.0, so the other three
// gains set how loud F2 to F4 are against F1.
constexpr Vowel kVowels[] = {
    {"a", {730, 1090, 2440, 3400}, {1.0, 0.5, 0.25, 0.12}},
    {"ae", {660, 1720, 2410, 3400}, {1.0, 0.55, 0.3, 0.12}},
    {"e", {530, 1840, 2480, 3500}, {1.0, 0.5, 0.3, 0.12}},
    {"i", {270, 2290, 3010, 3500}, {1.0, 0.3, 0.25, 0.12}},
    {"o", {570, 840, 2410, 3400}, {1.0, 0.6, 0.15, 0.08}},
    {"u", {300, 870, 2240, 3400}, {1.0, 0.35, 0.1, 0.05}},
    {"m", {250, 1200, 2300, 3300}, {1.0, 0.08, 0.04, 0.02}},
    {"r", {450, 1200, 1600, 3300}, {1.0, 0.4, 0.3, 0.1}},
};

}  // namespace

// Any wave name other than the five listed fails. voices is clamped to 1..9 and truncated to an
// int. harmonics takes pairs of (multiple of the note frequency, amplitude); when any are given,
// RenderTone uses them instead of the wave.
ToneSettings ReadTone(Params& p) {
    ToneSettings s;
    std::string wave = p.Text("wave", "sine");
    if (wave == "sine")
        s.wave = Wave::kSine;
    else if (wave == "triangle")
        s.wave = Wave::kTriangle;
    else if (wave == "saw")
        s.wave = Wave::kSaw;
    else if (wave == "square")
        s.wave = Wave::kSquare;
    else if (wave == "pulse")
        s.wave = Wave::kPulse;
    else
        p.Fail("unknown wave \"" + wave + "\"");
    s.pulseWidth = p.CurveOf("pw", 0.5, false);
    s.voices = static_cast<int>(p.Number("voices", 1, 1, 9));
    s.detune = p.Number("detune", 0.0, 0.0, 100.0);
    s.drive = p.Number("drive", 0.0, 0.0, 20.0);
    s.harmonics = p.Tuples("harmonics", 2, 2);
    return s;
}

// Sums detuned copies of one oscillator, or of the listed harmonics, at the layer's current
// frequency, then optionally saturates. Voices spread evenly across plus and minus detune cents:
// with 3 voices and detune 10 the spreads are -1, 0 and 1, so the ratios are 2^(-10/1200), 1 and
// 2^(10/1200).
std::vector<double> RenderTone(const Layer& l, const ToneSettings& s, const Instance& in) {
    size_t n = ToFrames(in.length);
    std::vector<double> out(n, 0.0);
    Rng rng(in.seed);
    std::vector<double> phase(s.voices), ratio(s.voices);
    for (int v = 0; v < s.voices; ++v) {
        double spread = s.voices > 1 ? (2.0 * v / (s.voices - 1) - 1.0) : 0.0;
        ratio[v] = std::pow(2.0, spread * s.detune / 1200.0);
        // With several voices each starts at a random phase so the copies are not in step; a lone
        // voice starts at zero.
        phase[v] = s.voices > 1 ? rng.Uniform() : 0.0;
    }
    // Uncorrelated voices add in power, so dividing by sqrt(voices) keeps the level about even: 4
    // voices are scaled by 0.5.
    double norm = 1.0 / std::sqrt(static_cast<double>(s.voices));
    // tanh(x * drive) / tanh(drive) maps an input of 1 back to 1, so drive changes the shape
    // rather than the full-scale level; with drive 2, tanh(2) is about 0.964.
    double driveNorm = s.drive > 0.0 ? 1.0 / std::tanh(s.drive) : 1.0;
    for (size_t i = 0; i < n; ++i) {
        double t = i * kDt;
        double f = l.FreqAt(t, in.noteFreq);
        double pw = std::clamp(s.pulseWidth.At(l.CurveTime(t)), 0.02, 0.98);
        double x = 0.0;
        for (int v = 0; v < s.voices; ++v) {
            double dt = f * ratio[v] * kDt;
            if (!s.harmonics.empty()) {
                // Harmonics at or above 0.45 times the sample rate are skipped so they stay below
                // Nyquist, but the voice's phase still advances.
                for (const auto& h : s.harmonics)
                    if (h[0] * f * ratio[v] < kSampleRate * 0.45)
                        x += h[1] * std::sin(2.0 * kPi * h[0] * phase[v]);
            } else {
                x += OscSample(s.wave, phase[v], dt, pw);
            }
            phase[v] += dt;
            // Phase counts cycles and stays in [0, 1): sin takes 2π times it, and OscSample reads
            // it as it is.
            phase[v] -= std::floor(phase[v]);
        }
        x *= norm;
        if (s.drive > 0.0) x = std::tanh(x * s.drive) * driveNorm;
        out[i] = x;
    }
    return out;
}

// Each partial (frequency ratio, amplitude, decay seconds) is a sine whose level is multiplied by
// exp(-kDt / decay) every frame, so it falls to 1/e after decay seconds. Decay is floored at 1e-4,
// and all partials are summed into out.
std::vector<double> RenderModal(const Layer& l, const std::vector<std::vector<double>>& partials,
                                const Instance& in) {
    size_t n = ToFrames(in.length);
    std::vector<double> out(n, 0.0);
    for (const auto& pt : partials) {
        double ratio = pt[0], amp = pt[1], decay = std::max(pt[2], 1e-4);
        double phase = 0.0, level = amp, fall = std::exp(-kDt / decay);
        // A partial stops once its level falls below 1e-6; later frames keep only what the other
        // partials add.
        for (size_t i = 0; i < n && level > 1e-6; ++i) {
            double f = l.FreqAt(i * kDt, in.noteFreq) * ratio;
            if (f < kSampleRate * 0.45) out[i] += level * std::sin(phase);
            phase += 2.0 * kPi * f * kDt;
            if (phase > 2.0 * kPi) phase -= 2.0 * kPi;
            level *= fall;
        }
    }
    return out;
}

// Without density this is continuous noise of the chosen color. With density it is sparse clicks:
// density is read as events per second, so each frame fires with probability density × kDt, and
// 100 gives about 100 clicks a second. Each click has a random sign and a size from 0.3 to 1.
std::vector<double> RenderNoise(const Layer& l, Noise::Color color,
                                const std::optional<Curve>& density, const Instance& in) {
    size_t n = ToFrames(in.length);
    std::vector<double> out(n, 0.0);
    Noise noise(color, in.seed);
    Rng rng(in.seed ^ 0x5bd1e995ULL);
    for (size_t i = 0; i < n; ++i) {
        if (density) {
            double p = density->At(l.CurveTime(i * kDt)) * kDt;
            if (rng.Uniform() < p)
                out[i] = (rng.Uniform() < 0.5 ? -1.0 : 1.0) * rng.Range(0.3, 1.0);
        } else {
            out[i] = noise.Next();
        }
    }
    return out;
}

// Fires short struck events at random, each frame having a chance of density × kDt. Each event
// draws its own frequency, level and pan, keeps its own partial phases and is added into both
// channels, so events can overlap.
void RenderScatter(const Layer& l, const ScatterSettings& s, const Instance& in,
                   std::vector<double>& left, std::vector<double>& right) {
    size_t n = ToFrames(in.length);
    left.assign(n, 0.0);
    right.assign(n, 0.0);
    Rng rng(in.seed);
    double longest = 0.0;
    for (const auto& pt : s.partials) longest = std::max(longest, pt[2]);
    // An event lasts five times the longest partial decay, capped at 2 s, plus one frame, and is
    // cut off at the end of the buffer.
    size_t eventFrames = ToFrames(std::min(5.0 * longest, 2.0)) + 1;
    for (size_t i = 0; i < n; ++i) {
        double p = s.density.At(l.CurveTime(i * kDt)) * kDt;
        if (rng.Uniform() >= p) continue;
        // This is a log-uniform draw: low 1000, high 4000 and a draw of 0.5 give 1000 × 4^0.5 =
        // 2000 Hz.
        double f = s.low * std::pow(s.high / s.low, rng.Uniform());
        double amp = s.minAmp + (1.0 - s.minAmp) * rng.Uniform();
        double pan = std::clamp(l.pan + s.spread * rng.Bipolar(), -1.0, 1.0);
        double angle = (pan + 1.0) * kPi / 4.0;
        double gl = std::cos(angle) * std::sqrt(2.0), gr = std::sin(angle) * std::sqrt(2.0);
        size_t end = std::min(n, i + eventFrames);
        std::vector<double> phases(s.partials.size(), 0.0);
        for (size_t k = i; k < end; ++k) {
            double te = (k - i) * kDt;
            // Slides by chirp semitones over chirpTime and then holds: with chirp 12 the frequency
            // has doubled at te = chirpTime.
            double fe = f * std::pow(2.0, s.chirp * std::min(1.0, te / s.chirpTime) / 12.0);
            double x = 0.0;
            for (size_t j = 0; j < s.partials.size(); ++j) {
                const auto& pt = s.partials[j];
                double fj = fe * pt[0];
                if (fj < kSampleRate * 0.45)
                    x += pt[1] * std::exp(-te / std::max(pt[2], 1e-4)) * std::sin(phases[j]);
                phases[j] += 2.0 * kPi * fj * kDt;
            }
            x *= amp * std::min(1.0, te / 0.0005);
            left[k] += x * gl;
            right[k] += x * gr;
        }
    }
}

// vowels is a comma list of vowel or time:vowel items, such as "0:a,0.4:o"; an item with no time
// is placed at 0. Each item adds one point to each of four formant-frequency curves and four
// formant-gain curves. scale multiplies both the formant frequencies and the bandwidth.
VoiceSettings ReadVoice(Params& p) {
    VoiceSettings s;
    double scale = p.Number("scale", 1.0, 0.3, 4.0);
    std::array<std::vector<std::pair<double, double>>, 4> f, g;
    std::string text = p.Text("vowels", "a");
    for (const auto& item : SplitText(text, ',')) {
        auto parts = SplitText(item, ':');
        double t = 0.0;
        std::string name = parts.size() == 2 ? parts[1] : parts[0];
        if (parts.size() == 2 && !ParseNumberOrNote(parts[0], t))
            p.Fail("vowels: \"" + item + "\" is not time:vowel");
        const Vowel* vowel = nullptr;
        for (const auto& v : kVowels)
            if (name == v.name) vowel = &v;
        if (!vowel || parts.size() > 2) p.Fail("vowels: unknown vowel in \"" + item + "\"");
        for (int k = 0; k < 4; ++k) {
            f[k].emplace_back(t, vowel->f[k] * scale);
            g[k].emplace_back(t, vowel->g[k]);
        }
    }
    for (int k = 0; k < 4; ++k) {
        s.formant[k] = Curve(f[k], true);
        s.formantGain[k] = Curve(g[k], false);
    }
    s.bandwidth = p.Number("bandwidth", 1.0, 0.1, 10.0) * scale;
    s.breath = p.CurveOf("breath", 0.05, false);
    s.gateBreath = p.Number("gate", 0.0, 0.0, 1.0) > 0.5;
    s.open = p.Number("open", 0.0, 0.0, 0.95);
    s.tilt = p.Number("tilt", 4000.0, 50.0, 20000.0);
    s.jitter = p.Number("jitter", 0.0, 0.0, 0.2);
    return s;
}

// Shapes a source with four bandpass resonators, one per formant, and sums them weighted by the
// formant gains. The source is a sawtooth, or raised-cosine pulses when open is set. It passes
// through a one-pole low-pass at tilt Hz, and breath noise is then added.
std::vector<double> RenderVoice(const Layer& l, const VoiceSettings& s, const Instance& in) {
    size_t n = ToFrames(in.length);
    std::vector<double> out(n, 0.0);
    static constexpr double kBandwidths[4] = {90.0, 110.0, 150.0, 200.0};
    std::array<Svf, 4> resonators;
    Rng rng(in.seed);
    double phase = 0.0, tiltState = 0.0, wander = 0.0, wanderTarget = 0.0;
    double tiltCoef = 1.0 - std::exp(-2.0 * kPi * s.tilt * kDt);
    std::array<double, 4> gains{};
    for (size_t i = 0; i < n; ++i) {
        double t = i * kDt;
        double tc = l.CurveTime(t);
        // Formant filters and gains are refreshed every 16 frames, not every frame. Frame 0 always
        // refreshes, so gains are set before their first use. Q is frequency over bandwidth: F1 at
        // 730 Hz with bandwidth 1 gives 730/90 ≈ 8.1.
        if (i % 16 == 0) {
            for (int k = 0; k < 4; ++k) {
                double fk = s.formant[k].At(tc);
                resonators[k].Set(fk, fk / (kBandwidths[k] * s.bandwidth));
                gains[k] = s.formantGain[k].At(tc);
            }
        }
        // The pitch drifts toward a new random target drawn every 512 frames, closing 0.05% of the
        // gap per frame. Pitch is scaled by 1 + jitter × wander: jitter 0.02 and wander 0.5 give
        // 1.01.
        if (i % 512 == 0) wanderTarget = rng.Bipolar();
        wander += (wanderTarget - wander) * 0.0005;
        double f = l.FreqAt(t, in.noteFreq) * (1.0 + s.jitter * wander);
        double dt = f * kDt;
        double source;
        double gate = 1.0;
        if (s.open > 0.0) {
            // Pulses of air: a raised cosine over the open part of the cycle, then closed.
            gate = phase < s.open ? 0.5 - 0.5 * std::cos(2.0 * kPi * phase / s.open) : 0.0;
            // The pulse averages open/2 over a cycle, so 2·gate minus open has a mean of zero.
            source = gate * 2.0 - s.open;
        } else {
            source = OscSample(Wave::kSaw, phase, dt, 0.5);
        }
        phase += dt;
        phase -= std::floor(phase);
        tiltState += (source - tiltState) * tiltCoef;
        // With gate on, the breath follows the pulse and is silent between pulses; otherwise it
        // runs all the time.
        double breath = s.breath.At(tc) * rng.Bipolar() * (s.gateBreath ? gate : 1.0);
        double excitation = tiltState + breath;
        double y = 0.0;
        for (int k = 0; k < 4; ++k)
            y += gains[k] * resonators[k].Process(excitation, Svf::Mode::kBandpass);
        out[i] = y;
    }
    return out;
}

}  // namespace zv::sound
