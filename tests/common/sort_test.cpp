/*
 * Sorts fixed-length records in a random-access file and checks that they end up in key order with
 * none lost or changed. SORT works in memory when the file fits the work buffer and otherwise on
 * disk, so the tests choose the path by buffer size, with 0 forcing the disk. SortFixture::run
 * writes TEMP.EXT, sorts it through unit 4 and closes it, after which the file is read back and
 * compared with the original data. Key positions count from 1, and a negative key length asks for
 * descending order.
 */
#include "common/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/work_buffer.h"
#include "services_fixture.h"
#include "support/temp_dir.h"

namespace tavo {
namespace {

using testing_support::readFile;
using testing_support::Services;
using testing_support::TempDir;
using testing_support::writeFile;

// Records of recordLength bytes: the key text at keyPosition, then a serial
// number so that every record is told apart.
std::string makeRecords(const std::vector<std::string>& keys, int recordLength, int keyPosition) {
  std::string data;
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string rec(static_cast<size_t>(recordLength), '.');
    // Replacing as many bytes as are put in keeps the record length. Record 12 with key ABC at
    // position 2 of 10 bytes becomes ".ABC....12"; the key and the serial must not overlap.
    rec.replace(static_cast<size_t>(keyPosition - 1), keys[i].size(), keys[i]);
    std::string serial = std::to_string(i);
    rec.replace(rec.size() - serial.size(), serial.size(), serial);
    data += rec;
  }
  return data;
}

std::vector<std::string> split(const std::string& data, int recordLength) {
  std::vector<std::string> recs;
  for (size_t p = 0; p < data.size(); p += static_cast<size_t>(recordLength))
    recs.push_back(data.substr(p, static_cast<size_t>(recordLength)));
  return recs;
}

// The file is in key order and holds exactly the records it held before.
void expectSortedPermutation(const std::string& before, const std::string& after, int recordLength,
                             int keyPosition, int keyLength, bool descending = false) {
  // Sizes come first, because the loops below index both lists on the assumption that they hold
  // equally many records.
  ASSERT_EQ(after.size(), before.size());
  std::vector<std::string> a = split(after, recordLength), b = split(before, recordLength);
  for (size_t i = 1; i < a.size(); ++i) {
    std::string k0 = a[i - 1].substr(static_cast<size_t>(keyPosition - 1), static_cast<size_t>(keyLength));
    std::string k1 = a[i].substr(static_cast<size_t>(keyPosition - 1), static_cast<size_t>(keyLength));
    // Keys are ordered by unsigned byte value, so 0x80 comes after every ASCII letter even where
    // char is signed.
    auto u0 = reinterpret_cast<const unsigned char*>(k0.data());
    auto u1 = reinterpret_cast<const unsigned char*>(k1.data());
    // Becomes 1 only when the later key is strictly smaller, so equal keys may stand in either
    // order.
    int cmp = std::lexicographical_compare(u1, u1 + k1.size(), u0, u0 + k0.size()) ? 1 : 0;
    if (descending) cmp = std::lexicographical_compare(u0, u0 + k0.size(), u1, u1 + k1.size()) ? 1 : 0;
    ASSERT_EQ(cmp, 0) << "out of order at record " << i + 1;
  }
  // Sorting whole records removes the key order, so this has to follow the loop above. The serials
  // make each record distinct, so equal lists mean the same records.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_TRUE(a == b) << "records lost or duplicated";
}

struct SortFixture {
  explicit SortFixture(size_t bufferSize) : buffer(bufferSize) {}
  Services s;
  WorkBuffer buffer;
  // Holds references to the members above, so it must stay declared after them.
  SortContext sc{s.files, buffer, s.io};
  int run(const std::string& data, int recordLength, int keyPosition, int keyLength) {
    writeFile("TEMP.EXT", data);
    s.files.open(4, "TEMP.EXT", FileMode::Random, recordLength);
    // The count is rounded down, so a partial last record would not be counted.
    int result = SORT(sc, 4, static_cast<int32_t>(data.size() / static_cast<size_t>(recordLength)),
                      recordLength, keyPosition, keyLength);
    // Not reached when SORT throws; such a caller has to close unit 4 itself.
    s.files.close(4);
    return result;
  }
};

// The same seed gives the same keys on every platform, as the standard fixes the output of
// mt19937. An alphabet of 256 yields arbitrary bytes, a smaller one the first letters from A, so 5
// means A to E and many ties.
std::vector<std::string> randomKeys(size_t n, size_t length, unsigned seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  std::vector<std::string> keys(n, std::string(length, ' '));
  for (std::string& k : keys)
    for (char& c : k) c = static_cast<char>(alphabet == 256 ? rng() % 256 : 'A' + rng() % alphabet);
  return keys;
}

TEST(Sort, FewerThanTwoRecordsDoNothing) {
  TempDir dir;
  for (int count : {0, 1}) {
    SortFixture f(65500);
    std::string data = makeRecords(std::vector<std::string>(static_cast<size_t>(count), "ZZ"), 10, 1);
    EXPECT_EQ(f.run(data, 10, 1, 2), 0);
    EXPECT_EQ(readFile("TEMP.EXT"), data);
    EXPECT_EQ(f.s.row(25), std::string(80, ' '));  // not even the wait note
  }
}

TEST(Sort, InMemoryWhenTheFileFitsTheBufferExactly) {
  TempDir dir;
  // 40 records of 10 bytes fill a 400-byte buffer: sorted in memory.
  std::string data = makeRecords(randomKeys(40, 3, 1, 5), 10, 2);
  SortFixture f(400);
  EXPECT_EQ(f.run(data, 10, 2, 3), 1);
  expectSortedPermutation(data, readFile("TEMP.EXT"), 10, 2, 3);
  EXPECT_EQ(f.s.row(25).substr(0, 10), "SORT: 0% |");
  EXPECT_EQ(f.s.row(25).substr(60, 5), " 100%");
  EXPECT_EQ(f.s.row(25).substr(68), " Please Wait");
  EXPECT_EQ(f.s.screen.at(25, 60).ch, '>');  // the marker of the last pass
  EXPECT_EQ(f.s.screen.at(25, 1).attr, 0x0E);

  // One byte more than the buffer holds: sorted on disk.
  std::string more = makeRecords(randomKeys(41, 3, 2, 5), 10, 2);
  SortFixture g(400);
  // Read as 401 records of one byte, the data exceeds the 400-byte buffer by exactly one. The
  // result 0 instead of 1 shows that the disk sort ran.
  EXPECT_EQ(g.run(more.substr(0, 401), 1, 1, 1), 0);
  EXPECT_EQ(g.run(more, 10, 2, 3), 0);
  expectSortedPermutation(more, readFile("TEMP.EXT"), 10, 2, 3);
  EXPECT_EQ(g.s.row(25).substr(0, 38), "QUIKSORT: (Disk File Sort in Progress)");
}

TEST(Sort, DescendingInMemoryAndOnDisk) {
  TempDir dir;
  std::string data = makeRecords(randomKeys(60, 4, 3, 26), 12, 1);
  SortFixture mem(65500);
  EXPECT_EQ(mem.run(data, 12, 1, -4), 1);
  expectSortedPermutation(data, readFile("TEMP.EXT"), 12, 1, 4, true);
  SortFixture disk(0);
  // A sort stopped by Esc returns -1 as well, so for a descending disk sort the result alone does
  // not tell whether it finished.
  EXPECT_EQ(disk.run(data, 12, 1, -4), -1);  // the disk sort reports -1 even when complete
  expectSortedPermutation(data, readFile("TEMP.EXT"), 12, 1, 4, true);
}

TEST(QuickSort, EqualKeysAndKeysDifferingInTheLastByte) {
  TempDir dir;
  std::string same = makeRecords(std::vector<std::string>(50, "KEY"), 8, 1);
  SortFixture f(0);
  EXPECT_EQ(f.run(same, 8, 1, 3), 0);
  // Compares the whole file, serials included, so even an exchange of two equal-keyed records
  // would be noticed.
  EXPECT_EQ(readFile("TEMP.EXT"), same);        // no swaps
  EXPECT_EQ(f.s.row(25).substr(57, 3), "   ");  // no swap count shown

  std::string pair = makeRecords({"ABD", "ABC"}, 8, 1);
  SortFixture g(0);
  EXPECT_EQ(g.run(pair, 8, 1, 3), 0);
  EXPECT_EQ(readFile("TEMP.EXT").substr(0, 3), "ABC");
  std::string one = makeRecords({"Q", "C", "X", "A", "C"}, 4, 2);
  SortFixture h(0);
  EXPECT_EQ(h.run(one, 4, 2, 1), 0);
  expectSortedPermutation(one, readFile("TEMP.EXT"), 4, 2, 1);
}

TEST(QuickSort, HundredThousandRecordsOnDisk) {
  TempDir dir;
  std::vector<std::string> keys = randomKeys(100000, 6, 11);
  // The source index is always lower, except at 0 where the key copies itself, so copies can
  // chain: key 14 takes key 7, which was itself taken from key 3.
  for (size_t i = 0; i < keys.size(); i += 7) keys[i] = keys[i / 2];  // plenty of equal keys
  std::string data = makeRecords(keys, 20, 3);
  SortFixture f(65500);
  EXPECT_EQ(f.run(data, 20, 3, 6), 0);
  expectSortedPermutation(data, readFile("TEMP.EXT"), 20, 3, 6);
  EXPECT_NE(f.s.row(25).substr(57, 10).find_first_not_of(' '), std::string::npos);  // swap count shown
}

// A file whose last record is cut short cannot be worked on in place; it is
// sorted through record reads and writes, the missing bytes reading as zeros.
TEST(QuickSort, ShortLastRecordIsSortedThroughTheFile) {
  TempDir dir;
  std::string data = makeRecords(randomKeys(2000, 4, 7, 26), 10, 1);
  // Leaves 19997 bytes, the last record keeping its key but only the first digit of serial 1999.
  // The fixture's run would count 1999 records, so the test opens the file and passes 2000 itself.
  data.resize(data.size() - 3);
  SortFixture f(0);
  writeFile("TEMP.EXT", data);
  f.s.files.open(4, "TEMP.EXT", FileMode::Random, 10);
  EXPECT_EQ(QSORT(f.sc, 4, 2000, 10, 1, 4), 0);
  f.s.files.close(4);
  std::string after = readFile("TEMP.EXT");
  // The sort has written the last record at full length, so the file grew by three bytes. The
  // original gets the same zeros before the two are compared.
  data.append(after.size() - data.size(), '\0');
  expectSortedPermutation(data, after, 10, 1, 4);
}

TEST(Sort, KeyOutsideTheRecordIsRefusedBeforeAnythingIsRead) {
  TempDir dir;
  std::string data = makeRecords(randomKeys(50, 4, 9), 10, 1);
  struct Case {
    int keyPosition, keyLength;
  };
  // In a 10-byte record these keys end at byte 11, start before byte 1, have no length, end at
  // byte 11 again with a descending length, and are longer than the record.
  const Case cases[] = {{8, 4}, {0, 2}, {1, 0}, {10, -2}, {1, 11}};
  for (size_t buffer : {size_t(65500), size_t(0)}) {  // in memory and on disk
    for (const Case& k : cases) {
      SCOPED_TRACE(std::to_string(buffer) + " " + std::to_string(k.keyPosition) + "," +
                   std::to_string(k.keyLength));
      SortFixture f(buffer);
      EXPECT_THROW(f.run(data, 10, k.keyPosition, k.keyLength), std::invalid_argument);
      // The exception skipped the close in run, so unit 4 is still open here.
      f.s.files.closeAll();
      EXPECT_EQ(readFile("TEMP.EXT"), data);
      EXPECT_EQ(f.s.row(25), std::string(80, ' '));
    }
  }
}

TEST(QuickSort, EscStopsWithEveryRecordStillThere) {
  TempDir dir;
  std::string data = makeRecords(randomKeys(3000, 4, 5), 10, 1);
  writeFile("TEMP.EXT", data);
  SortFixture f(0);
  f.s.files.open(4, "TEMP.EXT", FileMode::Random, 10);
  // Esc is pressed once the sort has made some progress.
  struct EscIo : testing_support::TestPromptIo {
    using TestPromptIo::TestPromptIo;
    int polls = 0;
    // Reports no key until the 40th poll and Esc on that one only, so the sort must poll at least
    // 40 times before it finishes.
    int pollKey() override { return ++polls == 40 ? 27 : 0; }
  } io(f.s.screen, f.s.console);
  // The fixture's own context is bound to its ordinary prompt, so a second one is needed to bring
  // in the Esc.
  SortContext sc{f.s.files, f.buffer, io};
  EXPECT_EQ(QSORT(sc, 4, 3000, 10, 1, 4), -1);
  f.s.files.close(4);
  std::string after = readFile("TEMP.EXT");
  // Shows that records had already moved when Esc arrived. The order is unfinished, so only the
  // set of records is compared below.
  EXPECT_NE(after, data);
  std::vector<std::string> a = split(after, 10), b = split(data, 10);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_TRUE(a == b);
}

}  // namespace
}  // namespace tavo
