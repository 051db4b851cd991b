/*
 * Checks that reads and writes of one field in a TAVOUSER record touch that field's bytes and no
 * others. A test lays down known bytes with writeFile, opens the file as a shared random file,
 * goes through the read and write functions by workstation number, and compares the results or the
 * raw file with what it expects. Other cases cover two open tables on one file, a file shorter
 * than a record, numbers outside 1 to 255, the end of the user list and an overlong talk line.
 */
#include "comms/tavouser.h"

#include <gtest/gtest.h>

#include "common/file_table.h"
#include "support/temp_dir.h"

namespace tavo {
namespace {

using namespace tavouser;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Bytes that no field write produces, so that any byte written where it
// should not be shows.
std::string pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('A' + i % 26);
  return s;
}

struct TavoUserTest : ::testing::Test {
  TempDir dir;
  FileTable files;
  // Takes the table as a parameter so that one test can open the same file twice, each time under
  // kFileNumber in a table of its own.
  void open(FileTable& table) {
    table.open(kFileNumber, "TAVOUSER", FileMode::Random, kRecordLength, Share::Shared);
  }
};

TEST_F(TavoUserTest, FieldWritesChangeOnlyTheirBytes) {
  const std::string before = pattern(3 * kRecordLength);
  writeFile("TAVOUSER", before);
  open(files);

  ASSERT_TRUE(writeCallState(files, 2, kFree));
  ASSERT_TRUE(writeTalkLine(files, 2, "HELLO\r"));
  files.close(kFileNumber);

  std::string expected = before;
  // Records are numbered from 1, so record 2 starts one record length into the file. Within a
  // record the talk line fills offsets 102 to 179 and callState the two bytes at 180; kFree is -1,
  // stored as FF FF.
  const size_t record2 = kRecordLength;
  expected.replace(record2 + 102, 78, "HELLO\r" + std::string(72, ' '));
  expected.replace(record2 + 180, 2, "\xFF\xFF");
  EXPECT_EQ(readFile("TAVOUSER"), expected);

  open(files);
  EXPECT_EQ(readCallState(files, 2), -1);
  EXPECT_EQ(readTalkLine(files, 2), "HELLO\r" + std::string(72, ' '));
  EXPECT_EQ(readUserName(files, 3), before.substr(2 * kRecordLength, 8));
  ASSERT_TRUE(writeCallState(files, 3, 517));  // little-endian: 517 = 0x0205
  EXPECT_EQ(readFile("TAVOUSER").substr(2 * kRecordLength + 180, 2), "\x05\x02");
  EXPECT_EQ(readCallState(files, 3), 517);
}

// Workstation 3 types while workstation 5, its partner, answers its call and
// clears its shown line; each writes through its own open file, as two
// programs on one shared folder do. Neither change undoes the other.
TEST_F(TavoUserTest, OwnerAndPartnerWritesInterleavedLoseNeitherField) {
  writeFile("TAVOUSER", std::string(5 * kRecordLength, ' '));
  FileTable owner, partner;
  open(owner);
  open(partner);

  ASSERT_TRUE(writeCallState(owner, 3, kFree));
  ASSERT_TRUE(writeTalkLine(owner, 3, "GOOD MORN"));
  ASSERT_TRUE(writeCallState(partner, 3, 5));  // 5 calls 3
  // Written after the partner's call: a write of the whole record from the owner's earlier state
  // would put kFree back over the 5.
  ASSERT_TRUE(writeTalkLine(owner, 3, "GOOD MORNING\r"));
  EXPECT_EQ(readCallState(owner, 3), 5);
  EXPECT_EQ(readTalkLine(partner, 3).substr(0, 13), "GOOD MORNING\r");

  // An empty text is padded to the full width, so it blanks the line.
  ASSERT_TRUE(writeTalkLine(partner, 3, ""));    // 5 has shown the completed line
  ASSERT_TRUE(writeCallState(owner, 3, kFree));  // 3 hangs up meanwhile
  EXPECT_EQ(readTalkLine(owner, 3), std::string(kTalkLineWidth, ' '));
  EXPECT_EQ(readCallState(partner, 3), kFree);
  // Record 5 was never touched.
  EXPECT_EQ(readTalkLine(owner, 5), std::string(kTalkLineWidth, ' '));
  // Two untouched blanks, 0x20 each, read as one 16-bit number.
  EXPECT_EQ(readCallState(owner, 5), 0x2020);
}

TEST_F(TavoUserTest, ShortFileReadsAsZerosAndGrowsOnlyByTheFieldWritten) {
  const std::string fifty = "BROWN   " + std::string(42, 'x');
  writeFile("TAVOUSER", fifty);
  open(files);
  EXPECT_EQ(readUserName(files, 1), "BROWN   ");
  EXPECT_FALSE(endsUserList(files, 1));
  // callState lies at offset 180, past the 50 bytes present.
  EXPECT_EQ(readCallState(files, 1), kNotRunning);
  EXPECT_EQ(readTalkLine(files, 1), std::string(kTalkLineWidth, '\0'));
  EXPECT_TRUE(endsUserList(files, 2));  // beyond the end of the file
  EXPECT_EQ(readCallState(files, 2), kNotRunning);

  ASSERT_TRUE(writeCallState(files, 1, kFree));
  // 180 + 2: the file ends right after callState, not at a full record.
  EXPECT_EQ(files.length(kFileNumber), 182);
  EXPECT_EQ(readFile("TAVOUSER").substr(0, 50), fifty);
  EXPECT_EQ(readCallState(files, 1), kFree);
}

TEST_F(TavoUserTest, NumbersThatAreNoWorkstationReadEmptyAndAreNeverWritten) {
  writeFile("TAVOUSER", pattern(2 * kRecordLength));
  open(files);
  // Both sides of the range 1 to 255, then the 16-bit extremes.
  for (int n : {0, -1, 256, 32767, -32768}) {
    EXPECT_EQ(readCallState(files, n), 0) << n;
    EXPECT_TRUE(endsUserList(files, n)) << n;
    EXPECT_EQ(readUserName(files, n), std::string(8, '\0')) << n;
    EXPECT_FALSE(writeCallState(files, n, 5)) << n;
    EXPECT_FALSE(writeTalkLine(files, n, "X")) << n;
  }
  // A write to record 256 would have lengthened the file.
  EXPECT_EQ(files.length(kFileNumber), 2 * kRecordLength);

  // A callState names a partner only when it is a workstation number.
  const std::pair<int16_t, int> states[] = {{-1, 0},  {0, 0},  {1, 1},     {255, 255},
                                            {256, 0}, {-5, 0}, {32767, 0}, {-32768, 0}};
  for (auto [state, partner] : states) EXPECT_EQ(callPartner(state), partner) << state;
}

TEST_F(TavoUserTest, ListEndsAtCharacterZeroOr26) {
  std::string records(3 * kRecordLength, ' ');
  // The first character of a record decides; the blanks after it do not matter.
  records[0] = 'A';
  records[kRecordLength] = 26;
  records[2 * kRecordLength] = 0;
  writeFile("TAVOUSER", records);
  open(files);
  EXPECT_FALSE(endsUserList(files, 1));
  EXPECT_TRUE(endsUserList(files, 2));
  EXPECT_TRUE(endsUserList(files, 3));
}

TEST_F(TavoUserTest, TalkLineIsCutAtItsWidth) {
  const std::string before = pattern(2 * kRecordLength);
  writeFile("TAVOUSER", before);
  open(files);
  // Uncut, 100 characters from offset 102 would run over callState at 180.
  ASSERT_TRUE(writeTalkLine(files, 1, std::string(100, 'Z')));
  EXPECT_EQ(readTalkLine(files, 1), std::string(kTalkLineWidth, 'Z'));
  std::string expected = before;
  expected.replace(102, kTalkLineWidth, std::string(kTalkLineWidth, 'Z'));
  EXPECT_EQ(readFile("TAVOUSER"), expected);  // callState and record 2 untouched
}

}  // namespace
}  // namespace tavo
