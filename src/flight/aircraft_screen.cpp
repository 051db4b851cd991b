/*
 * Runs the two screens on which aircraft are picked for an analysis and their weights, fuel, power
 * and flap setting are entered. Both work on the trip tables in FlightProgram: the selection
 * screen appends entries and opens their performance files, and the data screen then edits those
 * entries through form fields. It hands the data screen at least one aircraft, since F1 is refused
 * on an empty selection. Fuel is held in pounds in the table and shown in the aircraft's own unit,
 * so loading divides by the fuel factor and storing multiplies by it. Each screen returns a value
 * that names where to go next and leaves the move to its caller.
 */
#include "flight/aircraft_screen.h"

#include <span>
#include <string>
#include <vector>

#include "browse/table_window.h"
#include "common/file_table.h"
#include "common/numbers.h"
#include "flight/flight_shell.h"
#include "flight/takeoff_aircraft.h"
#include "platform/dos_path.h"
#include "tables/aircraft.h"
#include "tables/table.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/forms.h"
#include "toolkit/video.h"

namespace tavo {

// The factor that turns fuel in the aircraft's unit into pounds. Any other letter, or a blank
// unit, gives 1 and leaves the amount unchanged.
float fuelFactor(std::string_view unitLetter) {
  return unitLetter == "P" || unitLetter == "G" ? 6.0f : 1.0f;
}

namespace {

constexpr int kAircraftSlot = 0, kAircraftFile = 1;
constexpr int kDataForm = 4;
constexpr int kFirstPerformanceFile = 6;  // aircraft a keeps its file open as a + 5
constexpr uint8_t kBoxAttr = 0x2F;

// Pads on the left up to the width. A text that is too long loses its last characters: 150 in
// width 4 gives " 150", while 123456 in width 5 gives "12345".
std::string rightAligned(float value, int width) {
  const std::string t = trimBlanks(numText(value));
  if (static_cast<int>(t.size()) >= width) return t.substr(0, static_cast<size_t>(width));
  return std::string(static_cast<size_t>(width) - t.size(), ' ') + t;
}

// The matrix titles of the selection table: for climb, cruise and descent
// the axis record of each cruise power's chart (0: none).
constexpr int kTitleAxes[3][3] = {{kClimbAxis1, kClimbAxis2, 0},
                                  {cruiseSpeedAxis(1), cruiseSpeedAxis(2), cruiseSpeedAxis(3)},
                                  {kDescentAxis1, kDescentAxis2, 0}};

// ---- the selection screen ---------------------------------------------------------

class SelectionScreen {
 public:
  // The table slot belongs to the program and is held by reference, so it can still be open from
  // earlier use when this screen starts.
  SelectionScreen(Context& ctx, FlightProgram& program)
      : ctx_(ctx), p_(program), slot_(program.tableSlots[kAircraftSlot]) {}
  // Closes the aircraft table on every way out of run, an exception included. A fileNumber of 0
  // means that the slot is not open.
  ~SelectionScreen() {
    if (slot_.fileNumber != 0) closeTable(ctx_, slot_);
  }
  // A copy would share the slot, and its destructor would close the table under the original.
  SelectionScreen(const SelectionScreen&) = delete;
  SelectionScreen& operator=(const SelectionScreen&) = delete;

