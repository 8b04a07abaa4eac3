/*
 * Renders a sound recipe into PCM. RenderSound reads the single "sound" line, then renders every
 * other line that is not an echo or reverb through RenderLayer into shared left and right buffers.
 * It then applies all echo lines before all reverb lines, a high-pass and an optional low-pass,
 * the loop cross-fade or an end fade, and the mono or stereo conversion. MeasureLevels then sets
 * one gain that brings the loudest window to the target loudness, unless that would push the peak
 * past kPeakCeiling. Each Params reader calls CheckAllUsed only after every read it makes.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "SoundLayer.h"

namespace zv::sound {

namespace {

Svf::Mode FilterMode(Params& p, const std::string& text) {
    if (text == "lowpass") return Svf::Mode::kLowpass;
    if (text == "highpass") return Svf::Mode::kHighpass;
    if (text == "bandpass") return Svf::Mode::kBandpass;
    if (text == "notch") return Svf::Mode::kNotch;
    p.Fail("unknown filter \"" + text + "\" (lowpass, highpass, bandpass, notch)");
}

std::vector<Note> ParseNotes(Params& p) {
    std::vector<Note> notes;
    std::string text = p.Text("notes", "");
    if (text.empty()) return notes;
    for (const auto& item : SplitText(text, ',')) {
        Note note;
        auto byStar = SplitText(item, '*');
        auto byAt = SplitText(byStar[0], '@');
        bool ok = byStar.size() <= 2 && byAt.size() == 2 && ParseNumberOrNote(byAt[0], note.freq);
        if (ok) {
            auto byColon = SplitText(byAt[1], ':');
            ok = byColon.size() <= 2 && ParseNumberOrNote(byColon[0], note.start);
            if (ok && byColon.size() == 2) ok = ParseNumberOrNote(byColon[1], note.length);
        }
        if (ok && byStar.size() == 2) ok = ParseNumberOrNote(byStar[1], note.gain);
        if (!ok || note.freq <= 0.0 || note.start < 0.0)
            p.Fail("notes: \"" + item + "\" is not pitch@start[:length][*gain]");
        notes.push_back(note);
    }
    return notes;
}

// Reads the keys that every layer kind shares. start is limited to the sound's length, and length
// defaults to what remains after start. lengthGiven records whether length was set, which decides
// how long a note without its own length lasts.
Layer ReadCommon(Params& p, double soundLength, double loop, uint64_t seed) {
    Layer l;
    l.kind = p.Kind();
    l.seed = seed;
    l.loop = loop;
    l.start = p.Number("start", 0.0, 0.0, soundLength);
    l.lengthGiven = p.Has("length");
    l.length = p.Number("length", soundLength - l.start, 0.001, 60.0);
    l.gain = DbToGain(p.Number("gain", 0.0, -80.0, 40.0));
    l.pan = p.Number("pan", 0.0, -1.0, 1.0);
    if (p.Has("env")) l.env.curve = p.CurveOf("env", 1.0, false);
    l.env.attack = p.Number("attack", l.env.attack, 0.0001, 30.0);
    l.env.hold = p.Number("hold", 0.0, 0.0, 30.0);
    l.env.decay = p.Number("decay", 0.0, 0.0, 30.0);
    l.env.sustain = p.Number("sustain", 0.0, 0.0, 1.0);
    l.env.release = p.Number("release", l.env.release, 0.0, 30.0);
    // Only the last am pair counts, since each pair overwrites the rate and depth.
    for (const auto& am : p.Tuples("am", 2, 2)) l.env.amRate = am[0], l.env.amDepth = am[1];
    // The keys filter and filter2 give up to two filters run in series, each with its own cutoff
    // and q curves; an absent or empty filter key leaves that slot out.
    for (const std::string suffix : {"", "2"}) {
        std::string mode = p.Text("filter" + suffix, "");
        if (mode.empty()) continue;
        FilterSettings f;
        f.mode = FilterMode(p, mode);
        f.cutoff = p.CurveOf("cutoff" + suffix, 1000.0, true);
        f.q = p.CurveOf("q" + suffix, 0.707, false);
        l.filters.push_back(std::move(f));
    }
    l.notes = ParseNotes(p);
    l.bend = p.CurveOf("bend", 0.0, false);
    // As with am, only the last vibrato tuple counts; its optional third value is the delay, and 0
    // when missing.
    for (const auto& v : p.Tuples("vibrato", 2, 3)) {
        l.vibRate = v[0];
        l.vibDepth = v[1];
        l.vibDelay = v.size() > 2 ? v[2] : 0.0;
    }
    return l;
}

// One rendering of a layer: a single note, or the layer itself when it has no notes.
// --- the layer's shared shaping ------------------------------------------------------------

void Shape(const Layer& l, const Instance& in, std::vector<double>& x, std::vector<Svf>& filters) {
    // Runs the layer's filters in series on one rendered instance, then applies the envelope, the
    // layer gain and the instance gain. Filter coefficients follow their curves every 8 frames.
    // Callers pass a fresh filters vector for each instance, so no filter state carries from one
    // note into the next.
    for (size_t i = 0; i < x.size(); ++i) {
        double t = i * kDt;
        double tc = l.CurveTime(t);
        double y = x[i];
        for (size_t k = 0; k < l.filters.size(); ++k) {
            if (i % 8 == 0) filters[k].Set(l.filters[k].cutoff.At(tc), l.filters[k].q.At(tc));
            y = filters[k].Process(y, l.filters[k].mode);
        }
        x[i] = y * l.env.At(t, tc, in.length) * l.gain * in.gain;
    }
}

// Adds source, scaled by gain, into target from offset on; frames past the end of target are
// dropped.
void MixInto(std::vector<double>& target, const std::vector<double>& source, size_t offset,
             double gain) {
    for (size_t i = 0; i < source.size() && offset + i < target.size(); ++i)
        target[offset + i] += source[i] * gain;
}

// Reads the layer, builds a source function for its kind, then renders one instance per note, or
// one for the whole layer, shapes it and mixes it in at its start. The lambdas hold l by reference
// and their settings by copy, so every field of l must be set before they run. CheckAllUsed comes
// after every kind-specific read.
void RenderLayer(Params& p, double soundLength, double loop, uint64_t seed,
                 std::vector<double>& left, std::vector<double>& right) {
    Layer l = ReadCommon(p, soundLength, loop, seed);
    std::function<void(const Instance&, std::vector<double>&, std::vector<double>&)> source;
    bool stereoSource = false;
    if (l.kind == "tone") {
        l.freq = p.CurveOf("freq", 440.0, true);
        ToneSettings settings = ReadTone(p);
        source = [&l, settings](const Instance& in, std::vector<double>& a, std::vector<double>&) {
            a = RenderTone(l, settings, in);
        };
    } else if (l.kind == "modal") {
        l.freq = p.CurveOf("freq", 440.0, true);
        auto partials = p.Tuples("partials", 3, 3);
        if (partials.empty()) partials = {{1.0, 1.0, 0.5}};
        // Modal layers default to a 0.3 ms attack rather than the common default, unless attack is
        // given.
        l.env.attack = p.Has("attack") ? l.env.attack : 0.0003;
        source = [&l, partials](const Instance& in, std::vector<double>& a, std::vector<double>&) {
            a = RenderModal(l, partials, in);
        };
    } else if (l.kind == "noise") {
        std::string color = p.Text("color", "white");
        // Unknown colors map to white here, but the check just below rejects them.
        Noise::Color c = color == "pink"    ? Noise::Color::kPink
                         : color == "brown" ? Noise::Color::kBrown
                                            : Noise::Color::kWhite;
        if (color != "white" && color != "pink" && color != "brown")
            p.Fail("unknown noise color \"" + color + "\"");
        std::optional<Curve> density;
        if (p.Has("density")) density = p.CurveOf("density", 0.0, false);
        source = [&l, c, density](const Instance& in, std::vector<double>& a,
                                  std::vector<double>&) { a = RenderNoise(l, c, density, in); };
    } else if (l.kind == "scatter") {
        ScatterSettings settings;
        settings.density = p.CurveOf("density", 10.0, false);
        settings.low = p.Number("low", 1000.0, 20.0, 20000.0);
        // high defaults to low and cannot go below it, so by default every event has the same
        // frequency.
        settings.high = p.Number("high", settings.low, settings.low, 20000.0);
        settings.partials = p.Tuples("partials", 3, 3);
        if (settings.partials.empty()) settings.partials = {{1.0, 1.0, 0.02}};
        settings.chirp = p.Number("chirp", 0.0, -48.0, 48.0);
        settings.chirpTime = p.Number("chirptime", 0.02, 0.0005, 2.0);
        settings.minAmp = p.Number("minamp", 0.3, 0.0, 1.0);
        settings.spread = p.Number("spread", 0.0, 0.0, 1.0);
        // Scatter pans each event itself and fills both channels, so its output is mixed at unity
        // without the layer pan.
        stereoSource = true;
        source = [&l, settings](const Instance& in, std::vector<double>& a,
                                std::vector<double>& b) { RenderScatter(l, settings, in, a, b); };
    } else if (l.kind == "voice") {
        l.freq = p.CurveOf("pitch", 220.0, true);
        VoiceSettings settings = ReadVoice(p);
        source = [&l, settings](const Instance& in, std::vector<double>& a, std::vector<double>&) {
            a = RenderVoice(l, settings, in);
        };
    } else {
        p.Fail("unknown line kind \"" + l.kind + "\"");
    }
    p.CheckAllUsed();

    std::vector<Instance> instances;
    if (l.notes.empty()) {
        // Without notes, one instance covers the whole layer at gain 1, with note frequency 0 and
        // the layer's own seed.
        instances.push_back({l.start, l.length, 1.0, 0.0, seed});
    } else {
        for (size_t k = 0; k < l.notes.size(); ++k) {
            const Note& note = l.notes[k];
            // A note lasts its own length, else the layer's length when one is given, else
            // to the end of the sound.
            double length = note.length > 0.0 ? note.length
                            : l.lengthGiven   ? l.length
                                              : l.length - note.start;
            // Example: in a 2 s sound with layer start 0 and no length, l.length is 2, so a note
            // at 0.5 with no length lasts 1.5 s. A note that starts at or past that end fails.
            if (length <= 0.0) p.Fail("a note starts after the layer ends");
            // Each note's seed is offset by its index, so the random parts of different notes
            // differ.
            instances.push_back(
                {l.start + note.start, length, note.gain, note.freq, seed + 7919 * (k + 1)});
        }
    }
    // Constant-power pan scaled by sqrt(2): pan 0 gives a gain of 1 on both sides, and pan -1
    // gives √2 on the left and 0 on the right.
    double angle = (l.pan + 1.0) * kPi / 4.0;
    double gl = std::cos(angle) * std::sqrt(2.0), gr = std::sin(angle) * std::sqrt(2.0);
    for (const auto& in : instances) {
        std::vector<double> a, b;
        source(in, a, b);
        size_t offset = ToFrames(in.start);
        std::vector<Svf> filters(l.filters.size());
        Shape(l, in, a, filters);
        if (stereoSource) {
            // The right signal gets its own filter state, because it is a separate signal run
            // through the same filters.
            std::vector<Svf> filtersRight(l.filters.size());
            Shape(l, in, b, filtersRight);
            MixInto(left, a, offset, 1.0);
            MixInto(right, b, offset, 1.0);
        } else {
            MixInto(left, a, offset, gl);
            MixInto(right, a, offset, gr);
        }
    }
}

// Each side has a circular delay line of d frames; every frame reads the value written d frames
// earlier and then writes the new one. With ping-pong, the mono sum enters only the left line,
// left output feeds the right line, and right output scaled by feedback goes back to the left.
// Repeats land left at delay, right at 2×delay, and left again at 3×delay, scaled by feedback.
void ApplyEcho(Params& p, std::vector<double>& left, std::vector<double>& right) {
    double delay = p.Number("delay", 0.25, 0.01, 2.0);
    double feedback = p.Number("feedback", 0.3, 0.0, 0.9);
    double mix = p.Number("mix", 0.3, 0.0, 1.0);
    bool pingPong = p.Number("pingpong", 1.0, 0.0, 1.0) > 0.5;
    p.CheckAllUsed();
    size_t d = ToFrames(delay);
    std::vector<double> lineL(d, 0.0), lineR(d, 0.0);
    size_t pos = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        double yl = lineL[pos], yr = lineR[pos];
        if (pingPong) {
            lineL[pos] = 0.5 * (left[i] + right[i]) + feedback * yr;
            lineR[pos] = yl;
        } else {
            lineL[pos] = left[i] + feedback * yl;
            lineR[pos] = right[i] + feedback * yr;
        }
        left[i] += mix * yl;
        right[i] += mix * yr;
        if (++pos >= d) pos = 0;
    }
}

// The reverb takes the mono sum, and its two outputs are added to left and right at mix, which may
// go up to 2.
void ApplyReverb(Params& p, std::vector<double>& left, std::vector<double>& right) {
    double size = p.Number("size", 0.5, 0.0, 1.0);
    double decay = p.Number("decay", 1.0, 0.05, 10.0);
    double damp = p.Number("damp", 0.4, 0.0, 0.95);
    double mix = p.Number("mix", 0.2, 0.0, 2.0);
    p.CheckAllUsed();
    Reverb reverb(size, decay, damp);
    for (size_t i = 0; i < left.size(); ++i) {
        auto [wl, wr] = reverb.Process(0.5 * (left[i] + right[i]));
        left[i] += mix * wl;
        right[i] += mix * wr;
    }
}

}  // namespace

// Peak and RMS run over all interleaved samples. Loudness passes each channel through a shelf and
// a high-pass, sums per-frame power across channels, and takes the loudest 200 ms window in 5 ms
// steps using prefix sums. An empty Pcm, or one with no channels, returns the default -240 dB
// levels.
Levels MeasureLevels(const Pcm& pcm) {
    Levels levels;
    size_t frames = pcm.Frames();
    if (frames == 0 || pcm.channels < 1) return levels;
    double peak = 0.0, sumSquares = 0.0;
    for (float s : pcm.samples) {
        peak = std::max(peak, static_cast<double>(std::abs(s)));
        sumSquares += static_cast<double>(s) * s;
    }
    levels.peakDb = GainToDb(peak);
    levels.averageDb = 10.0 * std::log10(std::max(sumSquares / pcm.samples.size(), 1e-24));
    // K-weighting as loudness meters do; a mono sound counts as played on both speakers.
    std::vector<double> power(frames, 0.0);
    double channelWeight = pcm.channels == 1 ? 2.0 : 1.0;
    for (int ch = 0; ch < pcm.channels; ++ch) {
        Biquad shelf, highpass;
        shelf.HighShelf(1681.97, 3.99985, 0.7071752);
        highpass.Highpass(38.1355, 0.5003270);
        for (size_t i = 0; i < frames; ++i) {
            double y = highpass.Process(shelf.Process(pcm.samples[i * pcm.channels + ch]));
            power[i] += channelWeight * y * y;
        }
    }
    size_t window = ToFrames(0.2);
    std::vector<double> prefix(frames + 1, 0.0);
    for (size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + power[i];
    double best = 0.0;
    size_t step = ToFrames(0.005);
    // start == 0 makes at least one window run even when the sound is shorter than 200 ms; that
    // window is still averaged over the full window length.
    for (size_t start = 0; start == 0 || start + window <= frames; start += step) {
        size_t end = std::min(frames, start + window);
        best = std::max(best, prefix[end] - prefix[start]);
        if (end == frames) break;
    }
    levels.loudnessDb = -0.691 + 10.0 * std::log10(std::max(best / window, 1e-24));
    return levels;
}

// Exactly one sound line is allowed. A looping sound must last loop + crossfade: loop 2 with the
// default crossfade of 0.5 needs length 2.5, which is also the default.
RenderedSound RenderSound(const Recipe& recipe, std::string_view name) {
    const RecipeLine* header = nullptr;
    for (const auto& line : recipe.lines) {
        if (line.kind != "sound") continue;
        if (header) Params(line, recipe.path).Fail("a recipe has one \"sound\" line");
        header = &line;
    }
    if (!header) throw RecipeError(recipe.path + ": the \"sound\" line is missing");
    Params head(*header, recipe.path);
    double loop = head.Number("loop", 0.0, 0.0, 60.0);
    double crossfade = head.Number("crossfade", loop > 0.0 ? 0.5 : 0.0, 0.0, 10.0);
    double length = head.Number("length", loop + crossfade, 0.01, 60.0);
    if (loop > 0.0 && std::abs(length - (loop + crossfade)) > 1e-9)
        head.Fail("a looping sound lasts loop + crossfade");
    double offset = head.Number("loudness", 0.0, -40.0, 10.0);
    bool stereo = head.Number("stereo", 0.0, 0.0, 1.0) > 0.5;
    double highpass = head.Number("highpass", 40.0, 10.0, 5000.0);
    double lowpass = head.Number("lowpass", 0.0, 0.0, 20000.0);
    // The recipe's seed plus a hash of name, so one recipe rendered under two names gets different
    // random parts.
    uint64_t seed = static_cast<uint64_t>(head.Number("seed", 0.0, 0.0, 1e9)) + HashText(name);
    head.CheckAllUsed();

    size_t frames = ToFrames(length);
    std::vector<double> left(frames, 0.0), right(frames, 0.0);
    std::vector<const RecipeLine*> effects;
    uint64_t layerIndex = 0;
    for (const auto& line : recipe.lines) {
        if (line.kind == "sound") continue;
        if (line.kind == "echo" || line.kind == "reverb") {
            effects.push_back(&line);
            continue;
        }
        Params p(line, recipe.path);
        ++layerIndex;
        // Each layer's seed is offset by its index among the layers, so two identical layers still
        // differ.
        RenderLayer(p, length, loop, seed + 104729 * layerIndex, left, right);
    }
    // The sound line and effect lines do not count as layers.
    if (layerIndex == 0) throw RecipeError(recipe.path + ": a recipe needs at least one layer");
    // The echo feeds the reverb, whatever order the lines come in.
    for (const char* kind : {"echo", "reverb"})
        for (const auto* line : effects)
            if (line->kind == kind) {
                Params p(*line, recipe.path);
                if (line->kind == "echo")
                    ApplyEcho(p, left, right);
                else
                    ApplyReverb(p, left, right);
            }

    // Each channel gets fresh filters. The high-pass always runs; the low-pass runs only when
    // lowpass is above 0.
    for (auto* channel : {&left, &right}) {
        Biquad hp;
        hp.Highpass(highpass, 0.7071);
        Svf lp;
        if (lowpass > 0.0) lp.Set(lowpass, 0.7071);
        for (double& s : *channel) {
            s = hp.Process(s);
            if (lowpass > 0.0) s = lp.Process(s, Svf::Mode::kLowpass);
        }
    }
    if (loop > 0.0) {
        // Played again every loop period: the head fades in while the tail of the playback
        // before fades out, at equal power because the two noises do not line up exactly.
        size_t fade = ToFrames(crossfade), period = ToFrames(loop);
        // x = (i + 0.5) / fade takes the middle of each frame, so the first frame is not fully
        // silenced: with a fade of 100 frames, frame 0 is scaled by sin(0.5π × 0.005). Fade-out
        // frames past the end of the buffer are skipped.
        for (size_t i = 0; i < fade && i < frames; ++i) {
            double x = (i + 0.5) / fade;
            double in = std::sin(0.5 * kPi * x);
            left[i] *= in, right[i] *= in;
            if (period + i < frames) {
                double out = std::cos(0.5 * kPi * x);
                left[period + i] *= out, right[period + i] *= out;
            }
        }
    } else {
        // Otherwise the last 5 ms ramp linearly down, with the final frame scaled to exactly 0.
        size_t fade = std::min(frames, ToFrames(0.005));
        for (size_t i = 0; i < fade; ++i) {
            double g = static_cast<double>(i) / fade;
            left[frames - 1 - i] *= g, right[frames - 1 - i] *= g;
        }
    }

    RenderedSound result;
    result.pcm.channels = stereo ? 2 : 1;
    result.pcm.samples.resize(frames * result.pcm.channels);
    for (size_t i = 0; i < frames; ++i) {
        if (stereo) {
            result.pcm.samples[2 * i] = static_cast<float>(left[i]);
            result.pcm.samples[2 * i + 1] = static_cast<float>(right[i]);
        } else {
            result.pcm.samples[i] = static_cast<float>(0.5 * (left[i] + right[i]));
        }
    }
    Levels raw = MeasureLevels(result.pcm);
    // A peak this low means the render is effectively empty, and no gain can be derived from it.
    if (raw.peakDb < -200.0) throw RecipeError(recipe.path + ": the sound is silent");
    result.targetDb = kStandardLoudness + offset;
    // Example: a target of -14 and a loudness of -20 give +6 dB. If the peak is -4 dB, that would
    // reach +2, above the -1 ceiling, so the gain becomes -1 - (-4) = 3 dB and peakLimited is set.
    double gainDb = result.targetDb - raw.loudnessDb;
    if (raw.peakDb + gainDb > kPeakCeiling) {
        gainDb = kPeakCeiling - raw.peakDb;
        result.peakLimited = true;
    }
    float gain = static_cast<float>(DbToGain(gainDb));
    for (float& s : result.pcm.samples) s *= gain;
    // Levels are measured again so they describe the sound after the gain.
    result.levels = MeasureLevels(result.pcm);
    return result;
}

}  // namespace zv::sound
