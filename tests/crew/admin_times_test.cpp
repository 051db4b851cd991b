// The administrative-times file (ID + ".adm") and the member-times file:
// the header that never counts as a time, the 42-day blocks below, at and
// beyond the end of the file, the administrative hours of a date range, and
// damaged or missing files and IDs that would leave the data folder.
#include "crew/admin_times.h"

#include <gtest/gtest.h>

#include "common/dates.h"
#include "crew/crew_record.h"
#include "crew_fixture.h"

namespace tavo::crew::test {
namespace {

class AdminTimesTest : public ::testing::Test {
 protected:
  int32_t day(int month, int d, int year) { return static_cast<int32_t>(DAT2JUL(month, d, year)); }
  int32_t hours(const std::string& id, int32_t first, int32_t last,
                std::vector<std::string>* notesOut = nullptr) {
    std::vector<std::string> notes;
    int32_t m = ADMINHOURS(files, 1, id, first, false, last, false, notes);
    if (notesOut) *notesOut = notes;
    return m;
  }
  std::array<std::string, adm_layout::kBlockDays> cells(
      std::initializer_list<std::pair<int, const char*>> set) {
    std::array<std::string, adm_layout::kBlockDays> c;
    c.fill("     ");
    for (auto [k, text] : set) c[static_cast<size_t>(k - 1)] = text;
    return c;
  }
  TempDir dir;
  FileTable files;
};

TEST_F(AdminTimesTest, GridsStartOnTheSundayAndMonthsBefore1987AreRefused) {
  EXPECT_EQ(gridStartDay(1988, 3), day(2, 28, 1988));  // 1 March 1988 is a Tuesday
  EXPECT_EQ(gridStartDay(1987, 1), day(12, 28, 1986));
  EXPECT_EQ(adminCellPosition(2559, 2559), 5);
  EXPECT_EQ(adminMonthProblem(1986, 12),
            " You must enter a date after the year 1986." + std::string(37, ' '));
  EXPECT_EQ(adminMonthProblem(1987, 1), "");
  EXPECT_EQ(adminMonthProblem(2000, 1), "");  // by its full year, not 0001 below 8701
}

TEST_F(AdminTimesTest, ANewFileHoldsTheHeaderAndItsBaseDayNeverReadsTheHeader) {
  AdminFile adm = OPENADM(files, 1, "JDS", false);
  EXPECT_TRUE(adm.created);
  EXPECT_EQ(adm.base, 2559);
  EXPECT_EQ(readFile("JDS.adm"), " 2559");
  // January 1987's grid: four days of 1986, then 1 January 1987 on the
  // header's last byte: all blank, and no 9 minutes in the hours.
  auto january = READADM(files, adm, gridStartDay(1987, 1));
  for (const std::string& c : january) EXPECT_EQ(c, "     ");
  files.close(1);
  EXPECT_EQ(hours("JDS", day(12, 1, 1986), day(1, 31, 1987)), 0);
  // Opened again, the file is not new.
  EXPECT_FALSE(OPENADM(files, 1, "JDS", false).created);
}

TEST_F(AdminTimesTest, BlocksAreWrittenBelowAtAndBeyondTheEndOfTheFile) {
  AdminFile adm = OPENADM(files, 1, "MKL", false);
  // March 1988, far beyond the 5-byte file: grown with blanks to the block
  // and 500 beyond it.
  const int32_t march = gridStartDay(1988, 3);
  AdminWrite w = WRITEADM(files, adm, march, cells({{1, " 1:30"}, {3, "2.5"}, {42, "8:00"}}));
  EXPECT_TRUE(w.written);
  const int64_t p = adminCellPosition(2559, march);
  std::string bytes = readFile("MKL.adm");
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), p + 500);
  EXPECT_EQ(bytes.substr(5, static_cast<size_t>(p - 6)), std::string(static_cast<size_t>(p - 6), ' '));
  EXPECT_EQ(bytes.substr(static_cast<size_t>(p - 1), 15), " 1:30     2.5  ");
  // A block below the end: the bytes around it stay.
  const int32_t january = gridStartDay(1988, 1);
  WRITEADM(files, adm, january, cells({{10, "4:00"}}));
  EXPECT_EQ(readFile("MKL.adm").size(), bytes.size());
  EXPECT_EQ(READADM(files, adm, march)[0], " 1:30");
  EXPECT_EQ(READADM(files, adm, january)[9], "4:00 ");
  // The last cell of the March grid is 9 April 1988, the first row of
  // April's grid.
  EXPECT_EQ(READADM(files, adm, gridStartDay(1988, 4))[13], "8:00 ");
  files.close(1);
  EXPECT_EQ(hours("MKL", day(1, 1, 1988), day(12, 31, 1988)), 90 + 150 + 480 + 240);
  EXPECT_EQ(hours("MKL", day(3, 1, 1988), day(2, 1, 1988)), 0);  // a range ending before it starts
  // Far past the end of the file: the cells there are empty.
  EXPECT_EQ(hours("MKL", day(1, 1, 1988), day(12, 31, 2030)), 960);
}

