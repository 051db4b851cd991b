#include "flight/takeoff_screen.h"

#include <string>

#include "common/numbers.h"
#include "engine/takeoff.h"
#include "engine/weight_limit.h"
#include "flight/flight_shell.h"
#include "flight/takeoff_aircraft.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/forms.h"
#include "toolkit/screen_guard.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

constexpr int kAircraftSlot = 0;
constexpr int kForm = 0;
constexpr int kDone = 1, kNewAircraft = 3, kQuit = 10;

// One visit of the screen: the aircraft list in look-up slot 0 and the form
// of four numbers. The program's field table and form number are given back
// when it ends.
class TakeoffDistancesScreen {
 public:
  TakeoffDistancesScreen(Context& ctx, FlightProgram& program)
      : ctx_(ctx),
        program_(program),
        guard_(ctx, program),
        list_(ctx, program, slots_[kAircraftSlot], [this] { clearResults(); }) {}
  ~TakeoffDistancesScreen() {
    if (slots_[kAircraftSlot].fileNumber != 0) closeTable(ctx_, slots_[kAircraftSlot]);
  }
  TakeoffDistancesScreen(const TakeoffDistancesScreen&) = delete;
  TakeoffDistancesScreen& operator=(const TakeoffDistancesScreen&) = delete;

  void run() {
    paintTakeoffFrame(ctx_, 60, " Takeoff Distances ");
    paintLabels();
    list_.openList();
    TakeoffAircraft aircraft;
    while (list_.choose(aircraft)) {
      if (!enterData(aircraft)) return;
    }
  }

 private:
  void paintLabels() {
    const uint8_t label = colourEntry(ctx_, 2);
    WRITEAT(ctx_, 10, 20, label, "AIRCRAFT:");
    WRITEAT(ctx_, 11, 7, label, "       Maximum Weight:");
    WRITEAT(ctx_, 12, 7, label, "TAKEOFF WEIGHT IN lbs:");
    WRITEAT(ctx_, 13, 7, label, "FIELD ELEVATION IN ft:");
    WRITEAT(ctx_, 14, 7, label, "AMB. TEMP. (\xF8" + ctx_.config.tempUnit + "):");
    WRITEAT(ctx_, 15, 7, label, "        Flap settings:");
    WRITEAT(ctx_, 16, 7, label, "         FLAP SETTING:");
    WRITEAT(ctx_, 17, 7, label, "  Takeoff distance is:");
  }

  // What an earlier calculation left: the flap settings, the flap used and
  // the distance.
  void clearResults() {
    const uint8_t shown = colourEntry(ctx_, 16);
    WRITEAT(ctx_, 15, 29, shown, std::string(25, ' '));
    WRITEAT(ctx_, 16, 29, shown, std::string(15, ' '));
    WRITEAT(ctx_, 17, 29, shown, std::string(15, ' '));
  }

  // The form for the aircraft, then the calculation. False on F10.
  bool enterData(const TakeoffAircraft& aircraft) {
    const uint8_t text = colourEntry(ctx_, 10);
    WRITEAT(ctx_, 3, 7, text, "Enter the takeoff weight, field elevation,    ");
    WRITEAT(ctx_, 4, 7, text, "temperature, and flap setting in the spaces   ");
    WRITEAT(ctx_, 5, 7, text, "provided and then hit the F1 key to begin     ");
    WRITEAT(ctx_, 6, 7, text, "the calculation.  If flap setting is left     ");
    WRITEAT(ctx_, 7, 7, text, "blank, flaps are set for the shortest takeoff.");
    for (int row = 20; row <= 22; ++row) WRITEAT(ctx_, row, 7, text, std::string(60, ' '));

    const uint8_t shown = colourEntry(ctx_, 16);
    WRITEAT(ctx_, 10, 30, shown, aircraft.registration);
    WRITEAT(ctx_, 11, 30, shown, padTo(trimBlanks(numText(aircraft.maxWeight)), 5));
    showFlapAngles(ctx_, aircraft.data);

    FieldTable& ft = ctx_.fields;
    ft.count = 0;
    ft.set(1, 12, 30, 5, field_type::kNumber);
    ft.set(2, 13, 30, 5, field_type::kNumber);
    ft.set(3, 14, 30, 5, field_type::kNumber);
    ft.set(4, 16, 30, 2, field_type::kNumber);
    ft.instruction = " F1=DONE  F3=NEW AIRCRAFT  F10=QUIT";
    ft.control = "000XXXXXX21";
    for (;;) {
      program_.formNumber = kForm;
      const int k = TAVOINP(ctx_, 0);
      if (k == kNewAircraft) return true;
      if (k == kQuit) return false;
      if (k != 0 && k != kDone) continue;  // the form again, the fields as typed
      if (textValue(ft[1].value) <= 0) {
        // A weight of 0 would ask the takeoff routine for the maximum weight
        // instead of a distance.
        showTakeoffMessage(ctx_, "THE TAKEOFF WEIGHT MUST BE ABOVE 0 lbs.");
        ERRORBEEP(ctx_);
        continue;
      }
      calculate(aircraft);
      return true;
    }
  }

  void calculate(const TakeoffAircraft& aircraft) {
    const uint8_t text = colourEntry(ctx_, 10);
    PLEASEWAIT(ctx_);
    WRITEAT(ctx_, 3, 7, text, "Calculations in Progress.                     ");
    for (int row = 4; row <= 7; ++row) WRITEAT(ctx_, row, 7, text, std::string(46, ' '));
    clearTakeoffMessage(ctx_);
    ctx_.console.present(ctx_.screen);

    const FieldTable& ft = ctx_.fields;
    TakeoffQuery q;
    q.maxGross = aircraft.maxWeight;
    q.takeoffWeight = static_cast<float>(textValue(ft[1].value));
    q.elevation = roundInt16(textValue(ft[2].value));
    q.temperature = takeoffCelsius(static_cast<float>(textValue(ft[3].value)), ctx_.config.tempUnit);
    const int16_t selected = flapSelection(aircraft.data.takeoff, typedFlap(ft[4].value));
    q.flap = selected;
    q.distance = 0;
    TakeoffScreenSink sink(ctx_);
    TOD(aircraft.data, q, sink);

    std::string message = q.message;
    if (q.speedIncrease > 0 && message.empty()) message = speedIncreaseNote(q.speedIncrease);
    const int distance = static_cast<int>(intPart(q.distance / 5.0) * 5);
    // A weight refused before any flap setting was tried leaves the
    // selection in place of the angle: show the selected setting's angle.
    int flap = q.flap;
    if (flap < 0) flap = aircraft.data.takeoff.flaps[static_cast<size_t>(-flap - 1)].angle;
    const uint8_t shown = colourEntry(ctx_, 16);
    WRITEAT(ctx_, 16, 29, shown, numText(flap) + " degrees   ");
    WRITEAT(ctx_, 17, 29, shown, numText(distance) + " feet   ");
    if (!message.empty()) showTakeoffMessage(ctx_, message);
    showClosingInstructions(ctx_);
  }

  Context& ctx_;
  FlightProgram& program_;
  ScreenGuard guard_;  // gives the field table and form number back last
  TableSlots slots_{false};
  TakeoffAircraftList list_;
};

}  // namespace

void takeoffDistancesScreen(Context& ctx, FlightProgram& program) {
  showTakeoffIntroduction(ctx, "TFSCR2.out");
  TakeoffDistancesScreen screen(ctx, program);
  screen.run();
}

}  // namespace tavo
