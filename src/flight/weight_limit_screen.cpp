#include "flight/weight_limit_screen.h"

#include <string>
#include <vector>

#include "browse/table_window.h"
#include "common/file_numbers.h"
#include "common/numbers.h"
#include "engine/weight_limit.h"
#include "flight/flight_shell.h"
#include "flight/takeoff_aircraft.h"
#include "tables/airports.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/forms.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

constexpr int kAirportFile = file_number::kTable, kAirportIndexFile = file_number::kTableIndex;
constexpr int kForm = 5;
constexpr int kCodeField = 1, kTemperatureField = 2, kFlapField = 3;

// One visit of the screen. The aircraft list and the airport look-up of the
// form take turns in slot 0.
class WeightLimitationsScreen : public TakeoffVisit {
 public:
  WeightLimitationsScreen(Context& ctx, FlightProgram& program)
      : TakeoffVisit(ctx, program, {51, " Weight Limitations for T/O ", kForm, true}) {
    installFormLookups(ctx_, slots());
    ctx_.fields.hooks.lookupSearch = [this](Context&, int i, const std::string& text) {
      return findAirport(i, text);
    };
    ctx_.fields.hooks.afterField = [this](Context&, int i, float, const std::string&, int, bool ok) {
      if (i == kCodeField && ok) showAirport();
    };
  }

 private:
  void paintLabels() override {
    paintTakeoffLabels(ctx_, {{10, 20, "AIRCRAFT:"},
                              {11, 10, "ENTER AIRPORT CODE:"},
                              {12, 13, "FIELD ELEVATION:"},
                              {13, 14, "LONGEST RUNWAY:"},
                              {14, 7, "ENTER " + ambientTemperatureLabel(ctx_)},
                              {15, 15, "Flap settings:"},
                              {16, 16, "FLAP SETTING:"},
                              {17, 7, "MAX. T/O WEIGHT ALLOWED:"},
                              {18, 11, "TAKEOFF DISTANCE IS:"}});
  }

  void clearResults() override {
    for (int row = 10; row <= 18; ++row) WRITEAT(ctx_, row, 31, colourEntry(ctx_, 16), std::string(35, ' '));
  }

  // The airport code's look-up: found in the airport index (a code of fewer
  // than four letters also as the code with a "K" in front). When it is not
  // there the form reads the file itself and says that it cannot find it.
  int findAirport(int i, const std::string& text) {
    if (i != kCodeField) return 0;
    std::string code = trimBlanks(text);
    airportRecord_ = code.empty() ? 0 : APFIND(ctx_, slot(), code);
    return airportRecord_ != 0 ? 1 : 0;
  }

  // The airport's elevation and longest runway beside the code.
  void showAirport() {
    if (airportRecord_ == 0) return;
    TableSlot& airports = slot();
    const std::vector<uint8_t> rec = readRecord(ctx_, airports, airportRecord_);
    elevationText_ = airports.field(rec, airport_field::kElevation);
    runwayText_ = airports.field(rec, airport_field::kRunway);
    WRITEAT(ctx_, 12, 31, colourEntry(ctx_, 2), elevationText_);
    WRITEAT(ctx_, 13, 31, colourEntry(ctx_, 2), runwayText_);
  }

  void setUpForm(const TakeoffAircraft& aircraft) override {
    showFormInstructions(ctx_, {
                                   "Enter the airport code and ambient temperature",
                                   "for the origin airport.                       ",
                                   "Press F1 to start calculations                ",
                               });
    WRITEAT(ctx_, 10, 31, colourEntry(ctx_, 16), aircraft.registration);
    showFlapAngles(ctx_, aircraft.data);

    // The airport file takes the list's slot while the form runs.
    TableSlot& airports = slot();
    closeTable(ctx_, airports);
    APOPEN(ctx_, airports, kAirportFile, kAirportIndexFile);
    airports.def.listTop = 10;
    airports.def.listLeft = 36;
    airports.def.listHeight = 12;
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
  }

  // A code that has not passed its look-up gives the form again.
  bool accepted() override { return airportRecord_ != 0; }

  std::string calculate(const TakeoffAircraft& aircraft) override {
    showCalculationsInProgress(ctx_, 47, 5);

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
    return result.message;
  }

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
