// The row steps the crew information and administrative-times screens share:
// a whole row written in a colour entry, a warning on a bottom row that
// waits for a key and is then blanked.
#pragma once

#include <string>

namespace tavo {

struct Context;

namespace crew {

// Colour scheme entries of the warning and of a blank row.
constexpr int kWarningEntry = 3, kLabelEntry = 10;

// The row written from column 1, padded to the screen's width.
void writeRow(Context& ctx, int row, int entry, const std::string& text);

// A message on a bottom row in the warning colour, the beep, a key; then
// the row is blanked.
void warnAndWait(Context& ctx, int row, const std::string& text);

}  // namespace crew
}  // namespace tavo
