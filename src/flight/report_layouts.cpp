/*
 * Turns the stored results of a flight computation into a report, laid out twice in parallel:
 * narrow lines for the screen and wide ones for the printer. TFREPT reads the numbered records of
 * PRAPFL.DAT, decodes them and hands them to a Builder, whose mode letter picks one of three
 * layout routines. These walk the records from last to first, so that a leg is met before the
 * aircraft results that belong to it. TFREPT then saves both texts as files, and TFDISP opens the
 * review on those files, so it shows whatever the latest TFREPT run saved.
 */
#include "flight/report_layouts.h"

#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "common/numbers.h"
#include "common/opener.h"
#include "reports/report_review.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/startup.h"

namespace tavo {

namespace {

// File numbers of the build.
constexpr int kResultsFileNumber = 15;
constexpr int kScreenFileNumber = 16;
constexpr int kPrinterFileNumber = 17;

// Line templates ("\ \" a text field as wide as the run, "#" digit
// positions, "_&" a literal "&") and the fixed heading lines.
constexpr std::string_view k132Leg = "\\                      \\#####     ####      ##";
constexpr std::string_view k80Leg = "\\  \\ #####        ####       ##";
// The backslashes count towards the width of a text field: the first one here is 4 columns (two
// backslashes and two blanks), which is why the screen lines take the airport code where the
// printer lines take the name.
constexpr std::string_view k80Aircraft =
    "     \\               \\              ###    \\   \\    #####  #####  #####   #####";
constexpr std::string_view k132Aircraft =
    "     \\               \\                              ###   \\   \\   #####   #####   #####   #####";
constexpr std::string_view k132Combined =
    "\\                      \\#####     ####      ##      ###   \\   \\   #####   #####   #####   #####";
constexpr std::string_view k80Combined =
    "\\  \\ #####        ####       ##     ###    \\   \\    #####  #####  #####   #####";
constexpr std::string_view k132Takeoff =
    "\\                      \\    #####    ####        ######    #####    ####   #####    ####       ####   "
    "###    ####     \\   \\   #####";
constexpr std::string_view k132Temperatures =
    "\\                      \\                                   ###.#C          ###.#C";
constexpr std::string_view k80Takeoff =
    "\\  \\  ##### #### ###### ##### #### ##### ####   #### ###  ####  \\   \\ #####";
constexpr std::string_view k80Temperatures = "\\  \\                    ###.#C     ###.#C";
constexpr std::string_view k132Airport =
    "\\                      \\  FIELD ELEV:#####ft  LONGEST RUNWAY:#####ft";
constexpr std::string_view k132Conditions =
    "                          ISA TEMP:###.#F    OPT. TEMP:###.#F    PASSENGERS _& FREIGHT:#####lbs    "
    "WINDS ALOFT:####kts";
constexpr std::string_view k132Range =
    "     \\         \\   ###     ####     ######      ####     #####   #####            ######      ####    "
    " #####   #####";
constexpr std::string_view k80Airport = "\\              \\   ELEVATION:#####ft  LONGEST RUNWAY:#####ft";
constexpr std::string_view k80Conditions =
    "ISA TEMP:###.#F    OPT TEMP:####F     PAX _& FREIGHT:#####lbs   WINDS:####kts";
constexpr std::string_view k80Range =
    " \\           \\ ###  ####  ######  ###  #####  #####   ######  ###  #####  #####";
constexpr std::string_view k132HeadingAB1 =
    "ORIGIN                   DIST    WINDS    # PAX     ALT    TIME    FUEL   RESERVE   BOW  T/O WT";
constexpr std::string_view k132HeadingAB2 =
    "DESTINATION              (NM)    (KTS)  (@ 200 LB) (FL) (HR:MIN)  (LBS)   (LBS)   (LBS)   (LBS)";
constexpr std::string_view k80HeadingAB1 =
    "ORG/  DIST       WINDS     # PAX    ALT     TIME     FUEL    RES    BOW  T/O WT";
constexpr std::string_view k80HeadingAB2 =
    "DES   (NM)       (KTS)  (@ 200 LB) (FL)  (HR:MIN)   (LBS)  (LBS)  (LBS)   (LBS)";
constexpr std::string_view k132HeadingC1 =
    "                                                 * TAKEOFF DATA *                                       "
    "  * CRUISE DATA *";
constexpr std::string_view k132HeadingC2 =
    "                            --------------------------------------------------------------     "
    "------------------------------------";
constexpr std::string_view k132HeadingC3 =
    "ORIGIN/                     AIR'P    PAX &       T/O WT    T/O      FLAP   T/O      FLAP       DIST   "
    "ALT    WINDS    FLIGHT   FUEL";
constexpr std::string_view k132HeadingC4 =
    "DESTINATION                 ELEV     FREIGHT     (LBS)     DIST 1   SET 1  DIST 2   SET 2      (NM)   "
    "(FL)   (KTS)     TIME    USED";
constexpr std::string_view k80HeadingC1 =
    "ORG/  AIRP  PAX& T/O WT T/O   FLAP T/O   FLAP   DIST ALT  WINDS TIME  FUEL";
constexpr std::string_view k80HeadingC2 =
    "DEST  ELEV  FR'T (LBS)  DIST1 SET1 DIST2 SET2   (NM) (FL) (KTS)       USED";
constexpr std::string_view k132HeadingM1 =
    "                   ALT     FUEL     MAX T/O     FLAP     T/O     RANGE            MAX T/O     FLAP     "
    "T/O     RANGE";
constexpr std::string_view k132HeadingM2 =
    "                   (FL)    RES.     WEIGHT      SET      DIST     (NM)            WEIGHT      SET      "
    "DIST     (NM)";
constexpr std::string_view k80HeadingM1 =
    "               ALT  FUEL  MAX T/O FLAP T/O    RANGE   MAX T/O FLAP T/O    RANGE";
constexpr std::string_view k80HeadingM2 =
    "               (FL) RES.  WEIGHT  SET  DIST    (NM)   WEIGHT  SET  DIST    (NM)";

constexpr int kLinesBeforeHeadings = 38;  // format A: more lines than this start a page
// Applies to formats B and C only, where messages are held back until their aircraft's line is
// printed; further ones are dropped. Formats A and M print each message as it is met.
constexpr size_t kMessagesPerAircraft = 10;

// A 2-byte integer field as a template value.
double num(int16_t v) {
  return v;
}

// A count of zero or less gives an empty string; cast directly to size_t, a negative count would
// ask for an enormous one.
std::string blanks(int n) {
  return std::string(n > 0 ? static_cast<size_t>(n) : 0, ' ');
}

// The values the layouts derive from the records.
double altitudeShown(const AircraftResult& r) {
  // Rounds to the nearest whole number with halves going up: 349.5 shows as 350.
  return std::floor(r.cruiseAltitude + 0.5f);
}
// Each passenger counts as 200 lb, the weight the "(@ 200 LB)" headings of formats A and B name: 4
// passengers and 150 lb of freight show as 950.
double paxAndFreight(const LegResult& l) {
  return roundEven(l.passengers * 200.0f + l.freight);
}
// Used by format M alone, whose templates print F; format C prints the same temperature fields
// unconverted with a C. 15 becomes 59.
float fahrenheit(float celsius) {
  return celsius * 1.8f + 32;
}

// Lays out one report. It borrows the aircraft list and the records, so both must outlive it, and
// build gives its result away, so a Builder serves for one call.
class Builder {
 public:
  Builder(char mode, std::span<const AircraftEntry> aircraft, const std::vector<ResultRecord>& records)
      : mode_(mode), aircraft_(aircraft), records_(records) {
    // The selection ends at an entry named "END", at the end of the list or at kMaxAircraft,
    // whichever comes first. The size test stands before the name test so that no entry past the
    // end is read. The count sets the number of sections in formats B and C.
    while (count_ < kMaxAircraft && count_ < static_cast<int>(aircraft.size()) &&
           aircraft[static_cast<size_t>(count_)].name != "END")
      ++count_;
  }

