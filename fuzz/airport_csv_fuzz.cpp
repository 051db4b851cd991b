// Fuzz target: the airport import's CSV reader. The parts are the airports
// file and the runways file; the airports read are turned into records,
// each of which must be one 80-byte airport record.
#include <cstdint>
#include <string>
#include <vector>

#include "../tools/apimport/airport_import.cpp"
#include "../tools/apimport/airport_record.cpp"
#include "../tools/apimport/airport_sources.cpp"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  using namespace tavo::apimport;
  std::vector<std::string> parts = fuzz::splitParts(data, size, 2);
  int malformed = 0;
  (void)parseCsv(parts[0], &malformed);
  if (malformed < 0) fuzz::fail("a negative count of malformed rows");

  ImportStats stats;
  std::string error;
  std::optional<std::vector<AirportInput>> airports = readOurAirportsCsv(parts[0], parts[1], stats, error);
  if (!airports) return 0;
  ImportOptions options;
  options.minRunway = 0;
  options.shortCodes = true;
  options.includeClosed = true;
  for (const std::string& record : buildRecords(*airports, options, stats))
    if (record.size() != 80) fuzz::fail("an airport record of " + std::to_string(record.size()) + " bytes");
  (void)parseNumber(parts[1]);
  return 0;
}
