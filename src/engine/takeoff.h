// Takeoff distance and takeoff weight limitation.
//
// TOD answers, for an airport elevation and temperature, from the takeoff
// area of a performance data file: the takeoff distance at a weight (with
// the flap setting that allows that weight and the speed increase needed
// when the charts have speed-increase tables), the heaviest weight the
// climb-limit charts allow, or the highest temperature at which a weight can
// still take off. Each chart in turn is loaded into the takeoff matrix and
// read with FINDZ (value at a point) and FINDX (the column value at which a
// row reaches a target value). Charts hold 2-byte integers; arithmetic is in
// singles.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "engine/engine_sink.h"
#include "engine/performance_file.h"

namespace tavo {

// The takeoff matrix and the targets shared by TOD, FINDZ and FINDX.
// Indexed from 1 as in the charts (index 0 unused), with one spare column
// and row that stay zero.
struct TakeoffMatrix {
  std::array<float, kTakeoffColumns + 2> X{};  // column values, ascending
  std::array<float, kTakeoffRows + 2> Y{};     // row values, ascending or descending
  std::array<std::array<float, kTakeoffColumns + 2>, kTakeoffRows + 2> Z{};  // Z[row][column]
  int nx = 0;
  int ny = 0;
  float targetX = 0;
  float targetY = 0;
  float targetValue = 0;
};

// Loads a chart: columns as X, row values as Y, values as Z.
void loadTakeoffMatrix(TakeoffMatrix& m, const TakeoffChart& chart);
// Loads a chart turned on its side: row values as X, columns as Y.
void loadTakeoffMatrixTransposed(TakeoffMatrix& m, const TakeoffChart& chart);

// The value at (targetX, targetY). Error 1 (value 0 unless extrapolated)
// when the point is outside the data. May lower targetY by 0.01 to step off
// the edge of the data. A division by zero (or an edge that cannot be left)
// is shown through the sink and gives error 1 with value 0.
void FINDZ(TakeoffMatrix& m, float& value, int& error, EngineSink& sink);

// The X at which the row of targetY reaches targetValue. modeError: in,
// -1 to stop at the last column with data instead of extrapolating past it;
// out, 0 or 1 (a zero denominator, or no rows around targetY).
void FINDX(const TakeoffMatrix& m, float& x, int& modeError);

// The arguments of TOD, in and out.
struct TakeoffQuery {
  // In: upper limit of the weights found (0 or less: header value 2).
  // Out: the value used.
  float maxGross = 0;
  // In: the weight to check, 0 to find the maximum takeoff weight.
  // Out: the maximum takeoff weight when 0 was passed in.
  float takeoffWeight = 0;
  int16_t elevation = 0;  // feet
  // In: degrees Celsius; a magnitude of 300 or more asks for the maximum
  // temperature. Out: rounded to 0.01, or the maximum temperature.
  float temperature = 0;
  // In: 0 = try the flap settings from the last down, -k = only the k-th.
  // Out: the flap angle in degrees of the setting used.
  int16_t flap = 0;
  // Out.
  int16_t distance = 0;     // feet, 0 when none was found
  float speedIncrease = 0;  // percent, one decimal
  std::string message;      // empty, the reason no distance was found, or a note
};

// Runs the takeoff computation. `trace`, when not null, receives the takeoff
// trace (the TOD command-line word); FINDZ's division note goes to the sink.
void TOD(const PerformanceData& file, TakeoffQuery& query, EngineSink& sink, std::ostream* trace = nullptr);

}  // namespace tavo