  // A mode letter other than M, B or C gets the format A layout.
  FlightReport build() {
    if (mode_ == 'M')
      maximumRange();
    else if (mode_ == 'B' || mode_ == 'C')
      separatePages();
    else
      samePage();
    // A returned member is copied unless it is moved; the move leaves this Builder without its
    // report.
    return std::move(out_);
  }

 private:
  ReportWorkFile& screen() { return out_.screen; }
  ReportWorkFile& printer() { return out_.printer; }

  // Runs f on every record from the last to the first.
  template <typename F>
  void eachRecordBackwards(F&& f) {
    // The index is tested before it is lowered, which keeps the unsigned count from wrapping: 3
    // records are visited as 2, 1, 0, and an empty list not at all.
    for (size_t i = records_.size(); i-- > 0;) std::visit(f, records_[i]);
  }

  // The cruise matrix title of selected aircraft a (1-based) for a power
  // setting digit, trimmed.
  std::string cruiseTitle(int a, int power) const {
    // An aircraft outside the selection or a power digit other than 1 to 3 gives an empty title
    // instead of an index outside the tables; power 2 reads title index 1.
    if (a < 1 || a > count_ || power < 1 || power > 3) return "";
    return trimBlanks(aircraft_[static_cast<size_t>(a - 1)].matrixTitles[1][static_cast<size_t>(power - 1)]);
  }

