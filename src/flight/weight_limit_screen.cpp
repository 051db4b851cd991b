#include "flight/weight_limit_screen.h"

#include <string>
#include <vector>

#include "common/file_numbers.h"
#include "common/numbers.h"
#include "engine/weight_limit.h"
#include "flight/flight_shell.h"
#include "flight/takeoff_aircraft.h"
#include "tables/airports.h"
#include "browse/table_window.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/forms.h"
#include "toolkit/screen_guard.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

constexpr int kSlot = 0;  // the aircraft file on the list, the airport file in the form
constexpr int kAirportFile = file_number::kTable, kAirportIndexFile = file_number::kTableIndex;
constexpr int kForm = 5;
constexpr int kDone = 1, kNewAircraft = 3, kQuit = 10;
constexpr int kCodeField = 1, kTemperatureField = 2, kFlapField = 3;

// One visit of the screen. The program's field table and form number are
// given back when it ends.
class WeightLimitationsScreen {
 public:
  WeightLimitationsScreen(Context& ctx, FlightProgram& program)
      : ctx_(ctx),
        program_(program),
        guard_(ctx, program),
        list_(ctx, program, slots_[kSlot], [this] { clearResults(); }) {
    installFormLookups(ctx_, slots_);
    ctx_.fields.hooks.lookupSearch = [this](Context&, int i, const std::string& text) {
      return findAirport(i, text);
    };
    ctx_.fields.hooks.afterField = [this](Context&, int i, float, const std::string&, int, bool ok) {
      if (i == kCodeField && ok) showAirport();
    };
  }
  ~WeightLimitationsScreen() {
    if (slots_[kSlot].fileNumber != 0) closeTable(ctx_, slots_[kSlot]);
  }
  WeightLimitationsScreen(const WeightLimitationsScreen&) = delete;
  WeightLimitationsScreen& operator=(const WeightLimitationsScreen&) = delete;

  void run() {
    paintTakeoffFrame(ctx_, 51, " Weight Limitations for T/O ");
    paintLabels();
    TakeoffAircraft aircraft;
    for (;;) {
      // The airport file took the slot while data was entered.
      list_.openList();
      if (!list_.choose(aircraft)) return;
      if (!enterData(aircraft)) return;
    }
  }

 private:
  void paintLabels() {
    const uint8_t label = colourEntry(ctx_, 2);
    WRITEAT(ctx_, 10, 20, label, "AIRCRAFT:");
    WRITEAT(ctx_, 11, 10, label, "ENTER AIRPORT CODE:");
    WRITEAT(ctx_, 12, 13, label, "FIELD ELEVATION:");
    WRITEAT(ctx_, 13, 14, label, "LONGEST RUNWAY:");
    WRITEAT(ctx_, 14, 7, label, "ENTER AMB. TEMP. (\xF8" + ctx_.config.tempUnit + "):");
    WRITEAT(ctx_, 15, 15, label, "Flap settings:");
    WRITEAT(ctx_, 16, 16, label, "FLAP SETTING:");
    WRITEAT(ctx_, 17, 7, label, "MAX. T/O WEIGHT ALLOWED:");
    WRITEAT(ctx_, 18, 11, label, "TAKEOFF DISTANCE IS:");
  }

  void clearResults() {
    for (int row = 10; row <= 18; ++row) WRITEAT(ctx_, row, 31, colourEntry(ctx_, 16), std::string(35, ' '));
  }

  // The airport code's look-up: found in the airport index (a code of fewer
  // than four letters also as the code with a "K" in front). When it is not
  // there the form reads the file itself and says that it cannot find it.
  int findAirport(int i, const std::string& text) {
    if (i != kCodeField) return 0;
    std::string code = trimBlanks(text);
    airportRecord_ = code.empty() ? 0 : APFIND(ctx_, slots_[kSlot], code);
    return airportRecord_ != 0 ? 1 : 0;
  }

  // The airport's elevation and longest runway beside the code.
  void showAirport() {
    if (airportRecord_ == 0) return;
    TableSlot& slot = slots_[kSlot];
    const std::vector<uint8_t> rec = readRecord(ctx_, slot, airportRecord_);
    elevationText_ = slot.field(rec, airport_field::kElevation);
    runwayText_ = slot.field(rec, airport_field::kRunway);
    WRITEAT(ctx_, 12, 31, colourEntry(ctx_, 2), elevationText_);
    WRITEAT(ctx_, 13, 31, colourEntry(ctx_, 2), runwayText_);
  }

