// The flight report layouts: FORM1.SEQ and FORM2.SEQ in formats A, B, C
// and M from results as the profile computation stores them (texts padded
// to their fields), and the build from PRAPFL.DAT into the two files.
#include "flight/report_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "screen_test_support.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

// A record as it comes back from PRAPFL.DAT.
ResultRecord stored(const ResultRecord& r) {
  // The round trip through encodeResult and decodeResult matters because the layouts must cope
  // with texts as wide as their fields; records built directly in memory would carry short strings
  // and could hide a missing trim.
  ResultBytes bytes = encodeResult(r);
  ResultRecord back;
  EXPECT_TRUE(decodeResult(bytes, back));
  return back;
}

LegResult leg(const std::string& from, const std::string& fromName, const std::string& to,
              const std::string& toName) {
  LegResult l;
  l.departureCode = from;
  l.departureName = fromName;
  l.destinationCode = to;
  l.destinationName = toName;
  l.distance = 676;
  l.windsAloft = -25;
  // Formats C and M show passengers and freight as one weight: 3 passengers at the 200 lb named in
  // the format A heading plus 400 of freight give the 1000 in the expected lines.
  l.passengers = 3;
  l.freight = 400;
  l.flightLevel = 410;
  l.fieldElevation = 9;
  l.isaTemperature = 14.9f;
  l.longestRunway = 7000;
  l.optTemperature = 25;
  return l;
}

// The ISA and the optional temperature values differ in each pair (3800 and 4200, flap 15 and 20,
// range 1500 and 1400), so a report that swaps the two groups fails. The takeoff weight has a
// fraction on purpose: 15234.6 must be printed as 15235.
AircraftResult result(const std::string& name) {
  AircraftResult a;
  a.identifier = name;
  a.isaTakeoffWeight = 15234.6f;
  a.blockTime = "01:45";
  a.blockFuel = 2345;
  a.isaRange = 1500;
  a.reserveFuel = 1000;
  a.basicOperatingWeight = 9500;
  // The setting counts from 1 while the titles in selection() count from 0: 1 is HIGH SPEED, 2 is
  // NORMAL and 3 is LONG RANGE.
  a.cruisePower = 2;
  a.cruiseAltitude = 410;
  a.isaTakeoffDistance = 3800;
  a.optTakeoffDistance = 4200;
  a.isaFlap = 15;
  a.optFlap = 20;
  a.optTakeoffWeight = 16000;
  a.optRange = 1400;
  return a;
}

// Results in the computation's order: legs last leg first; per leg each
// aircraft's record followed by its messages, then the leg record.
struct Results {
  std::vector<ResultRecord> records;
  // Every record goes through stored(), so the order of the calls is the order of the file. The
  // callers must add an aircraft, then its messages, and the leg after its last aircraft, since
  // the layouts tell from the position alone what belongs together.
  void add(const ResultRecord& r) { records.push_back(stored(r)); }
  void message(const std::string& text) { add(ResultMessage{text}); }
};

// The selection table: names, "END", and cruise titles per power setting.
std::array<AircraftEntry, kMaxAircraft + 1> selection(const std::vector<std::string>& names) {
  // One entry more than kMaxAircraft leaves room for END after a full selection.
  std::array<AircraftEntry, kMaxAircraft + 1> table;
  for (size_t a = 0; a < names.size(); ++a) {
    table[a].name = names[a];
    // The titles are padded to 20 positions like stored texts, yet the headings expected below
    // read "AT N200TF LONG RANGE CRUISE" with a single blank before CRUISE, so the layout has to
    // drop the padding.
    for (int p = 0; p < 3; ++p)
      table[a].matrixTitles[1][static_cast<size_t>(p)] =
          flight_test::pad(names[a] + (p == 0   ? " HIGH SPEED"
                                       : p == 1 ? " NORMAL"
                                                : " LONG RANGE"),
                           20);
  }
  // END goes right after the last name, so two names put it at index 2. The test on the size keeps
  // the index inside the table.
  if (names.size() <= kMaxAircraft) table[names.size()].name = "END";
  return table;
}

