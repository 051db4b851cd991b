// The crew program's shell on the headless console: its first menu screen,
// the selection handed over in TAVOCREW.PRM, the dispatch table, the
// hand-over to the sibling programs with its access rights and its missing
// program, and the Alt-F1 aircraft list.
#include "crew/crew_shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/file_table.h"
#include "common/opener.h"
#include "crew/aircraft_log_list.h"
#include "crew/parameter_file.h"
#include "flight/screen_test_support.h"
#include "platform/cp437.h"
#include "toolkit/context.h"
#include "toolkit/video.h"

namespace tavo {
namespace {

using flight_test::SnapshotConsole;
using flight_test::TestFolder;

constexpr KeyWord kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kDown = 0x5000;
constexpr KeyWord kAltF1 = 0x6800;
constexpr KeyWord fkey(int n) {
  return static_cast<KeyWord>((n == 10 ? 0x44 : 0x3A + n) << 8);
}

std::string cols(const TextScreen& s, int row, int from, int to) {
  std::string out;
  for (int c = from; c <= to; ++c) out += static_cast<char>(s.at(row, c).ch);
  return cp437ToUtf8(out);
}

std::optional<std::string> fileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// COMPANY record 1 with the security flag (byte 68).
std::string companyRecord(char security) {
  std::string rec(80, ' ');
  rec.replace(0, 12, "CREW TESTING");
  rec[67] = security;
  return rec;
}

// An aircraft record: the identifier in bytes 1-8.
std::string aircraftRecord(const std::string& id) {
  std::string rec(200, ' ');
  rec.replace(0, id.size(), id);
  return rec;
}

// The whole program in a folder of its own, with an empty help library,
// every routine noting its call, and the sibling programs found and
// "started" as the test says: a start ends the run as the exec does.
class CrewRun {
 public:
  CrewRun() {
    auto note = [this](const char* name) {
      return [this, name](Context&, CrewProgram& p) {
        calls.push_back(name + (":" + std::to_string(p.selection)));
      };
    };
    CrewRoutines& r = program.routines;
    r.crewInformation = note("info");
    r.adminTimes = note("admin");
    r.crewDataReport = note("data");
    r.logbookReport = note("logbook");
    r.timeInAircraftReport = note("time");
    r.dutyTimeReport = note("duty");
    r.insuranceReport = note("insurance");
    r.recentExperienceReport = note("recent");
    r.aircraftLogEditor = [this](Context&, CrewProgram&, const std::string& id) {
      calls.push_back("log:" + id);
    };
    r.findProgram = [this](std::string_view name) -> std::optional<std::string> {
      if (!siblingsInstalled) return std::nullopt;
      return "/opt/siblings/" + std::string(name);
    };
    r.startProgram = [this](Context&, CrewProgram&, const std::string& path) {
      started.push_back(path);
      throw ProgramEnd(0);
    };
    flight_test::openEmptyHelpLibrary(ctx);
  }
  ~CrewRun() { ctx.files.closeAll(); }
  CrewRun(const CrewRun&) = delete;
  CrewRun& operator=(const CrewRun&) = delete;

