// The check of typed airport coordinates, shared by the performance engine and
// the table editor.
//
// Airport positions are stored as 8-character texts: a hemisphere letter and
// the number right-aligned with one decimal, degrees, two digits of minutes and
// tenths of a minute ("N 3950.1", "W 8852.1", "W12222.1"). LATCHECK and
// LONCHECK turn what the user typed into that form. They keep no state.
#pragma once

#include <string>

namespace tavo {

// Checks and normalises a typed latitude ("N3950" becomes "N 3950.0"); text is
// rewritten to its 8-character stored form. Returns true when the entry is
// invalid (the table editor then shows "Invalid Coordinate Entry").
[[nodiscard]] bool LATCHECK(std::string& text);
// The same for a longitude, with one more degree digit ("W8852" becomes
// "W 8852.0", "W122221" becomes "W12222.1").
[[nodiscard]] bool LONCHECK(std::string& text);

}  // namespace tavo
