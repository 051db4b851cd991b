#include "flight/great_circle_screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "browse/table_window.h"
#include "common/coordinate_check.h"
#include "common/file_numbers.h"
#include "common/numbers.h"
#include "engine/coordinates.h"
#include "flight/flight_shell.h"
#include "tables/airports.h"
#include "tables/table.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/forms.h"
#include "toolkit/getkey.h"
#include "toolkit/help.h"
#include "toolkit/screen_guard.h"
#include "toolkit/video.h"

namespace tavo {

float manualDegrees(std::string_view text) {
  const double n = roundEven(textValue(text));
  // Degrees and minutes are taken from the size of the number, so that a
  // typed minus sign negates the whole coordinate instead of shifting it by
  // a degree.
  const double size = std::fabs(n);
  double degrees = intPart(size / 100) + std::fmod(size, 100) / 60;
  if (n < 0) degrees = -degrees;
  if (text.find_first_of("ES") != std::string_view::npos) degrees = -degrees;
  return static_cast<float>(degrees);
}

bool isTypedCoordinate(std::string_view text, bool longitude) {
  std::string number = trimBlanks(text);
  if (number.empty()) return false;
  const std::string_view hemispheres = longitude ? "EW" : "NS";
  const bool letter = std::isalpha(static_cast<unsigned char>(number.back())) != 0;
  if (letter) {
    if (hemispheres.find(number.back()) == std::string_view::npos) return false;
    number = trimBlanks(std::string_view(number).substr(0, number.size() - 1));
  }
  const std::string_view digits = !letter && !number.empty() && number[0] == '-'
                                      ? std::string_view(number).substr(1)
                                      : std::string_view(number);
  if (digits.find_first_of("0123456789") == std::string_view::npos) return false;
  if (digits.find_first_not_of("0123456789.") != std::string_view::npos) return false;
  if (std::count(digits.begin(), digits.end(), '.') > 1) return false;
  return onTheEarth(roundEven(textValue(digits)), longitude);
}

namespace {

constexpr int kAirportSlot = 0, kAirportFile = file_number::kTable,
              kAirportIndexFile = file_number::kTableIndex;
constexpr int kCodeForm = 6, kLookupForm = 5, kManualForm = 0;

struct Point {
  float latitude = 0;
  float longitude = 0;
};

// How the entry of a point ended.
enum class PointEnd { kDone, kRestart, kQuit };

void cursorToBottom(Context& ctx) {
  ctx.screen.cursorRow = kScreenRows;
  ctx.screen.cursorCol = 1;
}

void legend(Context& ctx, const std::string& text) {
  ctx.fields.instruction = padTo(text, kScreenCols);
  WRITEAT(ctx, kScreenRows, 1, colourEntry(ctx, 1), ctx.fields.instruction);
}

// One visit of the screen: the airport table in the program's look-up slot 0
// and the field table the forms of the screen use. The table is closed and
// the program's field table and form number are given back when it ends.
class GreatCircleScreen {
 public:
  GreatCircleScreen(Context& ctx, FlightProgram& program)
      : ctx_(ctx), program_(program), guard_(ctx, program), slots_(program.tableSlots) {
    installFormLookups(ctx_, slots_);
    // A code is looked up once the form ends: one that is not in the file,
    // or a blank one, asks for the point's coordinates instead of being
    // refused by the form.
    ctx_.fields.hooks.lookupSearch = [](Context&, int, const std::string&) { return 1; };
  }
  ~GreatCircleScreen() {
    if (slots_[kAirportSlot].fileNumber != 0) closeTable(ctx_, slots_[kAirportSlot]);
  }
  GreatCircleScreen(const GreatCircleScreen&) = delete;
  GreatCircleScreen& operator=(const GreatCircleScreen&) = delete;

  // Calculations until F10.
  void run() {
    for (;;) {
      newFrame();
      Point points[2];
      PointEnd end = askPoint(0, points[0]);
      if (end == PointEnd::kQuit) return;
      if (end == PointEnd::kRestart) continue;
      end = askPoint(1, points[1]);
      if (end == PointEnd::kQuit) return;
      if (end == PointEnd::kRestart) continue;
      showDistance(points[0], points[1]);
    }
  }

