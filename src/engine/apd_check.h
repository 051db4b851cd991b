// Plausibility check of a performance data file's charts.
//
// Flight-manual charts are typed in by hand; this finds what most often
// goes wrong: axes out of order, cells without data inside a chart (holes),
// climb and descent values that do not grow with altitude and weight, fuel
// flows that do not grow with weight, a unit slip (a row or column about ten
// times its neighbours), and takeoff weights or values that do not fit a
// 2-byte integer in the charts' weight unit. It also finds what makes every
// computation fail or go wrong: a chart without data, with one weight column
// or one altitude, a climb or descent schedule that ends below the cruise
// charts it serves, header weights of zero, takeoff charts without data or
// with one column. The performance file tool's "check" prints the findings;
// nothing here changes the data.
#pragma once

#include <string>
#include <vector>

#include "engine/performance_file.h"

namespace tavo {

struct ApdFinding {
  std::string where;  // "cruiseFuel2 row 4", "takeoff flap 1 climbLimit", ...
  std::string what;
};

std::vector<ApdFinding> checkPerformanceData(const PerformanceData& data);

}  // namespace tavo
