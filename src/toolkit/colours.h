// Colour schemes: the numbered attribute entries 1-17 of the colour and the
// monochrome scheme.
//
// (Filled in by the screen toolkit.)
#pragma once

namespace tavo {

struct ColourScheme {};

}  // namespace tavo
