/*
 * Tests the change from an older decimal real format to IEEE singles, first on single numbers and
 * then on whole performance files. The file tests start from IEEE fixture bytes and their
 * older-format form, and expect the conversion to give the IEEE bytes back. RecordingSink shows
 * the progress lines; NullSink is used where they do not matter.
 */
#include "engine/conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/apd_fixtures.h"
#include "platform/bytes.h"

namespace tavo {
namespace {

// The first byte holds the sign (0x80), the exponent sign (0x40) and a five-bit e; the other three
// hold six decimal digits after the point. 82 12 50 00 is -0.125 x 10^2. With the exponent sign
// set the exponent is e - 32, so e = 1 means -31.
TEST(FcvsTest, DecodesTheOlderRealFormat) {
  struct Case {
    uint8_t bytes[4];
    float value;
  };
  const Case cases[] = {
      {{0x06, 0x98, 0x76, 0x54}, 987654.0f},  // 0.987654 x 10^6
      {{0x41, 0x50, 0x00, 0x00}, 5e-32f},     // exponent sign set, e = 1: 10^-31
      {{0x82, 0x12, 0x50, 0x00}, -12.5f},     // sign set
      {{0x00, 0x00, 0x00, 0x00}, 0.0f},
      {{0x20, 0x50, 0x00, 0x00}, 0.5f},  // bit 5 is not part of the exponent
  };
  for (const auto& c : cases) EXPECT_EQ(FCVS(c.bytes), c.value) << std::hex << int(c.bytes[0]);
}

TEST(FcvsTest, OlderEncodingReadsBack) {
  for (float v : {987654.0f, -12.5f, 0.001234f, 5e-32f, 123456e25f, 1.0f, 0.0f}) {
    uint8_t bytes[4];
    ASSERT_TRUE(encodeOlderReal(v, bytes)) << v;
    EXPECT_EQ(FCVS(bytes), v) << v;
  }
  uint8_t bytes[4];
  // 1e33 is 0.1 x 10^34, beyond the largest exponent of 31; it is refused, as is a NaN.
  EXPECT_FALSE(encodeOlderReal(1e33f, bytes));
  EXPECT_FALSE(encodeOlderReal(std::numeric_limits<float>::quiet_NaN(), bytes));
}

TEST(ApdconvertTest, ConvertsEveryMatrixRecordAndMarksTheFile) {
  std::vector<uint8_t> ieee = testing::apdFixtureBytes("tj200");
  // A value in row 20 of a matrix that uses 10 rows: converted too.
  putSingle(ieee.data() + (kMatrixFirstRows[5] + 19 - 1) * kApdRecordLength, 1234.5f);
  std::vector<uint8_t> older = ieee;
  ASSERT_EQ(toOlderFormat(older), "");
  ASSERT_NE(older, ieee);
  RecordingSink sink;
  EXPECT_TRUE(APDCONVERT(older, sink));
  EXPECT_EQ(older, ieee) << "the conversion gives back the IEEE file, marker included";
  ASSERT_EQ(sink.statuses.size(), 19u);
  // The text is 36 characters long; 44 blanks fill it up to 80.
  EXPECT_EQ(sink.statuses[0], std::string(" Converting .APD file.  At Record: 4") + std::string(44, ' '));
  EXPECT_EQ(sink.statuses[18].substr(0, 38), " Converting .APD file.  At Record: 384");
  EXPECT_EQ(sink.clears, 1);

  // Converted once: a second run leaves the file alone.
  RecordingSink again;
  EXPECT_FALSE(APDCONVERT(older, again));
  EXPECT_EQ(older, ieee);
  EXPECT_TRUE(again.statuses.empty());
}

TEST(ApdconvertTest, LeavesNewAndShortFilesAlone) {
  NullSink sink;
  // Record 1 all zero bytes (a new file), whatever follows.
  std::vector<uint8_t> fresh(kApdRecordLength * 10, 0);
  // A nonzero byte in a later record: record 1 alone decides that the file is new.
  fresh[kApdRecordLength * 4] = 0x41;
  std::vector<uint8_t> before = fresh;
  EXPECT_FALSE(APDCONVERT(fresh, sink));
  EXPECT_EQ(fresh, before);
  std::vector<uint8_t> empty;
  EXPECT_FALSE(APDCONVERT(empty, sink));
  // A file cut short in its matrices: what is there is converted, nothing read beyond.
  std::vector<uint8_t> older = testing::apdFixtureOlderBytes("tj200");
  // Ends 7 bytes into a record, so the cut falls inside a value.
  older.resize(kApdRecordLength * 30 + 7);
  EXPECT_TRUE(APDCONVERT(older, sink));
  EXPECT_EQ(older.size(), static_cast<size_t>(kApdRecordLength * 30 + 7));
  // Header values are 4 bytes each, so the second starts at byte 4.
  EXPECT_FLOAT_EQ(getSingle(older.data() + 4), 16000);  // header value 2
}

TEST(ApdconvertTest, ConvertsAFileInPlaceWhenItIsOpened) {
  auto dir = std::filesystem::temp_directory_path() / ("apdconvert_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto path = dir / "TJ200.APD";
  std::vector<uint8_t> ieee = testing::apdFixtureBytes("tj200");
  {
    // The block closes the stream before the file is loaded.
    std::vector<uint8_t> older = testing::apdFixtureOlderBytes("tj200");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(older.data()), static_cast<std::streamsize>(older.size()));
  }
  NullSink sink;
  PerformanceData data;
  EXPECT_EQ(loadPerformanceFile(path, data, sink), "");
  EXPECT_FLOAT_EQ(data.maxLandingWeight(), 14500);
  EXPECT_EQ(data.takeoff.code, 1);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Loading also rewrites the file on disk, not just the copy in memory.
  EXPECT_EQ(onDisk, ieee);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tavo
