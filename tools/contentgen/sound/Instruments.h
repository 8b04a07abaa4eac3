// The sampled instruments of the music modules, synthesised from a few named kinds.
#pragma once

#include <string>

#include "Tracker.h"

namespace zv::sound {

constexpr double kInstrumentRate = 22050.0;

// Builds the instrument of the given role ("pad", "lead", "arp", "bell", "bass", "kick",
// "shaker", "rim") in the named style (e.g. lead "flute" or "ocarina"). bpm converts envelope
// times to ticks. Throws std::invalid_argument for an unknown role or style.
XmInstrument MakeInstrument(const std::string& role, const std::string& style, int bpm,
                            uint64_t seed);

}  // namespace zv::sound