  SelectionEnd run() {
    TripTables& trip = p_.trip;
    ANALYSISFRAME(ctx_, p_);
    WRITEAT(ctx_, 2, 32, colourEntry(ctx_, 10), "AIRCRAFT SELECTION");
    // The data screen leaves its end marker after the last aircraft.
    if (trip.aircraftCount >= 1 && trip.aircraft[static_cast<size_t>(trip.aircraftCount - 1)].name == "END")
      --trip.aircraftCount;
    if (slot_.fileNumber != 0) closeTable(ctx_, slot_);
    ACOPEN(ctx_, slot_, kAircraftFile);
    BOXDOUBLE(ctx_, 12, 10, 18, 19, kBoxAttr);
    // Aircraft a is listed on row a + 12, so five aircraft fill rows 13 to 17 inside the box. Rows
    // are blanked first to clear old names.
    for (int row = 13; row <= 17; ++row) {
      WRITEAT(ctx_, row, 11, kBoxAttr, std::string(8, ' '));
      if (trip.aircraftCount >= row - 12)
        WRITEAT(ctx_, row, 11, kBoxAttr, trip.aircraft[static_cast<size_t>(row - 13)].name);
    }
    const uint8_t text = colourEntry(ctx_, 10);
    WRITEAT(ctx_, 3, 3, text, "Select the Aircraft to be used in the analysis");
    WRITEAT(ctx_, 4, 3, text, "by moving the highlight using the arrow keys");
    WRITEAT(ctx_, 5, 3, text, "and hitting the RETURN key.");
    WRITEAT(ctx_, 7, 3, text, "After selecting the last Aircraft, hit the F1 key.");
    p_.formNumber = 0;
    slot_.def.listTop = 10;
    slot_.def.listLeft = 45;

    for (;;) {
      WRITEAT(ctx_, kScreenRows, 1, colourEntry(ctx_, 1),
              "RETURN=SELECT  F1=DONE  F3=PREVIOUS SCREEN  F4=REMOVE LAST  F10=QUIT            ");
      WRITEAT(ctx_, 24, 1, colourEntry(ctx_, 10), std::string(80, ' '));
      // The inner loop keeps this record number between picks, so the list carries on from there.
      // After a message or an unknown key the outer loop rewrites the bottom lines and starts
      // again at record 1.
      int32_t current = 1;
      for (bool again = true; again;) {
        std::string key;
        const int k = PICKLIST(ctx_, slot_, key, current);
        again = false;
        if (k == 0) {
          const std::vector<uint8_t> rec = readRecord(ctx_, slot_, current);
          // The duplicate test skips an empty record; add refuses that one itself. The names
          // compare exactly because both come from the same table field.
          if (!emptyRecordByte(rec[0]) && chosen(slot_.field(rec, aircraft_field::kRegistration))) {
            ERRORBEEP(ctx_);
            again = true;
          } else if (add(rec)) {
            // The fifth aircraft completes the selection, so the screen moves on without waiting
            // for F1.
            if (trip.aircraftCount == kMaxAircraft) return SelectionEnd::kDataScreen;
            again = true;
          }
        } else if (k == 1) {
          if (trip.aircraftCount >= 1) return SelectionEnd::kDataScreen;
          showRefusal(ctx_, "AT LEAST ONE AIRCRAFT MUST BE SELECTED." + std::string(41, ' '), "");
        } else if (k == 3) {
          return SelectionEnd::kTripScreen;
        } else if (k == 4) {
          if (trip.aircraftCount >= 1) {
            // Blank the row before the count drops, because the row is worked out from the count:
            // with three aircraft it is row 15. The table entry and its performance file stay as
            // they are until add reuses the place.
            WRITEAT(ctx_, trip.aircraftCount + 12, 11, kBoxAttr, std::string(8, ' '));
            --trip.aircraftCount;
          } else {
            ERRORBEEP(ctx_);
          }
          again = true;
        } else if (k == 10) {
          return SelectionEnd::kMainMenu;
        } else {
          ERRORBEEP(ctx_);
        }
      }
    }
  }

 private:
  bool chosen(const std::string& registration) const {
    for (int a = 0; a < p_.trip.aircraftCount; ++a)
      if (p_.trip.aircraft[static_cast<size_t>(a)].name == registration) return true;
    return false;
  }