  // The page headings of the trip profile layouts; formats B and C name the
  // page's aircraft (its result record r) and its cruise power.
  void tripHeadings(const AircraftResult* r, const std::string& title) {
    // Format A passes a null r, so r may be used only under separate or takeoff, both of which are
    // false there.
    const bool separate = mode_ == 'B' || mode_ == 'C';
    const bool takeoff = mode_ == 'C';
    std::string name;
    int offset = 0;
    if (separate) {
      name = withoutTrailingBlanks(r->identifier);
      // Centres the name in a field of 21 columns: an 11-character name gets an offset of 5, so it
      // follows 32 blanks on the screen and 45 on the printer.
      offset = static_cast<int>(roundEven((21 - static_cast<int>(name.size())) / 2.0));
    }

    screen().blanks(1);
    screen().blanks(1);
    if (separate) screen().line(blanks(27 + offset) + name);
    screen().line(takeoff ? k80HeadingC1 : k80HeadingAB1);
    screen().line(takeoff ? k80HeadingC2 : k80HeadingAB2);
    screen().blanks(1);

    printer().blanks(1);
    printer().blanks(1);
    if (separate) printer().line(blanks(40 + offset) + name);
    printer().line(blanks(45) + "TRIP PROFILE");
    if (separate) printer().line(blanks(41) + "AT " + title + " CRUISE");
    printer().blanks(52);
    if (takeoff) {
      printer().blanks(1);
      // The format C lines have no columns for operating weight and reserve fuel, so the printer
      // heading carries them, taken from the record that opens the section.
      printer().line(" BOW =" + numText(r->basicOperatingWeight) + " " +
                     "   Reserve Fuel =" + numText(r->reserveFuel) + " " + " lbs");
    }
    printer().blanks(1);
    printer().blanks(1);
    if (takeoff) {
      for (std::string_view l : {k132HeadingC1, k132HeadingC2, k132HeadingC3, k132HeadingC4})
        printer().line(l);
    } else {
      printer().line(k132HeadingAB1);
      printer().line(k132HeadingAB2);
    }
    printer().blanks(1);
    printer().blanks(1);
  }

  void message(const ResultMessage& m) {
    printer().line(" " + m.text);
    screen().line(" " + m.text);
  }

  // Format A.
  void samePage() {
    // The count is tested before a record is printed, so the lines of one leg stay together: at 38
    // a leg still goes on the page and brings it to 41, and the next record starts a new one.
    // Heading lines are not counted.
    int lineCount = 50;  // the first record starts a page
    eachRecordBackwards([&](const auto& rec) {
      if (lineCount > kLinesBeforeHeadings) {
        tripHeadings(nullptr, "");
        lineCount = 0;
      }
      using T = std::decay_t<decltype(rec)>;
      if constexpr (std::is_same_v<T, LegResult>) {
        printer().blanks(1);
        printer().line(
            formatUsing(k132Leg, {rec.departureName, rec.distance, rec.windsAloft, rec.passengers}));
        printer().line(rec.destinationName);
        screen().blanks(1);
        screen().line(formatUsing(k80Leg, {rec.departureCode, rec.distance, rec.windsAloft, rec.passengers}));
        screen().line(rec.destinationCode);
        // The blank line, the departure line and the destination line.
        lineCount += 3;
      } else if constexpr (std::is_same_v<T, AircraftResult>) {
        // One list fills both templates, so the fields of k132Aircraft and k80Aircraft must keep
        // the same order and number.
        const std::vector<UsingValue> values{
            rec.identifier,  altitudeShown(rec),       rec.blockTime,       rec.blockFuel,
            rec.reserveFuel, rec.basicOperatingWeight, rec.isaTakeoffWeight};
        printer().line(formatUsing(k132Aircraft, values));
        screen().line(formatUsing(k80Aircraft, values));
        lineCount += 1;
      } else {
        message(rec);
        lineCount += 1;
      }
    });
  }

