/*
 * Runs a trip's computation, turns its results into the report and keeps the results menu open
 * until a choice leaves it. computeTrip shows the engine's lines through ComputationSink and holds
 * the traces back until the engine is done. computeAndReview then stores the record count in
 * FlightProgram, builds the report and loops over the menu. The mode letter and the record count
 * in FlightProgram must both be set before a report is built.
 */
#include "flight/results_menu.h"

#include <sstream>
#include <string>

#include "common/dates.h"
#include "common/opener.h"
#include "common/printer.h"
#include "engine/engine_sink.h"
#include "engine/flapanal.h"
#include "flight/flight_shell.h"
#include "flight/report_layouts.h"
#include "flight/trip_screen.h"
#include "platform/dos_path.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/getkey.h"
#include "toolkit/menu.h"
#include "toolkit/startup.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

constexpr int kLastRow = 24;  // the computation's lines scroll in rows 1-24

// The computation's screen output: each line on the next row, long lines
// wrapped at column 80, the rows scrolling up once the last is used.
class ComputationSink : public EngineSink {
 public:
  explicit ComputationSink(Context& ctx) : ctx_(ctx) {}

  // An empty line still takes a row, because the test comes after the first pass. A text of 170
  // characters fills three rows with 80, 80 and 10 characters; one of 160 stops after two.
  void showLine(std::string_view text) override {
    do {
      newRow();
      WRITEAT(ctx_, row_, 1, colourEntry(ctx_, 10), text.substr(0, kScreenCols));
      text.remove_prefix(std::min<size_t>(text.size(), kScreenCols));
    } while (!text.empty());
    ctx_.screen.cursorRow = row_ < kLastRow ? row_ + 1 : kLastRow;
    ctx_.screen.cursorCol = 1;
    ctx_.console.present(ctx_.screen);
  }

 private:
  // Counts row_ up to 24, then scrolls the window and stays on 24, so a write at row_ never falls
  // below the window.
  void newRow() {
    if (row_ < kLastRow) {
      ++row_;
      return;
    }
    SCROLLWIN(ctx_, 1, 1, 1, kLastRow, kScreenCols, 0x07);
  }

  Context& ctx_;
  int row_ = 0;
};

// Sends the traces to the printer, line by line; Esc at a printer that
// fails gives up the rest.
void printTraces(Context& ctx, const std::string& traces) {
  if (traces.empty()) return;
  ContextPromptIo io(ctx);
  OpenContext oc{ctx.files, ctx.config, io};
  std::istringstream in(traces);
  for (std::string line; std::getline(in, line);)
    if (!LINEPRT(oc, line)) return;
  endPrintout(oc);
}

// The trace level asked for when "DEBUG" is on the command line.
int debugLevel(Context& ctx) {
  if (!ctx.config.hasSwitch("DEBUG")) return 0;
  CLEARSCREEN(ctx);
  const std::string question = "ENTER DEBUG LEVEL (0=NONE, 1=CHART, 2=DETAIL)";
  WRITEAT(ctx, 1, 1, colourEntry(ctx, 10), question);
  // The question is 45 characters long, so the answer goes to column 47, one blank after it.
  // Subtracting '0' turns the digit into the level: '2' gives 2.
  return INCHAR(ctx, 1, static_cast<int>(question.size()) + 2, "012") - '0';
}

// A format change alters only the mode letter, so the same records of PRAPFL.DAT are laid out
// again without a new computation.
void buildReport(Context& ctx, FlightProgram& program) {
  TFREPT(ctx, program.analysisMode, program.trip.aircraft, program.resultsRecordCount);
}