  int run(std::vector<KeyWord> keys, std::vector<const char*> args = {}) {
    for (KeyWord k : keys) console.pushKey(k);
    console.live = &ctx.screen;
    std::vector<const char*> argv{"tavocrew"};
    argv.insert(argv.end(), args.begin(), args.end());
    const int status = runTavocrew(ctx, program, static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(console.pendingKeys(), 0u) << "keys left unread";
    return status;
  }

  TestFolder folder{"crew_shell_test"};
  SnapshotConsole console;
  FixedClock clock{{2026, 12, 23}, 10 * 3600.0f};
  Context ctx{console, clock};
  CrewProgram program;
  bool siblingsInstalled = true;
  std::vector<std::string> calls, started;
};

class CrewShellTest : public testing::Test, public CrewRun {};

// The row and column where the menu shows an item, 0 when it does not.
std::pair<int, int> itemPlace(const TextScreen& s, const std::string& item) {
  for (int r = 5; r <= 14; ++r) {
    const size_t at = cols(s, r, 1, 80).find(item);
    if (at != std::string::npos) return {r, static_cast<int>(at) + 1};
  }
  return {0, 0};
}

TEST_F(CrewShellTest, FirstMenuScreenOpensCrewLogbookWithTheStatusLines) {
  EXPECT_EQ(run({fkey(10), fkey(10)}), 0);
  const TextScreen& s = console.seen.at(0);
  EXPECT_EQ(cols(s, 1, 26, 56), "┤ CREWMEMBER LOGBOOK Ver 5.17 ├");
  for (const char* title : {"Logsheet", "Database", "Crew", "Operational", "System", "Exit"})
    EXPECT_NE(cols(s, 2, 1, 80).find(title), std::string::npos) << title;
  // Menu 3 is open on "Crew Information", and lists its eight items.
  const auto [infoRow, infoCol] = itemPlace(s, "Crew Information");
  ASSERT_NE(infoRow, 0);
  EXPECT_EQ(s.at(infoRow, infoCol).attr, ctx.colours.attr(6));
  EXPECT_EQ(itemPlace(s, "Recent Flight Experience Report").first, infoRow + 7);
  // Status lines (security off in a folder without COMPANY) and a cleared row 25.
  EXPECT_EQ(cols(s, 20, 40, 58), "Network Status: OFF");
  EXPECT_EQ(cols(s, 21, 40, 59), "Security Status: OFF");
  EXPECT_EQ(s.at(21, 57).attr, ctx.colours.attr(17));
  EXPECT_EQ(cols(s, 25, 1, 80), std::string(80, ' '));
  EXPECT_EQ(s.at(25, 1).attr, ctx.colours.attr(10));
  // F10 closed the menu, the second F10 left: no parameter file anywhere.
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(FileTable::exists("TAVOFLOG.PRM"));
  EXPECT_FALSE(FileTable::exists("TAVOREPT.PRM"));
  // The three reference tables were opened in the data folder.
  for (const char* table : {"AIRCRAFT.DAT", "ATYPES.DAT", "CREW.DAT"}) EXPECT_TRUE(FileTable::exists(table));
}

TEST_F(CrewShellTest, MemtestReplacesTheStatusLinesByTheMemoryFigures) {
  EXPECT_EQ(run({fkey(10), fkey(10)}, {"MEMTEST"}), 0);
  const TextScreen& s = console.seen.at(0);
  EXPECT_EQ(cols(s, 20, 40, 51), "Stack Space:");
  EXPECT_EQ(cols(s, 24, 40, 55), "Disk Space Used:");
  EXPECT_EQ(cols(s, 21, 40, 52), "String Space:");
}

TEST_F(CrewShellTest, ACodeHandedOverRunsOnceBeforeTheMenuAndTheFileGoes) {
  writeBytes("TAVOCREW.PRM", "304 " + std::string(76, ' '));
  EXPECT_EQ(run({fkey(10), fkey(10)}), 0);
  EXPECT_EQ(calls, std::vector<std::string>{"logbook:304"});
  EXPECT_FALSE(FileTable::exists("TAVOCREW.PRM"));
  // Afterwards the menu opens on "Logbook Report".
  const TextScreen& s = console.seen.at(0);
  const auto [row, col] = itemPlace(s, "Logbook Report");
  ASSERT_NE(row, 0);
  EXPECT_EQ(s.at(row, col).attr, ctx.colours.attr(6));
  EXPECT_NE(s.at(itemPlace(s, "Crew Information").first, col).attr, ctx.colours.attr(6));
}

TEST_F(CrewShellTest, ParameterFilesWithoutAValidCodeOpenTheMenuOnCrewInformation) {
  const std::vector<std::string> contents = {
      "700 ", "0   ", "-5  ", "abc ", "", std::string("\x01\xFF\x00\x80", 4), std::string(80, '\0')};
  for (const std::string& bytes : contents) {
    CrewRun fresh;  // routines noting calls, a folder of its own
    writeBytes("TAVOCREW.PRM", bytes);
    EXPECT_EQ(fresh.run({fkey(10), fkey(10)}), 0);
    EXPECT_TRUE(fresh.calls.empty()) << bytes;
    EXPECT_TRUE(fresh.started.empty()) << bytes;
    EXPECT_FALSE(FileTable::exists("TAVOCREW.PRM")) << bytes;
    const TextScreen& s = fresh.console.seen.at(0);
    const auto [row, col] = itemPlace(s, "Crew Information");
    ASSERT_NE(row, 0) << bytes;
    EXPECT_EQ(s.at(row, col).attr, fresh.ctx.colours.attr(6)) << bytes;
  }
}

TEST_F(CrewShellTest, EscOnTheBarHandsMinusOneToTheRecordkeepingProgram) {
  writeBytes("TAVOFLOG.PRM", std::string(4, 'x') + "kept by the recordkeeping program");
  EXPECT_EQ(run({fkey(10), kEsc}), 0);
  EXPECT_EQ(started, std::vector<std::string>{"/opt/siblings/tavoflog"});
  // Bytes 5-80 of a file that was there stay as they were; those it did not
  // hold are blanks.
  EXPECT_EQ(fileBytes("TAVOFLOG.PRM"), flight_test::pad("-1  kept by the recordkeeping program", 80));
  const std::string shown = console.line(24);
  EXPECT_EQ(shown.substr(79 - 29, 29), "Loading Recordkeeping Program");
  EXPECT_EQ(console.shown().at(24, 79).attr, 143);
  EXPECT_EQ(console.line(25).substr(68), " Please Wait");
}

TEST_F(CrewShellTest, ChoicesGoToTheirScreenOrSiblingWithTheirCode) {
  struct Case {
    std::vector<KeyWord> keys;  // from the menu opened on Crew Information
    std::string call;           // the routine noted, or the program started
    std::string prm;            // the parameter file written, with its bytes 1-4
  };
  const std::vector<Case> cases = {
      {{kEnter}, "info:301", ""},
      {{fkey(10), fkey(2), fkey(2)}, "info:202", ""},  // Crew Database
      {{fkey(2)}, "admin:302", ""},                    // F2 in menu 3
      {{fkey(8)}, "recent:308", ""},
      {{fkey(10), fkey(5), fkey(2)}, "/opt/siblings/tavorept", "TAVOREPT.PRM:502 "},  // Setup Reports
      {{fkey(10), fkey(5), fkey(1)}, "/opt/siblings/tavoflog", "TAVOFLOG.PRM:501 "},  // System Control
      {{fkey(10), fkey(4), fkey(9)}, "/opt/siblings/tavorept", "TAVOREPT.PRM:409 "},  // Other Reports
      {{fkey(10), fkey(1), fkey(5)},
       "/opt/siblings/tavoflog",
       "TAVOFLOG.PRM:105 "},  // Daily Trip Information
      {{fkey(10), fkey(2), fkey(3)}, "/opt/siblings/tavoflog", "TAVOFLOG.PRM:203 "},  // Airport Database
  };
  for (const Case& c : cases) {
    CrewRun t;
    std::vector<KeyWord> keys = c.keys;
    const bool ownScreen = c.prm.empty();
    if (ownScreen) keys.insert(keys.end(), {fkey(10), fkey(10)});
    EXPECT_EQ(t.run(keys), 0);
    const std::vector<std::string>& got = ownScreen ? t.calls : t.started;
    EXPECT_EQ(got, std::vector<std::string>{c.call}) << c.call;
    if (!ownScreen) {
      const std::string name = c.prm.substr(0, 12);
      const std::optional<std::string> bytes = fileBytes(name);
      ASSERT_TRUE(bytes) << name;
      EXPECT_EQ(bytes->size(), 80u);
      EXPECT_EQ(bytes->substr(0, 4), c.prm.substr(13)) << name;
      EXPECT_EQ(bytes->substr(4), std::string(76, ' '));
    }
  }
}

TEST_F(CrewShellTest, ExitProgramAndF10LeaveWithoutAParameterFile) {
  EXPECT_EQ(run({fkey(10), kRight, kRight, kRight, kEnter}), 0);  // "Exit.Program", chosen from the bar
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(FileTable::exists("TAVOFLOG.PRM"));
  EXPECT_FALSE(FileTable::exists("TAVOREPT.PRM"));
}

TEST_F(CrewShellTest, ExitCodesHandedOverLeaveAtOnce) {
  writeBytes("TAVOCREW.PRM", "601 ");
  EXPECT_EQ(run({}), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(started.empty());
}

TEST_F(CrewShellTest, MissingSiblingShowsProgramNotAvailableAndTheUserStays) {
  siblingsInstalled = false;
  // Esc, then the window; a key; then the menu again (closed bar after -1).
  EXPECT_EQ(run({fkey(10), kEsc, 'x', fkey(10)}), 0);
  const TextScreen& s = console.seen.at(2);
  EXPECT_EQ(cols(s, 11, 27, 49), "Program Not Available!!");
  EXPECT_EQ(cols(s, 12, 27, 51), "Press any key when ready.");
  EXPECT_EQ(cols(s, 10, 23, 23), "┌");
  EXPECT_EQ(cols(s, 13, 57, 57), "┘");
  EXPECT_EQ(s.at(11, 27).attr, ctx.colours.attr(3));
  // The window is gone once a key was pressed; the parameter file stays.
  EXPECT_EQ(cols(console.seen.at(3), 11, 27, 49).find("Program Not"), std::string::npos);
  EXPECT_EQ(fileBytes("TAVOFLOG.PRM")->substr(0, 4), "-1  ");
  EXPECT_TRUE(started.empty());
}

TEST_F(CrewShellTest, DeniedRightShowsAccessDeniedAndWritesNothing) {
  writeBytes("COMPANY", companyRecord('S'));
  // Right 14 (TAVOREPT) denied, 13 (TAVOFLOG) granted.
  program.routines.securitySignOn = [](Context& c) {
    c.config.workstationNumber = 7;
    c.config.accessRights = std::string(13, 'Y') + "N" + std::string(25, 'Y');
  };
  // Setup Reports: Access Denied, a key, the menu again; then System Control.
  EXPECT_EQ(run({fkey(10), fkey(5), fkey(2), 'x', fkey(10), fkey(5), fkey(1)}), 0);
  const TextScreen& denied = console.seen.at(3);
  EXPECT_EQ(cols(denied, 24, 1, 80), "Access Denied" + std::string(67, ' '));
  EXPECT_EQ(denied.at(24, 1).attr, ctx.colours.attr(3));
  EXPECT_NE(cols(denied, 25, 1, 80).find("Press any key to continue"), std::string::npos);
  EXPECT_FALSE(FileTable::exists("TAVOREPT.PRM"));
  EXPECT_EQ(cols(console.seen.at(4), 21, 40, 58), "Security Status: ON");
  // Recordkeeping still hands over.
  EXPECT_EQ(started, std::vector<std::string>{"/opt/siblings/tavoflog"});
  EXPECT_EQ(fileBytes("TAVOFLOG.PRM")->substr(0, 4), "501 ");
}

TEST_F(CrewShellTest, BothRightsDeniedKeepEveryChoiceHere) {
  writeBytes("COMPANY", companyRecord('S'));
  program.routines.securitySignOn = [](Context& c) {
    c.config.workstationNumber = 3;
    c.config.accessRights = std::string(12, 'Y') + "NN";
  };
  EXPECT_EQ(run({fkey(10), kEsc, 'x', fkey(5), fkey(2), 'x', fkey(10), fkey(10)}), 0);
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(FileTable::exists("TAVOFLOG.PRM"));
  EXPECT_FALSE(FileTable::exists("TAVOREPT.PRM"));
}

TEST_F(CrewShellTest, AltF1ListsTheAircraftAndOpensTheChosenLog) {
  writeBytes("AIRCRAFT.DAT", aircraftRecord("N401TV") + aircraftRecord("N701TV") + aircraftRecord("../ETC"));
  // From the menu: Alt-F1, a second Alt-F1 inside the list (nothing), Down,
  // Enter: the second aircraft's log. Then Alt-F1, End, F2 on the third
  // (a name leaving the folder opens nothing); Alt-F1 and F10 close it.
  EXPECT_EQ(run({kAltF1, kAltF1, kDown, kEnter, kAltF1, kDown, kDown, fkey(2), kAltF1, fkey(10), fkey(10),
                 fkey(10)}),
            0);
  EXPECT_EQ(calls, std::vector<std::string>{"log:N701TV"});
  const TextScreen& list = console.seen.at(1);  // as the second Alt-F1 was read
  EXPECT_EQ(cols(list, 15, 1, 10), "┌─ ACFT ─┐");
  EXPECT_EQ(cols(list, 24, 1, 10), "└────────┘");
  EXPECT_EQ(cols(list, 16, 2, 9), "N401TV  ");
  EXPECT_EQ(cols(list, 17, 2, 9), "N701TV  ");
  EXPECT_EQ(cols(list, 25, 1, 80),
            "F1/10=Quit     F2/ENTER=Select Aircraft for Reporting" + std::string(27, ' '));
  // The list is gone once closed, and the menu is as it was.
  EXPECT_EQ(cols(console.seen.at(4), 16, 2, 9).find("N401TV"), std::string::npos);
  EXPECT_FALSE(program.aircraftListOpen);
}

TEST_F(CrewShellTest, ExecuteDosCommandOpensItsDialogAndComesBack) {
  // "Execute DOS Command" (509); F10 in the dialog runs nothing.
  EXPECT_EQ(run({fkey(10), fkey(5), fkey(9), fkey(10), fkey(10), fkey(10)}), 0);
  EXPECT_EQ(cols(console.seen.at(3), 13, 20, 37), "Enter DOS Command:");
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(FileTable::exists("TAVOFLOG.PRM"));
}

TEST_F(CrewShellTest, AStartThatFailsComesBackWithTheFilesOpenAgain) {
  // The program is found but cannot be started: the terminal is given back
  // and taken again, the run's files are opened again and the user stays.
  writeBytes("AIRCRAFT.DAT", aircraftRecord("N401TV"));
  program.routines.findProgram = [](std::string_view) { return std::string("/nonexistent/tavoflog"); };
  program.routines.startProgram = nullptr;
  EXPECT_EQ(run({fkey(10), kEsc, 'x', kAltF1, fkey(10), fkey(10)}), 0);
  EXPECT_EQ(console.suspends(), 1);
  EXPECT_EQ(cols(console.seen.at(2), 11, 27, 49), "Program Not Available!!");
  EXPECT_EQ(cols(console.seen.at(4), 16, 2, 9), "N401TV  ");  // the aircraft table, open again
}

TEST(CrewDispatch, SiblingForEveryCode) {
  struct Case {
    int code;
    const char* program;  // nullptr: the crew program's own
  };
  const std::vector<Case> cases = {
      {0, nullptr},      {601, nullptr},    {650, nullptr},    {202, nullptr},    {301, nullptr},
      {308, nullptr},    {509, nullptr},    {401, "TAVOREPT"}, {409, "TAVOREPT"}, {502, "TAVOREPT"},
      {501, "TAVOFLOG"}, {503, "TAVOFLOG"}, {508, "TAVOFLOG"}, {101, "TAVOFLOG"}, {201, "TAVOFLOG"},
      {203, "TAVOFLOG"}, {204, "TAVOFLOG"}, {-1, "TAVOFLOG"},  {309, "TAVOFLOG"}, {3, "TAVOFLOG"},
  };
  for (const Case& c : cases) {
    const SiblingProgram* s = siblingFor(c.code);
    if (!c.program) {
      EXPECT_EQ(s, nullptr) << c.code;
    } else {
      ASSERT_NE(s, nullptr) << c.code;
      EXPECT_STREQ(s->name, c.program) << c.code;
    }
  }
  EXPECT_EQ(kRecordkeepingProgram.right, 13);
  EXPECT_EQ(kReportsProgram.right, 14);
}

}  // namespace
}  // namespace tavo