  // Formats B and C: one section per aircraft page p = 1 ... n, showing the
  // p-th result of every leg (aircraft n + 1 - p of the selection).
  void separatePages() {
    for (int p = 1; p <= count_; ++p) {
      // The place, within the current leg, of the next aircraft result. It is 0 until a leg has
      // been met, and since p starts at 1, results before the first leg are passed over. With 3
      // aircraft, p = 1 picks the first result after each leg, which is aircraft 3 of the
      // selection.
      int position = 0;
      bool started = false;
      LegResult leg;
      std::vector<std::string> messages;
      eachRecordBackwards([&](const auto& rec) {
        using T = std::decay_t<decltype(rec)>;
        if constexpr (std::is_same_v<T, LegResult>) {
          // Kept as a copy, because the leg's own figures are printed only when the result at
          // position p turns up.
          leg = rec;
          messages.clear();
          position = 1;
        } else if constexpr (std::is_same_v<T, ResultMessage>) {
          // Walking backwards, an aircraft's messages arrive before its result, while position
          // already points at it. They are collected here and printed below the result line.
          if (position == p && messages.size() < kMessagesPerAircraft) messages.push_back(rec.text);
        } else {
          if (position == p) {
            if (!started) {
              // The headings wait for the first matching result because they need its identifier
              // and cruise power; an aircraft without results therefore gets no headings.
              tripHeadings(&rec, cruiseTitle(count_ + 1 - p, rec.cruisePower));
              started = true;
            }
            if (mode_ == 'C')
              takeoffLines(leg, rec);
            else
              combinedLines(leg, rec);
            for (const std::string& m : messages) {
              printer().line(blanks(20) + m);
              screen().line(blanks(10) + m);
            }
          }
          // Counts every aircraft result, printed or not; otherwise later results of the leg would
          // be taken for the wrong aircraft.
          ++position;
        }
      });
    }
  }

  void combinedLines(const LegResult& leg, const AircraftResult& r) {
    const std::vector<UsingValue> results{
        altitudeShown(r),       r.blockTime,       r.blockFuel, r.reserveFuel,
        r.basicOperatingWeight, r.isaTakeoffWeight};
    std::vector<UsingValue> values{leg.departureName, leg.distance, leg.windsAloft, leg.passengers};
    values.insert(values.end(), results.begin(), results.end());
    printer().blanks(1);
    printer().line(formatUsing(k132Combined, values));
    printer().line(leg.destinationName);
    // Only the first value differs between the two widths, so the list is reused with the code in
    // place of the name.
    values[0] = leg.departureCode;
    screen().blanks(1);
    screen().line(formatUsing(k80Combined, values));
    screen().line(leg.destinationCode);
  }

  // The 13 values follow the field order of both k132Takeoff and k80Takeoff; a column added to one
  // template must be added to the other and to this list.
  void takeoffLines(const LegResult& leg, const AircraftResult& r) {
    std::vector<UsingValue> values{leg.departureName,
                                   num(leg.fieldElevation),
                                   paxAndFreight(leg),
                                   r.isaTakeoffWeight,
                                   num(r.isaTakeoffDistance),
                                   num(r.isaFlap),
                                   num(r.optTakeoffDistance),
                                   num(r.optFlap),
                                   leg.distance,
                                   altitudeShown(r),
                                   leg.windsAloft,
                                   r.blockTime,
                                   r.blockFuel};
    // These go on the destination's line, where each temperature stands below the takeoff distance
    // worked out for it.
    const std::vector<UsingValue> temperatures{leg.destinationName, leg.isaTemperature, leg.optTemperature};
    printer().blanks(1);
    printer().line(formatUsing(k132Takeoff, values));
    printer().line(formatUsing(k132Temperatures, temperatures));
    values[0] = leg.departureCode;
    screen().blanks(1);
    screen().line(formatUsing(k80Takeoff, values));
    screen().line(
        formatUsing(k80Temperatures, {leg.destinationCode, leg.isaTemperature, leg.optTemperature}));
  }