// The file's lines, without their CR LF (every line must have one) and
// without trailing blanks.
std::vector<std::string> lines(const ReportWorkFile& f) {
  std::vector<std::string> out;
  const std::string& b = f.bytes();
  size_t from = 0;
  while (from < b.size()) {
    // The search starts at the end of the previous CR LF, so an empty line gives an empty string,
    // and a CR LF at the very end of the file adds no extra line.
    size_t end = b.find("\r\n", from);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    // EXPECT_NE only reports, because an ASSERT cannot be used in a function that returns a value.
    // Without this break, npos + 2 would wrap round to 1 and the loop would read the file again
    // from there.
    if (end == std::string::npos) break;
    std::string l = b.substr(from, end - from);
    // For a line of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole line
    // is erased. An expected "" therefore matches an empty line as well as a blank one; the tests
    // look at the raw bytes where that difference counts.
    l.erase(l.find_last_not_of(' ') + 1);
    out.push_back(l);
    from = end + 2;
  }
  return out;
}

// Only whole lines count, after lines() has cut their trailing blanks, so a text that ends in a
// blank would never be found.
int countLines(const std::vector<std::string>& ls, const std::string& text) {
  return static_cast<int>(std::count(ls.begin(), ls.end(), text));
}

std::string blanks(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}

// One leg (TETERBORO to DEKALB-PEACHTREE), two aircraft; the first selected
// has two messages.
Results oneLegTwoAircraft() {
  Results r;
  AircraftResult first = result("N100TF");
  // This differs from the leg's flight level of 410, so the 350 expected for N100TF proves that
  // the altitude column is taken from the aircraft's record and rounded, not copied from the leg.
  first.cruiseAltitude = 349.5f;
  r.add(first);
  r.message("* MAXIMUM LANDING WEIGHT IS EXCEEDED *");
  r.message("* TRIP DISTANCE EXCEEDS MAXIMUM RANGE CAPABILITIES *");
  AircraftResult second = result("N200TF");
  // Another setting than the first aircraft's 2, so that each page of a separate-page format must
  // look up its own cruise title.
  second.cruisePower = 3;
  r.add(second);
  r.add(leg("KTEB", "TETERBORO", "KPDK", "DEKALB-PEACHTREE"));
  return r;
}