TEST_F(AdminTimesTest, TheBaseDayKeepsFourCharactersAndDaysBeforeItNone) {
  AdminFile adm = OPENADM(files, 1, "RTB", false);
  const int32_t january = gridStartDay(1987, 1);  // cell 5 is 1 January 1987
  AdminWrite w = WRITEADM(files, adm, january, cells({{2, "1:00"}, {5, "2:00"}, {6, "3:15"}}));
  EXPECT_TRUE(w.written);
  EXPECT_EQ(w.notStored, (std::vector<int>{2}));         // 29 December 1986
  EXPECT_EQ(readFile("RTB.adm").substr(0, 5), " 2559");  // the header stays
  auto back = READADM(files, adm, january);
  EXPECT_EQ(back[1], "     ");
  EXPECT_EQ(back[4], " 2:00");
  EXPECT_EQ(back[5], "3:15 ");
  files.close(1);
  EXPECT_EQ(hours("RTB", day(1, 1, 1987), day(1, 2, 1987)), 120 + 195);
  // Five characters do not fit the base day's four.
  adm = OPENADM(files, 1, "RTB", false);
  w = WRITEADM(files, adm, january, cells({{5, "10:30"}}));
  EXPECT_EQ(w.notStored, (std::vector<int>{5}));
}

TEST_F(AdminTimesTest, DamagedAndMissingFilesGiveNoHoursAndSaySo) {
  struct Case {
    const char* what;
    std::string bytes;
    int32_t minutes;
    const char* note;
  };
  // The header, the 4 bytes of 1 January 1987, then 2 January 1987 at bytes 10-14.
  const Case cases[] = {
      {"a good file", " 2559    " + std::string("1:00 "), 60, ""},
      {"shorter than its header", " 25", 0, "is damaged: its first 5 bytes are not a day number"},
      {"a header of letters", "HELLO     1:00 ", 0, "is damaged"},
      {"a garbage cell", " 2559    " + std::string("ab   ") + "0:30 ", 30,
       "holds \"ab\", not hours; left out"},
      {"a cell of control characters", " 2559    " + std::string("8\x01\x01\x01\x01"), 0, "holds \"8????\""},
      {"a negative cell", " 2559    " + std::string("-2:00"), 0, "not hours"},
  };
  for (const Case& c : cases) {
    writeFile("ACW.adm", c.bytes);
    std::vector<std::string> notes;
    EXPECT_EQ(hours("ACW", day(1, 1, 1987), day(1, 3, 1987), &notes), c.minutes) << c.what;
    if (*c.note) {
      ASSERT_EQ(notes.size(), 1u) << c.what;
      EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
    } else {
      EXPECT_TRUE(notes.empty()) << c.what;
    }
  }
  // A damaged file is neither read nor written as a grid.
  writeFile("ACW.adm", "HELLO");
  AdminFile adm = OPENADM(files, 1, "ACW", false);
  EXPECT_EQ(adm.base, 0);
  EXPECT_FALSE(WRITEADM(files, adm, gridStartDay(1990, 1), cells({{1, "1:00"}})).written);
  EXPECT_EQ(readFile("ACW.adm"), "HELLO");
  files.close(1);
  // A missing file: no hours, a note, and no file made by the report.
  std::vector<std::string> notes;
  EXPECT_EQ(hours("XYZ", day(1, 1, 1990), day(1, 31, 1990), &notes), 0);
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "No administrative times file XYZ.adm: its administrative hours count as 0"}));
  EXPECT_FALSE(FileTable::exists("XYZ.adm"));
}

TEST_F(AdminTimesTest, IdsThatWouldLeaveTheDataFolderNameNoFile) {
  for (const char* id : {"../", "A/B", "..", "A\\B",
                         "\x01"
                         "AB",
                         "   "}) {
    std::string problem;
    EXPECT_EQ(adminTimesFileName(id, problem), "") << id;
    EXPECT_NE(problem, "") << id;
    EXPECT_EQ(memberTimesFileName(id, problem), "") << id;
    AdminFile adm = OPENADM(files, 1, id, false);
    EXPECT_FALSE(adm.opened) << id;
    std::vector<MemberTimes> times;
    std::string note;
    EXPECT_FALSE(readMemberTimes(files, 2, id, times, note)) << id;
    EXPECT_FALSE(writeMemberTimes(id, {}, note)) << id;
  }
  std::string problem;
  EXPECT_EQ(adminTimesFileName("AB ", problem), "AB.adm");
  EXPECT_EQ(memberTimesFileName(" AB", problem), "ABTYP2.DAT");
}

TEST_F(AdminTimesTest, MemberTimesAreReadWholeRecordsAndReplacedWhole) {
  MemberTimes t{"TF400", "  310:00", " 1850:30", " 2100:30", "TF-400 SWIFT LIGHT JET", ""};
  std::string error;
  ASSERT_TRUE(writeMemberTimes("JDS", {t, t}, error)) << error;
  EXPECT_EQ(readFile("JDSTYP2.DAT").size(), 140u);
  writeFile("JDSTYP2.DAT", readFile("JDSTYP2.DAT") + "TF700   ");
  std::vector<MemberTimes> back;
  std::string note;
  ASSERT_TRUE(readMemberTimes(files, 2, "JDS", back, note));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].pic, " 1850:30");
  EXPECT_EQ(back[1].description, "TF-400 SWIFT LIGHT JET        ");
  EXPECT_EQ(note, "JDSTYP2.DAT ends in a part record of 8 bytes, which is not read");
  // A crewmember without the file has no member times, and none is made.
  ASSERT_TRUE(readMemberTimes(files, 2, "MKL", back, note));
  EXPECT_TRUE(back.empty());
  EXPECT_FALSE(FileTable::exists("MKLTYP2.DAT"));
}

}  // namespace
}  // namespace tavo::crew::test
