/*
 * Computes takeoff distances by filling in the hooks of the shared TakeoffVisit, which drives the
 * aircraft list and the form. For a chosen aircraft, setUpForm() lays out four numeric fields in
 * the context's field table, and accepted() and calculate() read the typed text back from that
 * table by field number. calculate() packs the entries into a query that TOD() answers in place,
 * then returns the message for the visit to show. The class holds no data of its own.
 */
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
#include "toolkit/video.h"

namespace tavo {

namespace {

constexpr int kForm = 0;

// One visit of the screen: the aircraft list and the form of four numbers.
class TakeoffDistancesScreen : public TakeoffVisit {
 public:
  // The false says that the form opens no table in slot 0, so the aircraft file need not be opened
  // again after each form.
  TakeoffDistancesScreen(Context& ctx, FlightProgram& program)
      : TakeoffVisit(ctx, program, {60, " Takeoff Distances ", kForm, false}) {}

 private:
  void paintLabels() override {
    paintTakeoffLabels(ctx_, {{10, 20, "AIRCRAFT:"},
                              {11, 7, "       Maximum Weight:"},
                              {12, 7, "TAKEOFF WEIGHT IN lbs:"},
                              {13, 7, "FIELD ELEVATION IN ft:"},
                              {14, 7, ambientTemperatureLabel(ctx_)},
                              {15, 7, "        Flap settings:"},
                              {16, 7, "         FLAP SETTING:"},
                              {17, 7, "  Takeoff distance is:"}});
  }

  // What an earlier calculation left: the flap settings, the flap used and
  // the distance.
  void clearResults() override {
    const uint8_t shown = colourEntry(ctx_, 16);
    // The 25 blanks end at column 53, short of the aircraft list at column 55.
    WRITEAT(ctx_, 15, 29, shown, std::string(25, ' '));
    WRITEAT(ctx_, 16, 29, shown, std::string(15, ' '));
    WRITEAT(ctx_, 17, 29, shown, std::string(15, ' '));
  }

  void setUpForm(const TakeoffAircraft& aircraft) override {
    showFormInstructions(ctx_, {
                                   "Enter the takeoff weight, field elevation,    ",
                                   "temperature, and flap setting in the spaces   ",
                                   "provided and then hit the F1 key to begin     ",
                                   "the calculation.  If flap setting is left     ",
                                   "blank, flaps are set for the shortest takeoff.",
                               });

    const uint8_t shown = colourEntry(ctx_, 16);
    WRITEAT(ctx_, 10, 30, shown, aircraft.registration);
    WRITEAT(ctx_, 11, 30, shown, padTo(trimBlanks(numText(aircraft.maxWeight)), 5));
    showFlapAngles(ctx_, aircraft.data);

    FieldTable& ft = ctx_.fields;
    ft.count = 0;
    // The numbers 1 to 4 (weight, elevation, temperature, flap) are the indexes that accepted()
    // and calculate() use; renumber them together.
    ft.set(1, 12, 30, 5, field_type::kNumber);
    ft.set(2, 13, 30, 5, field_type::kNumber);
    ft.set(3, 14, 30, 5, field_type::kNumber);
    ft.set(4, 16, 30, 2, field_type::kNumber);
    ft.instruction = " F1=DONE  F3=NEW AIRCRAFT  F10=QUIT";
    ft.control = "000XXXXXX21";
  }

  bool accepted() override {
    if (textValue(ctx_.fields[1].value) > 0) return true;
    // A weight of 0 would ask the takeoff routine for the maximum weight
    // instead of a distance.
    showTakeoffMessage(ctx_, "THE TAKEOFF WEIGHT MUST BE ABOVE 0 lbs.");
    ERRORBEEP(ctx_);
    return false;
  }

  std::string calculate(const TakeoffAircraft& aircraft) override {
    // The five instruction lines fill rows 3 to 7 at 46 columns, hence both arguments.
    showCalculationsInProgress(ctx_, 46, 7);

    const FieldTable& ft = ctx_.fields;
    TakeoffQuery q;
    q.maxGross = aircraft.maxWeight;
    q.takeoffWeight = static_cast<float>(textValue(ft[1].value));
    q.elevation = roundInt16(textValue(ft[2].value));
    q.temperature = takeoffCelsius(static_cast<float>(textValue(ft[3].value)), ctx_.config.tempUnit);
    // A negative selection -k names setting k of the aircraft's table, not an angle.
    const int16_t selected = flapSelection(aircraft.data.takeoff, typedFlap(ft[4].value));
    q.flap = selected;
    q.distance = 0;
    TakeoffScreenSink sink(ctx_);
    TOD(aircraft.data, q, sink);

    std::string message = q.message;
    // The routine's own message wins; the speed note is used only when there is none.
    if (q.speedIncrease > 0 && message.empty()) message = speedIncreaseNote(q.speedIncrease);
    // Cuts down, never up: 2348 / 5 = 469.6, whole part 469, gives 2345.
    const int distance = static_cast<int>(intPart(q.distance / 5.0) * 5);
    // A weight refused before any flap setting was tried leaves the
    // selection in place of the angle: show the selected setting's angle.
    int flap = q.flap;
    // For example, -3 reads flaps[2], the third setting.
    if (flap < 0) flap = aircraft.data.takeoff.flaps[static_cast<size_t>(-flap - 1)].angle;
    const uint8_t shown = colourEntry(ctx_, 16);
    // The trailing blanks cover a longer earlier result, since clearResults() does not run between
    // calculations on the same form.
    WRITEAT(ctx_, 16, 29, shown, numText(flap) + " degrees   ");
    WRITEAT(ctx_, 17, 29, shown, numText(distance) + " feet   ");
    return message;
  }
};

}  // namespace

void takeoffDistancesScreen(Context& ctx, FlightProgram& program) {
  // Comes before run(), because the introduction clears the whole screen.
  showTakeoffIntroduction(ctx, "TFSCR2.out");
  TakeoffDistancesScreen screen(ctx, program);
  screen.run();
}

}  // namespace tavo
