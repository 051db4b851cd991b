// What the two takeoff screens ("Takeoff Distances" and "Weight Limitations
// for Takeoff") share: their introduction screen and frame, the aircraft list
// with the check that the highlighted aircraft has flight analysis data, the
// line of its flap settings, the message row and the closing instructions.
//
// The aircraft list runs in look-up slot 0 on file number 1 (the aircraft
// file, opened by openList). The chosen aircraft's performance data file is
// read into memory when it is chosen; nothing of it stays open.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine_sink.h"
#include "engine/performance_file.h"
#include "tables/table.h"

namespace tavo {

struct Context;
struct FlightProgram;

// The aircraft a takeoff screen computes for.
struct TakeoffAircraft {
  std::string registration;  // as stored, 8 characters
  // The aircraft record's maximum takeoff weight; when that is exactly 0 the
  // performance data file's own.
  float maxWeight = 0;
  PerformanceData data;
};

// Whether an aircraft's performance data can be used.
struct PerformanceRefusal {
  bool refused = false;
  std::string detail;  // a file that is missing or damaged says so; empty otherwise
};

// Reads the performance data file of a performance code (the aircraft
// record's field 3) into data and checks that it holds flight analysis data
// (takeoff data code 1 to 29). A blank code, a code that is not one plain
// file name, a missing or damaged file, or a code outside 1 to 29 refuse the
// aircraft.
PerformanceRefusal readTakeoffPerformance(Context& ctx, std::string_view code, PerformanceData& data);

// Clears the screen, shows the introduction screen (name followed by a NUL,
// as the screens are named in the help library) and waits for a key.
void showTakeoffIntroduction(Context& ctx, std::string_view screenName);

// The double frame of rows 1-23 with " Flight Analysis " and the screen's own
// title at titleCol.
void paintTakeoffFrame(Context& ctx, int titleCol, std::string_view title);

// The flap angles of the aircraft at row 15, column 3k + 28 for setting k.
void showFlapAngles(Context& ctx, const PerformanceData& data);

// A flap setting field's entry in degrees; nothing when it is blank.
std::optional<float> typedFlap(std::string_view fieldValue);

// A message of the routine, or a note, blank-padded to 80 at row 24.
void showTakeoffMessage(Context& ctx, std::string_view message);
// Row 24 blank again.
void clearTakeoffMessage(Context& ctx);

// The closing instruction lines (rows 20 to 22) after a calculation.
void showClosingInstructions(Context& ctx);

// The aircraft list of the takeoff screens.
class TakeoffAircraftList {
 public:
  // clearResults blanks what an earlier calculation left on the screen; it
  // runs every time the list ends with a key other than F10.
  TakeoffAircraftList(Context& ctx, FlightProgram& program, TableSlot& slot,
                      std::function<void()> clearResults);

  // Opens the aircraft file in the slot (closing what the slot held) with
  // the list at row 3, column 55, at least 3 lines high.
  void openList();
  // Runs the list until an aircraft with flight analysis data is chosen with
  // Enter (true, the aircraft in out) or F10 is pressed (false). The
  // highlight starts on the aircraft chosen last.
  bool choose(TakeoffAircraft& out);

 private:
  void legend();

  Context& ctx_;
  FlightProgram& program_;
  TableSlot& slot_;
  std::function<void()> clearResults_;
  int32_t current_ = 1;
};

// An engine sink for the takeoff screens: a note of the takeoff routine goes
// to row 24, the conversion status to row 25 (given back afterwards).
class TakeoffScreenSink : public EngineSink {
 public:
  explicit TakeoffScreenSink(Context& ctx) : ctx_(ctx) {}
  void showLine(std::string_view text) override;
  void showStatus(std::string_view text) override;
  void clearStatus() override;

 private:
  Context& ctx_;
  bool rowSaved_ = false;
};

}  // namespace tavo