// "Change Report Format": false when the format stays as it is.
bool changeFormat(Context& ctx, FlightProgram& program) {
  WRITEAT(ctx, 10, 1, colourEntry(ctx, 10), "Enter the Report Format Option:");
  NumberedMenu menu;
  menu.top = 12;
  menu.col = 1;
  menu.count = 4;
  menu.item[1] = " All Aircraft on Same Page";
  menu.item[2] = " Each Aircraft on Separate Page";
  menu.item[3] = " Separate Pages, with Takeoff Distances";
  menu.item[4] = " No format changes";
  MENU(ctx, menu, program.formatChoice);
  if (program.formatChoice < 1 || program.formatChoice > 3) return false;
  // In ASCII 64 + 1 is 'A', 64 + 2 is 'B' and 64 + 3 is 'C', so the order of the first three menu
  // items must follow the layout letters.
  program.analysisMode = static_cast<char>(64 + program.formatChoice);
  return true;
}

}  // namespace

TripComputation computeTrip(Context& ctx, FlightProgram& program) {
  FlapanalOptions options;
  options.modeLetter = program.analysisMode;
  options.debugLevel = debugLevel(ctx);
  // Both trace options point at this local stream, so it has to outlive the FLAPANAL call. Its
  // text is printed only afterwards, which keeps printer prompts out of the running computation.
  std::ostringstream traces;
  options.printer = &traces;
  if (ctx.config.hasSwitch("TOD")) options.takeoffTrace = &traces;
  options.timeOfDay = systemTimeText(ctx.clock.secondsSinceMidnight());

  CLEARSCREEN(ctx);
  ComputationSink sink(ctx);
  const FlapanalOutcome out = FLAPANAL(program.trip, options, sink, resolveDosName("PRAPFL.DAT"));
  printTraces(ctx, traces.str());
  TripComputation result;
  result.fileError = out.fileError;
  result.recordCount = static_cast<int>(out.results.records.size());
  ERRORBEEP(ctx);
  // Goes through the same sink, so it lands under the engine's last line, scrolling if need be.
  // The clock is read again here, as options.timeOfDay holds the starting time.
  if (result.fileError.empty())
    sink.showLine("CALCULATIONS COMPLETED AT " + systemTimeText(ctx.clock.secondsSinceMidnight()) + ".");
  return result;
}

ResultsEnd computeAndReview(Context& ctx, FlightProgram& program) {
  const TripComputation computed = computeTrip(ctx, program);
  std::string keyText;
  if (!computed.fileError.empty()) {
    // The report would be built from what an earlier computation left.
    WRITEAT(ctx, 24, 1, colourEntry(ctx, 3), padTo("PRAPFL.DAT: " + computed.fileError, kScreenCols));
    WRITEAT(ctx, kScreenRows, 1, colourEntry(ctx, 3),
            padTo("THE RESULTS CANNOT BE WRITTEN. PRESS A KEY TO RETURN TO THE AIRCRAFT DATA.", kScreenCols));
    GETKEY(ctx, keyText);
    return ResultsEnd::kDataScreen;
  }
  // Holds the computation's lines on the screen until a key is pressed, since the menu clears
  // them.
  GETKEY(ctx, keyText);

  program.resultsRecordCount = computed.recordCount;
  buildReport(ctx, program);
  const bool maxRange = program.analysisMode == 'M';
  for (;;) {
    CLEARSCREEN(ctx);
    WRITEAT(ctx, 1, 1, colourEntry(ctx, 10), "What would you like to do?");
    NumberedMenu menu;
    menu.top = 3;
    menu.col = 1;
    menu.item[1] = " Print/Display Report";
    menu.item[2] = " Calculate another profile";
    menu.item[3] = " Correct Entered Data for this Profile";
    menu.count = 3;
    if (!maxRange) menu.item[++menu.count] = " Change Report Format";
    menu.item[++menu.count] = " Return to Main Menu";
    MENU(ctx, menu, program.resultsChoice);
    switch (program.resultsChoice) {
      case 1:
        TFDISP(ctx);
        break;
      case 3:
        return ResultsEnd::kCorrect;
      case 4:
        if (changeFormat(ctx, program)) buildReport(ctx, program);
        break;
      case 2:
        clearTripMemory(program);
        return ResultsEnd::kAnother;
      default:
        clearTripMemory(program);
        return ResultsEnd::kMainMenu;
    }
  }
}

}  // namespace tavo