  // The form for the aircraft, then the calculation. False on F10.
  bool enterData(const TakeoffAircraft& aircraft) {
    const uint8_t text = colourEntry(ctx_, 10);
    WRITEAT(ctx_, 3, 7, text, "Enter the airport code and ambient temperature");
    WRITEAT(ctx_, 4, 7, text, "for the origin airport.                       ");
    WRITEAT(ctx_, 5, 7, text, "Press F1 to start calculations                ");
    for (int row = 20; row <= 22; ++row) WRITEAT(ctx_, row, 7, text, std::string(60, ' '));
    WRITEAT(ctx_, 10, 31, colourEntry(ctx_, 16), aircraft.registration);
    showFlapAngles(ctx_, aircraft.data);

    TableSlot& slot = slots_[kSlot];
    closeTable(ctx_, slot);
    APOPEN(ctx_, slot, kAirportFile, kAirportIndexFile);
    slot.def.listTop = 10;
    slot.def.listLeft = 36;
    slot.def.listHeight = 12;
    airportRecord_ = 0;

    FieldTable& ft = ctx_.fields;
    ft.count = 0;
    ft.set(kCodeField, 11, 31, 4, field_type::kLookup);
    ft.set(kTemperatureField, 14, 31, 5, field_type::kNumber);
    ft.set(kFlapField, 16, 31, 2, field_type::kNumber);
    ft.instruction = " F1=DONE  F2=HELP  F3=NEW AIRCRAFT  F10=QUIT";
    // F3 ends the form at once, like F10: going back to the aircraft list
    // must not wait for an airport code that can be found.
    ft.control = "002XXXXXX21";
    for (;;) {
      program_.formNumber = kForm;
      const int k = TAVOINP(ctx_, 0);
      if (k == kNewAircraft) return true;
      if (k == kQuit) return false;
      if (k != 0 && k != kDone) continue;
      if (airportRecord_ == 0) continue;  // the code has not passed its look-up
      calculate(aircraft);
      return true;
    }
  }

  void calculate(const TakeoffAircraft& aircraft) {
    const uint8_t text = colourEntry(ctx_, 10);
    PLEASEWAIT(ctx_);
    WRITEAT(ctx_, 3, 7, text, "Calculations in Progress." + std::string(22, ' '));
    WRITEAT(ctx_, 4, 7, text, std::string(46, ' '));
    WRITEAT(ctx_, 5, 7, text, std::string(46, ' '));
    clearTakeoffMessage(ctx_);
    ctx_.console.present(ctx_.screen);

    const FieldTable& ft = ctx_.fields;
    WeightLimitQuery query;
    query.maxWeight = aircraft.maxWeight;
    query.elevation = roundInt16(textValue(elevationText_));
    query.runway = roundInt16(textValue(runwayText_));
    query.temperature =
        takeoffCelsius(static_cast<float>(textValue(ft[kTemperatureField].value)), ctx_.config.tempUnit);
    query.flap = flapSelection(aircraft.data.takeoff, typedFlap(ft[kFlapField].value));
    TakeoffScreenSink sink(ctx_);
    const WeightLimitResult result = takeoffWeightLimit(aircraft.data, query, sink);

    if (!result.maximumFailed) {
      const uint8_t shown = colourEntry(ctx_, 16);
      WRITEAT(ctx_, 17, 31, shown, numText(shownWeight(result.weight)) + " lbs    ");
      WRITEAT(ctx_, 16, 30, shown, " " + numText(static_cast<int>(result.flap)) + " degrees   ");
      WRITEAT(ctx_, 18, 31, shown, numText(static_cast<int>(result.distance)) + " feet   ");
    }
    if (!result.message.empty()) showTakeoffMessage(ctx_, result.message);
    showClosingInstructions(ctx_);
  }

  Context& ctx_;
  FlightProgram& program_;
  ScreenGuard guard_;  // gives the field table and form number back last
  TableSlots slots_{false};
  TakeoffAircraftList list_;
  int32_t airportRecord_ = 0;
  std::string elevationText_;
  std::string runwayText_;
};

}  // namespace

void weightLimitationsScreen(Context& ctx, FlightProgram& program) {
  showTakeoffIntroduction(ctx, "TFSCR4.out");
  WeightLimitationsScreen screen(ctx, program);
  screen.run();
}

}  // namespace tavo
