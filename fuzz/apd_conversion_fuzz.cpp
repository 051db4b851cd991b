// Fuzz target: converting a performance data file from the older real format
// in memory, then decoding the result. A converted file is marked, so a
// second conversion must leave it alone.
#include <cstdint>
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
  if (size >= 4) (void)FCVS(data);
  return 0;
}
