#include "engine/conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/apd_fixtures.h"
#include "platform/bytes.h"

namespace tavo {
namespace {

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

// The older form of a value with at most six significant digits.
void encodeOlder(float v, uint8_t* out) {
  std::memset(out, 0, 4);
  if (v == 0) return;
  char digits[32];
  // "d.ddddde+XX": six significant digits and the exponent.
  std::snprintf(digits, sizeof digits, "%.5e", std::fabs(static_cast<double>(v)));
  int exponent = std::atoi(digits + 8) + 1;  // 0.d1..d6 x 10^exponent
  std::string d = std::string(1, digits[0]) + std::string(digits + 2, 5);
  out[0] = static_cast<uint8_t>((v < 0 ? 0x80 : 0) | (exponent < 0 ? 0x40 : 0) |
                                ((exponent < 0 ? exponent + 32 : exponent) & 0x1F));
  for (int k = 0; k < 3; ++k)
    out[1 + k] = static_cast<uint8_t>(((d[2 * k] - '0') << 4) | (d[2 * k + 1] - '0'));
}

// An IEEE file turned back into the older form: header reals and every real
// of the 19 matrices (all 20 rows), marker removed.
std::vector<uint8_t> toOlderForm(std::vector<uint8_t> bytes) {
  auto convert = [&](size_t record, int count) {
    uint8_t* p = bytes.data() + (record - 1) * kApdRecordLength;
    for (int k = 0; k < count; ++k) encodeOlder(getSingle(p + 4 * k), p + 4 * k);
  };
  convert(1, kApdHeaderValues);
  std::memcpy(bytes.data() + 57, "   ", 3);
  for (int first : kMatrixFirstRows)
    for (int n = first; n < first + kMatrixRows; ++n) convert(n, kMatrixColumns);
  return bytes;
}

TEST(ApdconvertTest, ConvertsEveryMatrixRecordAndMarksTheFile) {
  std::vector<uint8_t> ieee = testing::apdFixtureBytes("tj200");
  // A value in row 20 of a matrix that uses 10 rows: converted too.
  putSingle(ieee.data() + (kMatrixFirstRows[5] + 19 - 1) * kApdRecordLength, 1234.5f);
  std::vector<uint8_t> older = toOlderForm(ieee);
  ASSERT_NE(older, ieee);
  RecordingSink sink;
  EXPECT_TRUE(APDCONVERT(older, sink));
  EXPECT_EQ(older, ieee) << "the conversion gives back the IEEE file, marker included";
  ASSERT_EQ(sink.statuses.size(), 19u);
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
  fresh[kApdRecordLength * 4] = 0x41;
  std::vector<uint8_t> before = fresh;
  EXPECT_FALSE(APDCONVERT(fresh, sink));
  EXPECT_EQ(fresh, before);
  std::vector<uint8_t> empty;
  EXPECT_FALSE(APDCONVERT(empty, sink));
  // A file cut short in its matrices: what is there is converted, nothing read beyond.
  std::vector<uint8_t> older = toOlderForm(testing::apdFixtureBytes("tj200"));
  older.resize(kApdRecordLength * 30 + 7);
  EXPECT_TRUE(APDCONVERT(older, sink));
  EXPECT_EQ(older.size(), static_cast<size_t>(kApdRecordLength * 30 + 7));
  EXPECT_FLOAT_EQ(getSingle(older.data() + 4), 16000);  // header value 2
}

TEST(ApdconvertTest, ConvertsAFileInPlaceWhenItIsOpened) {
  auto dir = std::filesystem::temp_directory_path() / ("apdconvert_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto path = dir / "TJ200.APD";
  std::vector<uint8_t> ieee = testing::apdFixtureBytes("tj200");
  {
    std::vector<uint8_t> older = toOlderForm(ieee);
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
  EXPECT_EQ(onDisk, ieee);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tavo
