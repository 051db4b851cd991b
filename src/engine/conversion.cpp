#include "engine/conversion.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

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

bool APDCONVERT(std::vector<uint8_t>& fileBytes, EngineSink& sink) {
  // 1: an empty file, or one already converted, stays as it is.
  if (fileBytes.size() < static_cast<size_t>(kApdRecordLength)) return false;
  uint8_t* first = fileBytes.data();
  bool allZero = true;
  for (int k = 0; k < kApdRecordLength; ++k) allZero = allZero && first[k] == 0;
  if (allZero || std::memcmp(first + 57, "MBF", 3) == 0) return false;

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

std::string APDCONVERT(const std::filesystem::path& path, EngineSink& sink, bool& converted) {
  converted = false;
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "CANNOT READ " + path.filename().string();
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (!APDCONVERT(bytes, sink)) return "";
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  if (!out) return "CANNOT WRITE " + path.filename().string();
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return "CANNOT WRITE " + path.filename().string();
  converted = true;
  return "";
}

}  // namespace tavo
