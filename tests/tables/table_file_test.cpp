// Whole table files as the data tools write them, read back by the table code.
#include "tables/table_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tables/table_fixture.h"

namespace tavo {
namespace {

// Works on record strings in memory only, so it needs no data folder. putField still stores a text
// that is too long and answers false: left alignment keeps the first characters (KTEBX becomes
// KTEB), right alignment the last (123456 becomes 23456).
TEST(TableFile, FieldsAreAlignedAndCutToTheirPlace) {
  const TableDef def = flightAirportDef();
  struct Case {
    int field;
    const char* text;
    FieldAlign align;
    bool fits;
    const char* stored;
  };
  const Case cases[] = {
      {airport_field::kCode, "TEB", FieldAlign::kLeft, true, "TEB "},
      {airport_field::kElevation, "9", FieldAlign::kRight, true, "    9"},
      {airport_field::kElevation, "12345", FieldAlign::kRight, true, "12345"},
      {airport_field::kElevation, "123456", FieldAlign::kRight, false, "23456"},
      {airport_field::kCode, "KTEBX", FieldAlign::kLeft, false, "KTEB"},
      {airport_field::kVariance, "", FieldAlign::kRight, true, "    "},
  };
  for (const Case& c : cases) {
    std::string rec = blankRecord(def);
    EXPECT_EQ(putField(def, rec, c.field, c.text, c.align), c.fits) << c.text;
    EXPECT_EQ(recordField(def, rec, c.field), c.stored) << c.text;
    EXPECT_EQ(rec.size(), 80u);
  }
  // A field the definition does not have, or a record too short for it, is refused untouched.
  std::string rec = blankRecord(def);
  // 10 and 0 lie just outside the field numbers, which start at 1.
  EXPECT_FALSE(putField(def, rec, 10, "X"));
  EXPECT_FALSE(putField(def, rec, 0, "X"));
  // The city takes 24 bytes from offset 4, so it cannot fit in a record of 10.
  std::string shortRecord(10, ' ');
  EXPECT_FALSE(putField(def, shortRecord, airport_field::kCity, "TETERBORO"));
  EXPECT_EQ(rec, blankRecord(def));
  EXPECT_EQ(shortRecord, std::string(10, ' '));
}

// The fixture's temporary working directory lets these tests write tables under their plain file
// names.
struct TableFileTest : test::TableFixture {};

TEST_F(TableFileTest, WrittenFilesOpenWithTheirIndexAsWritten) {
  const TableDef def = crewTableDef(table_no::kCrew);
  auto member = [&](const char* id, const char* name) {
    std::string rec = blankRecord(def);
    putField(def, rec, 1, id);
    putField(def, rec, 2, name);
    return rec;
  };
  // Sorted by name; equal names by ID.
  std::vector<std::string> records = {member("ZZ1", "SMITH, JOHN"), member("AB2", "ADAMS, ANN"),
                                      member("AA9", "SMITH, JOHN")};
  // ZZ1 stands before AA9 in the input under the same name, so a sort by name alone could leave
  // them in that order; only the ID puts AA9 second.
  sortRecords(def, records);
  EXPECT_EQ(recordField(def, records[0], 1), "AB2");
  EXPECT_EQ(recordField(def, records[1], 1), "AA9");
  EXPECT_EQ(recordField(def, records[2], 1), "ZZ1");

  const std::string data = tableFileBytes(def, records);
  const std::string index = indexFileBytes(def, records);
  // Three records of 600 bytes and an all-zero one that ends the data.
  ASSERT_EQ(data.size(), 4u * 600);
  EXPECT_EQ(data.substr(3 * 600), std::string(600, '\0'));
  // The keys are three bytes wide, and a zero slot of the same width ends the list. The length 12
  // is given because a plain literal would stop at its first zero byte.
  EXPECT_EQ(index, std::string("AB2AA9ZZ1\0\0\0", 12));
  // The unnamed stream closes at the end of the statement, so the bytes are in the file before the
  // table is opened.
  std::ofstream("CREW.DAT", std::ios::binary) << data;
  std::ofstream("CREW.IDX", std::ios::binary) << index;

  TableSlots slots(true);
  openCrewTable(ctx, slots, table_no::kCrew, 2, 0, 3);
  EXPECT_EQ(console.text().find("Reading codes"), std::string::npos);  // the index was good as written
  EXPECT_EQ(tableCount(ctx, slots[0]), 3);
  // Answers are record numbers counted from 1 in sorted order; 0 means not found.
  EXPECT_EQ(INDEXFIND(ctx, slots[0], "AA9"), 2);
  EXPECT_EQ(INDEXFIND(ctx, slots[0], "ZZ1"), 3);
  EXPECT_EQ(INDEXFIND(ctx, slots[0], "XXX"), 0);
}

// The most records the table file may hold is what the programs can index:
// one more and opening the table ends the program.
TEST_F(TableFileTest, TheRecordLimitIsWhatTheKeyListHolds) {
  const TableDef def = flightAirportDef();
  const int32_t limit = maxIndexedRecords(def);
  EXPECT_EQ(limit, 16124);
  auto write = [&](int32_t n) {
    std::vector<std::string> records;
    for (int32_t i = 0; i < n; ++i) {
      std::string rec = blankRecord(def);
      // Counts in letters with the last one fastest, so codes are unique and already ascending: 0
      // gives AAA0, 27 gives ABB0, 16124 gives XWE0. The digit would change only from 17576 on.
      const std::string code = {static_cast<char>('A' + i / 676 % 26), static_cast<char>('A' + i / 26 % 26),
                                static_cast<char>('A' + i % 26), static_cast<char>('0' + i / 17576)};
      putField(def, rec, airport_field::kCode, code);
      putField(def, rec, airport_field::kCity, "CITY");
      records.push_back(rec);
    }
    std::ofstream("AIRPORTS.DAT", std::ios::binary | std::ios::trunc) << tableFileBytes(def, records);
    std::ofstream("AIRPORTS.IDX", std::ios::binary | std::ios::trunc) << indexFileBytes(def, records);
  };
  write(limit);
  {
    TableSlot slot;
    APOPEN(ctx, slot, 2, 3);
    EXPECT_EQ(tableCount(ctx, slot), limit);
    // The same file names and numbers are used again below.
    closeTable(ctx, slot);
  }
  write(limit + 1);
  TableSlot slot;
  EXPECT_THROW(APOPEN(ctx, slot, 2, 3), IndexLoadFailure);
}

}  // namespace
}  // namespace tavo