TEST(ReportLayouts, FormatCGivesOnePagePerAircraftWithTakeoffData) {
  Results r = oneLegTwoAircraft();
  FlightReport report = buildFlightReport('C', selection({"N100TF", "N200TF"}), r.records);

  // The pages come in reverse selection order, each under its aircraft's
  // name and cruise title; the messages follow the result in reverse order.
  const std::vector<std::string> form1 = {
      "",
      "",
      blanks(35) + "N200TF",
      "ORG/  AIRP  PAX& T/O WT T/O   FLAP T/O   FLAP   DIST ALT  WINDS TIME  FUEL",
      "DEST  ELEV  FR'T (LBS)  DIST1 SET1 DIST2 SET2   (NM) (FL) (KTS)       USED",
      "",
      "",
      "KTEB      9 1000  15235  3800   15  4200   20    676 410   -25  01:45  2345",
      "KPDK                     14.9C      25.0C",
      "",
      "",
      blanks(35) + "N100TF",
      "ORG/  AIRP  PAX& T/O WT T/O   FLAP T/O   FLAP   DIST ALT  WINDS TIME  FUEL",
      "DEST  ELEV  FR'T (LBS)  DIST1 SET1 DIST2 SET2   (NM) (FL) (KTS)       USED",
      "",
      "",
      "KTEB      9 1000  15235  3800   15  4200   20    676 350   -25  01:45  2345",
      "KPDK                     14.9C      25.0C",
      blanks(10) + "* TRIP DISTANCE EXCEEDS MAXIMUM RANGE CAPABILITIES *",
      blanks(10) + "* MAXIMUM LANDING WEIGHT IS EXCEEDED *",
  };
  // The whole list is compared, so a line too many or too few fails as well as a wrong one.
  EXPECT_EQ(lines(report.screen), form1);

  // Builds the 17 heading lines of a FORM2 page in format C. The 48 blanks suit a name of six
  // characters only: 40 plus (21 - 6) / 2, which is 7.5 and rounds to 8. A name of another length
  // needs another count.
  auto page2 = [](const std::string& name, const std::string& title) {
    return std::vector<std::string>{
        "",
        "",
        blanks(48) + name,
        blanks(45) + "TRIP PROFILE",
        blanks(41) + "AT " + title + " CRUISE",
        "",
        "",
        " BOW = 9500    Reserve Fuel = 1000  lbs",
        "",
        "",
        "                                                 * TAKEOFF DATA *                                 "
        "        * CRUISE DATA *",
        "                            --------------------------------------------------------------     "
        "------------------------------------",
        "ORIGIN/                     AIR'P    PAX &       T/O WT    T/O      FLAP   T/O      FLAP       "
        "DIST   ALT    WINDS    FLIGHT   FUEL",
        "DESTINATION                 ELEV     FREIGHT     (LBS)     DIST 1   SET 1  DIST 2   SET 2      "
        "(NM)   (FL)   (KTS)     TIME    USED",
        "",
        "",
        "",
    };
  };
  std::vector<std::string> form2 = page2("N200TF", "N200TF LONG RANGE");
  form2.push_back(
      "TETERBORO                       9    1000         15235     3800      15    4200      20        676   "
      "410     -25     01:45    2345");
  // The destination line holds the leg's two temperatures, each starting in the column of its
  // takeoff distance in the line above: 14.9C below 3800 and 25.0C below 4200.
  form2.push_back("DEKALB-PEACHTREE" + blanks(44) + "14.9C           25.0C");
  std::vector<std::string> second = page2("N100TF", "N100TF NORMAL");
  form2.insert(form2.end(), second.begin(), second.end());
  form2.push_back(
      "TETERBORO                       9    1000         15235     3800      15    4200      20        676   "
      "350     -25     01:45    2345");
  form2.push_back("DEKALB-PEACHTREE" + blanks(44) + "14.9C           25.0C");
  // FORM2 indents the messages by 20 blanks where FORM1 uses 10.
  form2.push_back(blanks(20) + "* TRIP DISTANCE EXCEEDS MAXIMUM RANGE CAPABILITIES *");
  form2.push_back(blanks(20) + "* MAXIMUM LANDING WEIGHT IS EXCEEDED *");
  EXPECT_EQ(lines(report.printer), form2);

  // The heading's blank lines are one blank; the line of 52 blanks stays.
  EXPECT_EQ(report.printer.bytes().substr(0, 6), " \r\n \r\n");
  // The CR LF on both sides makes the match exact: a line of 51 or 53 blanks would not be found.
  EXPECT_NE(report.printer.bytes().find("\r\n" + blanks(52) + "\r\n"), std::string::npos);
}

