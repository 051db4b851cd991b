/*
 * Turns source airports into record texts in one pass, keeping their input order. Each airport
 * goes through a chain of tests; the first it fails adds one reason to the statistics and drops
 * the airport. What passes is converted field by field with the helpers of airport_record and
 * joined by buildRecord. Sorting is left to writeAirportFiles.
 */
#include "airport_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "platform/text.h"

namespace tavo::apimport {

namespace {

// Expects the code without blanks; an empty one fails the length test. The lambda takes unsigned
// char because isalpha and isalnum are undefined for negative char values.
bool codeAccepted(const std::string& code, const ImportOptions& options) {
  size_t shortest = options.shortCodes ? 3 : 4;
  if (code.size() < shortest || code.size() > 4) return false;
  auto ok = [&](unsigned char c) {
    return options.lettersOnly ? std::isalpha(c) != 0 : std::isalnum(c) != 0;
  };
  return std::all_of(code.begin(), code.end(), ok);
}

}  // namespace

std::vector<std::string> buildRecords(const std::vector<AirportInput>& airports, const ImportOptions& options,
                                      ImportStats& stats) {
  std::vector<std::string> records;
  std::set<std::string> seen;
  std::set<std::string> countries;
  // Both sides of the country comparison are put in capitals, so "de" selects "DE".
  for (const auto& c : options.countries) countries.insert(upperAscii(c));

  for (const auto& a : airports) {
    std::string code = upperAscii(a.code);
    // Blanks go before the length test: "ED DF" becomes "EDDF" and is accepted.
    code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
    if (!codeAccepted(code, options)) {
      stats.add(std::string("code not ") + (options.shortCodes ? "3-4" : "4") +
                (options.lettersOnly ? " letters" : " letters or digits"));
      continue;
    }
    if (!countries.empty() && !countries.count(upperAscii(a.country))) {
      stats.add("not in the chosen countries");
      continue;
    }
    if (a.type == "closed" && !options.includeClosed) {
      stats.add("closed");
      continue;
    }
    if (!a.longestRunway && options.minRunway > 0) {
      stats.add("no runway data");
      continue;
    }
    // The minimum itself is enough: with 3000, a runway of 3000 ft stays and one of 2999 ft is
    // dropped.
    if (a.longestRunway && *a.longestRunway < options.minRunway) {
      stats.add("longest runway under " + std::to_string(options.minRunway) + " ft");
      continue;
    }
    if (!a.latitude || !a.longitude || std::fabs(*a.latitude) > 90 || std::fabs(*a.longitude) > 180) {
      stats.add("coordinates missing or out of range (skipped)");
      continue;
    }
    bool nameChanged = false, cityChanged = false, shortened = false;
    std::string name = capitalsCp437(a.name, &nameChanged);
    std::string city = capitalsCp437(a.city, &cityChanged);
    std::string cityField = cityName(city, name, &shortened);
    // Happens when neither text leaves a usable character, as with a name and city wholly in
    // Cyrillic, which capitalsCp437 leaves out.
    if (cityField.empty()) {
      stats.add("no name (skipped)");
      continue;
    }
    // Codes are entered only after the other tests, so a dropped airport does not block a later
    // one with the same code.
    if (!seen.insert(code).second) {
      stats.add("duplicate code (later ones skipped)");
      continue;
    }
    if (nameChanged || cityChanged) stats.add("names transliterated to code page 437");
    if (shortened) stats.add("names shortened to 24 characters");

    AirportRecordText r;
    r.code = code;
    r.cityName = cityField;
    r.latitude = latitudeText(*a.latitude);
    r.longitude = longitudeText(*a.longitude);
    if (a.elevation) {
      // Rounded first, since the width test counts the characters written, minus sign included:
      // -12.4 becomes "-12", three characters.
      long e = std::lround(*a.elevation);
      if (fitsRight(e, airportFieldWidth(airport_field::kElevation)))
        r.elevation = std::to_string(e);
      else
        stats.add("elevation out of range (left blank)");
    } else {
      stats.add("no elevation (left blank)");
    }
    // Can be absent here only with a minimum of 0 or less.
    if (a.longestRunway) {
      if (fitsRight(*a.longestRunway, airportFieldWidth(airport_field::kRunway)))
        r.longestRunway = std::to_string(*a.longestRunway);
      else
        stats.add("runway length out of range (left blank)");
    }
    if (a.timeZone && fitsRight(*a.timeZone, airportFieldWidth(airport_field::kTimeZone)))
      r.timeZone = std::to_string(*a.timeZone);
    if (a.magneticVariation) {
      long v = std::lround(*a.magneticVariation);
      if (fitsRight(v, airportFieldWidth(airport_field::kVariance))) r.magneticVariance = std::to_string(v);
    }
    records.push_back(buildRecord(r));
  }
  return records;
}

}  // namespace tavo::apimport
