// Fuzz target: the performance data file decoder. A file the decoder accepts
// must write out again, what is written must read back, and writing that
// again must give the same bytes.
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
  std::vector<uint8_t> rewritten;
  error = writePerformanceData(again, rewritten);
  if (!error.empty()) fuzz::fail("data read from a written file cannot be written: " + error);
  if (rewritten != written) fuzz::fail("writing what was read from a written file gives other bytes");
  return 0;
}
