// Lookups in the performance matrices of an aircraft.
//
// The trip profile reads every chart value through the current matrix: one
// matrix of the performance data file loaded by MATLOAD, then read by
// MATLOOK (two-dimensional lookup over weight and altitude that
// interpolates, extrapolates beyond the weight columns, clamps the altitude
// to the rows and says what it had to do in an error code), NEXTALT (how
// far up the chart the aircraft can go after a lookup ran out of data) and
// CRUISEFF (average cruise fuel flow over a weight interval). Weights are in
// hundreds of pounds, altitudes in hundreds of feet, arithmetic in singles.
//
// Lookup error codes:
//   0 normal interpolation
//   1 weight below the lightest column: extrapolated from the two lightest
//   2 weight above the heaviest column: extrapolated from the two heaviest
//     (the altitude is not clamped)
//   3 altitude below the lowest row: raised to the lowest row
//   4 altitude above the highest row in use: lowered to it
//   5 division by zero on the weight axis (equal weights, fewer than two
//     columns): no value
//   6 division by zero on the altitude axis: no value
//   7 no row with data at or below the altitude: no value
//   8 no row with data above the altitude (left column: the altitude is
//     lowered to the highest row with data; or right column): value given
//
// At debug level 2 every call writes a trace line to the printer stream.
#pragma once

#include <array>
#include <ostream>

#include "engine/performance_file.h"

namespace tavo {

// The matrix in use and the lookup positions kept between calls. Arrays are
// indexed from 1 as in the charts (index 0 unused); X has a slot beyond
// column 15 and Z a row beyond row 20, both zero, so a lookup at the last
// column or row never reads outside the matrix.
struct CurrentMatrix {
  std::array<float, kMatrixColumns + 2> X{};                               // column weights, heaviest first
  std::array<float, kMatrixRows + 2> Y{};                                  // row altitudes, lowest first
  std::array<std::array<float, kMatrixColumns + 2>, kMatrixRows + 2> Z{};  // Z[row][column]
  int nx = 0;                                                              // columns in use
  int ny = 0;                                                              // rows in use

  // Positions left by MATLOOK for NEXTALT.
  int XSPOT = 0;   // left column used
  int YSPOT = 0;   // row at or below the altitude
  int YSPOT2 = 0;  // row used above YSPOT in the left column
  int YSPOT3 = 0;  // row used above in the right column

  int debugLevel = 0;               // 2 = trace every lookup
  std::ostream* printer = nullptr;  // where traces go (none when null)
};

// Loads the matrix whose axis record X is `axisRecord` and whose first row
// record is `firstRowRecord` (axis record + 2, + 22 or + 42 in a climb or
// descent schedule). The row after the last row in use is zeroed. Returns
// false, leaving an empty matrix (every lookup then fails with 5 or 7), when
// the record numbers name no matrix of the file.
bool MATLOAD(CurrentMatrix& m, const PerformanceData& file, int axisRecord, int firstRowRecord);

// Value at (weight, altitude); the altitude may be changed (codes 3, 4, 8).
void MATLOOK(CurrentMatrix& m, float weight, float& altitude, float& value, int& error);

// After a lookup ended with error 8: the next altitude of the chart above
// and the heaviest weight at which it has data. Error 1: no such row;
// error 2: the row has no data.
void NEXTALT(CurrentMatrix& m, float& nextAltitude, float& nextWeight, int& error);

// Average fuel flow (per hour) of a cruise from startWeight down to endWeight
// at one altitude, over intervals of at most 5 hundred pounds. A lookup
// error other than 0 ends the average at once: the result is then that
// interval's fuel flow and the error its code. A burn of ten million pounds
// or more (or one that is not a number) gives error 5 and no value.
void CRUISEFF(CurrentMatrix& m, float startWeight, float endWeight, float& altitude, float& average,
              int& error);

}  // namespace tavo
