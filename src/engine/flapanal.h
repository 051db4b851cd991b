// FLAPANAL: the trip profile and maximum range profile computation.
//
// For every leg of the trip (last leg first, so that a tankering leg knows
// what the next leg needs) and every selected aircraft it finds the takeoff
// weight, climb, cruise with step climbs (step_climb.h) and descent, block
// fuel and block time, checks weight, range, fuel-capacity and runway limits
// and takes the takeoff distances at the ISA and the optional temperature
// (takeoff.h). A trip profile iterates the takeoff weight until the fuel at
// the top of descent matches what descent and landing need; a maximum range
// profile starts from the heaviest weight runway and takeoff charts allow
// and gives the range that weight reaches, which becomes the leg's distance.
// The results go to the profile results file (results_file.h); warnings,
// notes and summary lines to the engine sink; traces to the printer stream.
//
// Between aircraft and legs it keeps only the landing weight each aircraft
// needs for tankering into the following leg. Every failure of a leg and
// aircraft is an error message in the results; the computation goes on with
// the next aircraft.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "engine/engine_sink.h"
#include "engine/results_file.h"
#include "engine/trip.h"

namespace tavo {

// Bounds on loops that the charts alone would not end. Real charts need a
// few rounds of each; the defaults are far above that, and reaching one ends
// the leg and aircraft with an error message.
struct FlapanalLimits {
  int takeoffWeightIterations = 500;  // trip profile takeoff weight iteration
  int profileRestarts = 200;          // cruise altitude changes asked for by the step climb
  int stepRetargets = 200;            // re-targetings of one climb step
  int takeoffWeightSearch = 1000;     // maximum range runway weight search rounds
};

struct FlapanalOptions {
  char modeLetter = 'C';                 // "M": maximum range profile; any other letter: trip profile
  int debugLevel = 0;                    // 0 none, 1 charts, 2 every lookup (to the printer)
  std::ostream* printer = nullptr;       // where debug traces go
  std::ostream* takeoffTrace = nullptr;  // the takeoff computation's trace (the TOD word)
  std::string timeOfDay;                 // "HH:MM:SS", for the start line
  FlapanalLimits limits;
};

struct FlapanalOutcome {
  int aircraftCount = 0;  // aircraft computed + 1
  ResultsFile results;
  std::string fileError;  // "" or why PRAPFL.DAT could not be written
};

// Runs the computation for legs 1..trip.legsCount and the selected aircraft.
// With a non-empty resultsPath the results are written there (the file is
// created anew). In a maximum range profile each leg's distance becomes the
// computed range.
FlapanalOutcome FLAPANAL(TripTables& trip, const FlapanalOptions& options, EngineSink& sink,
                         const std::filesystem::path& resultsPath);

}  // namespace tavo