TEST(ReportLayouts, FormatAAndBShowTheSameResultsInTheirColumns) {
  Results r = oneLegTwoAircraft();
  // Format A writes the records straight from last to first: the leg, N200TF, the second message,
  // the first message, N100TF. The messages of N100TF therefore stand above its line here, while
  // format C puts them below it.
  FlightReport a = buildFlightReport('A', selection({"N100TF", "N200TF"}), r.records);
  const std::vector<std::string> form1 = {
      "",
      "",
      "ORG/  DIST       WINDS     # PAX    ALT     TIME     FUEL    RES    BOW  T/O WT",
      "DES   (NM)       (KTS)  (@ 200 LB) (FL)  (HR:MIN)   (LBS)  (LBS)  (LBS)   (LBS)",
      "",
      "",
      "KTEB   676         -25        3",
      "KPDK",
      "     N200TF                         410    01:45     2345   1000   9500   15235",
      " * TRIP DISTANCE EXCEEDS MAXIMUM RANGE CAPABILITIES *",
      " * MAXIMUM LANDING WEIGHT IS EXCEEDED *",
      "     N100TF                         350    01:45     2345   1000   9500   15235",
  };
  EXPECT_EQ(lines(a.screen), form1);
  const std::vector<std::string> printed = lines(a.printer);
  const std::vector<std::string> form2Head = {
      "",
      "",
      blanks(45) + "TRIP PROFILE",
      "",
      "",
      "",
      "ORIGIN                   DIST    WINDS    # PAX     ALT    TIME    FUEL   RESERVE   BOW  T/O WT",
      "DESTINATION              (NM)    (KTS)  (@ 200 LB) (FL) (HR:MIN)  (LBS)   (LBS)   (LBS)   (LBS)",
      "",
      "",
      "",
      "TETERBORO                 676      -25       3",
      "DEKALB-PEACHTREE",
      "     N200TF                                         410   01:45    2345    1000    9500   15235",
  };
  // The comparison takes as many lines from the front as form2Head has, so a shorter report must
  // end the test here before the iterator runs past its end.
  ASSERT_GE(printed.size(), form2Head.size());
  EXPECT_EQ(std::vector<std::string>(printed.begin(), printed.begin() + form2Head.size()), form2Head);

  // Format B has no separate aircraft lines: the aircraft's figures stand on the departure line of
  // the leg, which is repeated on each aircraft's page. Each combined line must thus occur exactly
  // once, with altitude 410 for N200TF and 350 for N100TF.
  FlightReport b = buildFlightReport('B', selection({"N100TF", "N200TF"}), r.records);
  const std::vector<std::string> bScreen = lines(b.screen);
  EXPECT_EQ(
      countLines(bScreen, "KTEB   676         -25        3     410    01:45     2345   1000   9500   15235"),
      1);
  EXPECT_EQ(
      countLines(bScreen, "KTEB   676         -25        3     350    01:45     2345   1000   9500   15235"),
      1);
  EXPECT_EQ(countLines(lines(b.printer),
                       "TETERBORO                 676      -25       3      350   01:45    2345"
                       "    1000    9500   15235"),
            1);
  // Format B has no BOW line; the heading lines are those of format A.
  EXPECT_EQ(b.printer.bytes().find("BOW ="), std::string::npos);
  // Index 6 is the ORIGIN column heading. It occurs twice because each of the two aircraft has a
  // page.
  EXPECT_EQ(countLines(lines(b.printer), form2Head[6]), 2);
}

TEST(ReportLayouts, FormatMShowsBothTemperatureGroupsInFahrenheit) {
  Results r;
  AircraftResult a = result("N100TF");
  r.add(a);
  // The message is stored after its aircraft, and since format M also goes backwards it is
  // expected above the N100TF line.
  r.message("CANNOT CONVERGE ON A RESULT FOR TAKEOFF WEIGHT FOR THESE CONDITIONS");
  // A maximum range record has a departure but no destination, so the layout must do with empty
  // destination texts.
  LegResult l = leg("KTEB", "TETERBORO", "", "");
  // Stored in Celsius and shown in Fahrenheit: 15 x 1.8 + 32 = 59. FORM1 shows the ISA value with
  // a decimal (59.0F) and the optional one without (59F); FORM2 gives both a decimal.
  l.isaTemperature = 15;
  l.optTemperature = 15;
  r.add(l);
  FlightReport report = buildFlightReport('M', selection({"N100TF"}), r.records);
  const std::vector<std::string> form1 = {
      "MAXIMUM RANGE PROFILES",
      "",
      blanks(30) + "** ISA RANGE **" + blanks(10) + "** OPT. TEMP RANGE **",
      blanks(26) + std::string(25, '-') + blanks(3) + std::string(25, '-'),
      "               ALT  FUEL  MAX T/O FLAP T/O    RANGE   MAX T/O FLAP T/O    RANGE",
      "               (FL) RES.  WEIGHT  SET  DIST    (NM)   WEIGHT  SET  DIST    (NM)",
      std::string(79, '-'),
      "",
      "TETERBORO          ELEVATION:    9ft  LONGEST RUNWAY: 7000ft",
      "ISA TEMP: 59.0F    OPT TEMP:  59F     PAX & FREIGHT: 1000lbs   WINDS: -25kts",
      "",
      " CANNOT CONVERGE ON A RESULT FOR TAKEOFF WEIGHT FOR THESE CONDITIONS",
      " N100TF        410  1000   15235   15   3800   1500    16000   20   4200   1400",
  };
  EXPECT_EQ(lines(report.screen), form1);
  const std::vector<std::string> form2 = {
      "",
      "",
      blanks(46) + "MAXIMUM RANGE PROFILES",
      blanks(43) + "(Meeting Climb Requirements)",
      "",
      blanks(45) + "** ISA RANGE **" + blanks(22) + "** OPTIONAL TEMPERATURE RANGE **",
      blanks(37) + std::string(34, '-') + blanks(12) + std::string(34, '-'),
      "                   ALT     FUEL     MAX T/O     FLAP     T/O     RANGE            MAX T/O     FLAP    "
      " "
      "T/O     RANGE",
      "                   (FL)    RES.     WEIGHT      SET      DIST     (NM)            WEIGHT      SET     "
      " "
      "DIST     (NM)",
      std::string(116, '-'),
      "",
      "TETERBORO                 FIELD ELEV:    9ft  LONGEST RUNWAY: 7000ft",
      "                          ISA TEMP: 59.0F    OPT. TEMP: 59.0F    PASSENGERS & FREIGHT: 1000lbs    "
      "WINDS ALOFT: -25kts",
      "",
      " CANNOT CONVERGE ON A RESULT FOR TAKEOFF WEIGHT FOR THESE CONDITIONS",
      "     N100TF        410     1000      15235        15      3800    1500             16000        20    "
      "  "
      "4200    1400",
  };
  EXPECT_EQ(lines(report.printer), form2);
  // FORM2's lines around a leg are empty, FORM1's a single blank.
  EXPECT_NE(report.printer.bytes().find("-\r\n\r\nTETERBORO"), std::string::npos);
  EXPECT_NE(report.screen.bytes().find("-\r\n \r\nTETERBORO"), std::string::npos);
}

