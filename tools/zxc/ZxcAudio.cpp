// "zxc render-audio IN OUT.wav": plays a sample or a module through the game's own mixer, offline,
// into a 16-bit stereo 44100 Hz WAV file, so sounds can be heard without the game.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "Zxc.h"
#include "data/KovStrings.h"
#include "data/SafeFile.h"
#include "platform/KovMixer.h"

namespace {

// Little-endian, low byte first; for example 0x1234 is written as 0x34 and then 0x12.
void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// The low 16 bits go first, which keeps the whole value little-endian.
void Put32(std::string& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

int ZxcRenderAudio(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    // A seconds value of -1 means not given: a sample then plays for its own length and a module
    // for 30 seconds.
    int32_t seconds = -1, order = 0, volume = 100;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--seconds" || a == "--order" || a == "--volume") {
            int32_t* target = a == "--seconds" ? &seconds : a == "--order" ? &order : &volume;
            // The value must parse and be 0 or more; the upper bound of --volume is checked after
            // the loop.
            if (i + 1 >= args.size() || !ParseInteger(args[i + 1], *target) || *target < 0) {
                std::fprintf(stderr, "zxc render-audio: %s wants a whole number of 0 or more\n",
                             a.c_str());
                return 2;
            }
            ++i;
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2 || volume > 100) {
        std::fprintf(stderr,
                     "zxc render-audio: wants IN OUT.wav [--seconds N] [--order K] "
                     "[--volume 0..100] (see zxc --help)\n");
        return 2;
    }
    std::ifstream in(files[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zxc: %s: can not be read\n", files[0].c_str());
        return 2;
    }
    std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    TKovMixer mixer;
    size_t frames = 0;
    // The file is tried first as a sample and then as a module; a handle of 0 means that it did
    // not load.
    if (uint32_t sample = mixer.SampleLoad(data.data(), data.size(), 1, true)) {
        double length = seconds >= 0 ? seconds : mixer.SampleLength(sample);
        // Rounded up so that a partial frame is kept; for example 1.5 seconds at 44100 gives 66150
        // frames.
        frames = static_cast<size_t>(std::ceil(length * TKovMixer::kRate));
        mixer.SamplePlay(sample, volume);
    } else if (uint32_t music = mixer.MusicLoad(data.data(), data.size(), true, true)) {
        frames = static_cast<size_t>(seconds >= 0 ? seconds : 30) * TKovMixer::kRate;
        mixer.ChannelSetVolume(music, volume);
        mixer.MusicPlay(music, order, true);
    } else {
        std::fprintf(stderr, "zxc: %s: neither an OGG Vorbis sample nor a music module\n",
                     files[0].c_str());
        return 2;
    }

    std::string wav;
    // Each frame is two 16-bit channels, 4 bytes. The RIFF size is these bytes plus the 36 header
    // bytes that follow the size field.
    uint32_t dataBytes = static_cast<uint32_t>(frames * 4);
    wav += "RIFF";
    Put32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    Put32(wav, 16);
    Put16(wav, 1);  // PCM
    Put16(wav, 2);
    Put32(wav, TKovMixer::kRate);
    // The byte rate is frames per second times 4, and the block align after it is 4.
    Put32(wav, TKovMixer::kRate * 4);
    Put16(wav, 4);
    Put16(wav, 16);
    wav += "data";
    Put32(wav, dataBytes);
    // The buffer holds 4096 interleaved stereo frames, two floats each; the last pass renders only
    // what is left.
    std::vector<float> block(4096 * 2);
    for (size_t done = 0; done < frames; done += 4096) {
        size_t n = std::min<size_t>(4096, frames - done);
        mixer.Render(block.data(), n);
        for (size_t i = 0; i < n * 2; ++i)
            Put16(wav,
                  static_cast<uint16_t>(static_cast<int16_t>(std::lrint(block[i] * 32767.0f))));
    }
    try {
        WriteFileSafely(files[1], wav);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zxc: %s\n", e.what());
        return 2;
    }
    return 0;
}
