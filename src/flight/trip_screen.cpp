#include "flight/trip_screen.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/dates.h"
#include "common/numbers.h"
#include "engine/coordinates.h"
#include "engine/winds.h"
#include "flight/flapaux.h"
#include "flight/flight_shell.h"
#include "tables/airports.h"
#include "tables/table.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/forms.h"
#include "toolkit/getkey.h"
#include "toolkit/startup.h"
#include "toolkit/video.h"

namespace tavo {

bool westbound(float departureLatitude, float departureLongitude, float destinationLatitude,
               float destinationLongitude) {
  return departureLongitude < destinationLongitude ||
         (departureLongitude == destinationLongitude && departureLatitude > destinationLatitude);
}

int defaultFlightLevel(float distance, bool westbound) {
  const int step = distance < 100 ? 0 : distance < 200 ? 1 : 2;
  return (westbound ? 310 : 330) + 40 * step;
}

void clearTripMemory(FlightProgram& program) {
  for (int k = 1; k <= 20; ++k) {
    for (int leg = 1; leg <= kMaxLegs; ++leg) {
      program.legMemory.text[static_cast<size_t>(k)][static_cast<size_t>(leg)].clear();
      program.legMemory.value[static_cast<size_t>(k)][static_cast<size_t>(leg)] = 0;
    }
  }
  program.trip.legs = {};
  program.trip.legsCount = 0;
}

namespace {

constexpr int kForm = 3;
constexpr int kAirportSlot = 0, kAirportFile = 1, kAirportIndexFile = 2;
constexpr int kFieldCount = 14;
constexpr int kFirstColumn = 28;  // the first visible leg's column

// The fields of form 3, numbered as everywhere on this screen.
constexpr int kDeparture = 1, kDestination = 2, kDistance = 3, kReserved = 4, kElevation = 5, kRunway = 6,
              kIsaTemperature = 7, kOptionalTemperature = 8, kWinds = 9, kPassengers = 10, kFreight = 11,
              kReservedNumber = 12, kFlightLevel = 13, kTanker = 14;

struct FieldSpec {
  int row;
  int length;
  float type;
};
// Field 4 and field 12 are kept for the record layout and never shown.
constexpr FieldSpec kFields[kFieldCount + 1] = {
    {0, 0, 0},  {6, 4, 7},  {7, 4, 7},  {8, 5, 3},  {9, 0, 6}, {13, 5, 3}, {14, 5, 3}, {15, 5, 3},
    {16, 5, 3}, {18, 4, 3}, {19, 2, 3}, {20, 5, 3}, {9, 0, 3}, {21, 3, 3}, {22, 1, 6},
};

bool allBlanks(const std::string& text) {
  return !text.empty() && text.find_first_not_of(' ') == std::string::npos;
}

// The largest number of tenths not above the value, in singles as the
// screen's arithmetic runs.
float downToTenth(float value) {
  return std::floor(value * 10.0f) / 10.0f;
}

std::string rightAligned(float value, int width) {
  const std::string t = trimBlanks(numText(value));
  if (static_cast<int>(t.size()) >= width) return t.substr(0, static_cast<size_t>(width));
  return std::string(static_cast<size_t>(width) - t.size(), ' ') + t;
}

std::string& memoryText(FlightProgram& p, int k, int leg) {
  return p.legMemory.text[static_cast<size_t>(k)][static_cast<size_t>(leg)];
}
float& memoryValue(FlightProgram& p, int k, int leg) {
  return p.legMemory.value[static_cast<size_t>(k)][static_cast<size_t>(leg)];
}

// One visit of the trip screen: the airport file in look-up slot 0, the
// field table as form 3 with this screen's hooks.
class TripScreen {
 public:
  TripScreen(Context& ctx, FlightProgram& program)
      : ctx_(ctx),
        p_(program),
        slot_(program.tableSlots[kAirportSlot]),
        maxRange_(program.analysisMode == 'M'),
        celsius_(ctx.config.tempUnit == "C") {}
  // The form's hooks point at this screen: they go with it.
  ~TripScreen() {
    ctx_.fields.hooks = FormHooks{};
    if (slot_.fileNumber != 0) closeTable(ctx_, slot_);
  }
  TripScreen(const TripScreen&) = delete;
  TripScreen& operator=(const TripScreen&) = delete;

