// A writer of tracker modules in the extended module format (patterns of notes per channel,
// sampled instruments with envelopes), which the game's module player reads by content.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zv::sound {

constexpr uint8_t kXmKeyOff = 97;

struct XmSample {
    std::string name;
    std::vector<int16_t> data;
    bool loop = false;  // forward loop of [loopStart, loopStart + loopLength) in samples
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;
    uint8_t volume = 64;
    uint8_t panning = 128;
    int8_t finetune = 0;
    int8_t relativeNote = 0;
};

// Tunes a sample recorded at sampleRate whose pitch is the (fractional) MIDI note baseMidi, so
// that each note of a pattern plays at its true pitch.
void TuneSample(XmSample& sample, double sampleRate, double baseMidi);

struct XmEnvelope {
    std::vector<std::pair<uint16_t, uint16_t>> points;  // (tick, value 0..64)
    int sustain = -1;                                   // point held until the key is released
};

struct XmInstrument {
    std::string name;
    XmSample sample;
    XmEnvelope volume;
    uint16_t fadeout = 0;  // volume lost per tick after release, out of 65536
    uint8_t vibratoDepth = 0, vibratoSweep = 0, vibratoRate = 0;
};

struct XmCell {
    uint8_t note = 0;        // 1..96 (C-0..B-7), kXmKeyOff, or 0 for none
    uint8_t instrument = 0;  // 1-based
    uint8_t volume = 0;      // volume column: 0x10 + 0..64 sets the volume
    uint8_t effect = 0;
    uint8_t param = 0;
    bool Empty() const { return !note && !instrument && !volume && !effect && !param; }
};

struct XmPattern {
    int rows = 64;
    int channels = 0;
    std::vector<XmCell> cells;
    XmPattern(int rowCount, int channelCount)
        : rows(rowCount), channels(channelCount), cells(rowCount * channelCount) {}
    XmCell& At(int row, int channel) { return cells.at(row * channels + channel); }
    const XmCell& At(int row, int channel) const { return cells.at(row * channels + channel); }
};

struct XmModule {
    std::string name;
    int channels = 8;
    int speed = 6;  // ticks per row
    int bpm = 125;
    int restart = 0;
    std::vector<uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// The module's bytes; throws std::invalid_argument when the module breaks the format's limits.
std::vector<uint8_t> WriteXm(const XmModule& module);

// MIDI note number (60 = middle C) to the module's note numbering.
inline uint8_t XmNote(int midi) {
    return static_cast<uint8_t>(midi - 11);
}

}  // namespace zv::sound
