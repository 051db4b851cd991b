// LASTREC, MOVEREC and BINSRCH over small record files.
#include "tables/record_file.h"

#include "common/file_table.h"
#include "table_fixture.h"

namespace tavo::test {
namespace {

struct RecordFileTest : TableFixture {
  // A file of 10-byte records, one per text (padded with blanks; "" is an
  // all-zero record).
  void writeRecords(const std::vector<std::string>& texts) {
    std::string bytes;
    for (const std::string& t : texts) {
      std::string r = t.empty() ? std::string(10, '\0') : t;
      r.resize(10, ' ');
      bytes += r;
    }
    writeFile("T.DAT", bytes);
    ctx.files.open(1, "T.DAT", FileMode::Random, 10, Share::Shared);
  }
  std::vector<std::string> records() {
    std::vector<std::string> out;
    int32_t n = static_cast<int32_t>(ctx.files.length(1) / 10);
    for (int32_t r = 1; r <= n; ++r) {
      std::vector<uint8_t> b = ctx.files.getRecord(1, r);
      out.push_back(b[0] == 0 ? std::string() : std::string(b.begin(), b.begin() + 1));
    }
    return out;
  }
};

TEST_F(RecordFileTest, LastRecordWhateverTheFileLength) {
  struct Case {
    std::vector<std::string> recs;
    int32_t last;
  };
  const std::string eof(1, '\x1A');
  const Case cases[] = {
      {{}, 0},
      {{"A", "B", "C", "D", eof}, 4},  // record 5 starts with 26
      {{"A", "B", "C", "D", eof, eof, "", eof, ""}, 4},
      {{"A", "B", "", "", "", ""}, 2},  // trailing empty records
      {{"", "", ""}, 0},
      {{"A", "B", "C"}, 3},
      {{"A"}, 1},
  };
  for (const Case& c : cases) {
    writeRecords(c.recs);
    EXPECT_EQ(LASTREC(ctx.files, 1, 10), c.last) << c.recs.size() << " records";
    ctx.files.close(1);
  }
  // A file whose length is not a whole number of records: the short last
  // record counts as used and nothing is read beyond it.
  writeFile("T.DAT", std::string(10, 'A') + std::string(10, 'B') + "CCC");
  ctx.files.open(1, "T.DAT", FileMode::Random, 10, Share::Shared);
  EXPECT_EQ(LASTREC(ctx.files, 1, 10), 3);
}

TEST_F(RecordFileTest, MoveRecordsUpAndDownBySmallAndBlockPath) {
  // The block path needs 11 records and a work buffer of five records; run
  // both paths over the same moves.
  for (int bufferRecords : {0, 5, 1000}) {
    WorkBuffer wb(static_cast<size_t>(bufferRecords) * 10);
    std::vector<std::string> letters;
    for (char c = 'A'; c <= 'P'; ++c) letters.emplace_back(1, c);  // 16 records
    writeRecords(letters);
    MOVEREC(ctx.files, 1, "T.DAT", 10, 1, 1, wb);  // make room in front
    std::vector<std::string> got = records();
    ASSERT_EQ(got.size(), 17u);
    EXPECT_EQ(got[0], "A");  // record 1 keeps its old content
    EXPECT_EQ(got[1], "A");
    EXPECT_EQ(got[16], "P");
    MOVEREC(ctx.files, 1, "T.DAT", 10, 3, -1, wb);  // close the gap before record 3
    got = records();
    // The freed last record is the empty one that followed (the block path
    // writes it as a zero record first).
    ASSERT_GE(got.size(), 17u);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 16), letters)
        << "buffer of " << bufferRecords << " records";
    EXPECT_EQ(got[16], "");
    EXPECT_EQ(LASTREC(ctx.files, 1, 10), 16);
    ctx.files.close(1);
  }
  // An empty file: nothing moves.
  writeRecords({});
  WorkBuffer wb;
  MOVEREC(ctx.files, 1, "T.DAT", 10, 1, 1, wb);
  EXPECT_EQ(ctx.files.length(1), 0);
}

TEST_F(RecordFileTest, BinarySearchGivesTheInsertPosition) {
  writeRecords({"B", "D", "D", "F", "H"});
  struct Case {
    const char* search;
    int32_t count;
    int32_t pos;
  };
  // An equal sort field gives a place among its equals (either keeps the
  // order); a longer search text sorts after its own first characters.
  const Case cases[] = {{"A", 5, 1}, {"B", 5, 1}, {"C", 5, 2}, {"D", 5, 3}, {"E", 5, 4},
                        {"H", 5, 5}, {"Z", 5, 6}, {"A", 0, 1}, {"Z", 1, 6}, {"B ", 5, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(BINSRCH(ctx.files, 1, 10, 0, 1, c.search, c.count), c.pos) << c.search << " in " << c.count;
  }
  // Records of garbage bytes (no empty record) end at the end of the file.
  ctx.files.close(1);
  writeFile("T.DAT", std::string(50, '\xFF'));
  ctx.files.open(1, "T.DAT", FileMode::Random, 10, Share::Shared);
  EXPECT_EQ(LASTREC(ctx.files, 1, 10), 5);
  EXPECT_EQ(BINSRCH(ctx.files, 1, 10, 0, 4, "ZZZZ", 5), 1);
  EXPECT_EQ(BINSRCH(ctx.files, 1, 10, 0, 4, "\xFF\xFF\xFF\xFF\xFF", 5), 6);
}

}  // namespace
}  // namespace tavo::test
