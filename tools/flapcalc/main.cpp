// flapcalc: runs the performance engine from the command line.
//
//   flapcalc profile TRIP.json
//       runs the trip or maximum range profile of a trip file (legs and
//       aircraft, each aircraft naming its performance data file), writes
//       PRAPFL.DAT in the working directory and prints the screen lines and
//       every results record;
//   flapcalc takeoff FILE.APD ELEVATION TEMPERATURE WEIGHT [FLAP [MAXGROSS]]
//       the takeoff distance (weight 0: the maximum takeoff weight;
//       temperature 300: the maximum temperature);
//   flapcalc winds LAT LON COURSE FLIGHTLEVEL DATE DISTANCE [PROBABILITY]
//       the winds aloft model's wind component;
//   flapcalc distance LAT1 LON1 LAT2 LON2
//       great circle distance and initial course.
// Positions are degrees (north and west positive) or coordinate texts such
// as "N 3950.1" / "W 8852.1". The trip file's format is in docs/flapcalc.md.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "engine/apd_source.h"
#include "engine/coordinates.h"
#include "engine/engine_sink.h"
#include "engine/flapanal.h"
#include "engine/performance_file.h"
#include "engine/takeoff.h"
#include "engine/trip.h"
#include "engine/winds.h"
#include "platform/file_read.h"

