#include "engine/conversion.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/numbers.h"
#include "engine/performance_file.h"
#include "platform/bytes.h"

namespace tavo {

float FCVS(const uint8_t bytes[4]) {
  bool negative = (bytes[0] & 0x80) != 0;
  int exponent = bytes[0] & 0x1F;
  if ((bytes[0] & 0x40) != 0) exponent -= 32;
  // The value of the text "." + d1..d6: its leading numeric part, so a
  // half-byte that is no decimal digit ends the digits.
  std::string text = negative ? "-0." : "0.";
  for (int k = 0; k < 6; ++k) {
    int digit = k % 2 == 0 ? bytes[1 + k / 2] >> 4 : bytes[1 + k / 2] & 0x0F;
    if (digit > 9) break;
    text += static_cast<char>('0' + digit);
  }
  text += "0e" + std::to_string(exponent);
  // Read as one decimal number, so the single is the nearest to the decimal
  // value (0.5 x 10^-31 comes out as the single nearest to 5E-32).
  return std::strtof(text.c_str(), nullptr);
}

bool encodeOlderReal(float value, uint8_t bytes[4]) {
  std::memset(bytes, 0, 4);
  if (value == 0) return true;
  if (!std::isfinite(value)) return false;
  // "d.ddddde+XX": the six digits and the exponent of d.ddddd.
  char text[32];
  std::snprintf(text, sizeof text, "%.5e", std::fabs(static_cast<double>(value)));
  const char* e = std::strchr(text, 'e');
  if (e == nullptr) return false;
  int exponent = static_cast<int>(std::strtol(e + 1, nullptr, 10)) + 1;  // as 0.d1..d6 x 10^exponent
  if (exponent < -32 || exponent > 31) return false;
  const char digits[6] = {text[0], text[2], text[3], text[4], text[5], text[6]};
  bytes[0] = static_cast<uint8_t>((value < 0 ? 0x80 : 0) | (exponent < 0 ? 0x40 : 0) |
                                  ((exponent < 0 ? exponent + 32 : exponent) & 0x1F));
  for (int k = 0; k < 3; ++k)
    bytes[1 + k] = static_cast<uint8_t>(((digits[2 * k] - '0') << 4) | (digits[2 * k + 1] - '0'));
  return true;
}

std::string toOlderFormat(std::vector<uint8_t>& fileBytes) {
  const size_t records = fileBytes.size() / kApdRecordLength;
  auto encode = [&](size_t record, int count) -> std::string {
    if (record > records) return "";
    uint8_t* p = fileBytes.data() + (record - 1) * kApdRecordLength;
    for (int k = 0; k < count; ++k)
      if (!encodeOlderReal(getSingle(p + 4 * k), p + 4 * k))
        return "RECORD " + std::to_string(record) + " HOLDS A VALUE THE OLDER FORMAT CANNOT HOLD";
    return "";
  };
  if (records == 0) return "";
  std::string error = encode(1, kApdHeaderValues);
  std::memset(fileBytes.data() + 57, ' ', 3);
  for (int first : kMatrixFirstRows)
    for (int n = first; n < first + kMatrixRows && error.empty(); ++n)
      error = encode(static_cast<size_t>(n), kMatrixColumns);
  return error;
}

namespace {

void convertReals(uint8_t* record, int count) {
  for (int k = 0; k < count; ++k) {
    uint8_t* p = record + 4 * k;
    putSingle(p, FCVS(p));
  }
}

std::string statusRow(int record) {
  std::string row = " Converting .APD file.  At Record:" + numText(record);
  row.resize(80, ' ');
  return row;
}

}  // namespace

bool needsConversion(std::span<const uint8_t> fileBytes) {
  if (fileBytes.size() < static_cast<size_t>(kApdRecordLength)) return false;
  bool allZero = true;
  for (int k = 0; k < kApdRecordLength; ++k) allZero = allZero && fileBytes[k] == 0;
  return !allZero && std::memcmp(fileBytes.data() + 57, "MBF", 3) != 0;
}

bool APDCONVERT(std::vector<uint8_t>& fileBytes, EngineSink& sink) {
  // 1: an empty file, or one already converted, stays as it is.
  if (!needsConversion(fileBytes)) return false;
  uint8_t* first = fileBytes.data();

  // 2-3: every record of the 19 matrices, rows beyond the row count too.
  size_t records = fileBytes.size() / kApdRecordLength;
  for (int firstRow : kMatrixFirstRows) {
    sink.showStatus(statusRow(firstRow));
    for (int n = firstRow; n < firstRow + kMatrixRows; ++n)
      if (static_cast<size_t>(n) <= records)
        convertReals(fileBytes.data() + static_cast<size_t>(n - 1) * kApdRecordLength, kMatrixColumns);
  }
  // 4: the header values and the marker.
  convertReals(first, kApdHeaderValues);
  std::memcpy(first + 57, "MBF", 3);
  // 5.
  sink.clearStatus();
  return true;
}

namespace {

// An older real holds six decimal digits; a half-byte above 9 is no digit.
bool isOlderReal(const uint8_t* p) {
  for (int k = 1; k < 4; ++k)
    if ((p[k] >> 4) > 9 || (p[k] & 0x0F) > 9) return false;
  return true;
}

// Altitudes of a matrix, hundreds of feet: below the Dead Sea to far above
// any flight level.
constexpr int kLowestAltitude = -20;
constexpr int kHighestAltitude = 1000;

}  // namespace

std::string checkOlderFormat(std::span<const uint8_t> fileBytes) {
  const char* notApd = "NOT A PERFORMANCE DATA FILE";
  const size_t records = fileBytes.size() / kApdRecordLength;
  auto record = [&](int n) { return fileBytes.data() + static_cast<size_t>(n - 1) * kApdRecordLength; };
  if (records < 1) return notApd;
  for (int k = 0; k < kApdHeaderValues; ++k)
    if (!isOlderReal(record(1) + 4 * k)) return notApd;
  if (records < static_cast<size_t>(kLastMatrixRecord))
    return "PERFORMANCE DATA FILE IS TRUNCATED AT RECORD " + std::to_string(records + 1);

  // The nineteenth matrix is read by no computation: what it holds is carried.
  bool inUse = false;
  for (size_t n = 0; n + 1 < kMatrixGroupLayout.size(); ++n) {
    const GroupLayout& g = kMatrixGroupLayout[n];
    int nx = 0, ny = 0;
    for (int k = 0; k < kMatrixColumns; ++k) {
      int16_t weight = getInt16(record(g.axisRecord) + 2 * k);
      if (weight < 0) return notApd;
      if (weight != 0) nx = k + 1;
    }
    for (int k = 0; k < kMatrixRows; ++k) {
      int16_t altitude = getInt16(record(g.axisRecord + 1) + 2 * k);
      if (altitude < kLowestAltitude || altitude > kHighestAltitude) return notApd;
      if (altitude != 0) ny = k + 1;
    }
    inUse = inUse || (nx > 0 && ny > 0);
    // Row records follow the two axis records, 20 per matrix.
    for (int m = 0; m < g.matrices; ++m)
      for (int i = 0; i < ny; ++i)
        for (int k = 0; k < nx; ++k)
          if (!isOlderReal(record(g.axisRecord + 2 + kMatrixRows * m + i) + 4 * k)) return notApd;
  }
  return inUse ? "" : notApd;
}

}  // namespace tavo