  // Adds the aircraft of record rec as the next aircraft; false (with the
  // message shown) when it has no usable flight analysis data.
  bool add(const std::vector<uint8_t>& rec) {
    TripTables& trip = p_.trip;
    // The number a counts from 1. For the second aircraft the count is still 1, which gives a = 2,
    // file number 7, performance[1] and screen row 14.
    const int a = trip.aircraftCount + 1;
    const int file = trip.aircraftCount + kFirstPerformanceFile;
    // The number may still hold the file of an aircraft removed or refused
    // before, or of an earlier analysis.
    ctx_.files.close(file);
    PerformanceData& data = p_.performance[static_cast<size_t>(a - 1)];
    const std::string code = trimBlanks(slot_.field(rec, aircraft_field::kPerformance));
    // An empty record keeps this starting refusal, which has no text, and no performance file is
    // read for it.
    PerformanceRefusal refusal{true, ""};
    if (!emptyRecordByte(rec[0])) refusal = readTakeoffPerformance(ctx_, code, data);
    if (!refusal.refused) {
      // The file stays open (shared, for reading) while the aircraft is
      // selected. One that went away since it was read is refused.
      try {
        ctx_.files.open(file, code + ".APD", FileMode::Input, kApdRecordLength, Share::Shared);
      } catch (const FileError& e) {
        refusal = {true, code + ".APD: " + e.what()};
      }
    }
    if (refusal.refused) {
      showPerformanceRefusal(ctx_, refusal);
      return false;
    }

    // The count goes up only after the data has been read and the file opened, so a refused
    // aircraft leaves the trip table unchanged.
    trip.aircraftCount = a;
    AircraftEntry& entry = trip.aircraft[static_cast<size_t>(a - 1)];
    // Resets whatever a removed aircraft or the "END" marker left in this place.
    entry = AircraftEntry{};
    entry.name = slot_.field(rec, aircraft_field::kRegistration);
    WRITEAT(ctx_, a + 12, 11, kBoxAttr, entry.name);
    entry.basicOperatingWeight =
        static_cast<float>(textValue(slot_.field(rec, aircraft_field::kOperatingWeight)));
    entry.maxTakeoffWeight = static_cast<float>(textValue(slot_.field(rec, aircraft_field::kTakeoffWeight)));
    entry.fuelFactor = fuelFactor(slot_.field(rec, aircraft_field::kFuelUnit));
    // Held in pounds: reserves of 100 in the table with a factor of 6 are stored as 600.
    entry.reserveFuel =
        static_cast<float>(textValue(slot_.field(rec, aircraft_field::kFuelReserves))) * entry.fuelFactor;
    entry.cruisePower = static_cast<float>(textValue(ctx_.config.defaultPower));
    // The fallback of 150 is already in pounds and is not multiplied; with a factor of 6 the data
    // screen shows it as 25.
    entry.taxiFuel = data.defaultTaxiFuel() > 0 ? data.defaultTaxiFuel() : 150;
    entry.taxiTime = 0;
    for (size_t i = 0; i < 3; ++i) {
      for (size_t j = 0; j < 3; ++j) {
        // An axis of 0, or a chart that the file does not have, leaves the title empty.
        const MatrixGroup* g = kTitleAxes[i][j] != 0 ? data.groupAt(kTitleAxes[i][j]) : nullptr;
        entry.matrixTitles[i][j] = g ? g->title : std::string();
      }
    }
    const std::vector<FlapBlock>& flaps = data.takeoff.flaps;
    // The entry has room for ten angles; further flap settings in the file are not offered.
    entry.possibleFlapCount = static_cast<int>(std::min(flaps.size(), entry.possibleFlaps.size()));
    for (int k = 0; k < entry.possibleFlapCount; ++k)
      entry.possibleFlaps[static_cast<size_t>(k)] = flaps[static_cast<size_t>(k)].angle;
    entry.selectedFlap = 0;
    // Points into the program's performance array, which the entry does not own. Choosing another
    // aircraft for this place overwrites the same element.
    entry.performance = &data;
    return true;
  }

  Context& ctx_;
  FlightProgram& p_;
  TableSlot& slot_;
};

// ---- the data screen --------------------------------------------------------------

// Fields of aircraft a: 6a - 5 ... 6a.
constexpr int kPower = 5, kBow = 4, kTaxiFuel = 3, kTaxiTime = 2, kReserve = 1, kFlap = 0;
// Aircraft 2 has fields 7 (power) to 12 (flap). The order matters to afterField, which works back
// from the field number to the aircraft.
int fieldOf(int a, int which) {
  return 6 * a - which;
}

// Edits the selected aircraft side by side, one column per aircraft. The form fields are a working
// copy: load fills them from the table, and store writes them back when the form calls the save
// hook.
class DataScreen {
 public:
  DataScreen(Context& ctx, FlightProgram& program) : ctx_(ctx), p_(program) {}
  // The form's hooks point at this screen: they go with it.
  ~DataScreen() { ctx_.fields.hooks = FormHooks{}; }
  // The hooks hold the address of this object, and a copy's destructor would clear them while the
  // original still needs them.
  DataScreen(const DataScreen&) = delete;
  DataScreen& operator=(const DataScreen&) = delete;

