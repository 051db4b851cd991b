// The airport and aircraft tables used as a tool, the crew extraction or a
// workstation call uses them: through the file table, the configuration and
// a PromptIo without a terminal, with the engine beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/file_table.h"
#include "common/opener.h"
#include "common/prompt_io.h"
#include "support/temp_dir.h"
#include "engine/coordinates.h"
#include "tables/aircraft.h"
#include "tables/airports.h"
#include "tables/table.h"
#include "tables/table_def.h"
#include "tables/table_file.h"
#include "tables/table_save.h"

namespace tavo {
namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Checks the table calls by their effect on disk: a test lays out files in the fixture's temporary
// folder, opens them into a TableSlot, saves or removes records, and compares the answers with the
// bytes left behind. Files, configuration and prompts reach the calls through the fixture's
// TableAccess, with nobody there to press a key. The data must be written before APOPEN reads it,
// and the tests that rely on the airport hooks install them after the open. Record numbers start
// at 1, and 0 stands for no record.
constexpr int kAirportFile = 1, kAirportIndexFile = 2, kAircraftFile = 9;

std::string airport(const std::string& code, const std::string& city, const std::string& lat,
                    const std::string& lon) {
  const TableDef def = flightAirportDef();
  std::string r = blankRecord(def);
  putField(def, r, airport_field::kCode, code);
  putField(def, r, airport_field::kCity, city);
  putField(def, r, airport_field::kLatitude, lat);
  putField(def, r, airport_field::kLongitude, lon);
  return r;
}

// Four letters and digits, different for every n below 36^4.
std::string codeNumber(int n) {
  // Digits stand before letters, as in ASCII, so a rising n gives codes in rising byte order: 0 is
  // 0000, 35 is 000Z, 36 is 0010 and 16123 is 0CFV.
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string code(4, '0');
  for (int i = 3; i >= 0; --i, n /= 36) code[static_cast<size_t>(i)] = kDigits[n % 36];
  return code;
}

std::vector<uint8_t> bytesOf(const std::string& record) {
  return {record.begin(), record.end()};
}

// Row r of a screen as text.
std::string row(const TextScreen& screen, int r) {
  std::string s;
  for (int c = 1; c <= kScreenCols; ++c) s += static_cast<char>(screen.at(r, c).ch);
  return s;
}

// Members are built in this order and destroyed in reverse: the folder comes first, so it is the
// working directory before a file is opened and goes away last, and access follows the three
// objects it is built from.
struct TableAccessTest : ::testing::Test {
  TempDir dir;
  FileTable files;
  Config config;
  ScreenlessPromptIo io;
  TableAccess access{files, config, io};
  TableSlot slot;

  // Closes the files while the temporary folder still exists.
  void TearDown() override { files.closeAll(); }

