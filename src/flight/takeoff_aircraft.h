// What the two takeoff screens ("Takeoff Distances" and "Weight Limitations
// for Takeoff") share: their introduction screen, the skeleton of a visit
// (frame and labels, the aircraft list, the screen's form for each aircraft
// chosen), the aircraft list with the check that the highlighted aircraft has
// flight analysis data, the instruction lines, the form's keys, the line of
// the flap settings, the message row and the closing instructions. The check
// and its refusal serve the trip analysis's aircraft selection too.
//
// The aircraft list runs in look-up slot 0 on file number 1 (the aircraft
// file, opened by openList). The chosen aircraft's performance data file is
// read into memory when it is chosen; nothing of it stays open.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_sink.h"
#include "engine/performance_file.h"
#include "tables/table.h"
#include "toolkit/screen_guard.h"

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

// A refusal: the message on row 24 and, when there is one, the detail on
// row 25 (colour entry 3), the beep, then a key.
void showRefusal(Context& ctx, std::string_view message, std::string_view detail);
// The refusal of an aircraft without usable flight analysis data: "NO FLIGHT
// ANALYSIS DATA IS AVAILABLE FOR THIS AIRCRAFT." with the refusal's detail.
void showPerformanceRefusal(Context& ctx, const PerformanceRefusal& refusal);

// Clears the screen, shows the introduction screen (name followed by a NUL,
// as the screens are named in the help library) and waits for a key.
void showTakeoffIntroduction(Context& ctx, std::string_view screenName);

// A label of a takeoff screen's form, written as it is in colour entry 2.
struct TakeoffLabel {
  int row, col;
  std::string text;
};
void paintTakeoffLabels(Context& ctx, const std::vector<TakeoffLabel>& labels);
// "AMB. TEMP. (", the degree sign and the configured temperature unit, "):".
std::string ambientTemperatureLabel(const Context& ctx);

// A form's instructions: lines from row 3 at column 7 (colour entry 10), as
// they are, and the closing instructions of an earlier calculation blanked.
void showFormInstructions(Context& ctx, std::initializer_list<std::string_view> lines);
// The start of a calculation: "Please Wait", "Calculations in Progress."
// blank-padded to width on row 3, rows 4 to lastRow blanked over the
// instructions' 46 columns, row 24 blank, and the screen shown.
void showCalculationsInProgress(Context& ctx, size_t width, int lastRow);

// The line of the possible flap settings: each angle in three columns from
// col on (colour entry 16).
void showFlapAngles(Context& ctx, int row, int col, std::span<const int16_t> angles);
// The flap angles of the aircraft at row 15, column 3k + 28 for setting k.
void showFlapAngles(Context& ctx, const PerformanceData& data);

// A flap setting field's entry in degrees; nothing when it is blank.
std::optional<float> typedFlap(std::string_view fieldValue);

// A message of the routine, or a note, blank-padded to 80 at row 24.
void showTakeoffMessage(Context& ctx, std::string_view message);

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

// One visit of a takeoff screen: the frame with the screen's title and its
// labels, then the aircraft list and, for each aircraft chosen, the screen's
// form until F3 (the list again) or F10 (the visit ends), or F1 or Enter with
// entries the screen takes, which start its calculation; other keys, and
// entries it refuses, give the form again with the fields as typed. The list
// and the form run in look-up slot 0 of the visit's own table slots, whose
// table is closed when the visit ends; the program's field table and form
// number are given back after that.
class TakeoffVisit {
 public:
  TakeoffVisit(const TakeoffVisit&) = delete;
  TakeoffVisit& operator=(const TakeoffVisit&) = delete;

  void run();

 protected:
  struct Layout {
    int titleCol;  // the frame's title
    std::string title;
    int form;  // the form number the form's hooks see
    // The form opens a table of its own in slot 0, so the list opens the
    // aircraft file again after each form.
    bool formTakesSlot;
  };
  TakeoffVisit(Context& ctx, FlightProgram& program, Layout layout);
  virtual ~TakeoffVisit();

  virtual void paintLabels() = 0;
  // Blanks what an earlier calculation left, as the list ends with a key.
  virtual void clearResults() = 0;
  // The instructions, the aircraft's values and the form's fields.
  virtual void setUpForm(const TakeoffAircraft& aircraft) = 0;
  // Whether the entries can be calculated with (a refusal says why).
  virtual bool accepted() = 0;
  // Calculates and shows the results; answers the message of the routine
  // (or a note), which the visit shows with the closing instructions.
  virtual std::string calculate(const TakeoffAircraft& aircraft) = 0;

  TableSlots& slots() { return slots_; }
  TableSlot& slot() { return slots_[0]; }

  Context& ctx_;
  FlightProgram& program_;

 private:
  // The form for the aircraft, then the calculation. False on F10.
  bool enterData(const TakeoffAircraft& aircraft);

  ScreenGuard guard_;  // gives the field table and form number back last
  TableSlots slots_{false};
  TakeoffAircraftList list_;
  Layout layout_;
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
