// Choosing the airports to import and turning each into an airport record.
//
// Default choice: a code of four letters or digits, not closed, and a runway of at least
// 3000 ft. An airport that cannot give a sound record (no usable code or
// coordinates) is left out; a value that does not fit its field is left
// blank. Every such case is counted under its reason.
#pragma once

#include <string>
#include <vector>

#include "airport_record.h"
#include "airport_sources.h"

namespace tavo::apimport {

struct ImportOptions {
  int minRunway = 3000;                // feet; 0 also takes airports without runway data
  bool lettersOnly = false;            // only codes of letters (the ICAO form), no digits
  bool shortCodes = false;             // also codes of 3 characters
  bool includeClosed = false;          // also airports marked closed
  std::vector<std::string> countries;  // ISO codes to keep; empty = all
};

// The records of the chosen airports (unsorted), duplicates of a code after
// the first left out.
std::vector<std::string> buildRecords(const std::vector<AirportInput>& airports, const ImportOptions& options,
                                      ImportStats& stats);

}  // namespace tavo::apimport
