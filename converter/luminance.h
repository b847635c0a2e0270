// The grey level of a colour: its luminance (ITU-R BT.601 weights), so that a colour keeps the
// brightness the eye sees in it rather than that of one of its channels.
#pragma once

#include <cstdint>

namespace converter {

constexpr uint8_t Luminance(uint32_t red, uint32_t green, uint32_t blue) {
  return static_cast<uint8_t>((299 * red + 587 * green + 114 * blue + 500) / 1000);
}

}  // namespace converter
