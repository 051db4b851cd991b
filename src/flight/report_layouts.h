// The flight analysis report layouts: the profile results turned into the
// two report work files, FORM1.SEQ (80 columns, for the screen) and
// FORM2.SEQ (132 columns, for the printer and for a user's file), and the
// review of the report they hold.
//
// Both files hold the same report in the same order, in one of four layouts
// chosen by the analysis mode letter:
//   "A" all aircraft on the same page: every leg with the result line of each
//       aircraft under it; the headings come again once more than 38 lines
//       were written since the last ones;
//   "B" each aircraft on a page of its own, the legs with that aircraft's
//       results, headed by its name and its cruise power title;
//   "C" separate pages as "B", with the takeoff data (elevation, payload,
//       takeoff weight, takeoff distances and flaps at the ISA and the
//       optional temperature) and the basic operating weight and reserve;
//   "M" maximum range profiles: each leg's airport and conditions, then per
//       aircraft the maximum takeoff weight, flap, takeoff distance and range
//       at the ISA and at the optional temperature (temperatures in F).
// The results are read from the last record to the first, so legs come in
// trip order; within a leg the aircraft come in reverse selection order, each
// with its messages before its result line. Numbers are written through the
// report templates of common/numbers.h: rounded to the decimals shown, and
// in full after a "%" when too wide for their field.
//
// The builder keeps nothing from one build to the next.
#pragma once

#include <span>
#include <vector>

#include "common/report_file.h"
#include "engine/results_file.h"
#include "engine/trip.h"

namespace tavo {

struct Context;

// The work files of the flight reports.
inline constexpr const char* kScreenReportFile = "FORM1.SEQ";
inline constexpr const char* kPrinterReportFile = "FORM2.SEQ";
inline constexpr const char* kReportBufferFile = "BUFFER.TMP";

struct FlightReport {
  ReportWorkFile screen{80};    // FORM1.SEQ
  ReportWorkFile printer{132};  // FORM2.SEQ
};

// Builds the report from the results (records 1 ... N in file order; records
// of no known type are passed over). aircraft is the aircraft selection
// table: its names up to "END" (at most five) give the aircraft count, and
// each aircraft's cruise matrix titles head its pages in formats B and C.
FlightReport buildFlightReport(char mode, std::span<const AircraftEntry> aircraft,
                               const std::vector<ResultRecord>& records);

// What the program runs after a computation and after a report format
// change: reads records 1 ... recordCount of PRAPFL.DAT (a record the file
// does not hold reads as empty and is passed over), builds the report and
// writes FORM1.SEQ and FORM2.SEQ.
void TFREPT(Context& ctx, char mode, std::span<const AircraftEntry> aircraft, int recordCount);

// The review of the flight report: FORM1.SEQ on the screen through
// BUFFER.TMP, FORM2.SEQ to the printer and to files.
void TFDISP(Context& ctx);

}  // namespace tavo
