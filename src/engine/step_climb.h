// Step climb and cruise segments of one profile iteration.
//
// Flies the aircraft from brake release to the top of descent: climbs
// towards the requested cruise altitude in up to ten steps (whenever the
// climb or cruise fuel flow charts have no data above some altitude at the
// current weight, the aircraft levels off there, cruises until it is light
// enough and climbs again), then integrates the cruise over one segment per
// step altitude. When the requested altitude cannot be kept it lowers (or
// clamps) the cruise altitude and asks the profile to restart. The step
// tables live for one call; the notes it leaves for the screen are kept by
// the caller in ProfileNotes.
//
// Units: weights in the step tables are hundreds of pounds, altitudes
// hundreds of feet (as in the charts); times minutes, fuel pounds, distances
// nautical miles, speeds knots.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_sink.h"
#include "engine/interpolation.h"
#include "engine/performance_file.h"

namespace tavo {

// The charts a computation reads, each loaded once. Every lookup of the
// profile works on a chart loaded with MATLOAD; the charts of a performance
// file do not change during a computation, so each is loaded the first time
// it is asked for and kept, instead of being loaded again at every switch
// between time, fuel, distance, airspeed and fuel flow.
class ChartCache {
 public:
  explicit ChartCache(int debugLevel = 0, std::ostream* printer = nullptr)
      : debugLevel_(debugLevel), printer_(printer) {}
  // The chart whose axis record X and first row record are given (an empty
  // matrix when the file has no such chart, as MATLOAD leaves it).
  CurrentMatrix& load(const PerformanceData& file, int axisRecord, int firstRowRecord);

 private:
  struct Entry {
    const PerformanceData* file;
    int axisRecord, firstRowRecord;
    std::unique_ptr<CurrentMatrix> matrix;
  };
  std::vector<Entry> entries_;
  int debugLevel_;
  std::ostream* printer_;
};

// Texts that wait to be shown on the screen: set by the descent and climb
// lookups, shown (and cleared) just before the cruise segments.
struct ProfileNotes {
  std::string altitudeNote;    // a change of the cruise altitude
  std::string climbWarning;    // takeoff weight below the climb chart
  std::string descentWarning;  // landing weight below the descent chart
};

struct ClimbCruiseInput {
  const PerformanceData* file = nullptr;
  std::string identifier;          // the aircraft, for messages
  int cruisePower = 2;             // 1, 2 or 3
  bool maxRange = false;           // maximum range profile: cruise burns down to the top-of-descent weight
  float takeoffWeight = 0;         // G, pounds
  float takeoffFuelAllowance = 0;  // A, pounds
  float fieldElevation = 0;        // feet
  float topOfDescentWeight = 0;    // T, pounds
  float distanceLeft = 0;          // leg distance minus descent distance
  float winds = 0;                 // knots, a tailwind positive
  int maxStepRetargets = 200;      // bound on the re-targetings of one climb step
};

enum class SegmentsEnd {
  Done,     // the totals below are valid
  Restart,  // the cruise altitude was changed: restart the profile
  Error,    // `error` says why the leg cannot be computed
};

struct ClimbCruiseResult {
  SegmentsEnd end = SegmentsEnd::Done;
  std::string error;
  float climbTime = 0, climbFuel = 0, climbDistance = 0;  // distance wind-corrected
  float cruiseTime = 0, cruiseFuel = 0, cruiseDistance = 0;
  float endWeight = 0;  // E, end of cruise, hundreds of pounds
  int steps = 0;        // climb steps flown
};

// Runs the climb and cruise for cruise altitude W (changed when the profile
// must restart). The charts come from `charts`; traces go to the printer at
// debug level 1 or more, screen lines to the sink.
ClimbCruiseResult climbAndCruise(const ClimbCruiseInput& in, float& W, ProfileNotes& notes,
                                 ChartCache& charts, int debugLevel, std::ostream* printer, EngineSink& sink);

}  // namespace tavo
