// The readable source form of a performance data file.
//
// A flight department enters its flight-manual charts as a JSON text (the
// form is described in docs/apd-source.md): the header values, the 19
// matrices with their axes and titles, and the takeoff area with its flap
// blocks and charts of every kind. The performance file tool builds .APD
// files from it and dumps them back to it; the tests build their fixture
// files from it. Dumping a built file and building the dump again gives the
// same bytes.
#pragma once

#include <string>
#include <string_view>

#include "engine/performance_file.h"

namespace tavo {

// Reads a source text. Returns "" or the first problem, naming where it is
// ("takeoff.flaps[1].climbLimit.rows[2][4]: ..."). Takeoff chart entries and
// matrix axes must be whole numbers that fit a 2-byte integer; a weight that
// does not fit is refused with the advice to give weights in tens of pounds.
[[nodiscard]] std::string apdFromSource(std::string_view text, PerformanceData& out);

// Writes the data as a source text (UTF-8, titles converted from code page
// 437; trailing empty rows and columns of the matrices left out).
std::string apdToSource(const PerformanceData& data);

}  // namespace tavo
