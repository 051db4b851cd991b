// apimport: writes the airport file AIRPORTS.DAT and its index AIRPORTS.IDX
// from OurAirports data.
//
//   apimport --sqlite airports.sqlite [options]
//   apimport --csv airports.csv runways.csv [options]
//
// Options:
//   --out DIR           where to write the files (default: the current folder)
//   --min-runway FT     shortest longest-runway to keep (default 3000; 0 keeps
//                       airports without runway data too)
//   --letters-only      only codes of four letters (the ICAO form), no local codes with digits
//   --short-codes       also codes of three characters
//   --include-closed    keep airports marked closed
//   --country CC,CC     keep only these ISO country codes
//   --replace           write over airport files already in DIR
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "airport_import.h"
#include "airport_record.h"
#include "airport_sources.h"
#include "platform/file_read.h"

using namespace tavo::apimport;

namespace {

int usage() {
  std::cerr << "usage: apimport (--sqlite FILE | --csv AIRPORTS.CSV RUNWAYS.CSV) [--out DIR]\n"
               "                [--min-runway FT] [--letters-only] [--short-codes] [--include-closed] "
               "[--country CC,CC]\n";
  return 2;
}

// An input file, read whole: a regular file only, so that a folder or a FIFO
// is refused instead of read as empty or waited on.
bool readFile(const std::string& path, std::string& out) {
  std::string why;
  return tavo::readRegularFile(path, out, why);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string sqlitePath, airportsCsv, runwaysCsv, outDir = ".";
  bool replace = false;
  ImportOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto need = [&](size_t n) { return i + n < args.size(); };
    if (a == "--sqlite" && need(1)) {
      sqlitePath = args[++i];
    } else if (a == "--csv" && need(2)) {
      airportsCsv = args[++i];
      runwaysCsv = args[++i];
    } else if (a == "--out" && need(1)) {
      outDir = args[++i];
    } else if (a == "--min-runway" && need(1)) {
      std::optional<double> v = parseNumber(args[++i]);
      if (!v || *v < 0 || *v > 99999) {
        std::cerr << "apimport: --min-runway needs a number of feet\n";
        return 2;
      }
      options.minRunway = static_cast<int>(*v);
    } else if (a == "--letters-only") {
      options.lettersOnly = true;
    } else if (a == "--short-codes") {
      options.shortCodes = true;
    } else if (a == "--replace") {
      replace = true;
    } else if (a == "--include-closed") {
      options.includeClosed = true;
    } else if (a == "--country" && need(1)) {
      std::stringstream list(args[++i]);
      std::string c;
      while (std::getline(list, c, ','))
        if (!c.empty()) options.countries.push_back(c);
    } else {
      return usage();
    }
  }
  if (sqlitePath.empty() == airportsCsv.empty()) return usage();

  ImportStats stats;
  std::string error;
  std::optional<std::vector<AirportInput>> airports;
  if (!sqlitePath.empty()) {
    airports = readAirportDbSqlite(sqlitePath, stats, error);
  } else {
    std::string a, r;
    if (!readFile(airportsCsv, a)) {
      std::cerr << "apimport: cannot read " << airportsCsv << "\n";
      return 1;
    }
    if (!readFile(runwaysCsv, r)) {
      std::cerr << "apimport: cannot read " << runwaysCsv << "\n";
      return 1;
    }
    airports = readOurAirportsCsv(a, r, stats, error);
  }
  if (!airports) {
    std::cerr << "apimport: " << error << "\n";
    return 1;
  }
  std::vector<std::string> records = buildRecords(*airports, options, stats);
  if (!writeAirportFiles(records, outDir, replace, error)) {
    std::cerr << "apimport: " << error << "\n";
    return 1;
  }
  std::printf("apimport: %zu airports read, %zu written to %s/AIRPORTS.DAT and AIRPORTS.IDX\n",
              airports->size(), records.size(), outDir.c_str());
  for (const auto& [reason, n] : stats.all()) std::printf("  %7d  %s\n", n, reason.c_str());
  return 0;
}
