// Writing generated audio: Ogg Vorbis for the game, WAV for people to listen to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SoundSynth.h"

namespace zv::sound {

// 16-bit PCM WAV bytes of interleaved float samples.
std::vector<uint8_t> WavBytes(const std::vector<float>& samples, int channels, int rate);

// Ogg Vorbis bytes at the given quality (-0.1 .. 1). The stream serial number is fixed, so the
// same samples always give the same file.
std::vector<uint8_t> EncodeOggVorbis(const Pcm& pcm, double quality, const std::string& title);

// Writes bytes to a temporary file beside path, then renames it over path, so an interrupted
// build never leaves half a file that looks up to date.
void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace zv::sound
