// Small signal-processing kit of the sound generator: random numbers, breakpoint curves,
// oscillators, filters and a reverb. Everything is deterministic so that the same recipe always
// renders the same samples.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace zv::sound {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSampleRate = 44100;

// A 64-bit mixing generator (splitmix64). Each layer of a sound seeds its own.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1).
    double Bipolar() { return Uniform() * 2.0 - 1.0; }
    // Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

  private:
    uint64_t state_;
};

// FNV-1a: turns a sound's name into its seed.
uint64_t HashText(std::string_view text);

// Piecewise curve over (time, value) points. Exponential curves interpolate in the logarithm, as
// pitches and cutoffs are heard. Before the first point and after the last the end values hold.
class Curve {
  public:
    Curve() = default;
    explicit Curve(double constant) : points_{{0.0, constant}} {}
    Curve(std::vector<std::pair<double, double>> points, bool exponential);

    double At(double t) const;
    bool Empty() const { return points_.empty(); }
    bool Constant() const { return points_.size() <= 1; }
    double LastTime() const { return points_.empty() ? 0.0 : points_.back().first; }

  private:
    std::vector<std::pair<double, double>> points_;
    bool exponential_ = false;
};

// State-variable filter in the trapezoidal form: it stays stable while its cutoff moves.
class Svf {
  public:
    enum class Mode { kLowpass, kHighpass, kBandpass, kNotch };
    void Set(double cutoff, double q);
    double Process(double x, Mode mode);

  private:
    double g_ = 0.0, k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0;
};

// Direct-form biquad, used where fixed coefficients are enough (loudness weighting).
class Biquad {
  public:
    void SetCoefficients(double b0, double b1, double b2, double a1, double a2);
    void HighShelf(double freq, double gainDb, double q);
    void Highpass(double freq, double q);
    double Process(double x);

  private:
    double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double z1_ = 0.0, z2_ = 0.0;
};

enum class Wave { kSine, kTriangle, kSaw, kSquare, kPulse };

// One sample of a band-limited wave at phase [0, 1) advancing by dt per sample (polyBLEP edges).
double OscSample(Wave wave, double phase, double dt, double pulseWidth);

// White, pink (Kellet's filter) or brown (leaky integral) noise, roughly unit level.
class Noise {
  public:
    enum class Color { kWhite, kPink, kBrown };
    Noise(Color color, uint64_t seed) : color_(color), rng_(seed) {}
    double Next();

  private:
    Color color_;
    Rng rng_;
    double b0_ = 0, b1_ = 0, b2_ = 0, b3_ = 0, b4_ = 0, b5_ = 0, b6_ = 0;
    double brown_ = 0;
};

// Stereo reverb of parallel damped combs and serial allpasses; the decay time sets the comb
// feedback, the size scales the delays.
class Reverb {
  public:
    Reverb(double size, double decaySeconds, double damping);
    // Feeds one mono sample in, returns the wet left and right samples.
    std::pair<double, double> Process(double in);

  private:
    struct Comb {
        std::vector<double> buffer;
        size_t index = 0;
        double feedback = 0.0;
        double store = 0.0;
    };
    struct Allpass {
        std::vector<double> buffer;
        size_t index = 0;
    };
    std::array<std::array<Comb, 8>, 2> combs_;
    std::array<std::array<Allpass, 4>, 2> allpasses_;
    double damping_;
};

// Pitch of a note name ("A4", "C#5", "Eb3") in hertz; NaN when the text is no note name.
double NoteFrequency(std::string_view name);

inline double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}
inline double GainToDb(double gain) {
    return gain > 1e-12 ? 20.0 * std::log10(gain) : -240.0;
}

}  // namespace zv::sound
