#pragma once
// Real sound data made on the spot for the sound tests: an OGG Vorbis tone and a small XM module.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A mono sine tone of the given length, encoded as OGG Vorbis at 44100 Hz.
inline std::vector<uint8_t> MakeOggTone(double seconds, double frequency, float amplitude = 0.5f) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, 1, 44100, 0.3f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comments, codes;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codes);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codes);
    ogg_page page;
    auto append = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&os, &page)) append(page);
    long total = static_cast<long>(seconds * 44100);
    long done = 0;
    bool eos = false;
    while (!eos) {
        long n = std::min<long>(1024, total - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                buffer[0][i] =
                    amplitude *
                    static_cast<float>(std::sin(2 * M_PI * frequency * (done + i) / 44100.0));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page)) {
                    append(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// An XM module of `orders` orders, each a one-channel pattern of 16 rows playing a square-wave
// instrument: loud enough to hear, short enough to loop quickly.
inline std::vector<uint8_t> MakeXmModule(int orders) {
    std::vector<uint8_t> d;
    auto bytes = [&](const void* p, size_t n) {
        d.insert(d.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    auto text = [&](const std::string& s, size_t n) {
        std::string t = s;
        t.resize(n, '\0');
        bytes(t.data(), n);
    };
    auto u8 = [&](uint8_t v) { d.push_back(v); };
    auto u16 = [&](uint16_t v) { bytes(&v, 2); };
    auto u32 = [&](uint32_t v) { bytes(&v, 4); };
    text("Extended Module: ", 17);
    text("test", 20);
    u8(0x1A);
    text("tests", 20);
    u16(0x0104);
    u32(276);
    u16(static_cast<uint16_t>(orders));  // song length
    u16(0);                              // restart position
    u16(1);                              // channels
    u16(static_cast<uint16_t>(orders));  // patterns
    u16(1);                              // instruments
    u16(1);                              // linear frequency table
    u16(6);                              // speed
    u16(125);                            // tempo
    for (int i = 0; i < 256; ++i) u8(static_cast<uint8_t>(i < orders ? i : 0));
    for (int p = 0; p < orders; ++p) {
        u32(9);
        u8(0);
        u16(16);
        u16(16 * 5);
        for (int row = 0; row < 16; ++row) {
            bool note = row % 4 == 0;
            u8(note ? static_cast<uint8_t>(49 + (p % 12)) : 0);  // C-4 and up
            u8(note ? 1 : 0);
            u8(0);
            u8(0);
            u8(0);
        }
    }
    // Instrument with one sample.
    size_t start = d.size();
    u32(0);  // size, filled in below
    text("square", 22);
    u8(0);
    u16(1);
    u32(40);
    for (int i = 0; i < 96; ++i) u8(0);
    for (int i = 0; i < 96; ++i) u8(0);  // volume and panning envelopes
    for (int i = 0; i < 14; ++i) u8(0);  // envelope counts, sustain, loops, types, vibrato
    u16(0);                              // fadeout
    u16(0);
    uint32_t size = static_cast<uint32_t>(d.size() - start);
    std::memcpy(d.data() + start, &size, 4);
    const uint32_t length = 64;
    u32(length);
    u32(0);
    u32(length);  // loop the whole sample
    u8(48);       // volume
    u8(0);
    u8(1);  // forward loop, 8-bit
    u8(128);
    u8(0);
    u8(0);
    text("square", 22);
    int8_t prev = 0;
    for (uint32_t i = 0; i < length; ++i) {
        int8_t v = i < length / 2 ? 60 : -60;
        u8(static_cast<uint8_t>(v - prev));  // delta coded
        prev = v;
    }
    return d;
}