TEST(ReportLayouts, FormatAWritesTheHeadingsAgainAfterMoreThan38Lines) {
  // 12 legs of 3 aircraft: each leg is 3 lines plus one per aircraft, so the
  // seventh leg's first aircraft line would be line 40 of the page.
  Results r;
  // The legs are stored from 12 down to 1 because the report reads the records from the end, which
  // brings leg 1 out first. Leg 7 then runs from K107 to K108.
  for (int k = 12; k >= 1; --k) {
    for (int a = 1; a <= 3; ++a) r.add(result("N" + std::to_string(a)));
    r.add(leg("K" + std::to_string(100 + k), "FROM " + std::to_string(k), "K" + std::to_string(101 + k),
              "TO " + std::to_string(k)));
  }
  FlightReport report = buildFlightReport('A', selection({"N1", "N2", "N3"}), r.records);
  const std::vector<std::string> screen = lines(report.screen), printer = lines(report.printer);
  const std::string heading1 =
      "ORG/  DIST       WINDS     # PAX    ALT     TIME     FUEL    RES    BOW  T/O WT";
  const std::string heading2 =
      "ORIGIN                   DIST    WINDS    # PAX     ALT    TIME    FUEL   RESERVE   BOW  T/O WT";
  // The 12 legs take 12 x 6 = 72 lines. The break comes after 6 x 6 + 3 = 39 of them, and the 33
  // that remain are too few for a third heading.
  EXPECT_EQ(countLines(screen, heading1), 2);
  EXPECT_EQ(countLines(printer, heading2), 2);
  EXPECT_EQ(countLines(printer, blanks(45) + "TRIP PROFILE"), 2);
  // The second headings stand between the seventh leg and its aircraft.
  auto at = [](const std::vector<std::string>& ls, const std::string& text) {
    // A text that is not found gives the size of the list, so the ASSERT_LT after each use fails
    // instead of the test reading past the end.
    return static_cast<size_t>(std::find(ls.begin(), ls.end(), text) - ls.begin());
  };
  // K108 is also the departure of leg 8, but that line carries figures after the code, so the
  // match on a whole line finds only the destination line of leg 7.
  const size_t dest7 = at(screen, "K108");
  ASSERT_LT(dest7 + 4, screen.size());
  EXPECT_EQ(screen[dest7 + 1], "");
  EXPECT_EQ(screen[dest7 + 3], heading1);
  // N3 comes first because the aircraft of a leg are written in reverse too. Just one blank line
  // separates it from the headings; where a leg follows the headings there are two, the second
  // being the first of the leg's own three lines.
  EXPECT_EQ(screen[dest7 + 6].substr(0, 7), "     N3");
  const size_t name7 = at(printer, "TO 7");
  ASSERT_LT(name7 + 6, printer.size());
  EXPECT_EQ(printer[name7 + 3], blanks(45) + "TRIP PROFILE");
}

