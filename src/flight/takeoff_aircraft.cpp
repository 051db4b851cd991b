/*
 * Carries a takeoff screen from the choice of an aircraft to the calculated result and back to the
 * list. TakeoffVisit::run alternates between TakeoffAircraftList::choose, which hands over an
 * aircraft only once its performance data has been accepted, and enterData, which takes the form's
 * entries and calculates. Messages go to row 24, while the bottom row is shared by the list's
 * legend, refusal details and the engine's status, so code that writes over it has to see that it
 * is put back.
 */
#include "flight/takeoff_aircraft.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "browse/table_window.h"
#include "common/file_numbers.h"
#include "common/numbers.h"
#include "flight/flight_shell.h"
#include "platform/dos_path.h"
#include "tables/aircraft.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/forms.h"
#include "toolkit/getkey.h"
#include "toolkit/help.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

constexpr int kAircraftFile = file_number::kTable;
constexpr int kDone = 1, kNewAircraft = 3, kQuit = 10;  // the form's keys F1, F3, F10

// Pads the text to the full screen width, so a shorter message leaves nothing of a longer one
// before it.
void writeRow(Context& ctx, int row, std::string_view text, int entry) {
  WRITEAT(ctx, row, 1, colourEntry(ctx, entry), padTo(text, kScreenCols));
}

// Row 24 blank again.
void clearTakeoffMessage(Context& ctx) {
  writeRow(ctx, 24, "", 10);
}

// Instruction lines from row 3 at column 7 (colour entry 10), as they are.
void showTakeoffInstructions(Context& ctx, std::initializer_list<std::string_view> lines) {
  const uint8_t text = colourEntry(ctx, 10);
  int row = 3;
  for (std::string_view line : lines) WRITEAT(ctx, row++, 7, text, line);
}

// The closing instruction lines (rows 20 to 22) after a calculation.
void showClosingInstructions(Context& ctx) {
  const uint8_t text = colourEntry(ctx, 10);
  WRITEAT(ctx, 20, 7, text, "Hit ENTER to enter new data for this aircraft.  For a");
  WRITEAT(ctx, 21, 7, text, "different aircraft, move highlight with cursor keys and then");
  WRITEAT(ctx, 22, 7, text, "press ENTER.  Press F10 to return to FLIGHT ANALYSIS MENU.");
}

}  // namespace

// Refuses in steps: the code, the file, the load, then the content. A code of "AB12 " is trimmed
// and looks for AB12.APD. A missing file or a load error gives a detail text; a bad code or a file
// without flight analysis data gives an empty one. The caller may use data only when refused is
// false.
PerformanceRefusal readTakeoffPerformance(Context& ctx, std::string_view code, PerformanceData& data) {
  data = PerformanceData{};
  const std::string trimmed = trimBlanks(code);
  // A code that is not one plain name would reach outside the data folder.
  if (trimmed.empty() || !isPlainFileName(trimmed)) return {true, ""};
  const std::string name = trimmed + ".APD";
  const std::filesystem::path path = resolveDosName(name);
  std::error_code ec;
  // Only a regular file is read: a folder or a FIFO of that name would hang
  // or fail inside the reader.
  if (!std::filesystem::is_regular_file(path, ec)) return {true, "CANNOT FIND " + name};

  // The one place the takeoff screens open a performance data file: the
  // conversion check of files in the older real format runs here, before the
  // file is decoded.
  TakeoffScreenSink sink(ctx);
  const std::string error = loadPerformanceFile(path, data, sink);

  if (!error.empty()) return {true, name + ": " + error};
  if (!data.hasFlightAnalysisData()) return {true, ""};
  return {};
}

// The message is written without padding, so the caller must make it wide enough to cover what row
// 24 holds. A detail replaces the bottom row and is still there on return.
void showRefusal(Context& ctx, std::string_view message, std::string_view detail) {
  WRITEAT(ctx, 24, 1, colourEntry(ctx, 3), message);
  if (!detail.empty()) writeRow(ctx, kScreenRows, detail, 3);
  ERRORBEEP(ctx);
  waitKey(ctx);
}

void showPerformanceRefusal(Context& ctx, const PerformanceRefusal& refusal) {
  // The sentence has 55 characters; the 25 blanks fill the 80 columns of row 24.
  showRefusal(ctx, "NO FLIGHT ANALYSIS DATA IS AVAILABLE FOR THIS AIRCRAFT." + std::string(25, ' '),
              refusal.detail);
}