 private:
  // A clean frame; the airport table is opened anew for each calculation.
  void newFrame() {
    CLEARSCREEN(ctx_);
    paintFlightFrame(ctx_, 23, 52, " Great Circle Calculations ");
    WRITEAT(ctx_, 6, 27, colourEntry(ctx_, 10), "GREAT CIRCLE CALCULATIONS");
    TableSlot& slot = slots_[kAirportSlot];
    if (slot.fileNumber != 0) closeTable(ctx_, slot);
    APOPEN(ctx_, slot, kAirportFile, kAirportIndexFile);
    slot.def.listTop = 12;
    slot.def.listLeft = listLeft(slot);
    // 11 lines, so that the bottom frame is on row 23, above the list's
    // search line on row 24.
    slot.def.listHeight = 11;
  }

  // The F2 pick list is as wide as its list fields with a blank between
  // them (63 columns for the airport file: code, city, coordinates,
  // elevation, runway, time zone). It stands at column 35 when it fits there,
  // else as far left as its right frame needs to stay inside the screen's
  // frame (column 79), so that every column of it shows.
  static int listLeft(const TableSlot& slot) {
    int width = 0;
    for (int h = 1; h <= slot.def.listFields; ++h) width += slot.place(h).width + (h > 1 ? 1 : 0);
    return std::clamp(kScreenCols - 1 - width, 2, 35);
  }

  void promptFor(int i) {
    const uint8_t text = colourEntry(ctx_, 2);
    if (i == 0) {
      legend(ctx_, " F2=HELP  F10=QUIT");
      WRITEAT(ctx_, 10, 6, text, "Enter airport code for departure point:");
      WRITEAT(ctx_, 11, 6, text, "or hit ENTER to enter Latitude and Longitude");
    } else {
      WRITEAT(ctx_, 14, 6, text, "Enter airport code for destination:    ");
      WRITEAT(ctx_, 15, 6, text, "or hit ENTER to enter Latitude and Longitude");
      legend(ctx_, " F2=HELP  F3=NEW DEPARTURE  F10=QUIT");
    }
  }

  // Point i: its airport code, or its coordinates when the code is not in
  // the airport file.
  PointEnd askPoint(int i, Point& point) {
    const int r = 10 + 4 * i;
    for (;;) {
      promptFor(i);
      FieldTable& ft = ctx_.fields;
      ft.count = 0;
      ft.set(1, r, 48, 4, field_type::kLookup);
      // F10 leaves, F3 starts over (destination only); other keys are refused.
      ft.control = i == 0 ? "XXXXXXXXX2" : "XX2XXXXXX2";
      program_.formNumber = kCodeForm;
      const int k = TAVOINP(ctx_, 0);
      if (k == 10) return PointEnd::kQuit;
      if (k == 3) return PointEnd::kRestart;

      program_.formNumber = kLookupForm;
      WRITEAT(ctx_, r + 2, 6, colourEntry(ctx_, 2), "LATITUDE:              LONGITUDE:");
      if (lookUp(ft[1].value, r, point)) return PointEnd::kDone;

      WRITEAT(ctx_, r + 1, 6, colourEntry(ctx_, 2), "AIRPORT NOT IN DATA BASE.  ENTER:            ");
      WRITEAT(ctx_, r, 54, colourEntry(ctx_, 10), std::string(17, ' '));
      const int m = manualEntry(r, point);
      if (m == 10) return PointEnd::kQuit;
      if (m == 1) return PointEnd::kDone;
      if (i == 0) return PointEnd::kRestart;
      // F3 in the destination's coordinates asks for its code again; the
      // coordinate fields go, so that they do not look as if they could
      // still be entered.
      WRITEAT(ctx_, r + 2, 6, colourEntry(ctx_, 10), std::string(50, ' '));
    }
  }

  // Finds the code in the airport file and shows the airport; false when it
  // is not there (a blank code is never there).
  bool lookUp(const std::string& typed, int r, Point& point) {
    std::string code = trimBlanks(typed);
    if (code.empty()) return false;
    TableSlot& slot = slots_[kAirportSlot];
    const int32_t found = APFIND(ctx_, slot, code);
    if (found == 0) return false;
    const std::vector<uint8_t> rec = readRecord(ctx_, slot, found);
    const std::string latitude = slot.field(rec, airport_field::kLatitude);
    const std::string longitude = slot.field(rec, airport_field::kLongitude);
    const uint8_t shown = colourEntry(ctx_, 10);
    WRITEAT(ctx_, r, 54, shown, slot.field(rec, airport_field::kCity));
    WRITEAT(ctx_, r + 2, 16, shown, latitude);
    WRITEAT(ctx_, r + 2, 41, shown, longitude);
    point.latitude = COORDDEG(latitude);
    point.longitude = COORDDEG(longitude);
    WRITEAT(ctx_, r + 1, 6, shown, std::string(50, ' '));
    return true;
  }

