/*
 * Builds an XM module as little-endian bytes: a header with the order list, then each pattern
 * packed, then each instrument with one 16-bit delta-coded sample. WriteXm checks the module's
 * limits before writing anything and throws std::invalid_argument on any breach. TuneSample sets a
 * sample's relative note and finetune from its sample rate and the MIDI note it was recorded at.
 */
#include "Tracker.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zv::sound {

namespace {

// Appends little-endian integers: U16(0x1234) writes 0x34, then 0x12. Text writes exactly width
// bytes, cutting longer text and zero-padding shorter text, with no terminator when the text fills
// the field.
class Bytes {
  public:
    void U8(unsigned v) { out_.push_back(static_cast<uint8_t>(v & 0xFF)); }
    void U16(unsigned v) { U8(v), U8(v >> 8); }
    void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
    void Text(const std::string& text, size_t width) {
        for (size_t i = 0; i < width; ++i) U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
    void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    void Append(const std::vector<uint8_t>& bytes) {
        out_.insert(out_.end(), bytes.begin(), bytes.end());
    }
    std::vector<uint8_t>& Data() { return out_; }

  private:
    std::vector<uint8_t> out_;
};

// Header size of an instrument with samples: the fields up to the reserved bytes, padded as
// the format's own tracker writes it.
constexpr uint32_t kInstrumentHeaderSize = 263;
constexpr uint32_t kSampleHeaderSize = 40;

// Packs cells in order. A cell whose five fields are all nonzero is written raw as five bytes. Any
// other cell starts with a byte of 0x80 plus one bit per nonzero field, followed by only those
// fields: a note alone becomes 0x81 and the note, and an empty cell becomes the single byte 0x80.
std::vector<uint8_t> PackPattern(const XmPattern& p) {
    Bytes b;
    for (const XmCell& c : p.cells) {
        uint8_t mask = (c.note ? 1 : 0) | (c.instrument ? 2 : 0) | (c.volume ? 4 : 0) |
                       (c.effect ? 8 : 0) | (c.param ? 16 : 0);
        if (mask == 31) {
            b.U8(c.note), b.U8(c.instrument), b.U8(c.volume), b.U8(c.effect), b.U8(c.param);
            continue;
        }
        b.U8(0x80 | mask);
        if (c.note) b.U8(c.note);
        if (c.instrument) b.U8(c.instrument);
        if (c.volume) b.U8(c.volume);
        if (c.effect) b.U8(c.effect);
        if (c.param) b.U8(c.param);
    }
    return std::move(b.Data());
}

// Always writes 12 points of two 16-bit values each, zero-filling unused ones, so every envelope
// takes 48 bytes.
void WriteEnvelope(Bytes& b, const XmEnvelope& env) {
    for (size_t i = 0; i < 12; ++i) {
        if (i < env.points.size())
            b.U16(env.points[i].first), b.U16(env.points[i].second);
        else
            b.U16(0), b.U16(0);
    }
}

}  // namespace

// Example: a 44100 Hz sample recorded at MIDI 60 gives x = 12·log2(44100/8363) ≈ 28.78, so
// relative is 29 and finetune is round(-0.216 × 128) = -28.
void TuneSample(XmSample& sample, double sampleRate, double baseMidi) {
    // A note plays at 8363 Hz x 2^((note - C-4 + relative + finetune / 128) / 12).
    double x = 12.0 * std::log2(sampleRate / 8363.0) - (baseMidi - 60.0);
    long relative = std::lrint(x);
    long fine = std::lrint((x - relative) * 128.0);
    if (fine > 127) relative += 1, fine -= 128;
    if (fine < -128) relative -= 1, fine += 128;
    // Throws when relative falls outside -96..95.
    if (relative < -96 || relative > 95) throw std::invalid_argument("sample pitch out of range");
    sample.relativeNote = static_cast<int8_t>(relative);
    sample.finetune = static_cast<int8_t>(fine);
}

std::vector<uint8_t> WriteXm(const XmModule& m) {
    if (m.channels < 1 || m.channels > 32) throw std::invalid_argument("1 to 32 channels");
    if (m.orders.empty() || m.orders.size() > 256) throw std::invalid_argument("1 to 256 orders");
    if (m.patterns.empty() || m.patterns.size() > 256)
        throw std::invalid_argument("1 to 256 patterns");
    if (m.instruments.size() > 128) throw std::invalid_argument("at most 128 instruments");
    if (m.restart < 0 || static_cast<size_t>(m.restart) >= m.orders.size())
        throw std::invalid_argument("restart position outside the orders");
    for (uint8_t o : m.orders)
        if (o >= m.patterns.size()) throw std::invalid_argument("order names a missing pattern");

    Bytes b;
    b.Text("Extended Module: ", 17);
    b.Text(m.name, 20);
    b.U8(0x1A);
    b.Text("zv contentgen", 20);
    b.U16(0x0104);
    // 276 counts this field and the rest of the header: 4 bytes here, 16 in the eight 16-bit
    // fields that follow and 256 in the order table.
    b.U32(276);
    b.U16(static_cast<unsigned>(m.orders.size()));
    b.U16(static_cast<unsigned>(m.restart));
    b.U16(static_cast<unsigned>(m.channels));
    b.U16(static_cast<unsigned>(m.patterns.size()));
    b.U16(static_cast<unsigned>(m.instruments.size()));
    b.U16(1);  // linear frequency table
    b.U16(static_cast<unsigned>(m.speed));
    b.U16(static_cast<unsigned>(m.bpm));
    // The order table is always 256 bytes, and unused slots hold 0.
    for (size_t i = 0; i < 256; ++i) b.U8(i < m.orders.size() ? m.orders[i] : 0);

    for (const XmPattern& p : m.patterns) {
        if (p.rows < 1 || p.rows > 256 || p.channels != m.channels)
            throw std::invalid_argument("a pattern has 1 to 256 rows of every channel");
        std::vector<uint8_t> packed = PackPattern(p);
        if (packed.size() > 0xFFFF) throw std::invalid_argument("pattern too large");
        // The pattern header length: this 4-byte field, the packing byte and the two 16-bit row
        // and size fields make 9 bytes.
        b.U32(9);
        b.U8(0);
        b.U16(static_cast<unsigned>(p.rows));
        b.U16(static_cast<unsigned>(packed.size()));
        b.Append(packed);
    }

    for (const XmInstrument& ins : m.instruments) {
        const XmSample& s = ins.sample;
        if (ins.volume.points.size() > 12) throw std::invalid_argument("at most 12 points");
        b.U32(kInstrumentHeaderSize);
        b.Text(ins.name, 22);
        b.U8(0);
        b.U16(1);
        b.U32(kSampleHeaderSize);
        b.Zeros(96);  // every note plays sample 0
        WriteEnvelope(b, ins.volume);
        // The panning envelope is written empty.
        WriteEnvelope(b, XmEnvelope{});
        b.U8(static_cast<unsigned>(ins.volume.points.size()));
        b.U8(0);
        b.U8(ins.volume.sustain >= 0 ? static_cast<unsigned>(ins.volume.sustain) : 0);
        b.U8(0), b.U8(0);           // volume loop
        b.U8(0), b.U8(0), b.U8(0);  // panning sustain and loop
        unsigned volumeType = 0;
        if (!ins.volume.points.empty()) volumeType |= 1;
        if (ins.volume.sustain >= 0) volumeType |= 2;
        b.U8(volumeType);
        b.U8(0);
        b.U8(0);  // vibrato: sine
        b.U8(ins.vibratoSweep), b.U8(ins.vibratoDepth), b.U8(ins.vibratoRate);
        b.U16(ins.fadeout);
        // The fields written since the header size add up to 241 bytes, so these zeros pad the
        // header out to kInstrumentHeaderSize.
        b.Zeros(kInstrumentHeaderSize - 241);  // reserved

        uint32_t loopStart = s.loop ? s.loopStart : 0, loopLength = s.loop ? s.loopLength : 0;
        if (s.loop && (loopLength == 0 || loopStart + loopLength > s.data.size()))
            throw std::invalid_argument("sample loop outside the sample");
        // Lengths and loop points are counted in samples but stored in bytes, two per 16-bit
        // sample.
        b.U32(static_cast<uint32_t>(s.data.size() * 2));
        b.U32(loopStart * 2);
        b.U32(loopLength * 2);
        b.U8(s.volume);
        b.U8(static_cast<uint8_t>(s.finetune));
        b.U8((s.loop ? 1 : 0) | 0x10);  // 16-bit samples
        b.U8(s.panning);
        b.U8(static_cast<uint8_t>(s.relativeNote));
        b.U8(0);
        b.Text(s.name, 22);
        int16_t previous = 0;
        // Each value is stored as its difference from the previous one, wrapping in 16 bits: 100,
        // 120, 90 becomes 100, 20, -30.
        for (int16_t v : s.data) {
            b.U16(static_cast<uint16_t>(static_cast<int16_t>(v - previous)));
            previous = v;
        }
    }
    return std::move(b.Data());
}

}  // namespace zv::sound
