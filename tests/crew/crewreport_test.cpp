// crewreport on the demo data: for one, two and all crewmembers, one and
// all aircraft, in each period the demo logs cover, the command writes the
// very text of the report run the program makes (and finds legs to report),
// and so for the reports counted back from --today as of days the logs
// cover; the nothing-found outcome, --out, and choices it refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "common/dates.h"
#include "crew_fixture.h"
#include "fleettool/fleet_records.h"

namespace tavo::crew::test {
namespace {

// The file is named from the top of the source tree without a leading slash, as one is put in
// between. TAVO_SOURCE_DIR has to come from the build as a string.
std::string source(const std::string& relative) {
  return readFile(std::string(TAVO_SOURCE_DIR) + "/" + relative);
}

// The same day is written out as "--today 12/24/26" and as the end of the last period in the first
// test, so these must change together.
const CalendarDate kToday{2026, 12, 24};

// The demo data folder as scripts/demo-data writes it, made on kToday.
void writeDemoFolder() {
  // An ASSERT that fails here returns from this function only. As SetUp calls it, googletest then
  // skips the test body, so no test runs on half a folder.
  std::string error, data, index;
  ASSERT_TRUE(fleet::crewFiles(source("data/crew/crew.json"), data, index, error)) << error;
  writeFile("CREW.DAT", data);
  writeFile("CREW.IDX", index);
  // The three calls below share this list. Each one's files are written before the next call gets
  // it, so it does not matter whether a call replaces the entries or adds to them.
  std::vector<std::pair<std::string, std::string>> files;
  ASSERT_TRUE(fleet::adminTimesFiles(source("data/crew/crew.json"), files, error, kToday)) << error;
  for (const auto& [name, bytes] : files) writeFile(name, bytes);
  ASSERT_TRUE(fleet::memberTimesFiles(source("data/crew/crew.json"), files, error)) << error;
  for (const auto& [name, bytes] : files) writeFile(name, bytes);
  ASSERT_TRUE(fleet::logFiles(source("data/logs/logs.json"), files, error, kToday)) << error;
  for (const auto& [name, bytes] : files) writeFile(name, bytes);
  writeFile("AIRCRAFT.DAT", fleet::aircraftFile(source("data/fleet/aircraft.json"), error));
  writeFile("ATYPES.DAT", fleet::aircraftTypesFile(source("data/crew/atypes.json"), error));
}

// A status of -1 means the command did not end by itself. The tests expect 0 for a report, 1 for a
// refused choice and 2 when nothing was found.
struct CommandRun {
  int status = -1;
  std::string out, err;
};

// Runs the built command through the shell in the current folder, where the demo files were
// written. The quotes keep a program path with blanks in one piece; args is left unquoted so that
// the shell splits it into words.
CommandRun crewreport(const std::string& args) {
  std::string command = std::string("'") + TAVO_BINARY_DIR + "/crewreport' " + args + " >OUT.TXT 2>ERR.TXT";
  // std::system gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512.
  // WEXITSTATUS means something only when WIFEXITED holds, hence the -1 otherwise.
  int rc = std::system(command.c_str());
  CommandRun r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = readFile("OUT.TXT");
  r.err = readFile("ERR.TXT");
  std::remove("OUT.TXT");
  std::remove("ERR.TXT");
  return r;
}

// The members are built before SetUp runs, so the folder exists when the demo files are written.
// services makes each report inside the test process, as the text the command's output is held
// against.
class CrewReportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { writeDemoFolder(); }
  TempDir dir;
  ReportServices services;
};

TEST_F(CrewReportCommandTest, WritesTheProgramsReportTextForEverySelection) {
  struct Period {
    const char *from, *to;
  };
  // The second period crosses the century: its end, 01/31/00, has to be read as 2000 to come after
  // 12/01/99.
  const Period periods[] = {{"11/01/89", "01/31/90"}, {"12/01/99", "01/31/00"}, {"11/01/26", "12/24/26"}};
  struct Choice {
    std::vector<std::string> crew, aircraft;
  };
  const Choice choices[] = {
      {{"JDS"}, {"all"}},
      {{"JDS", "MKL"}, {"N401TV"}},
      {{"all"}, {"all"}},
      {{"RTB"}, {"N91TV", "N401TV"}},
  };
  const std::pair<const char*, CrewReportKind> reports[] = {{"logbook", CrewReportKind::Logbook},
                                                            {"time", CrewReportKind::TimeInAircraft},
                                                            {"duty", CrewReportKind::DutyTime}};
  // Builds the list as the command line takes it: {"JDS", "MKL"} becomes "JDS,MKL", and a single
  // name gets no comma.
  auto joined = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : ",") + x;
    return s;
  };
  for (const Period& p : periods) {
    for (const Choice& c : choices) {
      for (const auto& [name, kind] : reports) {
        const std::string what =
            std::string(name) + " " + joined(c.crew) + " " + joined(c.aircraft) + " " + p.from;
        // For crewmembers the word "all" turns into an empty list plus the allCrew flag. For
        // aircraft it is passed on as it stands.
        CrewSelection s =
            selectionOf(c.crew[0] == "all" ? std::vector<std::string>{} : c.crew, c.aircraft, p.from, p.to);
        s.allCrew = c.crew[0] == "all";
        // The date texts as the date fields keep them.
        s.startText = DATESTR(p.from, false, kToday).text;
        s.endText = DATESTR(p.to, false, kToday).text;
        // The program's own run must find legs first; otherwise the comparison below would say
        // nothing about a report's text.
        CrewReportResult program = services.run(kind, s);
        ASSERT_TRUE(program.found) << what;
        // --today is given so that the command does not fall back on the system date.
        CommandRun r =
            crewreport(std::string(name) + " --crew " + joined(c.crew) + " --aircraft " + joined(c.aircraft) +
                       " --from " + p.from + " --to " + p.to + " --today 12/24/26");
        EXPECT_EQ(r.status, 0) << what << ": " << r.err;
        EXPECT_EQ(r.out, program.report.bytes()) << what;
        EXPECT_EQ(r.err, "") << what;  // the demo logs are whole
      }
    }
  }
}

