#pragma once
// The desktop's virtual key codes the widgets read (the forms read Tab, edits and grids the
// keys that move a caret or a cursor).
#include <cstdint>

inline constexpr uint16_t kKeyBack = 8;
inline constexpr uint16_t kKeyPageUp = 33;
inline constexpr uint16_t kKeyPageDown = 34;
inline constexpr uint16_t kKeyEnd = 35;
inline constexpr uint16_t kKeyHome = 36;
inline constexpr uint16_t kKeyLeft = 37;
inline constexpr uint16_t kKeyUp = 38;
inline constexpr uint16_t kKeyRight = 39;
inline constexpr uint16_t kKeyDown = 40;
inline constexpr uint16_t kKeyDelete = 46;