// Leaves the screen blank, so the frame and labels have to be painted after this call.
void showTakeoffIntroduction(Context& ctx, std::string_view screenName) {
  CLEARSCREEN(ctx);
  std::string name(screenName);
  name += '\0';
  LOADSCREEN(ctx, name);
  ctx.screen.cursorRow = kScreenRows;
  ctx.screen.cursorCol = 1;
  waitKey(ctx);
  CLEARSCREEN(ctx);
}

void paintTakeoffLabels(Context& ctx, const std::vector<TakeoffLabel>& labels) {
  const uint8_t label = colourEntry(ctx, 2);
  for (const TakeoffLabel& l : labels) WRITEAT(ctx, l.row, l.col, label, l.text);
}

std::string ambientTemperatureLabel(const Context& ctx) {
  // Byte F8 is the degree sign in the PC's code page 437.
  return "AMB. TEMP. (\xF8" + ctx.config.tempUnit + "):";
}

void showFormInstructions(Context& ctx, std::initializer_list<std::string_view> lines) {
  showTakeoffInstructions(ctx, lines);
  // The longest closing instruction line has 60 characters, so 60 blanks on rows 20 to 22 wipe
  // what an earlier calculation left there.
  for (int row = 20; row <= 22; ++row) WRITEAT(ctx, row, 7, colourEntry(ctx, 10), std::string(60, ' '));
}

void showCalculationsInProgress(Context& ctx, size_t width, int lastRow) {
  const uint8_t text = colourEntry(ctx, 10);
  PLEASEWAIT(ctx);
  WRITEAT(ctx, 3, 7, text, padTo("Calculations in Progress.", width));
  for (int row = 4; row <= lastRow; ++row) WRITEAT(ctx, row, 7, text, std::string(46, ' '));
  clearTakeoffMessage(ctx);
  // Presents the screen here so that the notice is visible before the calculation starts.
  ctx.console.present(ctx.screen);
}

void showFlapAngles(Context& ctx, int row, int col, std::span<const int16_t> angles) {
  for (int16_t angle : angles) {
    // Each angle takes three columns: 0, 15 and 30 starting at column 31 stand at 31, 34 and 37.
    WRITEAT(ctx, row, col, colourEntry(ctx, 16), padTo(trimBlanks(numText(angle)), 3));
    col += 3;
  }
}

void showFlapAngles(Context& ctx, const PerformanceData& data) {
  std::vector<int16_t> angles;
  for (const FlapBlock& flap : data.takeoff.flaps) angles.push_back(flap.angle);
  showFlapAngles(ctx, 15, 31, angles);
}

// An empty field gives no value, which keeps it distinct from a typed 0, a flap angle of its own.
std::optional<float> typedFlap(std::string_view fieldValue) {
  const std::string text = trimBlanks(fieldValue);
  if (text.empty()) return std::nullopt;
  return static_cast<float>(textValue(text));
}

void showTakeoffMessage(Context& ctx, std::string_view message) {
  writeRow(ctx, 24, message, 3);
}

// ---- the aircraft list ---------------------------------------------------------

TakeoffAircraftList::TakeoffAircraftList(Context& ctx, FlightProgram& program, TableSlot& slot,
                                         std::function<void()> clearResults)
    : ctx_(ctx), program_(program), slot_(slot), clearResults_(std::move(clearResults)) {}

// Can be called again at any time, because a table still open in the slot is closed first. The
// list's position is set after each opening, and a height under 3 is raised to 3.
void TakeoffAircraftList::openList() {
  if (slot_.fileNumber != 0) closeTable(ctx_, slot_);
  ACOPEN(ctx_, slot_, kAircraftFile);
  slot_.def.listTop = 3;
  slot_.def.listLeft = 55;
  slot_.def.listHeight = std::max(slot_.def.listHeight, 3);
}

void TakeoffAircraftList::legend() {
  WRITEAT(ctx_, kScreenRows, 1, colourEntry(ctx_, 1), " ENTER=SELECT  F10=QUIT" + std::string(57, ' '));
}