// The reports chosen on the crew screen alone, as of the day the demo data
// was made and as of days in its logs: in the last weeks, just after the
// year end of 1999, and in 1990 (when only the 1989 logs lie in the window).
TEST_F(CrewReportCommandTest, WritesTheCrewOnlyReportsAsOfAnyDay) {
  const std::pair<const char*, CrewReportKind> reports[] = {{"data", CrewReportKind::CrewData},
                                                            {"insurance", CrewReportKind::Insurance},
                                                            {"recent", CrewReportKind::RecentExperience}};
  const std::vector<std::vector<std::string>> crews = {{"JDS"}, {"MKL", "RTB"}, {"all"}};
  const CalendarDate days[] = {kToday, {2000, 1, 15}, {1990, 2, 1}};
  for (const auto& [name, kind] : reports) {
    for (const std::vector<std::string>& crew : crews) {
      for (const CalendarDate& day : days) {
        std::string list;
        for (const std::string& id : crew) list += (list.empty() ? "" : ",") + id;
        // Eight characters and the closing zero fit easily. January 15, 2000 becomes "01/15/00",
        // so the command must take 00 as 2000, and 90 as 1990, to arrive at the same report.
        char today[16];
        std::snprintf(today, sizeof today, "%02d/%02d/%02d", day.month, day.day, day.year % 100);
        const std::string what = std::string(name) + " " + list + " " + today;
        // No aircraft and no dates are set, just as the command line below names none; the day
        // travels in the settings instead.
        CrewSelection s = selectionOf(crew[0] == "all" ? std::vector<std::string>{} : crew, {}, "", "");
        s.allCrew = crew[0] == "all";
        CrewReportSettings settings;
        settings.today = day;
        CrewReportResult program = services.run(kind, s, settings);
        ASSERT_TRUE(program.found) << what;
        CommandRun r = crewreport(std::string(name) + " --crew " + list + " --today " + today);
        EXPECT_EQ(r.status, 0) << what << ": " << r.err;
        EXPECT_EQ(r.out, program.report.bytes()) << what;
        EXPECT_EQ(r.err, "") << what;
        // Equal bytes alone would not show that the right kind of report was made, so a text
        // particular to each kind is looked for too.
        EXPECT_NE(r.out.find(kind == CrewReportKind::CrewData    ? "CREWMEMBER DATA REPORT"
                             : kind == CrewReportKind::Insurance ? "PIC LAST"
                                                                 : "CLASS ANALYSIS - LAST 6 MONTHS"),
                  std::string::npos)
            << what;
      }
    }
  }
  // Without --today, the system date; --aircraft all is taken.
  CrewReportSettings settings;
  // Whether legs are found depends on the day the test runs, so the program's result decides
  // between status 0 and 2, and the text is compared only when there is one.
  settings.today = SystemClock().today();
  CrewReportResult program =
      services.run(CrewReportKind::RecentExperience, selectionOf({"JDS"}, {}, "", ""), settings);
  CommandRun r = crewreport("recent --crew JDS --aircraft all");
  EXPECT_EQ(r.status, program.found ? 0 : 2) << r.err;
  if (program.found) {
    EXPECT_EQ(r.out, program.report.bytes());
  }
}