  TripScreenEnd run() {
    draw();
    openAirports();
    setUpForm();
    int leg = 1;
    for (;;) {
      const int k = editLeg(leg);
      if (k == 10) return TripScreenEnd::kMainMenu;
      if (k == 1) {
        // The trip has room for 20 legs.
        if (leg == kMaxLegs)
          ERRORBEEP(ctx_);
        else
          ++leg;
      } else if (k == 3) {
        if (leg == 1)
          ERRORBEEP(ctx_);
        else
          --leg;
      } else {
        return TripScreenEnd::kAircraft;
      }
    }
  }

 private:
  // ---- the screen ---------------------------------------------------------------

  void draw() {
    ANALYSISFRAME(ctx_, p_);
    const uint8_t text = colourEntry(ctx_, 10), label = colourEntry(ctx_, 2);
    WRITEAT(ctx_, 2, 31, text, "TRIP DATA SELECTION");
    WRITEAT(ctx_, 3, 16, text, "Enter the Trip Related Data in the Spaces Below");
    WRITEAT(ctx_, 4, 25, text, "(Default Values are as Shown)");
    const std::string unit = "\xF8" + ctx_.config.tempUnit + ")";
    WRITEAT(ctx_, 6, 4, label, "Departure Airport");
    if (!maxRange_) {
      WRITEAT(ctx_, 7, 4, label, "Destination Airport");
      WRITEAT(ctx_, 8, 4, label, "Distance");
    }
    WRITEAT(ctx_, 13, 4, label, "Field Elevation");
    WRITEAT(ctx_, 14, 4, label, "Longest Runway");
    WRITEAT(ctx_, 15, 4, label, "ISA Temp. in (" + unit);
    WRITEAT(ctx_, 16, 4, label, "Optional Temp. in (" + unit);
    WRITEAT(ctx_, 18, 4, label, "Winds Aloft");
    WRITEAT(ctx_, 19, 4, label, "No. of Pax @200#");
    WRITEAT(ctx_, 20, 4, label, "Lbs. of Freight");
    WRITEAT(ctx_, 21, 4, label, "Flight Level");
    if (!maxRange_) WRITEAT(ctx_, 22, 4, label, "Tanker Fuel (Y/N)?");
  }

  void openAirports() {
    if (slot_.fileNumber != 0) closeTable(ctx_, slot_);
    APOPEN(ctx_, slot_, kAirportFile, kAirportIndexFile);
  }

  bool disabled(int k) const {
    if (k == kReserved || k == kReservedNumber) return true;
    return maxRange_ && (k == kDestination || k == kDistance || k == kTanker);
  }

  void setUpForm() {
    FieldTable& ft = ctx_.fields;
    ft.count = 0;
    for (int k = 1; k <= kFieldCount; ++k) {
      const FieldSpec& s = kFields[k];
      ft.set(k, s.row, kFirstColumn, disabled(k) ? 0 : s.length, s.type);
    }
    ft.instruction = " F1=NEXT LEG  F2=HELP  F3=PREV LEG  F4=NEXT SCREEN  F10=QUIT";
    ft.control.clear();  // the standard keys: F1-F9 check and store, F10 leaves at once
    ft.hooks = FormHooks{};
    ft.hooks.lookupSearch = [this](Context&, int k, const std::string& text) { return lookUp(k, text); };
    ft.hooks.afterField = [this](Context&, int k, float, const std::string&, int mode, bool ok) {
      if (ok) afterField(k, mode != 0);
    };
    ft.hooks.saveHook = [this](Context&, int) { store(); };
  }

