// Fuzz target: the readable source form of a performance data file. A source
// that reads must build a file, and dumping that file and building the dump
// again must give the same bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/apd_source.h"
#include "engine/performance_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  PerformanceData fromText;
  if (!apdFromSource(std::string_view(reinterpret_cast<const char*>(data), size), fromText).empty()) return 0;
  std::vector<uint8_t> built;
  if (!writePerformanceData(fromText, built).empty()) return 0;
  PerformanceData read;
  std::string error = readPerformanceData(built, read);
  if (!error.empty()) fuzz::fail("a file built from an accepted source does not read: " + error);
  std::string dump = apdToSource(read);
  PerformanceData fromDump;
  error = apdFromSource(dump, fromDump);
  if (!error.empty()) fuzz::fail("the dump of a built file does not read: " + error);
  std::vector<uint8_t> rebuilt;
  error = writePerformanceData(fromDump, rebuilt);
  if (!error.empty()) fuzz::fail("the dump of a built file does not build: " + error);
  if (rebuilt != built) fuzz::fail("building the dump of a built file gives other bytes");
  return 0;
}