  DataScreenEnd run() {
    TripTables& trip = p_.trip;
    const int count = trip.aircraftCount;
    // With five aircraft the marker goes into the table's sixth place, which is kept for it.
    trip.aircraft[static_cast<size_t>(count)].name = "END";
    paint();
    FieldTable& ft = ctx_.fields;
    ft.count = 0;
    for (int a = 1; a <= count; ++a) {
      // Columns are 14 apart, from 16 for the first aircraft to 72 for the fifth, whose
      // five-character fields end at column 76.
      const int col = 14 * a + 2;
      ft.set(fieldOf(a, kPower), 14, col, 1, 3);
      ft.set(fieldOf(a, kBow), 15, col, 5, 3);
      ft.set(fieldOf(a, kTaxiFuel), 16, col, 4, 3);
      ft.set(fieldOf(a, kTaxiTime), 17, col, 3, 3);
      ft.set(fieldOf(a, kReserve), 18, col, 5, 3);
      ft.set(fieldOf(a, kFlap), 20, col, 2, 3);
    }
    ft.instruction = " F1=CONTINUE  F3=PREVIOUS SCREEN  F10=QUIT";
    ft.control.clear();
    ft.hooks = FormHooks{};
    ft.hooks.afterField = [this](Context&, int f, float, const std::string&, int mode, bool ok) {
      if (ok) afterField(f, mode != 0);
    };
    ft.hooks.saveHook = [this](Context&, int) { store(); };
    p_.formNumber = kDataForm;
    load();
    // Shows the cruise titles for the loaded powers before any input. It must follow load, because
    // afterField reads the power from the field.
    for (int a = 1; a <= count; ++a) afterField(fieldOf(a, kPower), false);
    for (;;) {
      const int k = TAVOINP(ctx_, 0);
      // No exit stores anything here; the fields reach the table through the save hook.
      if (k == 1) return DataScreenEnd::kCompute;
      if (k == 3) return DataScreenEnd::kSelection;
      if (k == 10) return DataScreenEnd::kMainMenu;
      ERRORBEEP(ctx_);
    }
  }

 private:
  AircraftEntry& aircraft(int a) { return p_.trip.aircraft[static_cast<size_t>(a - 1)]; }

  void paint() {
    ANALYSISFRAME(ctx_, p_);
    const uint8_t text = colourEntry(ctx_, 10), label = colourEntry(ctx_, 2);
    WRITEAT(ctx_, 2, 28, text, "AIRCRAFT DATA SELECTION");
    WRITEAT(ctx_, 3, 5, text, "Enter the Aircraft related data in the spaces below.");
    WRITEAT(ctx_, 4, 15, text, "The default values are as shown.");
    WRITEAT(ctx_, 6, 5, text, "For Cruise Speed use:");
    WRITEAT(ctx_, 7, 20, text, "1 for HIGH SPEED");
    WRITEAT(ctx_, 8, 20, text, "2 for NORMAL");
    WRITEAT(ctx_, 9, 20, text, "3 for LONG RANGE");
    for (int a = 1; a <= p_.trip.aircraftCount; ++a) {
      const AircraftEntry& e = aircraft(a);
      WRITEAT(ctx_, 12, 14 * a + 2, static_cast<uint8_t>(a + 2), trimBlanks(e.name));
      showFlapAngles(ctx_, 19, 14 * a + 2,
                     std::span(e.possibleFlaps).first(static_cast<size_t>(e.possibleFlapCount)));
    }
    WRITEAT(ctx_, 14, 3, label, "Cruise Power");
    WRITEAT(ctx_, 15, 3, label, "BOW");
    WRITEAT(ctx_, 16, 3, label, "Taxi Fuel");
    WRITEAT(ctx_, 17, 3, label, "Taxi Time");
    WRITEAT(ctx_, 18, 3, label, "Reserve Fuel");
    WRITEAT(ctx_, 19, 3, label, "Poss. Flaps");
    WRITEAT(ctx_, 20, 3, label, "Sel. Flaps");
  }

  // Fills both forms of a field. The number keeps the full value even when the text is cut to the
  // width, and store takes the number.
  void set(int f, float value, int width) {
    Field& field = ctx_.fields[f];
    field.number = value;
    field.value = rightAligned(value, width);
  }