  void writeAirports(const std::vector<std::string>& records) {
    writeFile("AIRPORTS.DAT", tableFileBytes(flightAirportDef(), records));
  }
  std::vector<std::string> indexCodes() {
    // Codes lie end to end, four bytes each; a zero first byte or a remainder under four bytes
    // ends the list. A missing file reads as empty and gives no codes.
    const std::string bytes = readFile("AIRPORTS.IDX");
    std::vector<std::string> codes;
    for (size_t i = 0; i + 4 <= bytes.size() && bytes[i] != 0; i += 4) codes.push_back(bytes.substr(i, 4));
    return codes;
  }
};

TEST_F(TableAccessTest, AirportsFoundWithoutATerminalGiveTheirGreatCircleDistance) {
  writeAirports({airport("KATL", "ATLANTA", "N 3338.4", "W 8425.7"),
                 airport("KORD", "CHICAGO", "N 4159.0", "W 8754.3")});
  APOPEN(access, slot, kAirportFile, kAirportIndexFile);
  // No index file yet: it is rebuilt, with the note on the screen of the
  // access (nobody sees it, nothing waits for a key).
  EXPECT_EQ(indexCodes(), (std::vector<std::string>{"KATL", "KORD"}));
  EXPECT_EQ(row(io.screen(), 25).substr(0, 33), "Reading codes and creating index.");
  // Offset 68 is column 69, so these twelve characters run to column 80, and column 70 holds the P
  // of Please.
  EXPECT_EQ(row(io.screen(), 25).substr(68), " Please Wait");
  EXPECT_EQ(io.screen().at(25, 70).attr, 0x84);

  // Variables, because APFIND writes the completed code back: ATL goes in and KATL comes out.
  std::string from = "ATL", to = "KORD";
  const int32_t a = APFIND(access, slot, from), b = APFIND(access, slot, to);
  ASSERT_EQ(a, 1);
  ASSERT_EQ(b, 2);
  EXPECT_EQ(from, "KATL");
  const std::vector<uint8_t> ra = readRecord(files, slot, a), rb = readRecord(files, slot, b);
  const GreatCircle gc = GCDIST(COORDDEG(slot.field(ra, airport_field::kLatitude)),
                                COORDDEG(slot.field(ra, airport_field::kLongitude)),
                                COORDDEG(slot.field(rb, airport_field::kLatitude)),
                                COORDDEG(slot.field(rb, airport_field::kLongitude)));
  EXPECT_NEAR(gc.distance, 526.0f, 3.0f);  // Atlanta - Chicago O'Hare, nautical miles
}

TEST_F(TableAccessTest, WriteStepsKeepTheIndexAndTheChangeFileThroughTheAirportHooks) {
  config.logAirportChanges = "Y";
  writeAirports({airport("KBOS", "BOSTON", "N 4221.8", "W 7100.3"),
                 airport("KORD", "CHICAGO", "N 4159.0", "W 8754.3")});
  APOPEN(access, slot, kAirportFile, kAirportIndexFile);
  installAirportHooks(slot);

  // Starts on a wrong value, so that the check for kNone proves insertRecord set it.
  SaveRefusal why = SaveRefusal::kRecordGone;
  const int32_t added =
      insertRecord(access, slot, bytesOf(airport("KATL", "ATLANTA", "N 3338.4", "W 8425.7")), &why);
  EXPECT_EQ(why, SaveRefusal::kNone);
  // Records stand in city order: ATLANTA goes before BOSTON, so the new record becomes number 1
  // and the others move down.
  EXPECT_EQ(added, 1);
  EXPECT_EQ(indexCodes(), (std::vector<std::string>{"KATL", "KBOS", "KORD"}));
  const std::string changes = readFile("AIRPORTS.CHG");
  // One logged record of 80 bytes: the code fills the first four, the city follows directly, and
  // the status is the last byte.
  ASSERT_EQ(changes.size(), 80u);
  EXPECT_EQ(changes.substr(0, 11), "KATLATLANTA");
  EXPECT_EQ(static_cast<uint8_t>(changes[79]), 255) << "the status byte of a written record";

  // The key check the editor asks finds the new code through the key list.
  EXPECT_EQ(slot.hooks.keyCheck(access, slot, "KATL"), KeyCheck::kFound);
  // Another city under a code already present: the code alone makes it a duplicate.
  EXPECT_EQ(insertRecord(access, slot, bytesOf(airport("KATL", "ATLANTA 2", "N 3338.4", "W 8425.7")), &why),
            0);
  EXPECT_EQ(why, SaveRefusal::kKeyExists);

  // KBOS became record 2 when KATL went in above it, so both the number and the key given here
  // match.
  EXPECT_EQ(removeRecord(access, slot, 2, "KBOS"), 2);
  EXPECT_EQ(indexCodes(), (std::vector<std::string>{"KATL", "KORD"}));
  std::string code = "BOS";
  EXPECT_EQ(APFIND(access, slot, code), 0);
  EXPECT_FALSE(std::filesystem::exists("AIRPORTS.JNL")) << "every save was committed";
}

TEST_F(TableAccessTest, AddToAFullAirportTableIsRefusedBeforeAnythingIsWritten) {
  const TableDef def = flightAirportDef();
  const int32_t limit = maxIndexedRecords(def);
  ASSERT_EQ(limit, 16124);
  std::vector<std::string> records;
  records.reserve(static_cast<size_t>(limit));
  for (int32_t i = 0; i < limit; ++i) {
    // The number in the city has six digits throughout, CITY 100000 to CITY 116123, so text order
    // equals number order and record i + 1 carries code number i.
    records.push_back(airport(codeNumber(i), "CITY " + std::to_string(100000 + i), "N 3338.4", "W 8425.7"));
  }
  writeAirports(records);
  // Built from the same records, so data and index agree before the open.
  writeFile("AIRPORTS.IDX", indexFileBytes(def, records));
  APOPEN(access, slot, kAirportFile, kAirportIndexFile);
  installAirportHooks(slot);
  EXPECT_TRUE(tableFull(files, slot));
  const std::string data = readFile("AIRPORTS.DAT"), index = readFile("AIRPORTS.IDX");

  SaveRefusal why = SaveRefusal::kNone;
  // The generated codes start with 0, so KATL is no duplicate and the full table is what refuses
  // it.
  EXPECT_EQ(insertRecord(access, slot, bytesOf(airport("KATL", "ATLANTA", "N 3338.4", "W 8425.7")), &why), 0);
  EXPECT_EQ(why, SaveRefusal::kTableFull);
  EXPECT_EQ(readFile("AIRPORTS.DAT"), data);
  EXPECT_EQ(readFile("AIRPORTS.IDX"), index);

  // The table still opens, and a revision that moves a record (it is taken
  // out and put in again) is not an add.
  TableSlot again;
  // Numbers 1 and 2 are still in use by slot, so this slot takes a pair of its own.
  APOPEN(access, again, 3, 4);
  installAirportHooks(again);
  // ZZZ sorts after the CITY names, so record 1 goes to the end and its new number is the limit,
  // 16124, with the count unchanged.
  EXPECT_EQ(
      reviseRecord(access, again, 1, "0000", bytesOf(airport("0000", "ZZZ", "N 3338.4", "W 8425.7")), &why),
      limit);
  EXPECT_EQ(why, SaveRefusal::kNone);

  // One record fewer and the add is taken.
  EXPECT_EQ(removeRecord(access, again, 1, "0001"), 1);
  // With 0000 moved to the end, 0001 had become record 1; its removal leaves 16123 records, one
  // below the limit.
  EXPECT_FALSE(tableFull(files, again));
  // This add fills the table again, so the reopening below meets 16124 records.
  EXPECT_NE(insertRecord(access, again, bytesOf(airport("KATL", "ATLANTA", "N 3338.4", "W 8425.7")), &why),
            0);
  EXPECT_EQ(why, SaveRefusal::kNone);
  TableSlot reopened;
  EXPECT_NO_THROW(APOPEN(access, reopened, 5, 6)) << "a full table still loads its key list";
}

TEST_F(TableAccessTest, AircraftListIsAsTallAsTheFleet) {
  const TableDef def = flightAircraftDef();
  std::vector<std::string> records;
  for (const char* reg : {"N1TV", "N2TV", "N3TV"}) {
    std::string r = blankRecord(def);
    putField(def, r, aircraft_field::kRegistration, reg);
    records.push_back(r);
  }
  writeFile("AIRCRAFT.DAT", tableFileBytes(def, records));
  ACOPEN(access, slot, kAircraftFile);
  EXPECT_EQ(slot.def.listHeight, 3);
  EXPECT_EQ(findKey(files, slot, "N2TV"), 2);
  // Record 3 holds N3TV, yet the answer is 2: the key decides, not the number passed in.
  EXPECT_EQ(findRecordByKey(files, slot, 3, "N2TV"), 2);
}

TEST_F(TableAccessTest, HookOfScreenCodeDoesNotRunSilentlyWithoutTheProgram) {
  writeAirports({airport("KORD", "CHICAGO", "N 4159.0", "W 8754.3")});
  APOPEN(access, slot, kAirportFile, kAirportIndexFile);
  int narrowCalls = 0;
  // Holds narrowCalls by reference although slot outlives the test body, so no delete may run on
  // this slot after the body ends.
  slot.hooks.afterDelete = [&](TableAccess&, TableSlot&, int32_t) { ++narrowCalls; };
  EXPECT_EQ(removeRecord(access, slot, 1, "KORD"), 1);
  EXPECT_EQ(narrowCalls, 1);

  // A hook written against the whole program state (as a screen installs
  // it) cannot run here: the save is undone instead of leaving the index
  // behind the data.
  writeFile("AIRPORTS.DAT", std::string());
  // The Context parameter, in place of TableAccess, is what makes this a hook for the whole
  // program.
  slot.hooks.afterWrite = [](Context&, TableSlot&, int, int32_t) {};
  EXPECT_THROW(insertRecord(access, slot, bytesOf(airport("KATL", "ATLANTA", "N 3338.4", "W 8425.7"))),
               std::logic_error);
  // The data file was emptied before the insert, so a count of 0 shows that the new record did not
  // stay.
  EXPECT_EQ(tableCount(files, slot), 0);
}

TEST_F(TableAccessTest, FileErrorWithoutATerminalEndsInsteadOfWaiting) {
  // A folder under the data file's name provokes the file error without relying on permissions,
  // which would not stop root.
  std::filesystem::create_directory("AIRPORTS.DAT");
  EXPECT_THROW(APOPEN(access, slot, kAirportFile, kAirportIndexFile), ProgramEnd);
}

}  // namespace
}  // namespace tavo
