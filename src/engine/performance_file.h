// The aircraft performance data file (aircraft code + ".APD").
//
// A record file of 60-byte records holding one aircraft type's flight-manual
// charts: the header record (weights and allowances), nineteen matrices of
// singles over gross weight and pressure altitude (climb, cruise true
// airspeed, cruise fuel flow, descent), and from record 405 on the takeoff
// area of 2-byte integer charts read by the takeoff computation.
//
// PerformanceData is the file in memory, decoded once when the file is
// opened; the lookups (interpolation.h) and the takeoff computation
// (takeoff.h) read it, and the performance file tool writes it. Reading
// checks everything a computation will touch, so a damaged file gives one
// error text for the aircraft instead of a wrong chart value later: a
// truncated file, NaN or infinite reals, chart counts beyond the takeoff
// matrix, flap offsets beyond the file, more than 10 flap settings.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/engine_sink.h"

namespace tavo {

constexpr int kApdRecordLength = 60;
constexpr int kApdHeaderValues = 10;
constexpr int kMatrixColumns = 15;  // gross weights per matrix
constexpr int kMatrixRows = 20;     // pressure altitudes per matrix
constexpr int kMatrixGroups = 11;   // pairs of axis records
constexpr int kTakeoffBase = 404;   // takeoff record numbers are relative to this
constexpr int kMaxFlapSettings = 10;
constexpr int kTakeoffColumns = 30;  // size of the takeoff matrix
constexpr int kTakeoffRows = 35;

// The first row record of each of the 19 matrices, in file order (the order
// in which the conversion of older files walks them).
constexpr std::array<int, 19> kMatrixFirstRows = {4,   24,  44,  66,  86,  106, 128, 150, 172, 194,
                                                  216, 238, 260, 280, 300, 322, 342, 362, 384};

// Axis record numbers of the charts the profiles read.
constexpr int kClimbAxis1 = 2;      // climb schedule 1 (cruise power 1): time, fuel, distance
constexpr int kClimbAxis2 = 64;     // climb schedule 2 (cruise powers 2 and 3)
constexpr int kDescentAxis1 = 258;  // descent schedule 1 (cruise power 1)
constexpr int kDescentAxis2 = 320;  // descent schedule 2 (cruise powers 2 and 3)
constexpr int cruiseSpeedAxis(int power) {
  return 104 + 22 * power;
}  // power 1, 2 or 3
constexpr int cruiseFuelAxis(int power) {
  return 170 + 22 * power;
}
constexpr int kLastMatrixRecord = 403;  // the last row record of the nineteenth matrix

// The eleven pairs of axis records and how many matrices follow each.
struct GroupLayout {
  int axisRecord;
  int matrices;
};
constexpr std::array<GroupLayout, kMatrixGroups> kMatrixGroupLayout = {{
    {kClimbAxis1, 3},
    {kClimbAxis2, 3},
    {cruiseSpeedAxis(1), 1},
    {cruiseSpeedAxis(2), 1},
    {cruiseSpeedAxis(3), 1},
    {cruiseFuelAxis(1), 1},
    {cruiseFuelAxis(2), 1},
    {cruiseFuelAxis(3), 1},
    {kDescentAxis1, 3},
    {kDescentAxis2, 3},
    {382, 1},  // the nineteenth matrix, carried but read by no computation
}};

// One pair of axis records and the matrices whose rows follow them: three
// matrices (time, fuel, distance) for a climb or descent schedule, one for
// a cruise chart. Values are as stored; a zero axis slot is empty.
struct MatrixGroup {
  int axisRecord = 0;                             // record number of axis record X
  std::array<int16_t, kMatrixColumns> weights{};  // hundreds of pounds, heaviest first
  std::array<int16_t, kMatrixRows> altitudes{};   // hundreds of feet, lowest first
  std::string title;                              // 20 characters, bytes 41-60 of axis record X
  // matrices[m][row][column]: all 20 row records of each matrix.
  std::vector<std::array<std::array<float, kMatrixColumns>, kMatrixRows>> matrices;