  // Format M.
  void maximumRange() {
    // The headings are written once, before the walk, so this format shows them even when there
    // are no records, and it starts no further pages.
    screen().line("MAXIMUM RANGE PROFILES");
    screen().blanks(1);
    screen().line(blanks(30) + "** ISA RANGE **" + blanks(10) + "** OPT. TEMP RANGE **");
    // 26 blanks, 25 dashes, 3 blanks and 25 dashes make 79 columns, the length of the full rule
    // below.
    screen().line(blanks(26) + std::string(25, '-') + blanks(3) + std::string(25, '-'));
    screen().line(k80HeadingM1);
    screen().line(k80HeadingM2);
    screen().line(std::string(79, '-'));

    printer().blanks(1);
    printer().blanks(1);
    printer().line(blanks(46) + "MAXIMUM RANGE PROFILES");
    printer().line(blanks(43) + "(Meeting Climb Requirements)");
    printer().blanks(1);
    printer().line(blanks(45) + "** ISA RANGE **" + blanks(22) + "** OPTIONAL TEMPERATURE RANGE **");
    printer().line(blanks(37) + std::string(34, '-') + blanks(12) + std::string(34, '-'));
    printer().line(k132HeadingM1);
    printer().line(k132HeadingM2);
    printer().line(std::string(116, '-'));

    eachRecordBackwards([&](const auto& rec) {
      using T = std::decay_t<decltype(rec)>;
      if constexpr (std::is_same_v<T, LegResult>) {
        const std::vector<UsingValue> airport{rec.departureName, num(rec.fieldElevation),
                                              num(rec.longestRunway)};
        const std::vector<UsingValue> conditions{fahrenheit(rec.isaTemperature),
                                                 fahrenheit(rec.optTemperature), paxAndFreight(rec),
                                                 rec.windsAloft};
        printer().line("");
        printer().line(formatUsing(k132Airport, airport));
        printer().line(formatUsing(k132Conditions, conditions));
        printer().line("");
        screen().blanks(1);
        screen().line(formatUsing(k80Airport, airport));
        screen().line(formatUsing(k80Conditions, conditions));
        screen().blanks(1);
      } else if constexpr (std::is_same_v<T, AircraftResult>) {
        // After the identifier, altitude and reserve come two groups of four in the same order,
        // ISA then optional temperature: takeoff weight, flap, distance and range.
        const std::vector<UsingValue> values{
            rec.identifier,   altitudeShown(rec),          rec.reserveFuel, rec.isaTakeoffWeight,
            num(rec.isaFlap), num(rec.isaTakeoffDistance), rec.isaRange,    rec.optTakeoffWeight,
            num(rec.optFlap), num(rec.optTakeoffDistance), rec.optRange};
        printer().line(formatUsing(k132Range, values));
        screen().line(formatUsing(k80Range, values));
      } else {
        message(rec);
      }
    });
  }

  char mode_;
  std::span<const AircraftEntry> aircraft_;
  const std::vector<ResultRecord>& records_;
  int count_ = 0;
  FlightReport out_;
};

}  // namespace

// Works on memory only, without touching files. With no records, the trip profile formats give two
// empty reports.
FlightReport buildFlightReport(char mode, std::span<const AircraftEntry> aircraft,
                               const std::vector<ResultRecord>& records) {
  return Builder(mode, aircraft, records).build();
}

// Computes no flight figures itself, so the same results can be laid out again in another format
// by calling it with another mode and the same record count.
void TFREPT(Context& ctx, char mode, std::span<const AircraftEntry> aircraft, int recordCount) {
  ContextPromptIo io(ctx);
  OpenContext oc{ctx.files, ctx.config, io};
  std::string name = "PRAPFL.DAT", status;
  OPENFILE(oc, "R", kResultsFileNumber, name, kResultRecordLength, 0, status);
  std::vector<ResultRecord> records;
  // A negative count is taken as 0, since the cast would make it a huge reservation; the loop
  // below then reads nothing.
  records.reserve(static_cast<size_t>(recordCount > 0 ? recordCount : 0));
  std::vector<uint8_t> bytes;
  for (int k = 1; k <= recordCount; ++k) {
    bytes = ctx.files.getRecord(kResultsFileNumber, k);
    ResultRecord r;
    // A record that decodeResult refuses is left out, so the list can be shorter than recordCount.
    if (decodeResult(std::span<const uint8_t, kResultRecordLength>(bytes.data(), kResultRecordLength), r))
      records.push_back(std::move(r));
  }
  ctx.files.close(kResultsFileNumber);

  const FlightReport report = buildFlightReport(mode, aircraft, records);
  saveReportFile(oc, kScreenFileNumber, kScreenReportFile, report.screen);
  saveReportFile(oc, kPrinterFileNumber, kPrinterReportFile, report.printer);
}

// Builds nothing itself: TFREPT must have saved both files first. The review gets the screen
// report to show and the printer report to print, with the width of 80 that the screen templates
// are laid out for.
void TFDISP(Context& ctx) {
  ReviewRequest request;
  request.screenFile = kScreenReportFile;
  request.printFile = kPrinterReportFile;
  request.bufferFile = kReportBufferFile;
  request.width = 80;
  reviewReport(ctx, request);
}

}  // namespace tavo
