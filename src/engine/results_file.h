// The profile results file PRAPFL.DAT.
//
// The profile computation (flapanal.h) writes one set of 92-byte records per
// leg and aircraft; the report layouts read them back. Byte 1 of every record
// is its type: "2" the results of one aircraft on one leg, "3" a message that
// belongs to the type "2" record before it, "1" the leg itself, after the
// records of all its aircraft. Legs come last leg first.
//
// Each record type's layout is declared once below (1-based byte offset,
// width, kind) and both encoding and decoding go through it. Integers are
// 2-byte little-endian; a "4-byte integer field" holds a 2-byte integer
// followed by two blanks; singles are 4-byte IEEE. Bytes a record does not
// set are blanks. Integers are rounded halves to even and saturate at
// -32768 / 32767, so an out-of-range value never wraps round.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tavo {

constexpr int kResultRecordLength = 92;
using ResultBytes = std::array<uint8_t, kResultRecordLength>;

// Type "2": one aircraft on one leg.
struct AircraftResult {
  std::string identifier;          // 20 characters
  float isaTakeoffWeight = 0;      // pounds
  std::string blockTime;           // "HH:MM", 5 characters; blank after an error
  float blockFuel = 0;             // divided by the fuel factor (stored rounded)
  float isaRange = 0;              // nautical miles (stored rounded)
  float reserveFuel = 0;           // divided by the fuel factor (stored rounded)
  float basicOperatingWeight = 0;  // pounds
  int cruisePower = 0;             // one digit
  float cruiseAltitude = 0;        // final cruise altitude, hundreds of feet
  int16_t isaTakeoffDistance = 0;  // feet
  int16_t optTakeoffDistance = 0;
  int16_t isaFlap = 0;  // flap angle used, degrees
  int16_t optFlap = 0;
  float optTakeoffWeight = 0;
  float optRange = 0;  // stored rounded
};

// Type "3": a message of the aircraft record before it.
struct ResultMessage {
  std::string text;  // at most 87 characters are stored
};

// Type "1": one leg.
struct LegResult {
  std::string departureName;    // 24 characters
  std::string destinationName;  // 24 characters
  float distance = 0;           // the range in a maximum range profile (stored rounded)
  float windsAloft = 0;         // stored rounded, twice
  float passengers = 0;         // stored rounded
  float flightLevel = 0;        // stored rounded
  char reservedText = ' ';
  std::string departureCode;    // 4 characters
  std::string destinationCode;  // 4 characters
  int16_t fieldElevation = 0;
  float isaTemperature = 0;
  int16_t longestRunway = 0;
  float optTemperature = 0;
  float freight = 0;  // stored rounded
};

using ResultRecord = std::variant<LegResult, AircraftResult, ResultMessage>;

ResultBytes encodeResult(const LegResult& r);
ResultBytes encodeResult(const AircraftResult& r);
ResultBytes encodeResult(const ResultMessage& r);
ResultBytes encodeResult(const ResultRecord& r);

// Decodes one record; false when byte 1 is not "1", "2" or "3". Rounded
// fields come back as the whole numbers stored; texts keep their blanks.
bool decodeResult(std::span<const uint8_t, kResultRecordLength> bytes, ResultRecord& out);

// The results of one computation, in the order written; record numbers are
// 1-based positions in `records`.
struct ResultsFile {
  std::vector<ResultBytes> records;

  void append(const ResultRecord& r) { records.push_back(encodeResult(r)); }
  // The whole file: the records one after another, for a caller that writes
  // PRAPFL.DAT itself (through the program's file table).
  std::vector<uint8_t> bytes() const;
  // Creates (replacing) the file and writes every record, as a new file
  // renamed over the old one. Returns "" or why the file could not be written.
  std::string save(const std::filesystem::path& path) const;
};

// Decodes the bytes of a results file; `name` is what the messages call it.
// Returns "" or the reason they cannot be read (a length that is not a whole
// number of records, an unknown record type).
std::string decodeResultsFile(std::span<const uint8_t> bytes, std::vector<ResultRecord>& out,
                              const std::string& name = "PRAPFL.DAT");

// Reads PRAPFL.DAT. Returns "" or the reason it cannot be read (missing or
// not a regular file, or what decodeResultsFile finds).
std::string readResultsFile(const std::filesystem::path& path, std::vector<ResultRecord>& out);

}  // namespace tavo
