/*
 * Turns float samples into file bytes and writes them out. WavBytes builds a 44-byte RIFF header
 * and then 16-bit little-endian samples. EncodeOggVorbis drives libvorbis in a fixed order: info,
 * VBR setup, comment, DSP state, block, Ogg stream. The three header packets are flushed first,
 * then the audio is fed in chunks with every finished page appended to one byte vector, then end
 * of input is signalled, and finally everything is cleared in reverse. WriteFileAtomically only
 * makes sure the target's directories exist before passing the bytes to WriteFileSafely.
 */
#include "AudioFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "data/SafeFile.h"

namespace zv::sound {

namespace {

// Little-endian and low 16 bits only: 0x1234 becomes the bytes 0x34, 0x12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Low half first, so the four bytes come out in little-endian order.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Copies the characters without the terminating zero, as RIFF chunk tags need.
void PutText(std::vector<uint8_t>& out, const char* text) {
    while (*text) out.push_back(static_cast<uint8_t>(*text++));
}

// A page on disk is its header bytes followed at once by its body bytes.
void AppendPages(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> WavBytes(const std::vector<float>& samples, int channels, int rate) {
    std::vector<uint8_t> out;
    // Two bytes per sample, where samples holds every channel's samples interleaved.
    auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    PutText(out, "RIFF");
    // The RIFF size counts everything after these eight bytes: "WAVE" (4), the fmt chunk (8 + 16)
    // and the data chunk header (8) make 36, plus the samples.
    Put32(out, 36 + dataBytes);
    PutText(out, "WAVEfmt ");
    Put32(out, 16);
    // Format 1 is uncompressed PCM.
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    // Bytes per second, e.g. 44100 Hz stereo gives 44100 * 2 * 2 = 176400; the next field is bytes
    // per frame.
    Put32(out, static_cast<uint32_t>(rate * channels * 2));
    Put16(out, static_cast<uint32_t>(channels * 2));
    Put16(out, 16);
    PutText(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        // Clamping first keeps out-of-range floats from wrapping; ±1 maps to ±32767 and lrint
        // rounds to nearest.
        long v = std::lrint(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        // The int16 cast and the mask keep the two's-complement bit pattern, so -1 is written as
        // 0xFFFF.
        Put16(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF);
    }
    return out;
}

std::vector<uint8_t> EncodeOggVorbis(const Pcm& pcm, double quality, const std::string& title) {
    vorbis_info info;
    vorbis_info_init(&info);
    // The rate is always kSampleRate; pcm supplies only the channel count.
    if (vorbis_encode_init_vbr(&info, pcm.channels, kSampleRate, static_cast<float>(quality)) !=
        0) {
        // Only info has been set up at this point, so only it is cleared before throwing.
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder refused its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5A760001);

    std::vector<uint8_t> out;
    ogg_packet header, headerComment, headerCode;
    // The identification, comment and codebook packets must come before any audio; flushing here
    // puts them on their own pages so the audio starts on a fresh page.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPages(out, page);

    // Pulls every block the encoder has ready, analyses it, passes it through the bitrate manager,
    // and sends each resulting packet into the stream, keeping only pages that are full.
    auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) AppendPages(out, page);
            }
        }
    };
    const size_t frames = pcm.Frames();
    const size_t chunk = 4096;
    for (size_t pos = 0; pos < frames; pos += chunk) {
        size_t n = std::min(chunk, frames - pos);
        // The encoder's buffer is planar, one array per channel, so the loop below de-interleaves
        // the samples.
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            for (int ch = 0; ch < pcm.channels; ++ch)
                buffer[ch][i] = pcm.samples[(pos + i) * pcm.channels + ch];
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    // Writing zero frames marks the end of input, so the next drain emits the last packets with
    // end of stream set.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) AppendPages(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    WriteFileSafely(path,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace zv::sound