  // Every field of the form to a leg's column.
  void shiftTo(int column) {
    for (int k = 1; k <= kFieldCount; ++k) ctx_.fields[k].col = column;
  }

  // The load step: leg's remembered texts and values into the form.
  void load(int leg) {
    FieldTable& ft = ctx_.fields;
    for (int k = 1; k <= kFieldCount; ++k) {
      Field& f = ft[k];
      f.second = 0;
      if (disabled(k)) {
        f.value.clear();
        f.number = 0;
        continue;
      }
      f.value = memoryText(p_, k, leg);
      f.number = memoryValue(p_, k, leg);
      if (k == kIsaTemperature || k == kOptionalTemperature)
        f.second = celsius_ ? f.number : (f.number - 32) / 1.8f;
      if (k == kTanker && f.value.empty()) f.value = "N";
      if (f.value.empty()) f.value.assign(static_cast<size_t>(f.length), ' ');
    }
    found_[kDeparture] = found_[kDestination] = 0;
  }

  // The leg loop for one leg: the window of four legs, the form of the
  // current leg, and the previous destination. Answers the function key that
  // ended the form.
  int editLeg(int leg) {
    leg_ = leg;
    FieldTable& ft = ctx_.fields;
    const int first = leg <= 4 ? 1 : leg - 3;
    // Everything the last window showed goes: the legs now shown are
    // painted from their memory.
    for (int row = 5; row <= 22; ++row) WRITEAT(ctx_, row, 26, colourEntry(ctx_, 2), std::string(54, ' '));
    for (int v = first; v <= first + 3; ++v) {
      if (v > p_.trip.legsCount || v == leg) continue;
      const int column = kFirstColumn + 10 * (v - first);
      WRITEAT(ctx_, 5, column - 1, colourEntry(ctx_, 2), " LEG" + numText(v));
      load(v);
      shiftTo(column);
      SHOWFIELDS(ctx_);
    }
    const int column = kFirstColumn + 10 * (leg - first);
    shiftTo(column);
    load(leg);
    CHECKFIELDS(ctx_, -1);
    if (!maxRange_ && leg >= 2 && allBlanks(ft[kDeparture].value)) {
      Field& f = ft[kDeparture];
      f.value = padTo(p_.previousDestination.text, static_cast<size_t>(f.length));
      f.number = p_.previousDestination.latitude;
      f.second = p_.previousDestination.longitude;
    }
    WRITEAT(ctx_, 5, column, 0xB0, "LEG" + numText(leg));

    // F10 leaves the leg as it was stored: what the hooks changed while it
    // was edited goes back too.
    const TripLeg before = p_.trip.legs[static_cast<size_t>(leg - 1)];
    const int legsBefore = p_.trip.legsCount;
    p_.formNumber = kForm;
    const int k = TAVOINP(ctx_, 0);
    if (k == 10) {
      p_.trip.legs[static_cast<size_t>(leg - 1)] = before;
      p_.trip.legsCount = legsBefore;
      return k;
    }
    const Field& destination = ft[kDestination];
    p_.previousDestination = {destination.value, destination.number, destination.second};
    return k;
  }

  // ---- the hooks ----------------------------------------------------------------

  // The look-up of an airport field: the code in the airport index, its
  // coordinates into the field's values. A blank field is valid and names no
  // airport; a code that is not there is left to the form, which says so.
  int lookUp(int k, const std::string& text) {
    if (k != kDeparture && k != kDestination) return 0;
    Field& f = ctx_.fields[k];
    std::string code = trimBlanks(text);
    found_[k] = code.empty() ? 0 : APFIND(ctx_, slot_, code);
    if (code.empty()) {
      f.number = f.second = 0;
      return 1;
    }
    if (found_[k] == 0) return 0;
    const std::vector<uint8_t> rec = readRecord(ctx_, slot_, found_[k]);
    f.number = COORDDEG(slot_.field(rec, airport_field::kLatitude));
    f.second = COORDDEG(slot_.field(rec, airport_field::kLongitude));
    return 1;
  }

