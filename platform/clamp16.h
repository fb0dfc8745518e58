#pragma once
// Rows, columns, cell sizes and window placements are kept in 16 bits and
// worked out in int: a result out of range stops at the nearest end instead of
// wrapping around.

#include <algorithm>
#include <cstdint>

namespace platform {

inline std::int16_t Clamp16(int value) { return static_cast<std::int16_t>(std::clamp(value, -32768, 32767)); }

}  // namespace platform
