// flapcalc report [--format A|B|C|M] PRAPFL.DAT TRIP.json
//
// Builds the flight analysis report from a profile results file, as the
// program does after its computation: FORM1.SEQ (80 columns) and FORM2.SEQ
// (132 columns) in the working directory, replacing those there. The trip
// file gives what the results do not hold: the aircraft selection (names,
// and each aircraft's performance data file for its cruise power titles)
// and the mode. The format is C for a trip profile and M for a maximum range
// profile unless --format says otherwise; A, B and C are trip profile
// layouts, M the maximum range layout.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/apd_source.h"
#include "engine/engine_sink.h"
#include "engine/performance_file.h"
#include "engine/results_file.h"
#include "engine/trip.h"
#include "flight/report_layouts.h"
#include "platform/dos_path.h"

namespace tavo {

namespace {

using nlohmann::json;

int reportUsage() {
  std::cerr << "usage: flapcalc report [--format A|B|C|M] PRAPFL.DAT TRIP.json\n";
  return 2;
}

class StdoutSink : public EngineSink {
 public:
  void showLine(std::string_view text) override { std::cout << text << '\n'; }
};

// The performance data of an aircraft of the trip file: an .APD file, or a
// performance source text (.json) built in memory.
std::string loadPerformance(const std::filesystem::path& path, PerformanceData& data) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".json") {
    std::ifstream f(path);
    if (!f) return "cannot open " + path.string();
    std::stringstream text;
    text << f.rdbuf();
    std::string error = apdFromSource(text.str(), data);
    return error.empty() ? "" : path.string() + ": " + error;
  }
  if (!std::filesystem::exists(path)) return "no performance data file " + path.string();
  StdoutSink sink;
  std::string error = loadPerformanceFile(path, data, sink);
  return error.empty() ? "" : path.string() + ": " + error;
}

// The aircraft selection table of the trip file, with the cruise matrix
// titles of each aircraft's performance data file; "END" after the last.
std::string readSelection(const json& trip, const std::filesystem::path& folder, bool& range,
                          std::array<AircraftEntry, kMaxAircraft + 1>& table) {
  const std::string mode = trip.value("mode", std::string("trip"));
  if (mode != "trip" && mode != "range") return "mode must be \"trip\" or \"range\"";
  range = mode == "range";
  if (!trip.contains("aircraft") || !trip["aircraft"].is_array() || trip["aircraft"].empty())
    return "the trip has no aircraft";
  if (trip["aircraft"].size() > static_cast<size_t>(kMaxAircraft)) return "a trip has at most 5 aircraft";
  size_t a = 0;
  for (const json& x : trip["aircraft"]) {
    AircraftEntry& entry = table[a++];
    entry.name = x.value("name", std::string());
    std::filesystem::path p = x.value("performance", std::string());
    if (p.empty()) return "aircraft " + entry.name + " names no performance data file";
    if (p.is_relative()) p = folder / p;
    PerformanceData data;
    std::string error = loadPerformance(p, data);
    if (!error.empty()) return error;
    for (int power = 1; power <= 3; ++power)
      if (const MatrixGroup* g = data.groupAt(cruiseSpeedAxis(power)))
        entry.matrixTitles[1][static_cast<size_t>(power - 1)] = g->title;
  }
  if (a <= static_cast<size_t>(kMaxAircraft)) table[a].name = "END";
  return "";
}

}  // namespace

int reportCommand(const std::vector<std::string>& args) {
  char format = 0;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (a == "--format" || a.rfind("--format=", 0) == 0) {
      std::string value = a == "--format" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(9);
      if (value.size() != 1) return reportUsage();
      format = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
      if (format != 'A' && format != 'B' && format != 'C' && format != 'M') return reportUsage();
    } else if (a.rfind("--", 0) == 0) {
      return reportUsage();
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return reportUsage();
  const std::string& resultsPath = files[0];
  const std::string& tripPath = files[1];

  std::vector<ResultRecord> records;
  std::string error = readResultsFile(resultsPath, records);
  if (!error.empty()) {
    std::cerr << "flapcalc: " << error << "\n";
    return 1;
  }
  std::ifstream f(tripPath);
  if (!f) {
    std::cerr << "flapcalc: cannot open " << tripPath << "\n";
    return 1;
  }
  json trip;
  try {
    trip = json::parse(f);
  } catch (const json::exception& e) {
    std::cerr << "flapcalc: " << tripPath << " is not a trip file: " << e.what() << "\n";
    return 1;
  }
  bool range = false;
  std::array<AircraftEntry, kMaxAircraft + 1> table;
  try {
    error = readSelection(trip, std::filesystem::path(tripPath).parent_path(), range, table);
  } catch (const json::exception& e) {
    error = std::string("a value of the wrong kind: ") + e.what();
  }
  if (!error.empty()) {
    std::cerr << "flapcalc: " << tripPath << ": " << error << "\n";
    return 1;
  }
  if (format == 0) format = range ? 'M' : 'C';
  // The results of the two profile kinds are laid out differently: a
  // maximum range file only in format M, a trip profile file only in A, B, C.
  if ((format == 'M') != range) {
    std::cerr << "flapcalc: " << tripPath << " is a " << (range ? "maximum range" : "trip")
              << " profile: its report format is " << (range ? "M" : "A, B or C") << "\n";
    return 1;
  }

  const FlightReport report = buildFlightReport(format, table, records);
  for (const auto& [name, file] :
       {std::pair{kScreenReportFile, &report.screen}, std::pair{kPrinterReportFile, &report.printer}}) {
    error = file->save(resolveDosName(name));
    if (!error.empty()) {
      std::cerr << "flapcalc: " << error << "\n";
      return 1;
    }
  }
  std::cout << "format " << format << ": " << kScreenReportFile << " (" << report.screen.lineCount()
            << " lines) and " << kPrinterReportFile << " (" << report.printer.lineCount() << " lines) from "
            << records.size() << " records\n";
  return 0;
}

}  // namespace tavo
