// The key list of an indexed table and the airport look-up by code.
#include "common/file_table.h"
#include "table_fixture.h"

namespace tavo::test {
namespace {

struct KeyIndexTest : TableFixture {
  TableSlot slot;
  void open() { APOPEN(ctx, slot, 2, 3); }
};

TEST_F(KeyIndexTest, MissingIndexIsRebuiltFromTheData) {
  writeAirports({{"KATL", "ATLANTA"}, {"KBOS", "BOSTON"}, {"KORD", "CHICAGO"}});
  open();
  EXPECT_EQ(keyListKeys(slot), (std::vector<std::string>{"KATL", "KBOS", "KORD"}));
  EXPECT_EQ(indexCodes(), (std::vector<std::string>{"KATL", "KBOS", "KORD"}));
  EXPECT_EQ(readFile("AIRPORTS.IDX").size(), 16u);  // three keys and the terminating slot
  EXPECT_NE(console.text().find("Reading codes and creating index."), std::string::npos);
}

TEST_F(KeyIndexTest, AirportFindWithTheKRule) {
  writeAirports({{"KATL", "ATLANTA"}, {"BOS", "BOSTON"}, {"ORD", "CHICAGO"}});
  open();
  struct Case {
    const char* code;
    int32_t record;
    const char* foundAs;
  };
  const Case cases[] = {
      {"ATL", 1, "KATL"},   // only KATL stored: found under the K form
      {"KATL", 1, "KATL"},  //
      {"BOS", 2, "BOS "},   // the short code itself comes first
      {"KBOS", 0, "KBOS"},  // the K form is not taken away again
      {"XYZ", 0, "XYZ"},    //
      {"", 0, ""},          // a blank code ends after the K forms
      {"ORD ", 3, "ORD "},
  };
  for (const Case& c : cases) {
    std::string code = c.code;
    EXPECT_EQ(APFIND(ctx, slot, code), c.record) << c.code;
    if (c.record != 0) {
      EXPECT_EQ(code, c.foundAs) << c.code;
    }
  }
}

TEST_F(KeyIndexTest, StaleListRepairsItselfOnFirstLookup) {
  writeAirports({{"KBOS", "BOSTON"}, {"KORD", "CHICAGO"}});
  open();
  // Another program puts an airport in front of the others without touching
  // the index: the list now points at the wrong records.
  ctx.files.close(2);
  writeAirports({{"KATL", "ATLANTA"}, {"KBOS", "BOSTON"}, {"KORD", "CHICAGO"}});
  ctx.files.open(2, "AIRPORTS.DAT", FileMode::Random, 80, Share::Shared);
  std::string code = "KORD";
  EXPECT_EQ(APFIND(ctx, slot, code), 3);
  code = "KATL";
  EXPECT_EQ(APFIND(ctx, slot, code), 1);
  EXPECT_EQ(indexCodes(), (std::vector<std::string>{"KATL", "KBOS", "KORD"}));
  // The generic look-up repairs the same way.
  ctx.files.close(2);
  writeAirports({{"KBOS", "BOSTON"}, {"KORD", "CHICAGO"}, {"KSEA", "SEATTLE"}});
  ctx.files.open(2, "AIRPORTS.DAT", FileMode::Random, 80, Share::Shared);
  EXPECT_EQ(INDEXFIND(ctx, slot, "KORD"), 2);
  EXPECT_EQ(INDEXFIND(ctx, slot, "KATL"), 0);
}

TEST_F(KeyIndexTest, BadIndexFilesNeverCrash) {
  writeAirports({{"KATL", "ATLANTA"}, {"KBOS", "BOSTON"}});
  struct Case {
    const char* what;
    std::string index;
  };
  const Case cases[] = {
      {"no terminating slot", "KATLKBOS"},
      {"longer than the data", "KXXXKYYYKATLKBOSKZZZKQQQ" + std::string(200, 'G')},
      {"short last key", "KATLKB"},
      {"garbage", std::string(64, '\xFF')},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    writeFile("AIRPORTS.IDX", c.index);
    TableSlot s;
    APOPEN(ctx, s, 2, 3);
    std::string code = "KBOS";
    EXPECT_EQ(APFIND(ctx, s, code), 2) << c.what;
    code = "KATL";
    EXPECT_EQ(APFIND(ctx, s, code), 1) << c.what;
    code = "KZZZ";
    EXPECT_EQ(APFIND(ctx, s, code), 0) << c.what;
    ctx.files.close(2);
  }
}

TEST_F(KeyIndexTest, KeyListTooLargeStopsWithAMessage) {
  // 16,200 airports need a block over 64536 bytes.
  std::string bytes;
  for (int i = 0; i < 16200; ++i) bytes += airportRecord("A" + std::to_string(i % 1000), "CITY");
  writeFile("AIRPORTS.DAT", bytes);
  EXPECT_THROW(open(), IndexLoadFailure);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ctx.screen.at(24, 1).ch), 1), "C");
  std::string row24;
  for (int c = 1; c <= 25; ++c) row24 += static_cast<char>(ctx.screen.at(24, c).ch);
  EXPECT_EQ(row24, "Cannot Load Airport Index");
}

}  // namespace
}  // namespace tavo::test

namespace tavo::test {
namespace {

TEST_F(KeyIndexTest, GarbageDataFileOpensAndAnswers) {
  // Records of garbage bytes and a short last record: the table opens, the
  // key list holds what the records hold, look-ups answer, nothing is read
  // beyond the file.
  std::string bytes = std::string(160, '\xFF') + airportRecord("KATL", "ATLANTA") + std::string(37, 'Q');
  writeFile("AIRPORTS.DAT", bytes);
  open();
  EXPECT_EQ(tableCount(ctx, slot), 4);
  EXPECT_EQ(keyListKeys(slot).size(), 4u);
  std::string code = "ATL";
  EXPECT_EQ(APFIND(ctx, slot, code), 3);
  code = "QQQQ";
  EXPECT_EQ(APFIND(ctx, slot, code), 4);
  code = "ZZZ";
  EXPECT_EQ(APFIND(ctx, slot, code), 0);
}

// An index file that holds one key per data record but not the records' keys
// (a program that revised a code in the data file and stopped before the
// index, or a damaged file): the key list matches the data file in its count,
// so a look-up of a code that the list lacks answers "not found" without
// reloading or rebuilding the list, although the airport is in the data file.
// Before answering "not found" the list is compared once with the data
// file's codes and rebuilt.
TEST_F(TableFixture, IndexWithTheRightCountButOtherCodesStillFindsTheAirports) {
  writeAirports({{"KATL", "ATLANTA"}, {"KBOS", "BOSTON"}});
  writeFile("AIRPORTS.IDX", std::string("KXXXKYYY") + std::string(4, '\0'));
  TableSlot slot;
  APOPEN(ctx, slot, 2, 3);
  std::string code = "KATL";
  EXPECT_EQ(APFIND(ctx, slot, code), 1);
  code = "KBOS";
  EXPECT_EQ(APFIND(ctx, slot, code), 2);
}

}  // namespace
}  // namespace tavo::test
