// Colour schemes: the 17 numbered attribute entries every screen takes its
// attributes from, set once at start-up to the colour or the monochrome
// values. Selecting a scheme also sets the message attributes of the screen
// primitives (MSGATTRS).
//
// ColourScheme keeps the entries 1-17 (entry 0 unused). Before a scheme is
// selected the entries hold the colour values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavo {

struct Context;

// The values of entries 1-17 in the colour and in the monochrome scheme.
inline constexpr std::array<int16_t, 18> kColourValues{0,    0x1F, 0x02, 0x4F, 0x0E, 0x1E, 0x0D, 0x1F, 0x84,
                                                       0x1E, 0x0E, 0x06, 0x0E, 0x0B, 0x0C, 0x0E, 0x03, 0x07};
inline constexpr std::array<int16_t, 18> kMonoValues{0,    0x70, 0x07, 0x0F, 0x0F, 0x70, 0x0F, 0x70, 0x8F,
                                                     0x70, 0x07, 0x0F, 0x0F, 0x07, 0x70, 0x0F, 0x07, 0x0F};

struct ColourScheme {
  std::array<int16_t, 18> entry = kColourValues;

  // The attribute byte of entry 1-17 (0x07 for any other number).
  uint8_t attr(int n) const {
    return n >= 1 && n <= 17 ? static_cast<uint8_t>(entry[static_cast<size_t>(n)] & 0xFF) : 0x07;
  }
  // Entry 10 holding 0x0E is how screens tell that the colour scheme is in force.
  bool isColour() const { return entry[10] == 0x0E; }
};

// All entries to the colour values, and the colour message attributes.
void COLORSCHEME(Context& ctx);
// All entries to the monochrome values, and the monochrome message attributes.
void MONOSCHEME(Context& ctx);

// The start-up selection: the colour scheme when the display shows colours,
// the monochrome one otherwise or when the MONO switch is given.
void selectColourScheme(Context& ctx, bool monoSwitch);

}  // namespace tavo
