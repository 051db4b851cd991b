// flapcalc weightlimit FILE.APD ELEVATION RUNWAY TEMPERATURE [FLAP]
//
// The weight search of the "Weight Limitations for Takeoff" screen from the
// command line, so that a flight department can script tables of takeoff
// weights over airports and temperatures: the heaviest takeoff weight the
// climb-limit charts and a runway allow, with the distance and flap setting
// at that weight. ELEVATION and RUNWAY in feet; TEMPERATURE in degrees
// Celsius, or Fahrenheit with an F after the number ("59F"); FLAP in degrees
// as typed on the screen (left out, or not a flap setting of the file: the
// computation chooses). The file may also be a performance source (.json).
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "engine/apd_source.h"
#include "engine/engine_sink.h"
#include "engine/performance_file.h"
#include "engine/weight_limit.h"
#include "platform/file_read.h"
#include "platform/text.h"

namespace tavo {

namespace {

int weightLimitUsage() {
  std::cerr << "usage: flapcalc weightlimit FILE.APD ELEVATION RUNWAY TEMPERATURE [FLAP]\n";
  return 2;
}

// The whole text as a finite number; false when it is not one.
bool wholeNumber(const std::string& text, double& out) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// "15", "-4.5C" or "59F" in degrees Celsius.
bool temperatureArgument(std::string text, float& celsius) {
  std::string unit = "C";
  if (!text.empty() && (upperChar(text.back()) == 'F' || upperChar(text.back()) == 'C')) {
    unit = std::string(1, upperChar(text.back()));
    text.pop_back();
  }
  double v = 0;
  if (!wholeNumber(text, v)) return false;
  celsius = takeoffCelsius(static_cast<float>(v), unit);
  return true;
}

std::string plainText(double v) {
  std::string t = numText(static_cast<float>(v));
  return t[0] == ' ' ? t.substr(1) : t;
}

std::string loadFile(const std::string& path, PerformanceData& data) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string bytes, error;
  if (!readRegularFile(path, bytes, error)) return path + ": " + error;
  if (ext == ".json")
    error = apdFromSource(bytes, data);
  else {
    // Read the way the program reads it: an older file is converted in
    // place first.
    NullSink sink;
    error = loadPerformanceFile(path, data, sink);
  }
  return error.empty() ? "" : path + ": " + error;
}

}  // namespace

int weightLimitCommand(const std::vector<std::string>& args) {
  if (args.size() < 4 || args.size() > 5) return weightLimitUsage();
  double elevation = 0, runway = 0, flap = 0;
  float celsius = 0;
  if (!wholeNumber(args[1], elevation) || !wholeNumber(args[2], runway) ||
      !temperatureArgument(args[3], celsius) || (args.size() > 4 && !wholeNumber(args[4], flap)))
    return weightLimitUsage();

  PerformanceData data;
  const std::string error = loadFile(args[0], data);
  if (!error.empty()) {
    std::cerr << "flapcalc: " << error << "\n";
    return 1;
  }

  WeightLimitQuery query;
  query.elevation = roundInt16(elevation);
  query.runway = roundInt16(runway);
  query.temperature = celsius;
  query.flap = flapSelection(data.takeoff,
                             args.size() > 4 ? std::optional<float>(static_cast<float>(flap)) : std::nullopt);
  NullSink sink;
  const WeightLimitResult r = takeoffWeightLimit(data, query, sink);
  if (!r.maximumFailed) {
    std::cout << "maximum takeoff weight allowed " << plainText(shownWeight(r.weight)) << " lb\n"
              << "weight found " << plainText(r.weight) << " lb\n"
              << "takeoff distance " << plainText(r.distance) << " ft\n"
              << "flap setting " << plainText(r.flap) << "\n"
              << "speed increase " << plainText(r.speedIncrease) << " %\n"
              << "tries " << r.tries << "\n";
  }
  std::cout << "message \"" << r.message << "\"\n";
  return 0;
}

}  // namespace tavo