TEST(ReportLayouts, NumbersAreRoundedAndTooWideOnesWrittenInFull) {
  struct Case {
    float altitude;
    float weight;
    std::string altitudeShown;
    std::string weightShown;  // in the 5-position field of FORM1 format A
  } cases[] = {
      {349.5f, 15234.6f, "350", "15235"},  {349.4f, 15234.4f, "349", "15234"},
      {349.49f, 99999.4f, "349", "99999"}, {290, 1234567, "290", "%1234567"},
      {410, 99999.5f, "410", "%100000"},
  };
  // A number too wide for its field is written in full behind a percent sign. The width is judged
  // after rounding: 99999.4 becomes 99999 and fits the five positions, while 99999.5 becomes
  // 100000 and is shown as %100000.
  for (const Case& c : cases) {
    Results r;
    AircraftResult a = result("N1");
    a.cruiseAltitude = c.altitude;
    a.isaTakeoffWeight = c.weight;
    r.add(a);
    r.add(leg("KTEB", "TETERBORO", "KPDK", "DEKALB"));
    FlightReport report = buildFlightReport('A', selection({"N1"}), r.records);
    const std::vector<std::string> screen = lines(report.screen);
    ASSERT_FALSE(screen.empty());
    // With one leg and one aircraft without messages, the aircraft's line is the last of the
    // report.
    const std::string& line = screen.back();
    EXPECT_EQ(line.substr(36, 3), c.altitudeShown) << c.altitude;
    // Taken from position 74 to the end of the line rather than for five characters, so that the
    // digits beyond the field are compared too.
    EXPECT_EQ(line.substr(74), c.weightShown) << c.weight;
  }
  // A seven-digit weight in the six positions of format C keeps the rest of
  // the line, pushed right; the line is longer than 80 and stays whole.
  Results r;
  AircraftResult a = result("N1");
  a.isaTakeoffWeight = 1234567;
  r.add(a);
  r.add(leg("KTEB", "TETERBORO", "KPDK", "DEKALB"));
  FlightReport report = buildFlightReport('C', selection({"N1"}), r.records);
  const std::vector<std::string> screen = lines(report.screen);
  const auto line = std::find_if(screen.begin(), screen.end(),
                                 [](const std::string& l) { return l.rfind("KTEB", 0) == 0; });
  ASSERT_NE(line, screen.end());
  EXPECT_EQ(*line, "KTEB      9 1000 %1234567  3800   15  4200   20    676 410   -25  01:45  2345");
  // With a weight that fits, the line has 75 characters; the eight of %1234567 in six positions
  // add two.
  EXPECT_EQ(line->size(), 77u);
  Results wide;
  AircraftResult w = result("N1");
  w.isaTakeoffWeight = 1234567;
  w.basicOperatingWeight = 1234567;
  wide.add(w);
  wide.add(leg("KTEB", "TETERBORO", "KPDK", "DEKALB"));
  const std::vector<std::string> aLines =
      lines(buildFlightReport('A', selection({"N1"}), wide.records).screen);
  // Two overflows on one line: each puts eight characters into a field of five, so the weight at
  // the end moves right by three and the line grows from 79 to 85 characters with nothing cut off.
  EXPECT_EQ(aLines.back(),
            "     N1                             410    01:45     2345   1000  %1234567   %1234567");
}

