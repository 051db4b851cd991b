// Airport records as the airport file stores them, built from imported data.
//
// AIRPORTS.DAT holds 80-byte text records in ascending order of the city name
// (bytes compared as they stand); AIRPORTS.IDX holds the 4-byte airport codes
// of the same records in the same order, then one slot starting with byte 0.
// The layout and the two files' form are the airport table's own
// (tables/table_def.h, tables/table_file.h); this module keeps the
// conversions of imported values into the record's text forms (coordinates as
// "N 3950.1", names in capitals of code page 437, shortened to the
// 24-character city name field) and the writing of the two files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tables/airports.h"

namespace tavo::apimport {

// Width of a field of the airport record (airport_field numbers), from the
// airport table's own definition.
int airportFieldWidth(int field);

// An airport as read from a source, before it is turned into a record.
struct AirportInput {
  std::string code;                  // as in the source
  std::string name;                  // UTF-8
  std::string city;                  // UTF-8, may be empty
  std::string type;                  // source's airport type ("closed", "large_airport", ...), may be empty
  std::string country;               // ISO 3166 country code, may be empty
  std::optional<double> latitude;    // degrees, north positive
  std::optional<double> longitude;   // degrees, east positive (as the sources give it)
  std::optional<double> elevation;   // feet
  std::optional<int> longestRunway;  // feet, over the runways that are not closed
  std::optional<int> timeZone;       // hours
  std::optional<double> magneticVariation;  // degrees
};

// A latitude or longitude in the record's text form: hemisphere letter, then
// degrees, minutes and tenths of a minute right-aligned in 7 characters.
// Minutes are rounded to the nearest tenth (a rounding up to 60.0 carries into
// the degrees). Longitudes west of Greenwich are "W", east "E".
std::string latitudeText(double degrees);
std::string longitudeText(double degrees);

// UTF-8 text in capitals of code page 437: letters the code page has in
// capital form stay (É, Ü, Ñ, ...), other accented Latin letters become their
// plain capital (È -> E, Ł -> L, ß -> SS), typographic quotes and dashes
// become ' " -, other characters that cannot be shown are dropped. `changed`
// is set when anything other than ASCII case changed.
std::string capitalsCp437(const std::string& utf8, bool* changed = nullptr);

// The 24-character city name of an airport from its city and airport name
// (both already in capitals): the city alone when the airport carries its
// name, the airport name when it begins with or contains the city, else
// "CITY/AIRPORT"; generic words (AIRPORT, INTERNATIONAL, ...) are left out,
// and a name too long for the field is shortened by standard abbreviations,
// then by dropping whole words from the end; a single word longer than the
// field is the only thing ever cut. `shortened` is set when words were
// abbreviated or dropped.
std::string cityName(const std::string& city, const std::string& airportName, bool* shortened = nullptr);

// The 80-byte record. Values that do not fit their field are the caller's to
// leave out (see fitsRight).
struct AirportRecordText {
  std::string code;
  std::string cityName;
  std::string latitude;
  std::string longitude;
  std::string elevation;         // may be empty
  std::string longestRunway;     // may be empty
  std::string timeZone;          // may be empty
  std::string magneticVariance;  // may be empty
};
std::string buildRecord(const AirportRecordText& r);

// True when the integer's decimal text fits a right-aligned field of `width`.
bool fitsRight(long value, int width);

// The name under which `dir` holds a file, found in any letter case (the
// programs resolve names that way); `name` itself when there is none.
std::string existingName(const std::string& dir, const std::string& name, bool* found = nullptr);

// Sorts records by city name (then code) and writes AIRPORTS.DAT (the
// records, then one empty record of zero bytes) and AIRPORTS.IDX (their codes,
// then a zero slot) into `dir`, under the letter case of files already there.
// Files already there are written over only when `replace` is set, so that an
// airport file with the user's own airports is never lost by mistake; no
// records at all, or more than the programs can index, are never written.
// Returns false with `error` set when nothing was written.
bool writeAirportFiles(std::vector<std::string> records, const std::string& dir, bool replace,
                       std::string& error);

}  // namespace tavo::apimport
