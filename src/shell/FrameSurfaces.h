#pragma once
// The surfaces every frame is made of. A frame is composed in kBufer over kBackground (the
// state's picture without what moves), the changed parts are copied to kShown, which the display
// shows, and additive particles are mixed on kScratch first.
#include <string>

inline const std::string kBufer = "MemoryBufer";
inline const std::string kShown = "MemorySurface";
inline const std::string kScratch = "MemoryBuferAdd";
inline const std::string kBackground = "Background";
