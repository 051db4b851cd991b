// Fuzz target: the profile results file, decoded record by record (and, as a
// whole, through the file reader). A record that decodes must encode into
// the same record type again, and that record must decode and encode
// unchanged.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/results_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  for (size_t at = 0; at + kResultRecordLength <= size; at += kResultRecordLength) {
    ResultRecord r;
    if (!decodeResult(std::span<const uint8_t, kResultRecordLength>(data + at, kResultRecordLength), r))
      continue;
    ResultBytes again = encodeResult(r);
    if (again[0] != data[at]) fuzz::fail("a decoded record encodes as another record type");
    ResultRecord second;
    if (!decodeResult(again, second) || encodeResult(second) != again)
      fuzz::fail("a record encoded from a decoded one does not decode to the same record");
  }
  fuzz::enterPrivateFolder();
  fuzz::writeFile("PRAPFL.DAT", std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<ResultRecord> records;
  (void)readResultsFile("PRAPFL.DAT", records);
  return 0;
}