  int firstRowRecord(int m) const { return axisRecord + 2 + kMatrixRows * m; }
};

// A takeoff chart as stored: column values, and per row its row value and
// one value per column. Speed-increase tables are stored column by column;
// in memory they have the same form, their row values being the values of
// their first column.
struct TakeoffChart {
  std::vector<int16_t> columns;
  std::vector<int16_t> rowValues;
  std::vector<std::vector<int16_t>> values;  // values[row][column]
};

// One elevation band of a distance-by-elevation chart (kinds 1 and 4):
// chart.columns are weights, rowValues temperatures, values distances (feet).
struct DistanceBand {
  int16_t elevation = 0;  // feet
  TakeoffChart chart;
};

// A distance-by-elevation chart. In the supplemental chart of kind 4 every
// band has its own column weights; otherwise every band uses `weights`.
struct BandChart {
  int firstRecord = 0;  // where it was read from (for traces); the writer lays charts out itself
  std::vector<int16_t> weights;
  std::vector<DistanceBand> bands;
};

// The takeoff tables of one flap setting.
struct FlapBlock {
  int16_t angle = 0;           // degrees
  int16_t elevationLimit = 0;  // feet, used by kind 5
  // Climb limit: columns elevations (feet), rows temperatures, values the
  // maximum takeoff weight in the charts' weight unit.
  TakeoffChart climbLimit;
  // Speed-increase tables (as many as the data code says, 0 to 2). Table 1:
  // columns speed increases in tenths of a percent, rows climb-limit
  // weights, values the weight allowed with that increase. Table 2: rows
  // distances without increase, values distances with it.
  std::vector<TakeoffChart> speedIncrease;
  // Kinds 1 and 4: distances by elevation bands; kind 4 also has its
  // supplemental chart, consulted first.
  BandChart bands;
  BandChart supplemental;
  // Kinds 2, 3, 5 and 6: chart A (columns temperatures, rows elevations,
  // values reference values) and chart B (rows weights; kinds 2, 3, 5:
  // columns distances and values reference values; kind 6: columns
  // reference values and values distances).
  TakeoffChart chartA;
  TakeoffChart chartB;
  // Kind 3: above all three thresholds the supplemental chart B applies.
  int16_t thresholdDistance = 0;
  int16_t thresholdTemperature = 0;
  int16_t thresholdWeight = 0;
  TakeoffChart supplementalB;
};

struct TakeoffArea {
  int16_t code = 0;             // kind + 10 x number of speed-increase tables
  int16_t temperatureUnit = 0;  // 1 = charts in Fahrenheit, else Celsius
  int16_t weightUnit = 0;       // 10 = tens of pounds, else pounds
  int16_t maxElevation = 0;     // feet
  int16_t maxTemperature = 0;   // charts' temperature unit
  int16_t minTemperature = 0;
  std::vector<FlapBlock> flaps;  // in the order of the file's flap list

  int kind() const { return code % 10; }
  int speedTables() const { return code / 10; }
  bool fahrenheit() const { return temperatureUnit == 1; }
  int weightFactor() const { return weightUnit == 10 ? 10 : 1; }
};

struct PerformanceData {
  PerformanceData();

  // Header values 1..10 of record 1, at [0..9].
  std::array<float, kApdHeaderValues> header{};
  std::array<MatrixGroup, kMatrixGroups> groups;
  TakeoffArea takeoff;

  float headerValue(int n) const { return header[n - 1]; }
  float maxTakeoffWeight() const { return header[1]; }
  float maxLandingWeight() const { return header[2]; }
  float maxZeroFuelWeight() const { return header[3]; }
  float maxFuelCapacity() const { return header[4]; }
  float basicOperatingWeight() const { return header[5]; }
  float takeoffFuelAllowance() const { return header[8]; }
  float defaultTaxiFuel() const { return header[9]; }
  // Usable for flight analysis: takeoff data code 1..29.
  bool hasFlightAnalysisData() const { return takeoff.code >= 1 && takeoff.code <= 29; }

  // The group whose axis record X is the given record, or nullptr.
  const MatrixGroup* groupAt(int axisRecord) const;
  MatrixGroup* groupAt(int axisRecord);
};

// Decodes a performance data file whose reals are IEEE singles (or whose
// record 1 is all zero bytes: a new, empty file). An empty byte string is an
// empty file: every value zero, takeoff data code 0. Returns "" or the
// reason the file cannot be used; `out` is only meaningful on "".
std::string readPerformanceData(std::span<const uint8_t> bytes, PerformanceData& out);

// Opening a performance data file: checks that the bytes are a performance
// data file of either format before anything is changed, converts them (in
// memory) when their reals are still in the older format (conversion.h; the
// sink shows the progress row), and decodes them. Returns "" or why the
// bytes are refused: "NOT A PERFORMANCE DATA FILE", a truncated file, or
// what readPerformanceData finds. `converted` tells whether `bytes` now hold
// the converted file, which the caller writes back; a refused file's bytes
// are left exactly as they were.
std::string openPerformanceData(std::vector<uint8_t>& bytes, PerformanceData& out, EngineSink& sink,
                                bool& converted);

// The same on a file, as the aircraft selection and the takeoff screens open
// `<performance code>.APD` (and flapcalc any file it is given): reads it (a
// regular file only: a folder, a FIFO or a link loop is refused), and when
// it converted, writes the converted file beside the old one and renames it
// over (platform/file_write.h), so that a kill during the conversion leaves
// the old file. A refused file is never written. A file that does not exist
// reads as an empty file. Returns "" or the reason.
std::string loadPerformanceFile(const std::filesystem::path& path, PerformanceData& out, EngineSink& sink);

// Encodes the data as a file: header with the "MBF" marker, the matrices at
// their fixed records, the takeoff area laid out from record 405 with the
// flap blocks one after another. Returns "" or why it cannot be written (a
// chart too large for the takeoff matrix or its records, more than 10 flap
// settings).
std::string writePerformanceData(const PerformanceData& data, std::vector<uint8_t>& out);
// Writes the file as a whole (a new file renamed over the old one).
std::string savePerformanceFile(const std::filesystem::path& path, const PerformanceData& data);

}  // namespace tavo
