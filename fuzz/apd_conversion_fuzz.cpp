// Fuzz target: converting a performance data file from the older real format
// in memory, then decoding the result. A converted file is marked, so a
// second conversion must leave it alone; the first four bytes, read as one
// older real, must give its decimal value. Opening the bytes as the program
// does must leave refused bytes exactly as they were, and bytes it converted
// must open again without another conversion.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/conversion.h"
#include "engine/performance_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  std::vector<uint8_t> bytes(data, data + size);
  NullSink sink;
  bool converted = APDCONVERT(bytes, sink);
  if (converted && bytes.size() >= 60) {
    std::vector<uint8_t> once = bytes;
    if (APDCONVERT(bytes, sink) || bytes != once) tavo::fuzz::fail("a converted file was converted again");
  }
  PerformanceData out;
  (void)readPerformanceData(bytes, out);

  std::vector<uint8_t> opened(data, data + size);
  bool wasConverted = false;
  std::string error = openPerformanceData(opened, out, sink, wasConverted);
  if (!wasConverted && opened != std::vector<uint8_t>(data, data + size))
    tavo::fuzz::fail("opening changed bytes it did not convert");
  if (!error.empty() && wasConverted) tavo::fuzz::fail("refused bytes are reported as converted");
  if (wasConverted) {
    std::vector<uint8_t> again = opened;
    bool twice = false;
    if (!openPerformanceData(again, out, sink, twice).empty() || twice || again != opened)
      tavo::fuzz::fail("a converted file does not open again as it is");
  }
  if (size >= 4) {
    // A real of six decimal digits: +-0.d1..d6 x 10^exponent, to within the
    // precision of a single.
    bool digits = true;
    long long mantissa = 0;
    for (int k = 0; k < 6; ++k) {
      int digit = k % 2 == 0 ? data[1 + k / 2] >> 4 : data[1 + k / 2] & 0x0F;
      digits = digits && digit <= 9;
      mantissa = mantissa * 10 + digit;
    }
    int exponent = (data[0] & 0x1F) - ((data[0] & 0x40) ? 32 : 0);
    double expected =
        (data[0] & 0x80 ? -1.0 : 1.0) * static_cast<double>(mantissa) * 1e-6 * std::pow(10.0, exponent);
    float got = FCVS(data);
    bool normal = std::fabs(expected) > 1e-37 && std::fabs(expected) < 3e38;
    if (digits && normal && std::fabs(got - expected) > std::fabs(expected) * 1e-6)
      tavo::fuzz::fail("FCVS gives " + std::to_string(got) + " for " + std::to_string(expected));
  }
  return 0;
}