  void afterField(int k, bool silent) {
    FieldTable& ft = ctx_.fields;
    TripLeg& row = p_.trip.legs[static_cast<size_t>(leg_ - 1)];
    if (k == kDeparture || k == kDestination) {
      std::string name;
      if (found_[k] != 0) name = slot_.field(readRecord(ctx_, slot_, found_[k]), airport_field::kCity);
      (k == kDeparture ? row.departureName : row.destinationName) = name;
      const bool changed = ft[kDeparture].value != memoryText(p_, kDeparture, leg_) ||
                           ft[kDestination].value != memoryText(p_, kDestination, leg_);
      if (!silent && routeKnown() && changed) routeDefaults();
      if (k == kDeparture && !silent && found_[kDeparture] != 0) takeoffConditions();
    }
    if ((k == kIsaTemperature || k == kOptionalTemperature) && !allBlanks(ft[k].value)) {
      Field& f = ft[k];
      f.second = celsius_ ? f.number : downToTenth((f.number - 32) / 1.8f);
      showOtherUnit(k);
    }
    const bool windField = k == kDeparture || k == kDestination || k == kDistance || k == kFlightLevel;
    if (windField && ft[k].value != memoryText(p_, k, leg_) && !allBlanks(ft[k].value) &&
        (k == kDistance || k == kFlightLevel || (routeKnown() && !silent)))
      windsDefault(k, silent);
  }

  // Neither airport field is blank (in maximum range mode the destination is
  // no field at all, and counts as known).
  bool routeKnown() const {
    return !allBlanks(ctx_.fields[kDeparture].value) && !allBlanks(ctx_.fields[kDestination].value);
  }

  void paintField(int k) {
    const Field& f = ctx_.fields[k];
    drawField(ctx_, ctx_.fields.style, f.row, f.col, f.value);
  }

  // Distance and flight level of a route just typed; the leg then counts in
  // the trip.
  void routeDefaults() {
    FieldTable& ft = ctx_.fields;
    const Field& from = ft[kDeparture];
    const Field& to = ft[kDestination];
    Field& level = ft[kFlightLevel];
    if (to.value.empty() || trimBlanks(from.value) == "CITY") {
      level.number = 410;
    } else {
      Field& distance = ft[kDistance];
      distance.number = TRIPDIST(ctx_.config, from.number, from.second, to.number, to.second).distance;
      distance.value = rightAligned(distance.number, distance.length);
      paintField(kDistance);
      level.number = static_cast<float>(
          defaultFlightLevel(distance.number, westbound(from.number, from.second, to.number, to.second)));
    }
    level.value = rightAligned(level.number, level.length);
    paintField(kFlightLevel);
    if (p_.trip.legsCount < leg_) p_.trip.legsCount = leg_;
  }

  // Elevation, longest runway and ISA temperature of the departure airport.
  void takeoffConditions() {
    FieldTable& ft = ctx_.fields;
    const std::vector<uint8_t> rec = readRecord(ctx_, slot_, found_[kDeparture]);
    Field& elevation = ft[kElevation];
    elevation.value = padTo(trimBlanks(slot_.field(rec, airport_field::kElevation)), 5);
    elevation.number = downToTenth(static_cast<float>(textValue(elevation.value)));

    Field& isa = ft[kIsaTemperature];
    const float celsius = elevation.number * -0.00198f + 15.05f;
    isa.second = downToTenth(celsius);
    isa.number = downToTenth(celsius_ ? celsius : celsius * 1.8f + 32);
    isa.value = padTo(trimBlanks(numText(isa.number)), static_cast<size_t>(isa.length));

    Field& runway = ft[kRunway];
    runway.value = padTo(trimBlanks(slot_.field(rec, airport_field::kRunway)), 5);
    runway.number = static_cast<float>(textValue(runway.value));

    // Shown for reading: the three fields are not entered on this pass.
    for (int k : {kElevation, kRunway, kIsaTemperature}) {
      const Field& f = ft[k];
      WRITEAT(ctx_, f.row, f.col - 1, colourEntry(ctx_, 17), " " + f.value + " ");
    }
    if (!allBlanks(isa.value)) showOtherUnit(kIsaTemperature);
  }

