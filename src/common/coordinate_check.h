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
// invalid (the table editor then shows "Invalid Coordinate Entry"): no "N" or
// "S" first, anything but digits and one point after it, a number below 1, or
// a place that is not on the Earth (onTheEarth).
[[nodiscard]] bool LATCHECK(std::string& text);
// The same for a longitude, with one more degree digit ("W8852" becomes
// "W 8852.0", "W122221" becomes "W12222.1") and "E" or "W" first.
[[nodiscard]] bool LONCHECK(std::string& text);

// Whether a number written as degrees x 100 + minutes (3950.1 is 39 degrees
// 50.1 minutes; the sign is not looked at) is a place on the Earth: fewer
// than 60 minutes, and at most 90 degrees of latitude or 180 of longitude.
// The check of typed coordinates; what is read from files is taken as it is.
bool onTheEarth(double degreesAndMinutes, bool longitude);

}  // namespace tavo