namespace tavo {
namespace {

using nlohmann::json;

// Returns the exit status for a bad command line, so that callers can write return usage().
// Failures with files return 1 instead.
int usage() {
  std::cerr << "usage: flapcalc profile TRIP.json\n"
               "       flapcalc takeoff FILE.APD ELEVATION TEMPERATURE WEIGHT [FLAP [MAXGROSS]]\n"
               "       flapcalc winds LAT LON COURSE FLIGHTLEVEL DATE DISTANCE [PROBABILITY]\n"
               "       flapcalc distance LAT1 LON1 LAT2 LON2\n";
  return 2;
}

// A command-line number; false when the text is not a number at all.
bool number(const std::string& text, float& out) {
  // Leading blanks are removed so that a text of blanks only is caught as empty. The whole rest
  // must be a number: "12x" and even "12 " are refused, and out is left unchanged.
  std::string t = text;
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  if (t.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

// A position: degrees, or a coordinate text with its hemisphere letter.
bool position(const std::string& text, float& out) {
  // The letter test comes first because number() would refuse a text such as "N 3950.1". In this
  // branch the result of COORDDEG is taken as it comes and true is returned.
  if (text.find_first_of("NSEWnsew") != std::string::npos) {
    std::string upper = text;
    // Lets the hemisphere letter be typed in lower case. The cast to unsigned char is required, as
    // toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out = COORDDEG(upper);
    return true;
  }
  return number(text, out);
}

// A number as the tool prints it: the system's number text without the
// blank it keeps for a sign.
std::string plain(double v) {
  std::string t = numText(static_cast<float>(v));
  // " 12" becomes "12", while "-12" has no blank and stays as it is. Code that prints numText
  // directly relies on that blank to part the number from its label.
  return t[0] == ' ' ? t.substr(1) : t;
}

// The screen lines of the engine, printed as they come.
class PrintingSink : public EngineSink {
 public:
  // Lines go to standard output during the engine's run, so they appear ahead of whatever the
  // command prints afterwards.
  void showLine(std::string_view text) override { std::cout << text << '\n'; }
};

// A performance data file, or a performance source text built in memory.
// An .APD file is checked before anything is written and converted when it
// is of the older kind, as the program does when it opens one.
std::string loadAircraftFile(const std::filesystem::path& path, PerformanceData& data, EngineSink& sink) {
  // The extension picks the reader, in any letter case: .JSON counts as .json, and every other
  // extension is handled as a performance data file. The result is "" on success and otherwise a
  // message that names the path.
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".json") {
    std::string text, why;
    if (!readRegularFile(path.string(), text, why)) return "cannot read " + path.string() + ": " + why;
    std::string error = apdFromSource(text, data);
    return error.empty() ? "" : path.string() + ": " + error;
  }
  std::error_code ec;
  // symlink_status looks at the link itself, so a link with no target is not reported as a missing
  // file here but goes on to loadPerformanceFile. With the error code argument, a failed lookup
  // does not throw.
  if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
    return "no performance data file " + path.string();
  std::string error = loadPerformanceFile(path, data, sink);
  return error.empty() ? "" : path.string() + ": " + error;
}

// --- profile ---------------------------------------------------------------

template <typename T>
T field(const json& j, const char* name, T fallback) {
  // A missing key and an explicit null both give the fallback. The test must come first, because
  // operator[] on a const json is undefined for a key that is not there. A value of the wrong type
  // makes get throw a json::exception, which profile() catches and reports.
  if (!j.contains(name) || j[name].is_null()) return fallback;
  return j[name].get<T>();
}

// Fills trip, files and options from the parsed trip file and returns "" or the first problem
// found; on a problem they may be partly filled. The aircraft entries in trip point into files, so
// the caller must keep files alive and unresized for as long as it uses trip.
std::string readTrip(const json& j, const std::filesystem::path& folder, TripTables& trip,
                     std::vector<PerformanceData>& files, FlapanalOptions& options, EngineSink& sink) {
  std::string mode = field<std::string>(j, "mode", "trip");
  if (mode != "trip" && mode != "range") return "mode must be \"trip\" or \"range\"";
  // Range mode becomes M and trip mode C; any other text has already been refused above.
  options.modeLetter = mode == "range" ? 'M' : 'C';
  options.debugLevel = field<int>(j, "debugLevel", 0);
  options.timeOfDay = field<std::string>(j, "timeOfDay", "00:00:00");
  if (!j.contains("legs") || !j["legs"].is_array() || j["legs"].empty()) return "the trip has no legs";
  // The leg and aircraft counts are checked ahead of the loops, which write to the tables by a
  // running index with no test of their own.
  if (j["legs"].size() > static_cast<size_t>(kMaxLegs)) return "a trip has at most 20 legs";
  if (!j.contains("aircraft") || !j["aircraft"].is_array() || j["aircraft"].empty())
    return "the trip has no aircraft";
  if (j["aircraft"].size() > static_cast<size_t>(kMaxAircraft)) return "a trip has at most 5 aircraft";
  int n = 0;
  for (const json& l : j["legs"]) {
    TripLeg& leg = trip.legs[n++];
    leg.departureCode = field<std::string>(l, "departureCode", "");
    leg.departureName = field<std::string>(l, "departureName", "");
    leg.destinationCode = field<std::string>(l, "destinationCode", "");
    leg.destinationName = field<std::string>(l, "destinationName", "");
    leg.distance = field<float>(l, "distance", 0);
    leg.windsAloft = field<float>(l, "windsAloft", 0);
    leg.passengers = field<float>(l, "passengers", 0);
    leg.freight = field<float>(l, "freight", 0);
    leg.flightLevel = field<float>(l, "flightLevel", 0);
    leg.tankerFuel = field<std::string>(l, "tankerFuel", "N");
    // Must be read before the ISA temperature, whose default is worked out from it. At elevation
    // 1000 the sum is -1.98 + 15.05 = 13.07; times 10 this is 130.7, cut to 130, and divided by 10
    // it gives 13.
    leg.fieldElevation = roundInt16(field<double>(l, "fieldElevation", 0));
    leg.longestRunway = roundInt16(field<double>(l, "longestRunway", 0));
    // The ISA temperature at the field elevation when none is given.
    leg.isaTemperature =
        field<float>(l, "isaTemperature",
                     static_cast<float>(intPart((leg.fieldElevation * -0.00198f + 15.05f) * 10) / 10));
    // Falls back on the leg's ISA temperature, whether that was given or calculated, so it has to
    // come after it.
    leg.takeoffTemperature = field<float>(l, "takeoffTemperature", leg.isaTemperature);
  }
  trip.legsCount = n;
  // Sized once, before the loop takes addresses of the elements. Growing the vector inside the
  // loop could move them and leave earlier aircraft with dangling performance pointers.
  files.resize(j["aircraft"].size());
  int a = 0;
  for (const json& x : j["aircraft"]) {
    AircraftEntry& ac = trip.aircraft[a];
    ac.name = field<std::string>(x, "name", "");
    std::string path = field<std::string>(x, "performance", "");
    if (path.empty()) return "aircraft " + ac.name + " names no performance data file";
    std::filesystem::path p = path;
    // A relative name is looked up from the trip file's folder, not the working directory, so a
    // trip and its data files can be moved together.
    if (p.is_relative()) p = folder / p;
    std::string error = loadAircraftFile(p, files[a], sink);
    if (!error.empty()) return error;
    ac.performance = &files[a];
    ac.cruisePower = field<float>(x, "cruisePower", 2);
    ac.fuelFactor = field<float>(x, "fuelFactor", 1);
    // The taxi fuel comes from the trip file if given, then from the performance data if that is
    // above zero, and otherwise is 150. The performance file must therefore be loaded by now.
    float defaultTaxi = files[a].defaultTaxiFuel() > 0 ? files[a].defaultTaxiFuel() : 150;
    ac.taxiFuel = field<float>(x, "taxiFuel", defaultTaxi);
    ac.taxiTime = field<float>(x, "taxiTime", 0);
    ac.basicOperatingWeight = field<float>(x, "basicOperatingWeight", 0);
    ac.maxTakeoffWeight = field<float>(x, "maxTakeoffWeight", 0);
    ac.reserveFuel = field<float>(x, "reserveFuel", 0);
    ac.selectedFlap = static_cast<int16_t>(field<int>(x, "selectedFlap", 0));
    ++a;
  }
  trip.aircraftCount = a;
  // Marks the first unused entry as the end of the list. A full table has no entry left for the
  // mark, so the test prevents a write past the last one.
  if (a < kMaxAircraft) trip.aircraft[a].name = "END";
  return "";
}

std::string trimmed(const std::string& s) {
  // Only blanks at the end are cut; a text of nothing but blanks becomes "".
  size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? "" : s.substr(0, e + 1);
}

void printRecord(size_t number, const ResultRecord& r) {
  std::cout << "record " << number << ": ";
  // The type held by the decoded record selects the layout. Labels directly before a numText value
  // end without a space, because the number text brings its own blank.
  if (const auto* a = std::get_if<AircraftResult>(&r)) {
    std::cout << "aircraft \"" << trimmed(a->identifier) << "\"\n"
              << "  takeoff weight ISA" << numText(a->isaTakeoffWeight) << "  optional"
              << numText(a->optTakeoffWeight) << "\n  block time \"" << a->blockTime << "\"  block fuel"
              << numText(a->blockFuel) << "  reserve" << numText(a->reserveFuel) << "  BOW"
              << numText(a->basicOperatingWeight) << "\n  distance ISA" << numText(a->isaRange)
              << "  optional" << numText(a->optRange) << "  cruise power" << numText(a->cruisePower)
              << "  final altitude" << numText(a->cruiseAltitude) << "\n  takeoff distance ISA"
              << numText(a->isaTakeoffDistance) << " (flap" << numText(a->isaFlap) << ")  optional"
              << numText(a->optTakeoffDistance) << " (flap" << numText(a->optFlap) << ")\n";
  } else if (const auto* m = std::get_if<ResultMessage>(&r)) {
    std::cout << "message \"" << trimmed(m->text) << "\"\n";
  } else {
    // std::get throws if the record holds some other type, so a further kind of record would need
    // its own branch above this one.
    const auto& l = std::get<LegResult>(r);
    std::cout << "leg " << trimmed(l.departureCode) << " \"" << trimmed(l.departureName) << "\" to "
              << trimmed(l.destinationCode) << " \"" << trimmed(l.destinationName) << "\"\n"
              << "  distance" << numText(l.distance) << "  winds" << numText(l.windsAloft) << "  passengers"
              << numText(l.passengers) << "  freight" << numText(l.freight) << "  flight level"
              << numText(l.flightLevel) << "\n  field elevation" << numText(l.fieldElevation)
              << "  longest runway" << numText(l.longestRunway) << "  ISA temperature"
              << numText(l.isaTemperature) << "  optional temperature" << numText(l.optTemperature) << "\n";
  }
}

int profile(const std::string& tripPath) {
  std::string text, why;
  if (!readRegularFile(tripPath, text, why)) {
    std::cerr << "flapcalc: cannot open " << tripPath << ": " << why << "\n";
    return 1;
  }
  json j;
  // Text that is not JSON is reported separately from valid JSON with a value of the wrong type,
  // which the second try block handles.
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {
    std::cerr << "flapcalc: " << tripPath << " is not a trip file: " << e.what() << "\n";
    return 1;
  }
  TripTables trip;
  std::vector<PerformanceData> files;
  FlapanalOptions options;
  PrintingSink sink;
  std::string error;
  try {
    // The trip file's folder is passed along for resolving relative performance file names.
    error = readTrip(j, std::filesystem::path(tripPath).parent_path(), trip, files, options, sink);
  } catch (const json::exception& e) {
    error = std::string("a value of the wrong kind: ") + e.what();
  }
  if (!error.empty()) {
    std::cerr << "flapcalc: " << tripPath << ": " << error << "\n";
    return 1;
  }
  // The engine's printer output is collected here and shown after the run, which keeps it from
  // mixing with the screen lines that PrintingSink prints at once. options.printer points at this
  // stream, so it must live until FLAPANAL returns.
  std::ostringstream traces;
  options.printer = &traces;
  FlapanalOutcome out = FLAPANAL(trip, options, sink, "PRAPFL.DAT");
  if (!traces.str().empty()) std::cout << "\nPRINTER:\n" << traces.str();
  std::cout << "\nPRAPFL.DAT (" << out.results.records.size() << " records, aircraft count argument"
            << numText(out.aircraftCount) << "):\n";
  for (size_t i = 0; i < out.results.records.size(); ++i) {
    ResultRecord r;
    // A record that cannot be decoded is skipped, but its number is not reused: if record 2 fails,
    // the list goes from 1 to 3.
    if (decodeResult(out.results.records[i], r)) printRecord(i + 1, r);
  }
  // Tested only after the records are printed, so the results can still be seen when there was a
  // file error; the exit status is then 1.
  if (!out.fileError.empty()) {
    std::cerr << "flapcalc: " << out.fileError << "\n";
    return 1;
  }
  return 0;
}

// --- takeoff, winds, distance ----------------------------------------------

int takeoff(const std::vector<std::string>& a) {
  // The count is checked first because the code below indexes a[0] to a[3] directly, and a[4] and
  // a[5] only when they are present.
  if (a.size() < 4 || a.size() > 6) return usage();
  // An omitted flap or maximum gross weight is passed to TOD as 0.
  float elevation, temperature, weight, flap = 0, maxGross = 0;
  if (!number(a[1], elevation) || !number(a[2], temperature) || !number(a[3], weight) ||
      (a.size() > 4 && !number(a[4], flap)) || (a.size() > 5 && !number(a[5], maxGross)))
    return usage();
  PerformanceData data;
  PrintingSink sink;
  std::string error = loadAircraftFile(a[0], data, sink);
  if (!error.empty()) {
    std::cerr << "flapcalc: " << error << "\n";
    return 1;
  }
  TakeoffQuery q;
  q.maxGross = maxGross;
  q.takeoffWeight = weight;
  q.elevation = roundInt16(elevation);
  q.temperature = temperature;
  q.flap = roundInt16(flap);
  // The query carries both the input and the answer: TOD fills in q, and the lines below print
  // from it rather than from the arguments. This way a weight or temperature that TOD works out is
  // what the user sees.
  TOD(data, q, sink);
  std::cout << "takeoff distance " << plain(q.distance) << " ft\n"
            << "flap setting " << plain(q.flap) << "\n"
            << "speed increase " << plain(q.speedIncrease) << " %\n"
            << "takeoff weight " << plain(q.takeoffWeight) << " lb\n"
            << "maximum gross weight " << plain(q.maxGross) << " lb\n"
            << "temperature " << plain(q.temperature) << " C\n"
            << "message \"" << q.message << "\"\n";
  return 0;
}

int winds(const std::vector<std::string>& a) {
  if (a.size() < 6 || a.size() > 7) return usage();
  float lat, lon, course, level, date, distance, probability = 0;
  // The size test in front of number() keeps a[6] from being read when no probability was given;
  // it then stays 0. A single unusable argument leads to the usage text before any calculation is
  // made.
  if (!position(a[0], lat) || !position(a[1], lon) || !number(a[2], course) || !number(a[3], level) ||
      !number(a[4], date) || !number(a[5], distance) || (a.size() > 6 && !number(a[6], probability)))
    return usage();
  float wind = WINDS(lat, lon, course, level, date, distance, probability);
  // The component is printed twice, first as WINDS returns it and then cut to its integer part as
  // the winds aloft figure.
  std::cout << "region " << plain(REGION(lat, lon)) << "\n"
            << "wind component " << plain(wind) << " kt\n"
            << "winds aloft " << plain(intPart(wind)) << " kt\n";
  return 0;
}

int distance(const std::vector<std::string>& a) {
  // All four values are required, and each may be given in degrees or as coordinate text,
  // independently of the others.
  if (a.size() != 4) return usage();
  float lat1, lon1, lat2, lon2;
  if (!position(a[0], lat1) || !position(a[1], lon1) || !position(a[2], lat2) || !position(a[3], lon2))
    return usage();
  GreatCircle g = GCDIST(lat1, lon1, lat2, lon2);
  // Statute miles and kilometres are derived from the nautical distance: 100 NM comes to 115.08 SM
  // and 185.2 KM before roundEven is applied.
  std::cout << "distance " << plain(g.distance) << " NM  " << plain(roundEven(g.distance * 1.1508f))
            << " SM  " << plain(roundEven(g.distance * 1.852f)) << " KM\n"
            << "course " << plain(g.course) << "\n";
  return 0;
}

}  // namespace

// flapcalc report (report_command.cpp).
int reportCommand(const std::vector<std::string>& args);

}  // namespace tavo

int main(int argc, char** argv) {
  if (argc < 2) return tavo::usage();
  std::string command = argv[1];
  // The command word is left out, so index 0 is a command's first own argument. The argc test
  // above guarantees that argv + 2 does not go past argv + argc.
  std::vector<std::string> args(argv + 2, argv + argc);
  // profile takes a plain path, so its argument count is checked here; with any other count no
  // line below matches and the usage text is shown. The other commands receive the whole list.
  if (command == "profile" && args.size() == 1) return tavo::profile(args[0]);
  if (command == "takeoff") return tavo::takeoff(args);
  if (command == "winds") return tavo::winds(args);
  if (command == "distance") return tavo::distance(args);
  if (command == "report") return tavo::reportCommand(args);
  return tavo::usage();
}