  // The temperature of field k in the other unit, right after the field.
  void showOtherUnit(int k) {
    const Field& f = ctx_.fields[k];
    const std::string other = celsius_
                                  ? trimBlanks(numText(std::floor(f.second * 18.0f + 320.5f) / 10.0f)) + "F"
                                  : trimBlanks(numText(f.second)) + "C";
    WRITEAT(ctx_, f.row, f.col + f.length, colourEntry(ctx_, 2), padTo(other, 5));
  }

  // The wind component at the flight level from the winds aloft model; a
  // new flight level asks before it replaces the wind shown.
  void windsDefault(int k, bool silent) {
    FieldTable& ft = ctx_.fields;
    const Field& from = ft[kDeparture];
    const Field& to = ft[kDestination];
    const float course = TRIPDIST(ctx_.config, from.number, from.second, to.number, to.second).course;
    const float probability = ctx_.config.winds50 == "Y" ? 50 : 0;
    const float date = TODAY(ctx_.clock, europeanDates(ctx_)).dateNumber;
    const float wind = std::floor(WINDS(from.number, from.second, course, ft[kFlightLevel].number, date,
                                        ft[kDistance].number, probability));
    Field& winds = ft[kWinds];
    if (k == kFlightLevel && wind != winds.number) {
      if (silent) return;
      WRITEAT(ctx_, kScreenRows, 1, colourEntry(ctx_, 10),
              padTo("DO YOU WANT TO RE-CALCULATE WINDS AT THIS NEW FLIGHT LEVEL (Y/N)?", kScreenCols));
      ERRORBEEP(ctx_);
      if (INCHAR(ctx_, kScreenRows, 67, "YN") == 'N') return;
    }
    winds.number = wind;
    winds.value = rightAligned(wind, winds.length);
    if (!silent) paintField(kWinds);
  }

  // The store hook: the leg's fields into its memory and its row of the trip
  // leg table (the airport names were put there by the look-ups).
  void store() {
    const FieldTable& ft = ctx_.fields;
    for (int k = 1; k <= kFieldCount; ++k) {
      memoryText(p_, k, leg_) = ft[k].value;
      memoryValue(p_, k, leg_) = ft[k].number;
    }
    TripLeg& row = p_.trip.legs[static_cast<size_t>(leg_ - 1)];
    row.departureCode = ft[kDeparture].value;
    row.destinationCode = ft[kDestination].value;
    row.distance = ft[kDistance].number;
    row.reservedText = ft[kReserved].value;
    row.windsAloft = ft[kWinds].number;
    row.passengers = ft[kPassengers].number;
    row.freight = ft[kFreight].number;
    row.flightLevel = ft[kFlightLevel].number;
    row.tankerFuel = ft[kTanker].value;
    row.fieldElevation = roundInt16(ft[kElevation].number);
    row.longestRunway = roundInt16(ft[kRunway].number);
    row.isaTemperature = ft[kIsaTemperature].second;
    const Field& optional = ft[kOptionalTemperature];
    row.takeoffTemperature =
        optional.value.empty() || allBlanks(optional.value) ? row.isaTemperature : optional.second;
  }

  Context& ctx_;
  FlightProgram& p_;
  TableSlot& slot_;
  const bool maxRange_;
  const bool celsius_;
  int leg_ = 1;
  // The airport record each airport field's last look-up found (0: none).
  int32_t found_[3] = {0, 0, 0};
};

}  // namespace

TripScreenEnd tripDataScreen(Context& ctx, FlightProgram& program) {
  TripScreen screen(ctx, program);
  return screen.run();
}

}  // namespace tavo