// The outer loop repaints instructions and legend; the inner one reads keys. out.data is loaded
// before the key is checked, so out counts only when the result is true. F10 gives false.
bool TakeoffAircraftList::choose(TakeoffAircraft& out) {
  for (;;) {
    // The three lines are padded to 46 characters, so they cover each other's place and end at
    // column 52, short of the list at column 55.
    showTakeoffInstructions(ctx_, {
                                      "Select the Aircraft to be used in the analysis",
                                      "by moving the highlight using the arrow keys  ",
                                      "and then hitting the ENTER key.               ",
                                  });
    legend();
    for (;;) {
      program_.formNumber = 0;
      SCREENSAVE(ctx_);
      std::string key;
      const int k = PICKLIST(ctx_, slot_, key, current_);
      SCREENRESTORE(ctx_);
      if (k == 10) return false;

      // Message and results are cleared after SCREENRESTORE, which would otherwise bring them
      // back. Until a key is pressed, the last results stay in view beside the list.
      clearTakeoffMessage(ctx_);
      clearResults_();
      const std::vector<uint8_t> rec = readRecord(ctx_, slot_, current_);
      // An empty aircraft file lists one empty line: no aircraft, no data.
      const PerformanceRefusal refusal =
          emptyRecordByte(rec[0])
              ? PerformanceRefusal{true, ""}
              : readTakeoffPerformance(ctx_, slot_.field(rec, aircraft_field::kPerformance), out.data);
      if (refusal.refused) {
        showPerformanceRefusal(ctx_, refusal);
        clearTakeoffMessage(ctx_);
        break;  // the legend again
      }
      if (k != 0) {
        ERRORBEEP(ctx_);  // only Enter chooses
        continue;
      }
      out.registration = slot_.field(rec, aircraft_field::kRegistration);
      out.maxWeight = static_cast<float>(textValue(slot_.field(rec, aircraft_field::kTakeoffWeight)));
      // A weight that reads as 0 in the aircraft record falls back on the maximum from the
      // performance data.
      if (out.maxWeight == 0) out.maxWeight = out.data.maxTakeoffWeight();
      return true;
    }
  }
}

// ---- a visit ------------------------------------------------------------------------

TakeoffVisit::TakeoffVisit(Context& ctx, FlightProgram& program, Layout layout)
    : ctx_(ctx),
      program_(program),
      guard_(ctx, program),
      list_(ctx, program, slots_[0], [this] { clearResults(); }),
      layout_(std::move(layout)) {}

// A file number of 0 marks a closed slot. This covers both ways out of run, F10 in the list and
// F10 in the form.
TakeoffVisit::~TakeoffVisit() {
  if (slot().fileNumber != 0) closeTable(ctx_, slot());
}

void TakeoffVisit::run() {
  paintFlightFrame(ctx_, 23, layout_.titleCol, layout_.title);
  paintLabels();
  TakeoffAircraft aircraft;
  list_.openList();
  while (list_.choose(aircraft)) {
    if (!enterData(aircraft)) return;
    // A form that takes the slot leaves the list's table unusable there, so it is opened again
    // before the next choose.
    if (layout_.formTakesSlot) list_.openList();
  }
}

// False means F10 and ends the visit; true goes back to the list, after F3 or a calculation. The
// form is set up once, outside the loop, and comes up again when accepted() turns the entries
// down.
bool TakeoffVisit::enterData(const TakeoffAircraft& aircraft) {
  setUpForm(aircraft);
  for (;;) {
    program_.formNumber = layout_.form;
    const int k = TAVOINP(ctx_, 0);
    if (k == kNewAircraft) return true;
    if (k == kQuit) return false;
    if ((k == 0 || k == kDone) && accepted()) break;
  }
  const std::string message = calculate(aircraft);
  if (!message.empty()) showTakeoffMessage(ctx_, message);
  showClosingInstructions(ctx_);
  return true;
}

// ---- the engine's screen output ---------------------------------------------------

void TakeoffScreenSink::showLine(std::string_view text) {
  showTakeoffMessage(ctx_, text);
}

void TakeoffScreenSink::showStatus(std::string_view text) {
  // Only the first status saves the row; a second save would keep the earlier status text instead
  // of the legend or whatever stood there before.
  if (!rowSaved_) {
    ROWSAVE(ctx_, kScreenRows);
    rowSaved_ = true;
  }
  WRITEAT(ctx_, kScreenRows, 1, 14, text);
  PLEASEWAIT(ctx_);
  ctx_.console.present(ctx_.screen);
}

void TakeoffScreenSink::clearStatus() {
  // Without a saved row there is nothing to restore, so extra calls do no harm to the bottom row.
  if (!rowSaved_) return;
  ROWRESTORE(ctx_);
  rowSaved_ = false;
}

}  // namespace tavo
