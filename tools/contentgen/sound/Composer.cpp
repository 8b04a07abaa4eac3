/*
 * Reads a music recipe into a MusicPlan and composes it as an XM module. ReadMusicPlan checks the
 * music, instruments, section and form lines one at a time. ComposeModule then makes one
 * instrument per role and writes each named melody once, using a seed built from the plan seed and
 * the melody's name. Next, each section named in the form is turned into per-channel events and
 * cut into patterns; a section that repeats reuses its patterns. SetModuleVolume afterwards puts a
 * global-volume effect on the control channel at row 0 of every pattern. With equal seeds and
 * recipes the output is the same.
 */
#include "Composer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "Instruments.h"

namespace zv::sound {

namespace {

// A 4/4 bar is therefore 16 rows and a 3/4 bar 12, matching the lengths in the rhythm tables.
constexpr int kRowsPerBeat = 4;

// Channels of the modules. The pad has two banks of four voices: each chord starts on one bank
// while the other releases the chord before, so the chords cross-fade.
enum Channel {
    kLead = 0,
    kEcho = 1,
    kBell = 2,
    kArpA = 3,
    kArpB = 4,
    kBass = 5,
    kPad = 6,  // 6..13
    kKick = 14,
    kShaker = 15,
    kRim = 16,
    kControl = 17,  // global volume only
    kChannels = 18,
};
// Panning for each channel (0x80 is the centre), sent as effect 8 with every note.
constexpr uint8_t kPan[kChannels] = {0x90, 0x50, 0xB0, 0x60, 0xA0, 0x80, 0x48, 0xB8, 0x68,
                                     0x98, 0x50, 0xB0, 0x70, 0x90, 0x80, 0xA8, 0x68, 0x80};

// The order gives the instrument numbers: pad is 1, lead 2, and so on to rim 8.
const std::vector<std::string> kRoles = {"pad",  "lead", "arp",    "bell",
                                         "bass", "kick", "shaker", "rim"};
// The only names a section's parts list may contain.
const std::set<std::string> kParts = {"pad",      "arp",  "bass",  "lead",   "echo", "bell",
                                      "leadbell", "kick", "kick2", "shaker", "rim"};

// Semitone offsets of each scale step from the tonic; any other name goes to Fail.
std::vector<int> ScaleOf(Params& p, const std::string& name) {
    if (name == "major") return {0, 2, 4, 5, 7, 9, 11};
    if (name == "minor") return {0, 2, 3, 5, 7, 8, 10};
    if (name == "dorian") return {0, 2, 3, 5, 7, 9, 10};
    if (name == "mixolydian") return {0, 2, 4, 5, 7, 9, 10};
    if (name == "lydian") return {0, 2, 4, 6, 7, 9, 11};
    p.Fail("unknown scale \"" + name + "\"");
}

int KeyOf(Params& p, const std::string& name) {
    // The key name is given octave 4 and mapped to MIDI as 69 + 12·log2(hz/440), then reduced to a
    // pitch class 0..11: "A" gives 440 Hz, 69, and so 9.
    double hz = NoteFrequency(name + "4");
    if (std::isnan(hz)) p.Fail("unknown key \"" + name + "\"");
    long midi = std::lrint(69.0 + 12.0 * std::log2(hz / 440.0));
    return static_cast<int>(((midi % 12) + 12) % 12);
}

ChordSymbol ChordOf(Params& p, std::string text) {
    // Matched by exact lowercase equality, with kDegrees parallel to kNumerals: "V7" loses its 7
    // (seventh set), becomes "v" and so degree 4.
    static const char* kNumerals[] = {"vii", "iii", "vi", "iv", "ii", "v", "i"};
    static const int kDegrees[] = {6, 2, 5, 3, 1, 4, 0};
    ChordSymbol chord;
    if (!text.empty() && text.back() == '7') chord.seventh = true, text.pop_back();
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < 7; ++i)
        if (lower == kNumerals[i]) {
            chord.degree = kDegrees[i];
            return chord;
        }
    p.Fail("\"" + text + "\" is no chord (I .. VII, optionally with 7)");
}

// Absolute scale step (0 = the tonic nearest below or at F#4 .. F4) to a MIDI note.
int Pitch(const MusicPlan& plan, int step) {
    // Floor division sends negative steps down an octave: step -1 gives octave -1, index 6.
    int octave = static_cast<int>(std::floor(step / 7.0));
    int index = step - octave * 7;
    // The tonic lands in MIDI 54..65. In C major, step 9 is octave 1, index 2, so 60 + 12 + 4 =
    // 76.
    int tonic = 60 + plan.key - (plan.key >= 6 ? 12 : 0);
    return tonic + 12 * octave + plan.scale[index];
}

// The step moved by octaves until its note lies in [low, high] (a range of at least an octave).
int Fit(const MusicPlan& plan, int step, int low, int high) {
    while (Pitch(plan, step) > high) step -= 7;
    while (Pitch(plan, step) < low) step += 7;
    return step;
}

// Keeps the result in 0..6 for negative input: -1 gives 6.
int Mod7(int x) {
    return ((x % 7) + 7) % 7;
}

// Root, third and fifth (0, 2, 4 steps above the degree), plus the seventh (6) only when the chord
// has one. For V these are steps 4, 6 and 1.
bool IsChordTone(const ChordSymbol& c, int step) {
    int d = Mod7(step - c.degree);
    return d == 0 || d == 2 || d == 4 || (c.seventh && d == 6);
}

// One note or key-off on one channel at a row counted from the section's start; key-offs carry
// instrument 0 and volume -1.
struct Event {
    int row;
    int channel;
    uint8_t note;  // MIDI note, or kXmKeyOff
    int instrument;
    int volume;  // 0..64, -1 for none
};

// Row from the section's start, length in rows, and step as an absolute scale step for Pitch.
struct MelodyNote {
    int row;
    int length;
    int step;
};

// Rhythms of one bar in rows; a negative length is a rest.
using Rhythm = std::vector<int>;
// The lengths in each rhythm, rests included, add up to one bar: 16 rows here and 12 in the
// three-beat tables.
const std::vector<Rhythm> kMotifs4 = {{4, 4, 4, 4},  {6, 2, 4, 4},    {4, 2, 2, 8},
                                      {8, 4, 4},     {2, 2, 4, 4, 4}, {4, 4, 8},
                                      {-4, 4, 4, 4}, {6, 2, 8},       {4, 4, 2, 2, 4}};
const std::vector<Rhythm> kEndings4 = {{8, -8}, {4, 4, 8}, {12, -4}, {16}, {4, 12}};
const std::vector<Rhythm> kMotifs3 = {{4, 4, 4}, {6, 2, 4}, {8, 4}, {4, 2, 2, 4}, {-4, 4, 4}};
const std::vector<Rhythm> kEndings3 = {{12}, {8, -4}, {4, 8}};

class Composer {
  public:
    // The literal 4 is kRowsPerBeat.
    explicit Composer(const MusicPlan& plan) : plan_(plan), rowsPerBar_(plan.beatsPerBar * 4) {}

