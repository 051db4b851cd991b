// The end of a trip analysis on the headless console: the computation with
// its lines, the report files it builds, the results menu in both modes,
// the report format menu, the ways out of the menu, and results that
// cannot be written.
#include "flight/results_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/results_file.h"
#include "flight/report_layouts.h"
#include "platform/print_destination.h"
#include "trip_analysis_fixture.h"

namespace tavo {
namespace {

using namespace flight_test;

class ResultsMenuTest : public TripAnalysisTest {
 protected:
  // A leg (trip profiles) or a departure (maximum range), the aircraft N100,
  // F1 on the data screen, then the key after the completed line.
  static KeyScript computed(bool maxRange) {
    KeyScript s;
    if (maxRange)
      s << "KAAA" << kEnter << fkey(4);
    else
      s = leg("KAAA", "K250", fkey(4));
    s << kEnter << fkey(1) << fkey(1);
    return s;
  }

  // FORM1.SEQ and FORM2.SEQ as the builder makes them in the format from
  // the PRAPFL.DAT in the folder.
  void expectReportFiles(char format) {
    std::vector<ResultRecord> records;
    ASSERT_EQ(readResultsFile("PRAPFL.DAT", records), "");
    const FlightReport report = buildFlightReport(format, program.trip.aircraft, records);
    EXPECT_EQ(fileBytes(kScreenReportFile), report.screen.bytes()) << format;
    EXPECT_EQ(fileBytes(kPrinterReportFile), report.printer.bytes()) << format;
  }
};

TEST_F(ResultsMenuTest, ComputationBuildsTheReportAndTheMenuOffersFiveChoices) {
  KeyScript s = computed(false);
  const size_t completed = s.mark();
  s << kSpace;
  const size_t menu = s.mark();
  s << '4' << kEnter;
  const size_t formats = s.mark();
  s << '0' << kEnter << '3' << kEnter;  // no format change; back to the trip
  const size_t trip = s.mark();
  s << fkey(10);
  run(s);

  EXPECT_EQ(row(completed, 1).substr(0, 51), "CALCULATIONS BEGINNING AT 10:00:00.  PLEASE WAIT...");
  bool done = false;
  for (int r = 2; r <= 24; ++r)
    done = done || row(completed, r) == pad("CALCULATIONS COMPLETED AT 10:00:00.", 80);
  EXPECT_TRUE(done) << console.messages();
  EXPECT_EQ(row(menu, 1).substr(0, 26), "What would you like to do?");
  const char* items[] = {"(1)  Print/Display Report", "(2)  Calculate another profile",
                         "(3)  Correct Entered Data for this Profile", "(4)  Change Report Format",
                         "(0)  Return to Main Menu"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cols(menu, 3 + i, 1, 42), pad(items[i], 42)) << i;
  EXPECT_EQ(cols(formats, 10, 1, 31), "Enter the Report Format Option:");
  const char* formatItems[] = {"(1)  All Aircraft on Same Page", "(2)  Each Aircraft on Separate Page",
                               "(3)  Separate Pages, with Takeoff Distances", "(0)  No format changes"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cols(formats, 12 + i, 1, 42), pad(formatItems[i], 42)) << i;
  // "Correct Entered Data" keeps the trip.
  EXPECT_EQ(cols(trip, 6, 28, 4), "KAAA");
  EXPECT_EQ(cols(trip, 7, 28, 4), "K250");

  EXPECT_EQ(program.analysisMode, 'C');
  expectReportFiles('C');
  std::vector<ResultRecord> records;
  ASSERT_EQ(readResultsFile("PRAPFL.DAT", records), "");
  EXPECT_EQ(program.resultsRecordCount, static_cast<int>(records.size()));
  EXPECT_EQ(program.trip.legsCount, 1);
  EXPECT_EQ(program.trip.aircraftCount, 1);
}

TEST_F(ResultsMenuTest, FormatChangeRebuildsTheReportAndReturnClearsTheTrip) {
  KeyScript s = computed(false);
  s << kSpace << '4' << kEnter << '2' << kEnter << '0' << kEnter;
  run(s);
  EXPECT_EQ(program.analysisMode, 'B');
  expectReportFiles('B');
  EXPECT_EQ(program.trip.legsCount, 0);
  EXPECT_EQ(program.legMemory.text[1][1], "");
}

TEST_F(ResultsMenuTest, MaximumRangeMenuHasFourChoices) {
  KeyScript s = computed(true);
  s << kSpace;
  const size_t menu = s.mark();
  s << '0' << kEnter;
  run(s, 103);
  const char* items[] = {"(1)  Print/Display Report", "(2)  Calculate another profile",
                         "(3)  Correct Entered Data for this Profile", "(0)  Return to Main Menu"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cols(menu, 3 + i, 1, 42), pad(items[i], 42)) << i;
  EXPECT_EQ(cols(menu, 7, 1, 42), std::string(42, ' '));
  expectReportFiles('M');
}

TEST_F(ResultsMenuTest, AnotherProfileStartsWithAnEmptyTripAndNoAircraft) {
  KeyScript s = computed(false);
  s << kSpace << '2' << kEnter;
  s << kSpace;  // the introduction screen again
  const size_t trip = s.mark();
  s << fkey(4);
  const size_t selection = s.mark();
  s << fkey(10);
  run(s);
  EXPECT_EQ(cols(trip, 2, 31, 19), "TRIP DATA SELECTION");
  EXPECT_EQ(cols(trip, 6, 28, 4), "    ");
  EXPECT_EQ(cols(trip, 5, 27, 7), " LEG 1 ");
  EXPECT_EQ(cols(selection, 13, 11, 8), "        ");
  EXPECT_EQ(program.trip.aircraftCount, 0);
  EXPECT_EQ(program.trip.legsCount, 0);
}

TEST_F(ResultsMenuTest, DebugAsksForTheTraceLevelAndPrintsTheTraces) {
  ctx.config.commandLine = "DEBUG";
  ctx.files.printerPort(1).setDestination(PrintDestination{PrintDestination::Kind::File, {}, "TRACE.PRN"});
  KeyScript s = computed(false);
  const size_t question = s.mark();
  s << '7' << '1';  // 7 is no level
  const size_t completed = s.mark();
  s << kSpace << '0' << kEnter;
  run(s);
  EXPECT_EQ(row(question, 1).substr(0, 45), "ENTER DEBUG LEVEL (0=NONE, 1=CHART, 2=DETAIL)");
  EXPECT_EQ(row(completed, 1).substr(0, 26), "CALCULATIONS BEGINNING AT ");
  const std::string traces = fileBytes("TRACE.PRN");
  EXPECT_NE(traces.find("AIRCRAFT: N100"), std::string::npos) << traces.substr(0, 400);
  EXPECT_NE(traces.find("ITERATION #"), std::string::npos);
}

TEST_F(ResultsMenuTest, ResultsThatCannotBeWrittenGoBackToTheAircraftData) {
  // A folder where the results file would go.
  std::filesystem::create_directory("PRAPFL.DAT");
  KeyScript s = computed(false);
  const size_t failed = s.mark();
  s << kSpace;
  const size_t data = s.mark();
  s << fkey(10);
  run(s);
  EXPECT_EQ(row(failed, 24).substr(0, 12), "PRAPFL.DAT: ");
  EXPECT_EQ(row(failed, 25).substr(0, 30), "THE RESULTS CANNOT BE WRITTEN.");
  EXPECT_EQ(cols(data, 2, 28, 23), "AIRCRAFT DATA SELECTION");
  EXPECT_FALSE(std::filesystem::exists(kScreenReportFile));
  EXPECT_EQ(program.trip.legsCount, 1);
}

}  // namespace
}  // namespace tavo