TEST_F(CrewReportCommandTest, NothingFoundEndsWithStatus2AndTheProgramsMessage) {
  // ACW has to be in CREW.DAT: an unknown crewmember would be refused with status 1 instead of
  // ending with 2.
  CommandRun r = crewreport("logbook --crew ACW --aircraft all --from 11/01/89 --to 01/31/90");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "No Crewmember Data was Found\n");
  // A run that finds nothing must not leave this file in the data folder; the insurance run below
  // is held to the same for TEMP.INS.
  EXPECT_FALSE(FileTable::exists("TEMP.EXT"));
  // No leg in the last year before the day asked for.
  r = crewreport("insurance --crew JDS --today 01/01/85");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "No Crewmember Data was Found\n");
  EXPECT_FALSE(FileTable::exists("TEMP.INS"));
}

TEST_F(CrewReportCommandTest, OutWritesTheReportIntoAFile) {
  CommandRun toStdout = crewreport("duty --crew all --aircraft all --from 12/01/99 --to 01/31/00");
  CommandRun toFile =
      crewreport("duty --crew all --aircraft all --from 12/01/99 --to 01/31/00 --out DUTY.TXT");
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(readFile("DUTY.TXT"), toStdout.out);
  // Without this, two empty outputs would also count as equal.
  EXPECT_NE(toStdout.out.find("CREWMEMBER DUTY TIME REPORT"), std::string::npos);
}

TEST_F(CrewReportCommandTest, ChoicesTheProgramCannotMakeAreRefused) {
  struct Case {
    const char* args;
    const char* message;
  };
  // Each message is searched for as a part of standard error, so a shortened text is enough.
  // 02/30/26 has the shape of a date but names no real day, and must be refused like 13/45/89.
  const Case cases[] = {
      {"logbook --crew XYZ --aircraft all", "no crewmember \"XYZ\" in CREW.DAT"},
      {"logbook --crew JDS --aircraft N999", "no aircraft \"N999\" in AIRCRAFT.DAT"},
      {"logbook --crew JDS,JDS --aircraft all", "crewmember JDS is named twice"},
      {"logbook --crew JDS --aircraft all --from 13/45/89", "--from 13/45/89 is not a date"},
      {"logbook --aircraft all", "--crew is missing"},
      {"logbook --crew ../x --aircraft all", "no crewmember"},
      {"fly --crew JDS --aircraft all", "no report named \"fly\""},
      {"insurance --crew JDS --aircraft N401TV", "reads every aircraft's log: --aircraft can only be all"},
      {"recent --crew JDS --from 12/01/26", "takes no --from or --to: its window counts back from --today"},
      {"data --crew JDS --to 12/01/26", "the data report takes no --from or --to"},
      {"recent --crew JDS --today 02/30/26", "--today 02/30/26 is not a date"},
  };
  for (const Case& c : cases) {
    CommandRun r = crewreport(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

TEST_F(CrewReportCommandTest, DamagedLogsGiveTheReportWithNotesOnStandardError) {
  // "partial" is seven bytes, too few for a 175-byte record, which gives the 7 in the note. The
  // records before it still make a report, so the status stays 0.
  writeFile("N91TV.DAT", readFile("N91TV.DAT") + "partial");
  CommandRun r = crewreport("logbook --crew RTB --aircraft all --from 11/01/89 --to 01/31/90");
  EXPECT_EQ(r.status, 0);
  // The note is expected twice: on standard error with the command's name in front, and in the
  // report text itself.
  EXPECT_NE(r.err.find("crewreport: note: N91TV.DAT: the last 7 bytes are not a whole 175-byte record"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("N91TV.DAT: the last 7 bytes are not a whole 175-byte record"), std::string::npos);
}

}  // namespace
}  // namespace tavo::crew::test