    XmModule Compose();

  private:
    // A bar holds one or two chords, shared evenly. For two chords in a 16-row bar, rows 0..7 give
    // index 0 and rows 8..15 index 1. The returned reference points into the section, so the pad
    // code can spot a chord change by address. The row must lie inside the section.
    const ChordSymbol& ChordAt(const MusicSection& s, int row) const {
        const auto& bar = s.bars[row / rowsPerBar_];
        int within = row % rowsPerBar_;
        size_t index = within * static_cast<int>(bar.size()) / rowsPerBar_;
        return bar[index];
    }
    // One-based position in kRoles; every role passed in this file is listed there.
    int Instrument(const std::string& role) const {
        auto it = std::find(kRoles.begin(), kRoles.end(), role);
        return static_cast<int>(it - kRoles.begin()) + 1;
    }
    std::vector<MelodyNote> Melody(const MusicSection& s, Rng& rng) const;
    int ChooseStep(int previous, const ChordSymbol& chord, bool strong, int center, Rng& rng) const;
    std::vector<Event> SectionEvents(const MusicSection& s) const;

    const MusicPlan& plan_;
    int rowsPerBar_;
    // Filled by Compose before any SectionEvents call, which reads it with at().
    std::map<std::string, std::vector<MelodyNote>> melodies_;
};

// Candidates lie within four steps of previous. A step of one is weighted 3.0, two 2.2, and a
// repeat only 0.35. Chord tones count 1.4 times, and exp(-((step-center)/4)²) pulls toward center,
// so four steps away keeps about 0.37. On strong positions only chord tones may be chosen. The
// pick then walks the weights like a roulette wheel.
int Composer::ChooseStep(int previous, const ChordSymbol& chord, bool strong, int center,
                         Rng& rng) const {
    static constexpr double kStepWeights[] = {0.35, 3.0, 2.2, 1.2, 0.7};
    std::vector<std::pair<int, double>> candidates;
    double total = 0.0;
    for (int d = -4; d <= 4; ++d) {
        int step = previous + d;
        bool chordTone = IsChordTone(chord, step);
        if (strong && !chordTone) continue;
        double w = kStepWeights[std::abs(d)] * (chordTone ? 1.4 : 1.0);
        double far = (step - center) / 4.0;
        w *= std::exp(-far * far);
        candidates.emplace_back(step, w);
        total += w;
    }
    if (candidates.empty() || total <= 0.0) return previous;
    double pick = rng.Uniform() * total;
    for (const auto& [step, w] : candidates) {
        if (pick < w) return step;
        pick -= w;
    }
    // Covers rounding that leaves pick just at or above the total.
    return candidates.back().first;
}

// Phrases of four bars: motif, answer, motif again (on the new harmony), cadence. The second
// phrase of a section keeps the first two bars and closes differently.
std::vector<MelodyNote> Composer::Melody(const MusicSection& s, Rng& rng) const {
    const auto& motifs = plan_.beatsPerBar == 3 ? kMotifs3 : kMotifs4;
    const auto& endings = plan_.beatsPerBar == 3 ? kEndings3 : kEndings4;
    // floor(Uniform · size) as the index.
    auto pick = [&rng](const std::vector<Rhythm>& bank) {
        return bank[static_cast<size_t>(rng.Uniform() * bank.size())];
    };
    // Five rhythms are fixed for the whole melody. a plays bars 0 and 2 of each phrase, b bar 1 of
    // even phrases, c bar 1 of odd ones, end1 closes even phrases, and end2 closes odd phrases and
    // the last bar.
    const Rhythm a = pick(motifs), b = pick(motifs), c = pick(motifs), end1 = pick(endings),
                 end2 = pick(endings);
    std::vector<MelodyNote> notes;
    const int bars = static_cast<int>(s.bars.size());
    // The tune moves around the first scale note from E5 up, where flute and ocarina sing.
    int center = 0;
    while (Pitch(plan_, center) < 76) ++center;
    // center is the first step at or above MIDI 76; in C major that is step 9. The tune starts two
    // steps higher.
    int previous = center + 2;
    std::vector<int> motif;  // the steps of the last motif bar
    for (int bar = 0; bar < bars; ++bar) {
        const int inPhrase = bar % 4;
        const int phrase = bar / 4;
        const bool lastBar = bar == bars - 1;
        const bool ending = inPhrase == 3 || lastBar;
        const Rhythm& rhythm = ending ? (phrase % 2 == 0 && !lastBar ? end1 : end2)
                               : (inPhrase == 0 || inPhrase == 2) ? a
                               : phrase % 2 == 0                  ? b
                                                                  : c;
        // Bar 2 of a phrase reuses the shape of bar 0's steps, unless it is also the section's
        // last bar.
        const bool repeatMotif = inPhrase == 2 && !ending && motif.size() > 0;
        // Bar 2 is centred two steps higher and the cadence bar one step lower.
        const int barCenter = center + (inPhrase == 2 ? 2 : inPhrase == 3 ? -1 : 0);
        int row = bar * rowsPerBar_;
        std::vector<int> steps;
        int transpose = 0;
        for (size_t i = 0; i < rhythm.size(); ++i) {
            int length = rhythm[i];
            if (length < 0) {
                // A rest only moves the row on.
                row -= length;
                continue;
            }
            const ChordSymbol& chord = ChordAt(s, row);
            // Strong means the first or third beat (rows 0 and 8 of the bar) or a note of at least
            // half a 4/4 bar.
            const bool strong = (row % rowsPerBar_) % (2 * kRowsPerBeat) == 0 || length >= 8;
            const bool lastNote = i + 1 == rhythm.size();
            int step;
            if (repeatMotif && steps.size() < motif.size()) {
                // The motif again: the same shape, moved to a chord tone near the tune.
                if (steps.empty()) {
                    step = ChooseStep(previous, chord, true, barCenter, rng);
                    // The whole motif is moved by the offset that puts its first note on this
                    // chord tone, so its intervals are kept.
                    transpose = step - motif[0];
                } else {
                    step = motif[steps.size()] + transpose;
                    if (strong && !IsChordTone(chord, step))
                        step += IsChordTone(chord, step + 1) ? 1 : -1;
                }
            } else {
                step = ChooseStep(previous, chord, strong || (ending && lastNote), barCenter, rng);
                if (lastBar && lastNote && chord.degree == 0)
                    step = static_cast<int>(std::lrint(previous / 7.0)) * 7;  // home
            }
            steps.push_back(step);
            notes.push_back({row, length, step});
            previous = step;
            row += length;
        }
        // Only bar 0's steps are kept as the motif, ready for bar 2.
        if (inPhrase == 0) motif = steps;
    }
    return notes;
}

std::vector<Event> Composer::SectionEvents(const MusicSection& s) const {
    std::vector<Event> ev;
    auto has = [&s](const char* part) {
        return std::find(s.parts.begin(), s.parts.end(), part) != s.parts.end();
    };
    // The seed mixes the plan seed with the section name, so a section's accompaniment is the same
    // each time it is composed.
    Rng rng(plan_.seed * 7919 + HashText(s.name));
    int rows = static_cast<int>(s.bars.size()) * rowsPerBar_;
    int beat = kRowsPerBeat;

    if (has("lead") || has("leadbell") || has("echo")) {
        const auto& melody = melodies_.at(s.melody);
        for (const auto& n : melody) {
            int midi = Pitch(plan_, n.step) + 12 * s.leadShift;
            // Notes on a bar's first row are 4 louder.
            int accent = (n.row % rowsPerBar_) == 0 ? 4 : 0;
            if (has("lead")) {
                ev.push_back(
                    {n.row, kLead, static_cast<uint8_t>(midi), Instrument("lead"), 44 + accent});
                // The key-off row may lie past the section's end; Compose drops such events.
                ev.push_back({n.row + n.length, kLead, kXmKeyOff, 0, -1});
            }
            if (has("echo")) {
                // The echo repeats each note three rows late and softer, on its own channel.
                ev.push_back({n.row + 3, kEcho, static_cast<uint8_t>(midi), Instrument("lead"),
                              16 + accent / 2});
                ev.push_back({n.row + 3 + n.length, kEcho, kXmKeyOff, 0, -1});
            }
            // The bell doubling sounds an octave up and gets no key-off, so it rings on.
            if (has("leadbell"))
                ev.push_back({n.row, kBell, static_cast<uint8_t>(midi + 12), Instrument("bell"),
                              22 + accent});
        }
    }
    if (has("bell")) {
        for (int bar = 0; bar < static_cast<int>(s.bars.size()); ++bar) {
            int row = bar * rowsPerBar_;
            const ChordSymbol& chord = ChordAt(s, row);
            // The chord's third or fifth, moved into MIDI 76..91.
            int step = Fit(plan_, chord.degree + (rng.Uniform() < 0.5 ? 2 : 4), 76, 91);
            ev.push_back(
                {row, kBell, static_cast<uint8_t>(Pitch(plan_, step)), Instrument("bell"), 26});
            if (rng.Uniform() < 0.6) {
                // Half a bar plus half a beat: row 10 of a 16-row bar.
                int late = row + rowsPerBar_ / 2 + beat / 2;
                int next = step + (rng.Uniform() < 0.5 ? 1 : -1);
                ev.push_back({late, kBell, static_cast<uint8_t>(Pitch(plan_, next)),
                              Instrument("bell"), 20});
            }
        }
    }
    if (has("arp")) {
        static const std::vector<std::vector<int>> kPatterns4 = {
            {0, 2, 3, 4, 5, 4, 3, 2}, {0, 2, 4, 2, 3, 2, 4, 2}, {0, 3, 2, 4, 3, 5, 4, 3}};
        static const std::vector<std::vector<int>> kPatterns3 = {{0, 2, 3, 4, 3, 2},
                                                                 {0, 2, 4, 3, 5, 3}};
        // Steps above the root for each pattern index; 3 is the octave (7) and 5 an octave plus a
        // fourth (11).
        static constexpr int kToneSteps[] = {0, 2, 4, 7, 9, 11};
        const auto& bank = plan_.beatsPerBar == 3 ? kPatterns3 : kPatterns4;
        const auto& pattern = bank[static_cast<size_t>(rng.Uniform() * bank.size())];
        int toggle = 0;
        // A note every two rows, alternating between two channels so each note rings on while the
        // next begins.
        for (int row = 0; row < rows; row += 2) {
            const ChordSymbol& chord = ChordAt(s, row);
            // The pattern position restarts every bar; in 4/4, eight notes fill the eight entries.
            int index = pattern[(row % rowsPerBar_) / 2 % pattern.size()];
            // The chord's root in octave 3, the pattern's tones above it.
            int step = Fit(plan_, chord.degree, 48, 59) + kToneSteps[index];
            // 34 on the bar's first row, 28 on other beats, 24 between beats.
            int volume = (row % rowsPerBar_) == 0 ? 34 : (row % beat == 0 ? 28 : 24);
            ev.push_back({row, toggle ? kArpB : kArpA, static_cast<uint8_t>(Pitch(plan_, step)),
                          Instrument("arp"), volume});
            toggle ^= 1;
        }
    }
    if (has("bass")) {
        bool fifths = rng.Uniform() < 0.5;
        for (int bar = 0; bar < static_cast<int>(s.bars.size()); ++bar) {
            const auto& chords = s.bars[bar];
            int barRow = bar * rowsPerBar_;
            for (size_t k = 0; k < chords.size(); ++k) {
                // The chords are spaced evenly, so the second of two starts at half the bar.
                int row =
                    barRow + static_cast<int>(k) * rowsPerBar_ / static_cast<int>(chords.size());
                int root = Fit(plan_, chords[k].degree, 36, 47);  // octave 2
                ev.push_back(
                    {row, kBass, static_cast<uint8_t>(Pitch(plan_, root)), Instrument("bass"), 50});
                if (chords.size() == 1) {
                    // Both metres give row 8, the third beat.
                    int half = barRow + (plan_.beatsPerBar == 3 ? 8 : 8);
                    // Four steps above the root is its fifth.
                    int second = fifths ? root + 4 : root;
                    ev.push_back({half, kBass, static_cast<uint8_t>(Pitch(plan_, second)),
                                  Instrument("bass"), 42});
                }
            }
        }
    }
    if (has("pad")) {
        std::vector<int> voicing;
        int bank = 1;
        for (int row = 0; row < rows; ++row) {
            const ChordSymbol& chord = ChordAt(s, row);
            // A change is detected by chord address, so the same numeral in the next bar still
            // counts as a new chord. The chord is also voiced again on each pattern's first row.
            bool change = row == 0 || &chord != &ChordAt(s, row - 1);
            bool patternStart = row % (rowsPerBar_ * plan_.barsPerPattern) == 0;
            if (!change && !patternStart) continue;
            // The voicing of the chord nearest to the one before (smooth voice leading).
            std::vector<int> tones = {0, 2, 4};
            if (chord.seventh) tones.push_back(6);
            std::vector<int> best;
            int bestCost = 1 << 30;
            // Each inversion rotates the chord tones, raising wrapped tones by 7 steps, and is
            // tried in three octaves. Voicings outside MIDI 52..76 are skipped. The cost is the
            // distance to the voices before (extra voices compared with the last old one), or to
            // MIDI 64 for the first chord; the first lowest cost wins.
            for (int inversion = 0; inversion < static_cast<int>(tones.size()); ++inversion) {
                for (int octave = -1; octave <= 1; ++octave) {
                    std::vector<int> v;
                    for (size_t k = 0; k < tones.size(); ++k) {
                        int step = chord.degree + tones[(k + inversion) % tones.size()] +
                                   7 * octave + (k + inversion >= tones.size() ? 7 : 0);
                        v.push_back(Pitch(plan_, step));
                    }
                    if (v.front() < 52 || v.back() > 76) continue;
                    int cost = 0;
                    for (size_t k = 0; k < v.size(); ++k)
                        cost += voicing.empty()
                                    ? std::abs(v[k] - 64)
                                    : std::abs(v[k] - voicing[std::min(k, voicing.size() - 1)]);
                    if (cost < bestCost) bestCost = cost, best = v;
                }
            }
            // When nothing fits, no events are written and the previous chord keeps sounding.
            if (best.empty()) continue;
            voicing = best;
            // The new chord starts on one bank while the matching channels of the other bank are
            // keyed off. A triad also keys off its bank's fourth channel.
            bank ^= 1;
            for (int k = 0; k < 4; ++k) {
                int on = kPad + 4 * bank + k, off = kPad + 4 * (bank ^ 1) + k;
                if (k < static_cast<int>(voicing.size()))
                    ev.push_back(
                        {row, on, static_cast<uint8_t>(voicing[k]), Instrument("pad"), 24});
                else
                    ev.push_back({row, on, kXmKeyOff, 0, -1});
                ev.push_back({row, off, kXmKeyOff, 0, -1});
            }
        }
    }
    // Kick on each bar's first row, and kick2 adds row 8 in 4/4. The shaker plays every two rows,
    // louder on beats. The rim plays where inBar % 8 == 4: rows 4 and 12 in 4/4, only row 4 in
    // 3/4.
    for (int row = 0; row < rows; ++row) {
        int inBar = row % rowsPerBar_;
        if ((has("kick") || has("kick2")) &&
            (inBar == 0 || (has("kick2") && plan_.beatsPerBar == 4 && inBar == 8)))
            ev.push_back({row, kKick, 60, Instrument("kick"), inBar == 0 ? 44 : 34});
        if (has("shaker") && row % 2 == 0)
            ev.push_back({row, kShaker, 60, Instrument("shaker"), row % beat == 0 ? 24 : 15});
        if (has("rim") && inBar % (2 * beat) == beat)
            ev.push_back({row, kRim, 60, Instrument("rim"), 20});
    }
    return ev;
}

XmModule Composer::Compose() {
    XmModule m;
    m.name = plan_.title;
    m.channels = kChannels;
    // At speed 6 a tracker takes BPM as four rows a beat, matching kRowsPerBeat.
    m.speed = 6;
    m.bpm = plan_.tempo;
    m.restart = plan_.restart;
    for (size_t i = 0; i < kRoles.size(); ++i) {
        auto it = plan_.instruments.find(kRoles[i]);
        // Styles used when the recipe names none; kick, shaker and rim fall back to "soft".
        std::string style = it != plan_.instruments.end() ? it->second
                            : kRoles[i] == "pad"          ? "warm"
                            : kRoles[i] == "lead"         ? "flute"
                            : kRoles[i] == "arp"          ? "harp"
                            : kRoles[i] == "bell"         ? "celesta"
                            : kRoles[i] == "bass"         ? "round"
                                                          : "soft";
        m.instruments.push_back(MakeInstrument(kRoles[i], style, plan_.tempo, plan_.seed));
    }
    // Melodies first, in the order the sections are written, so each has a fixed seed.
    for (const auto& s : plan_.sections) {
        // A melody shared by several sections is made once. It follows the bars and chords of the
        // section whose name equals the melody, otherwise those of the section itself.
        if (melodies_.count(s.melody)) continue;
        const MusicSection* owner = &s;
        for (const auto& other : plan_.sections)
            if (other.name == s.melody) owner = &other;
        Rng rng(plan_.seed * 104729 + HashText(s.melody));
        melodies_[s.melody] = Melody(*owner, rng);
    }
    // For example, 16 rows a bar and 2 bars a pattern give 32 rows.
    const int patternRows = rowsPerBar_ * plan_.barsPerPattern;
    std::map<std::string, std::vector<uint8_t>> sectionPatterns;
    for (const auto& name : plan_.form) {
        auto known = sectionPatterns.find(name);
        // A section is turned into patterns the first time the form names it; later mentions
        // append the same pattern indices to the orders.
        if (known == sectionPatterns.end()) {
            const MusicSection* s = nullptr;
            for (const auto& candidate : plan_.sections)
                if (candidate.name == name) s = &candidate;
            std::vector<Event> events = SectionEvents(*s);
            std::set<int> used;
            for (const Event& e : events) used.insert(e.channel);
            int rows = static_cast<int>(s->bars.size()) * rowsPerBar_;
            // Ceiling division: three 16-row bars in 32-row patterns need two patterns, the last
            // half empty.
            int count = (rows + patternRows - 1) / patternRows;
            std::vector<uint8_t> indices;
            for (int p = 0; p < count; ++p) {
                XmPattern pattern(patternRows, kChannels);
                // Channels silent in this section let go of any note still held from before.
                for (int ch = 0; ch < kControl; ++ch)
                    if (!used.count(ch)) pattern.At(0, ch).note = kXmKeyOff;
                for (const Event& e : events) {
                    int row = e.row - p * patternRows;
                    // Events past the section's last row, such as late key-offs, are dropped.
                    if (row < 0 || row >= patternRows || e.row >= rows) continue;
                    XmCell& cell = pattern.At(row, e.channel);
                    if (e.note == kXmKeyOff) {
                        // A key-off only fills an empty cell or another key-off, so it never
                        // replaces a note on the same row; assigning a fresh cell clears its other
                        // fields.
                        if (cell.note == 0 || cell.note == kXmKeyOff) cell = XmCell{kXmKeyOff};
                        continue;
                    }
                    int midi = e.note;  // kept within the module's eight octaves
                    while (midi > 107) midi -= 12;
                    while (midi < 12) midi += 12;
                    cell.note = XmNote(midi);
                    cell.instrument = static_cast<uint8_t>(e.instrument);
                    // XM volume-column values 0x10..0x50 set volume 0..64.
                    cell.volume = static_cast<uint8_t>(0x10 + std::clamp(e.volume, 0, 64));
                    cell.effect = 0x08;  // set panning
                    cell.param = kPan[e.channel];
                }
                // Order entries store pattern numbers in one byte, so at most 256 patterns fit.
                if (m.patterns.size() >= 256) throw std::invalid_argument("too many patterns");
                indices.push_back(static_cast<uint8_t>(m.patterns.size()));
                m.patterns.push_back(std::move(pattern));
            }
            known = sectionPatterns.emplace(name, indices).first;
        }
        for (uint8_t index : known->second) m.orders.push_back(index);
    }
    if (m.restart >= static_cast<int>(m.orders.size()))
        throw std::invalid_argument("the restart order lies beyond the last order");
    return m;
}

}  // namespace