TEST(ReportLayouts, SeparatePagesFollowTheSelectionBackwards) {
  // X selected first with high speed cruise, Y second with long range: Y's
  // page comes first. The name is centred by (21 - length) / 2, halves to even.
  Results r;
  AircraftResult x = result("X");
  x.cruisePower = 1;
  AircraftResult y = result("YANKEE");
  y.cruisePower = 3;
  // Both aircraft are stored for each leg, with leg 2 before leg 1, so every page has to pick its
  // own aircraft's records out of the mixed list and turn the legs round into trip order.
  for (int k = 2; k >= 1; --k) {
    r.add(x);
    r.add(y);
    r.add(leg("KAA" + std::to_string(k), "A", "KBB" + std::to_string(k), "B"));
  }
  FlightReport report = buildFlightReport('B', selection({"X", "YANKEE"}), r.records);
  const std::vector<std::string> printer = lines(report.printer), screen = lines(report.screen);
  std::vector<std::string> titles;
  for (const std::string& l : printer)
    if (l.find(" CRUISE") != std::string::npos) titles.push_back(l);
  EXPECT_EQ(titles, (std::vector<std::string>{blanks(41) + "AT YANKEE LONG RANGE CRUISE",
                                              blanks(41) + "AT X HIGH SPEED CRUISE"}));
  EXPECT_EQ(countLines(screen, blanks(27 + 8) + "YANKEE"), 1);  // 7.5 -> 8
  EXPECT_EQ(countLines(screen, blanks(27 + 10) + "X"), 1);      // 10
  EXPECT_EQ(countLines(printer, blanks(40 + 8) + "YANKEE"), 1);
  EXPECT_EQ(countLines(printer, blanks(45) + "TRIP PROFILE"), 2);
  // Each page holds every leg in trip order.
  std::vector<std::string> legs;
  // Only departure codes start with KAA, so each leg is counted once per page. Two pages of two
  // legs give the four codes.
  for (const std::string& l : screen)
    if (l.rfind("KAA", 0) == 0) legs.push_back(l.substr(0, 4));
  EXPECT_EQ(legs, (std::vector<std::string>{"KAA1", "KAA2", "KAA1", "KAA2"}));

  // A third aircraft selected without results of its own has no page.
  FlightReport three = buildFlightReport('C', selection({"X", "YANKEE", "ZULU"}), r.records);
  EXPECT_EQ(countLines(lines(three.printer), blanks(45) + "TRIP PROFILE"), 2);
}

TEST(ReportLayouts, BuildReadsTheResultsFileIntoBothWorkFiles) {
  // All file names below are relative and the listing at the end must show exactly three files, so
  // the test needs a folder of its own.
  flight_test::TestFolder folder("tavo_report_build");
  Results r = oneLegTwoAircraft();
  ResultsFile file;
  for (const ResultRecord& rec : r.records) file.append(rec);
  // A record of no known type is passed over.
  ResultBytes odd{};
  odd.fill(' ');
  odd[0] = '9';
  // The odd record lands between the result of N100TF and its two messages. Passing over it must
  // not part them, as the expected report is built from r.records, which lacks it.
  file.records.insert(file.records.begin() + 1, odd);
  ASSERT_EQ(file.save("PRAPFL.DAT"), "");
  // The temporary stream is closed at the end of this statement, so the older report is complete
  // on disk before TFREPT runs.
  std::ofstream("form1.seq") << "an older report\r\n";

  HeadlessConsole console;
  FixedClock clock{{2026, 1, 2}, 0};
  Context ctx{console, clock};
  const auto table = selection({"N100TF", "N200TF"});
  // More records asked for than the file holds: the missing ones read empty.
  TFREPT(ctx, 'C', table, static_cast<int>(file.records.size()) + 3);

  auto read = [](const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  // The layouts themselves are checked by the tests above; here the report built in memory serves
  // as the measure for what goes through the files.
  const FlightReport expected = buildFlightReport('C', table, r.records);
  EXPECT_EQ(read("form1.seq"), expected.screen.bytes());  // the older file, in its letter case, replaced
  EXPECT_EQ(read("FORM2.SEQ"), expected.printer.bytes());
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename());
  // A directory is listed in no fixed order. Sorting by byte value puts capitals before small
  // letters, hence form1.seq last. The exact list also shows that no second FORM1.SEQ and no work
  // file was left beside it.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"FORM2.SEQ", "PRAPFL.DAT", "form1.seq"}));
  // TFREPT must leave none of the file numbers 15 to 17 open in the context.
  for (int n = 15; n <= 17; ++n) EXPECT_FALSE(ctx.files.isOpen(n));
}

}  // namespace
}  // namespace tavo
