/*
 * Implements the deterministic DSP kit. The mixing generator and text hash supply random values
 * and seeds, Curve interpolates breakpoints, Svf and Biquad filter one sample per call, OscSample
 * and Noise generate sources, and Reverb feeds combs into allpasses for each channel. Filters must
 * be configured before Process, and a default Biquad passes its input unchanged. Every processing
 * object keeps running state, so each instance serves a single stream.
 */
#include "Dsp.h"

#include <algorithm>
#include <limits>

namespace zv::sound {

// Each call adds a fixed increment to the state and then scrambles a copy with two
// xor-shift-multiply rounds, so nearby seeds still give unrelated outputs.
uint64_t Rng::Next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

uint64_t HashText(std::string_view text) {
    uint64_t h = 1469598103934665603ULL;
    // Each byte is xored in and then multiplied, so the result depends on byte order as well as
    // content.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

Curve::Curve(std::vector<std::pair<double, double>> points, bool exponential)
    : points_(std::move(points)), exponential_(exponential) {
    // A stable sort keeps points that share a time in their given order, so they form a jump, and
    // from that time on At returns the later point's value.
    std::stable_sort(points_.begin(), points_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

double Curve::At(double t) const {
    if (points_.empty()) return 0.0;
    if (t <= points_.front().first) return points_.front().second;
    if (t >= points_.back().first) return points_.back().second;
    // upper_bound finds the first point strictly after t, and the end checks above guarantee that
    // it and its predecessor exist. For example, exponential points (0,100) and (1,400) at t=0.5
    // give 100·4^0.5 = 200, where linear interpolation would give 250.
    auto next = std::upper_bound(points_.begin(), points_.end(), t,
                                 [](double v, const auto& p) { return v < p.first; });
    auto prev = next - 1;
    double span = next->first - prev->first;
    double f = span > 0.0 ? (t - prev->first) / span : 1.0;
    // Logarithmic interpolation needs both ends positive; otherwise it falls back to linear.
    if (exponential_ && prev->second > 0.0 && next->second > 0.0)
        return prev->second * std::pow(next->second / prev->second, f);
    return prev->second + (next->second - prev->second) * f;
}

void Svf::Set(double cutoff, double q) {
    // Cutoff is clamped to 10..19845 Hz because tan grows without bound near Nyquist. Raising q to
    // at least 0.05 keeps the damping k at 20 or less.
    cutoff = std::clamp(cutoff, 10.0, kSampleRate * 0.45);
    g_ = std::tan(kPi * cutoff / kSampleRate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

double Svf::Process(double x, Mode mode) {
    // ic1_ and ic2_ are the two integrator states. Each step solves the trapezoidal update from
    // them and then advances each as 2v − ic.
    double v3 = x - ic2_;
    double v1 = a1_ * ic1_ + a2_ * v3;
    double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (mode) {
        case Mode::kLowpass:
            return v2;
        case Mode::kHighpass:
            return x - k_ * v1 - v2;
        case Mode::kBandpass:
            return k_ * v1;  // unity gain at the centre
        case Mode::kNotch:
            return x - k_ * v1;
    }
    return v2;
}

void Biquad::SetCoefficients(double b0, double b1, double b2, double a1, double a2) {
    b0_ = b0, b1_ = b1, b2_ = b2, a1_ = a1, a2_ = a2;
}

void Biquad::HighShelf(double freq, double gainDb, double q) {
    // The shelf formulas use the square root of the linear gain, hence dB/40: +12 dB gives a ≈
    // 1.995.
    double a = std::pow(10.0, gainDb / 40.0);
    double w0 = 2.0 * kPi * freq / kSampleRate;
    double cs = std::cos(w0), alpha = std::sin(w0) / (2.0 * q), sa = 2.0 * std::sqrt(a) * alpha;
    double a0 = (a + 1) - (a - 1) * cs + sa;
    SetCoefficients(a * ((a + 1) + (a - 1) * cs + sa) / a0, -2 * a * ((a - 1) + (a + 1) * cs) / a0,
                    a * ((a + 1) + (a - 1) * cs - sa) / a0, 2 * ((a - 1) - (a + 1) * cs) / a0,
                    ((a + 1) - (a - 1) * cs - sa) / a0);
}

void Biquad::Highpass(double freq, double q) {
    double w0 = 2.0 * kPi * freq / kSampleRate;
    double cs = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
    double a0 = 1.0 + alpha;
    SetCoefficients((1 + cs) / 2 / a0, -(1 + cs) / a0, (1 + cs) / 2 / a0, -2 * cs / a0,
                    (1 - alpha) / a0);
}

double Biquad::Process(double x) {
    // z1_ and z2_ carry partial sums from earlier samples, so two state values suffice.
    double y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
}

namespace {

// The polynomial correction of a step at phase 0 for a wave advancing by dt per sample.
double PolyBlep(double t, double dt) {
    // Within one sample after the wrap, the correction rises from −1 at t=0 to 0. Within one
    // sample before it, the correction rises from 0 toward +1 at t=1, which rounds off the jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

double OscSample(Wave wave, double phase, double dt, double pulseWidth) {
    // Clamping dt keeps PolyBlep's division finite and stops its two windows from overlapping.
    dt = std::clamp(dt, 1e-9, 0.5);
    switch (wave) {
        case Wave::kSine:
            return std::sin(2.0 * kPi * phase);
        case Wave::kTriangle:
            return 1.0 - 4.0 * std::abs(phase - 0.5);
        case Wave::kSaw:
            return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        case Wave::kSquare:
            pulseWidth = 0.5;
            [[fallthrough]];
        case Wave::kPulse: {
            double v = phase < pulseWidth ? 1.0 : -1.0;
            v += PolyBlep(phase, dt);
            // Shifting by 1 − pulseWidth moves the falling edge to phase 0, so the same correction
            // applies there with the opposite sign.
            double shifted = phase + 1.0 - pulseWidth;
            v -= PolyBlep(shifted - std::floor(shifted), dt);
            return v;
        }
    }
    return 0.0;
}

double Noise::Next() {
    double white = rng_.Bipolar();
    switch (color_) {
        case Color::kWhite:
            return white;
        case Color::kPink: {
            // Six leaky one-pole stages of the same white sample are summed with a direct term and
            // b6_. Because b6_ is set after the sum, it enters one sample late, and the 0.2 brings
            // the total near unit level.
            b0_ = 0.99886 * b0_ + white * 0.0555179;
            b1_ = 0.99332 * b1_ + white * 0.0750759;
            b2_ = 0.96900 * b2_ + white * 0.1538520;
            b3_ = 0.86650 * b3_ + white * 0.3104856;
            b4_ = 0.55000 * b4_ + white * 0.5329522;
            b5_ = -0.7616 * b5_ - white * 0.0168980;
            double pink = b0_ + b1_ + b2_ + b3_ + b4_ + b5_ + b6_ + white * 0.5362;
            b6_ = white * 0.115926;
            return pink * 0.2;
        }
        case Color::kBrown:
            // Each step adds 2% of a white sample and divides by 1.02, a leak that keeps the
            // running sum bounded; the factor of 6 restores level.
            brown_ = (brown_ + 0.02 * white) / 1.02;
            return brown_ * 6.0;
    }
    return white;
}

Reverb::Reverb(double size, double decaySeconds, double damping) : damping_(damping) {
    static constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<int, 4> kAllpasses = {556, 441, 341, 225};
    // Size 0..1 scales the delays by 0.35..1.25, and the right channel adds 23 samples to each
    // delay so the two channels differ.
    double scale = 0.35 + 0.9 * std::clamp(size, 0.0, 1.0);
    decaySeconds = std::max(decaySeconds, 0.05);
    for (int ch = 0; ch < 2; ++ch) {
        int spread = ch * 23;
        for (size_t i = 0; i < kCombs.size(); ++i) {
            auto length = static_cast<size_t>(std::lrint((kCombs[i] + spread) * scale));
            combs_[ch][i].buffer.assign(length, 0.0);
            double seconds = static_cast<double>(length) / kSampleRate;
            // Feedback makes a signal circulating for decaySeconds fall by 60 dB. For size 1 and
            // decay 2 s, the first comb is 1395 samples (0.0316 s), giving feedback ≈ 0.897.
            combs_[ch][i].feedback = std::pow(10.0, -3.0 * seconds / decaySeconds);
        }
        for (size_t i = 0; i < kAllpasses.size(); ++i) {
            auto length = static_cast<size_t>(std::lrint((kAllpasses[i] + spread) * scale));
            // Each allpass length is at least one, so the index wrap always has a slot.
            allpasses_[ch][i].buffer.assign(std::max<size_t>(length, 1), 0.0);
        }
    }
}

std::pair<double, double> Reverb::Process(double in) {
    double out[2] = {0.0, 0.0};
    double input = in * 0.05;
    for (int ch = 0; ch < 2; ++ch) {
        double sum = 0.0;
        for (auto& c : combs_[ch]) {
            double y = c.buffer[c.index];
            // store is a one-pole lowpass on the delayed output, so a higher damping_ dulls every
            // pass through the loop.
            c.store = y * (1.0 - damping_) + c.store * damping_;
            c.buffer[c.index] = input + c.store * c.feedback;
            if (++c.index >= c.buffer.size()) c.index = 0;
            sum += y;
        }
        for (auto& a : allpasses_[ch]) {
            double buffered = a.buffer[a.index];
            double y = buffered - sum;
            a.buffer[a.index] = sum + buffered * 0.5;
            if (++a.index >= a.buffer.size()) a.index = 0;
            sum = y;
        }
        out[ch] = sum;
    }
    return {out[0], out[1]};
}

double NoteFrequency(std::string_view name) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // The shortest valid name is a letter and a digit.
    if (name.size() < 2) return kNaN;
    static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = name[0];
    if (letter < 'A' || letter > 'G') return kNaN;
    int semitone = kSteps[letter - 'A'];
    size_t pos = 1;
    if (name[pos] == '#')
        semitone += 1, ++pos;
    else if (name[pos] == 'b')
        semitone -= 1, ++pos;
    if (pos >= name.size()) return kNaN;
    bool negative = name[pos] == '-';
    if (negative) ++pos;
    // The name must end in exactly one octave digit, optionally preceded by a minus, so octaves
    // span −9..9.
    if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '9') return kNaN;
    int octave = (name[pos] - '0') * (negative ? -1 : 1);
    // The MIDI number counts C−1 as 0. "C#5" gives 12·6+1 = 73, which is ≈ 554.4 Hz, and "A4"
    // gives 69, exactly 440 Hz.
    int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace zv::sound