// Every line is checked as it is read: one music line, styles per role, sections, and the form.
// CheckAllUsed runs after each line. At the end the music and form lines must be present, and
// every form entry must name a section.
MusicPlan ReadMusicPlan(const Recipe& recipe) {
    MusicPlan plan;
    bool haveMusic = false;
    for (const auto& line : recipe.lines) {
        Params p(line, recipe.path);
        if (line.kind == "music") {
            if (haveMusic) p.Fail("one \"music\" line");
            haveMusic = true;
            plan.title = p.Text("title", "");
            plan.key = KeyOf(p, p.Text("key", "C"));
            plan.scale = ScaleOf(p, p.Text("scale", "major"));
            plan.tempo = static_cast<int>(p.Number("tempo", 100, 32, 255));
            plan.beatsPerBar = static_cast<int>(p.Number("beats", 4, 3, 4));
            plan.barsPerPattern = static_cast<int>(p.Number("barsperpattern", 2, 1, 4));
            plan.seed = static_cast<uint64_t>(p.Number("seed", 1, 0, 1e9));
            plan.restart = static_cast<int>(p.Number("restart", 0, 0, 255));
            plan.loudness = p.Number("loudness", -20.0, -40.0, -6.0);
        } else if (line.kind == "instruments") {
            for (const auto& role : kRoles)
                if (p.Has(role)) plan.instruments[role] = p.Text(role, "");
        } else if (line.kind == "section") {
            MusicSection s;
            s.name = p.Text("name", "");
            if (s.name.empty()) p.Fail("a section needs a name");
            for (const auto& other : plan.sections)
                if (other.name == s.name) p.Fail("section \"" + s.name + "\" given twice");
            std::string like = p.Text("like", "");
            // The melody defaults to the section named by like, else to the section's own name.
            s.melody = p.Text("melody", like.empty() ? s.name : like);
            if (!like.empty()) {
                const MusicSection* model = nullptr;
                for (const auto& other : plan.sections)
                    if (other.name == like) model = &other;
                if (!model) p.Fail("\"like\" names no section above: " + like);
                // like copies the model's bars; chords given on this line replace them.
                s.bars = model->bars;
            }
            std::vector<std::vector<ChordSymbol>> bars;
            for (const auto& bar : p.List("chords")) {
                std::vector<ChordSymbol> chords;
                for (const auto& c : SplitText(bar, '-')) chords.push_back(ChordOf(p, c));
                if (chords.size() > 2) p.Fail("at most two chords a bar");
                bars.push_back(chords);
            }
            if (!bars.empty()) s.bars = bars;
            if (s.bars.empty()) p.Fail("a section needs chords (or like=SECTION)");
            s.parts = p.List("parts");
            for (const auto& part : s.parts)
                if (!kParts.count(part)) p.Fail("unknown part \"" + part + "\"");
            s.leadShift = static_cast<int>(p.Number("octave", 0, -1, 1));
            plan.sections.push_back(std::move(s));
        } else if (line.kind == "form") {
            plan.form = p.List("order");
        } else {
            p.Fail("unknown line kind \"" + line.kind + "\"");
        }
        p.CheckAllUsed();
    }
    if (!haveMusic) throw RecipeError(recipe.path + ": the \"music\" line is missing");
    if (plan.form.empty()) throw RecipeError(recipe.path + ": the \"form\" line is missing");
    for (const auto& name : plan.form) {
        bool found = false;
        for (const auto& s : plan.sections) found = found || s.name == name;
        if (!found) throw RecipeError(recipe.path + ": the form names no section \"" + name + "\"");
    }
    for (const auto& s : plan.sections) {
        bool found = false;
        for (const auto& other : plan.sections) found = found || other.name == s.melody;
        if (!found && s.melody != s.name)
            throw RecipeError(recipe.path + ": melody \"" + s.melody + "\" names no section");
    }
    return plan;
}

XmModule ComposeModule(const MusicPlan& plan) {
    Composer composer(plan);
    return composer.Compose();
}

// Clamps the level to 0..64 and writes effect 0x10 (global volume) on the control channel at row 0
// of every pattern; it only has effect after ComposeModule has made the patterns.
void SetModuleVolume(XmModule& module, int globalVolume) {
    for (auto& pattern : module.patterns) {
        XmCell& cell = pattern.At(0, kControl);
        cell.effect = 0x10;  // set global volume
        cell.param = static_cast<uint8_t>(std::clamp(globalVolume, 0, 64));
    }
}

}  // namespace zv::sound