  // The latitude and longitude form of a point not in the airport file;
  // answers the function key that ended it (1 done, 3, 10).
  int manualEntry(int r, Point& point) {
    FieldTable& ft = ctx_.fields;
    ft.count = 0;
    ft.set(1, r + 2, 16, 6, field_type::kText);
    ft.set(2, r + 2, 41, 6, field_type::kText);
    // F1, F3 and F10 end the form; Enter past the longitude runs it again.
    ft.control = "1X2XXXXXX21";
    program_.formNumber = kManualForm;
    // A typed field is checked as it is left (a blank one is what a
    // refusal leaves, and may be left for the other field).
    ft.hooks.fieldCheck = [this](Context&, int i) {
      return trimBlanks(ctx_.fields[i].value).empty() || acceptCoordinate(i);
    };
    const int k = runManualForm(point);
    ft.hooks.fieldCheck = nullptr;
    return k;
  }

  int runManualForm(Point& point) {
    FieldTable& ft = ctx_.fields;
    int current = 1;
    for (;;) {
      legend(ctx_, " F1=DONE  F3=CHANGE AIRPORT CODE  F10=QUIT");
      const int k = formRun(ctx_, 0, current);
      if (k == 1) {
        // Both fields are coordinates before the point is taken; a blank
        // one is none.
        current = !acceptCoordinate(1) ? 1 : !acceptCoordinate(2) ? 2 : 0;
        if (current != 0) continue;
        point.latitude = manualDegrees(ft[1].value);
        point.longitude = manualDegrees(ft[2].value);
        return 1;
      }
      if (k == 3 || k == 10) return k;
      current = 1;
    }
  }

  // Field 1 (latitude) or 2 (longitude) holds a place on the Earth; else
  // it is refused as the airport editor refuses a coordinate: the message
  // on row 25 until a key, the field blanked.
  bool acceptCoordinate(int i) {
    FieldTable& ft = ctx_.fields;
    Field& f = ft[i];
    if (isTypedCoordinate(f.value, i == 2)) return true;
    WRITEAT(ctx_, kScreenRows, 1, colourEntry(ctx_, 3),
            padTo("Invalid coordinate entry...Press a key and enter Another.", kScreenCols));
    ERRORBEEP(ctx_);
    waitKey(ctx_);
    f.value.assign(static_cast<size_t>(std::max(0, f.length)), ' ');
    f.number = 0;
    drawField(ctx_, ft.style, f.row, f.col, f.value);
    WRITEAT(ctx_, kScreenRows, 1, colourEntry(ctx_, 1), ft.instruction);
    return false;
  }

  void showDistance(const Point& from, const Point& to) {
    const float d = GCDIST(from.latitude, from.longitude, to.latitude, to.longitude).distance;
    const uint8_t shown = colourEntry(ctx_, 10);
    WRITEAT(ctx_, 18, 6, colourEntry(ctx_, 2), "The great circle distance is ");
    WRITEAT(ctx_, 18, 35, shown, numText(d) + " Nautical Miles");
    WRITEAT(ctx_, 19, 35, shown, numText(roundInt32(d * 1.1508f)) + " Statute Miles");
    WRITEAT(ctx_, 20, 35, shown, numText(roundInt32(d * 1.852f)) + " Kilometers ");
    WRITEAT(ctx_, kScreenRows, 1, colourEntry(ctx_, 1),
            "                   PRESS SPACE BAR TO CONTINUE AFTER READING                    ");
    cursorToBottom(ctx_);
    waitKey(ctx_);
  }

  Context& ctx_;
  FlightProgram& program_;
  ScreenGuard guard_;
  TableSlots& slots_;
};

}  // namespace

void greatCircleScreen(Context& ctx, FlightProgram& program) {
  CLEARSCREEN(ctx);
  LOADSCREEN(ctx, std::string_view("TFSCR5.out\0", 11));
  cursorToBottom(ctx);
  waitKey(ctx);
  GreatCircleScreen screen(ctx, program);
  screen.run();
}

}  // namespace tavo
