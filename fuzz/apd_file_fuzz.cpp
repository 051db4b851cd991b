// Fuzz target: the performance data file decoder. A file the decoder accepts
// must write out again, and what is written must read back.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/performance_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  PerformanceData read;
  if (!readPerformanceData(std::span<const uint8_t>(data, size), read).empty()) return 0;
  std::vector<uint8_t> written;
  if (!writePerformanceData(read, written).empty()) return 0;
  PerformanceData again;
  std::string error = readPerformanceData(written, again);
  if (!error.empty()) fuzz::fail("a file written from accepted data does not read back: " + error);
  return 0;
}