  // The load step: each aircraft's values into its fields, fuel in the
  // aircraft's own unit.
  void load() {
    FieldTable& ft = ctx_.fields;
    for (int a = 1; a <= p_.trip.aircraftCount; ++a) {
      const AircraftEntry& e = aircraft(a);
      Field& power = ft[fieldOf(a, kPower)];
      power.number =
          e.cruisePower != 0 ? e.cruisePower : static_cast<float>(textValue(ctx_.config.defaultPower));
      // The field is one character wide, so the last character of the text is taken, which drops
      // the leading blank numText gives: " 2" becomes "2".
      const std::string powerText = numText(power.number);
      power.value = powerText.substr(powerText.size() - 1);
      set(fieldOf(a, kBow), e.basicOperatingWeight, 5);
      set(fieldOf(a, kTaxiFuel), e.taxiFuel / e.fuelFactor, 4);
      set(fieldOf(a, kTaxiTime), e.taxiTime, 3);
      set(fieldOf(a, kReserve), e.reserveFuel / e.fuelFactor, 5);
      Field& flap = ft[fieldOf(a, kFlap)];
      flap.value = "  ";
      flap.number = 0;
      // A selection of -2 shows possibleFlaps[1]. Zero, or a number beyond the list, leaves the
      // field blank.
      if (e.selectedFlap < 0 && -e.selectedFlap <= e.possibleFlapCount) {
        const int16_t angle = e.possibleFlaps[static_cast<size_t>(-e.selectedFlap - 1)];
        const std::string angleText = numText(angle);
        // Relies on the leading blank of numText: 5 gives " 5", which is kept whole, and 15 gives
        // " 15", cut to "15".
        flap.value = angleText.substr(angleText.size() - 2);
        flap.number = angle;
      }
    }
  }

  // A cruise power of 1 to 3 shows the title of its cruise chart beside it.
  void afterField(int f, bool silent) {
    // Only the first of an aircraft's six fields is its cruise power: field 7 gives remainder 0
    // and aircraft 2.
    if ((f - 1) % 6 != 0 || silent) return;
    const int a = (f - 1) / 6 + 1;
    const Field& field = ctx_.fields[f];
    const float v = field.number;
    // Written so that a NaN fails too, before the conversion to an integer.
    if (!(v > 0 && v < 4)) return;
    const int power = static_cast<int>(roundEven(v));
    // Values such as 0.3 or 3.7 pass the test above but round to 0 or 4, which would index outside
    // the three titles.
    if (power < 1 || power > 3) return;
    const std::string& title = aircraft(a).matrixTitles[1][static_cast<size_t>(power - 1)];
    // Padding to ten characters wipes the rest of a longer title shown before.
    WRITEAT(ctx_, field.row, field.col + 2, colourEntry(ctx_, 2), padTo(title, 10));
  }

  // The store hook: the fields back into the selection table, fuel in pounds.
  void store() {
    const FieldTable& ft = ctx_.fields;
    for (int a = 1; a <= p_.trip.aircraftCount; ++a) {
      AircraftEntry& e = aircraft(a);
      e.cruisePower = ft[fieldOf(a, kPower)].number;
      e.basicOperatingWeight = ft[fieldOf(a, kBow)].number;
      e.taxiFuel = e.fuelFactor * ft[fieldOf(a, kTaxiFuel)].number;
      e.taxiTime = ft[fieldOf(a, kTaxiTime)].number;
      e.reserveFuel = ft[fieldOf(a, kReserve)].number * e.fuelFactor;
      const Field& flap = ft[fieldOf(a, kFlap)];
      e.selectedFlap = 0;
      // A blank field also has the number 0, so without this test it would select a flap angle of
      // 0 if the aircraft has one.
      if (flap.value != "  ") {
        // With angles 0, 15 and 25, an entry of 15 stores -2. The last match wins if an angle
        // occurs twice, and an angle not in the list leaves 0, none chosen.
        for (int k = 1; k <= e.possibleFlapCount; ++k)
          if (e.possibleFlaps[static_cast<size_t>(k - 1)] == flap.number)
            e.selectedFlap = static_cast<int16_t>(-k);
      }
    }
  }

  Context& ctx_;
  FlightProgram& p_;
};

}  // namespace

// The screen object lives for this one call, so the aircraft table is closed on return while the
// chosen performance files stay open.
SelectionEnd aircraftSelectionScreen(Context& ctx, FlightProgram& program) {
  SelectionScreen screen(ctx, program);
  return screen.run();
}

// Expects the entries the selection screen has filled. The form hooks are removed when the screen
// object goes, before the caller continues.
DataScreenEnd aircraftDataScreen(Context& ctx, FlightProgram& program) {
  DataScreen screen(ctx, program);
  return screen.run();
}

}  // namespace tavo
