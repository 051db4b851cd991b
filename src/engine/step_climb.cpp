/*
 * Computes a climb and cruise in at most ten steps, each climbing as far as the charts allow at
 * its weight and then cruising until light enough for the next. climbAndCruise runs a Segments
 * object: climb fills tables of altitudes and weights, the wind correction adjusts the climb
 * distance, and cruise reads the same tables to fly the stretches between climbs. The tables hold
 * feet and pounds divided by 100, while the fuel totals are undivided. An error or a restart ends
 * the work early; a restart also puts the new altitude in the caller's W.
 */
#include "engine/step_climb.h"

#include <array>
#include <cmath>
#include <ostream>
#include <vector>

#include "common/numbers.h"

namespace tavo {

namespace {

constexpr int kMaxSteps = 10;

enum ClimbChart { kTime = 0, kFuel = 1, kDistance = 2 };

// A trace line with its items starting in the given columns (1-based).
std::string columnLine(const std::vector<std::string>& items, const std::vector<int>& cols) {
  // An item that overruns the next column is not cut; the next one follows it directly, without a
  // space.
  std::string line;
  for (size_t i = 0; i < items.size(); ++i) {
    size_t at = static_cast<size_t>(cols[i] - 1);
    if (line.size() < at) line.resize(at, ' ');
    line += items[i];
  }
  return line;
}

class Segments {
 public:
  Segments(const ClimbCruiseInput& in, float& W, ProfileNotes& notes, ChartCache& charts, int debugLevel,
           std::ostream* printer, EngineSink& sink)
      : in_(in),
        W_(W),
        notes_(notes),
        charts_(charts),
        debugLevel_(debugLevel),
        printer_(printer),
        sink_(sink) {}

  // The order matters: the later parts use the totals and step tables that climb leaves. Nothing
  // here sets Done, so r_.end must start with it.
  ClimbCruiseResult run() {
    if (!climb()) return r_;
    windCorrection();
    if (r_.end == SegmentsEnd::Done) cruise();
    return r_;
  }

 private:
  // --- helpers -------------------------------------------------------------
  bool fail(std::string message) {
    r_.end = SegmentsEnd::Error;
    r_.error = std::move(message);
    return false;
  }
  // W_ refers to the caller's variable, so the new altitude, in hundreds of feet, is seen outside
  // at once.
  bool restart(float newAltitude) {
    W_ = newAltitude;
    r_.end = SegmentsEnd::Restart;
    return false;
  }
  bool tracing() const { return debugLevel_ >= 1 && printer_; }
  void trace(const std::string& line) {
    if (tracing()) *printer_ << line << '\n';
  }
  int climbAxis() const { return in_.cruisePower == 1 ? kClimbAxis1 : kClimbAxis2; }
  CurrentMatrix& climbChart(int chart) {
    // The climb charts share one axis record; the time rows start two records after it, and each
    // further chart kMatrixRows later.
    return charts_.load(*in_.file, climbAxis(), climbAxis() + 2 + kMatrixRows * chart);
  }
  CurrentMatrix& cruiseFuelChart() {
    return charts_.load(*in_.file, cruiseFuelAxis(in_.cruisePower), cruiseFuelAxis(in_.cruisePower) + 2);
  }
  CurrentMatrix& cruiseSpeedChart() {
    return charts_.load(*in_.file, cruiseSpeedAxis(in_.cruisePower), cruiseSpeedAxis(in_.cruisePower) + 2);
  }

  // --- climb ---------------------------------------------------------------
  // Returns false when the computation ends here (restart or error).
  bool climb() {
    alt_[0] = in_.fieldElevation / 100;
    start_[1] = (in_.takeoffWeight - in_.takeoffFuelAllowance) / 100;
    alt_[1] = W_;
    trace("CLIMB SEGMENTS:");
    trace("STEP NO   ALTITUDE  WEIGHT              TIME      FUEL      DISTANCE");
    int p = 1;
    while (true) {
      int retargets = 0;
      bool stepDone = false;
      while (!stepDone) {
        if (++retargets > in_.maxStepRetargets)
          return fail("CANNOT CONVERGE ON A RESULT FOR CLIMB CONDITIONS");
        StepOutcome o = climbStep(p);
        if (o == StepOutcome::Stop) return false;
        if (o == StepOutcome::Again) continue;
        // After the three charts of step p.
        if (p > 1 && start_[p] - bX_ > top_[p - 1]) {
          // A step cannot start heavier than the previous one ended. With top_[p - 1] = 90 and bX_
          // = 2 the chart weight becomes 91.98, so an unchanged bX_ gives a start of 89.98, just
          // under 90, and the test passes next time.
          start_[p] = bX_ * 0.99f + top_[p - 1];
          continue;
        }
        stepDone = true;
      }
      // Totals grow only once the step is accepted; repeated passes overwrite increment_ and so
      // are not counted twice.
      r_.climbTime += increment_[kTime];
      r_.climbFuel += increment_[kFuel];
      r_.climbDistance += increment_[kDistance];
      // Later steps enter the chart at a weight that still includes the fuel to their lower
      // altitude. It must come off before the top weight is formed: 91.98 - 2 = 89.98, then a bW_
      // of 3 gives 86.98.
      if (p > 1) start_[p] = start_[p] - bX_;
      top_[p] = start_[p] - bW_;
      // The climb would end below the top of descent weight, so this step is dropped for the
      // previous altitude.
      if (p > 1 && top_[p] < in_.topOfDescentWeight / 100) {
        notes_.altitudeNote = "CRUISE ALTITUDE ADJUSTED DUE TO CLIMB LIMITATIONS";
        return restart(alt_[p - 1]);
      }
      if (tracing())
        trace(
            columnLine({numText(p), numText(alt_[p] * 100), numText(start_[p] * 100), numText(top_[p] * 100),
                        numText(r_.climbTime), numText(r_.climbFuel), numText(r_.climbDistance)},
                       {1, 11, 21, 31, 41, 51, 61}));
      r_.steps = p;
      if (alt_[p] >= W_) break;
      if (p == kMaxSteps) {
        // The step tables end at ten steps: the climb ends at the altitude
        // reached, which becomes the cruise altitude.
        return restart(alt_[p]);
      }
      ++p;
      // Each new step tries for the full altitude again, from the weight climbStep last saved.
      alt_[p] = W_;
      start_[p] = nextWeight_;
    }
    if (fuelFlowLimits_ != 0) sink_.showLine("STEP CLIMB MODIFIED DUE TO LIMITATIONS IN FUEL FLOW MATRIX.");
    return true;
  }

  // Again means the step's altitude or weight may have changed and its charts must be read anew;
  // Stop means r_ already holds the restart or error.
  enum class StepOutcome { Accepted, Again, Stop };

  // One pass over the time, fuel and distance charts of step p.
  StepOutcome climbStep(int p) {
    for (int chart = kTime; chart <= kDistance; ++chart) {
      CurrentMatrix& m = climbChart(chart);
      float v = 0;
      int c = 0;
      int lowerings = 0;
      while (true) {
        MATLOOK(m, start_[p], alt_[p], v, c);
        if (c != 8) break;
        float nextAlt = 0, nextWeight = 0;
        int e = 0;
        NEXTALT(m, nextAlt, nextWeight, e);
        if (e != 0 || p > 9) {
          restart(alt_[p]);
          return StepOutcome::Stop;
        }
        if (alt_[p] != alt_[p - 1]) break;  // go on with the lowered altitude
        if (++lowerings > in_.maxStepRetargets) {
          fail("CANNOT CONVERGE ON A RESULT FOR CLIMB CONDITIONS");
          return StepOutcome::Stop;
        }
        // The lookup left the altitude at the step's lower end, which would be a step of no
        // height, so the full altitude is tried again at the weight from NEXTALT.
        alt_[p] = W_;
        start_[p] = nextWeight;
      }
      switch (c) {
        case 1:
          notes_.climbWarning = "TAKEOFF WEIGHT OF" + numText(in_.takeoffWeight) +
                                " LBS BELOW CLIMB MATRIX. DATA EXTRAPOLATED.";
          break;
        case 2:
          fail("TAKEOFF WEIGHT EXCEEDS MAXIMUM ALLOWABLE FOR " + in_.identifier);
          return StepOutcome::Stop;
        case 3:
        case 4:
          notes_.altitudeNote = std::string(c == 3 ? "CRUISE ALTITUDE ADJUSTED TO CLIMB MATRIX MINIMUM"
                                                   : "CRUISE ALTITUDE ADJUSTED TO CLIMB MATRIX MAXIMUM") +
                                numText(alt_[p]) + " FOR " + in_.identifier;
          restart(alt_[p]);
          return StepOutcome::Stop;
        case 5:
        case 6:
          fail("DIVIDE BY ZERO DURING INTERPOLATION OF CLIMB MATRIX.");
          return StepOutcome::Stop;
        case 7:
          fail("INTERPOLATION PROBLEM IN CLIMB MATRIX.");
          return StepOutcome::Stop;
        default:
          break;
      }

      // The value at the lower end of the step.
      float l = 0;
      int lc = 0;
      MATLOOK(m, start_[p], alt_[p - 1], l, lc);
      if (p == 1) {
        // The charts are cumulative from sea level; below their lowest row
        // the value is taken as proportional to the altitude.
        float scale = 100 * alt_[0];
        if (scale == 0) {
          fail("A DIVIDE BY ZERO ERROR HAS OCCURRED IN THE CLIMB FROM FIELD ELEVATION");
          return StepOutcome::Stop;
        }
        // For a field at 1500 feet the factor is 1 while alt_[0] is 15; if the lookup has raised
        // it to 20, the factor is 1500 / 2000 = 0.75.
        l = l * in_.fieldElevation / scale;
        if (l < 0) l = 0;
      }
      increment_[chart] = v - l;

      // The fuel decides whether the aircraft can cruise where this step ends. With v = 500 and l
      // = 200, bW_ is 3 and bX_ is 2, in hundreds of pounds; climb uses both after the pass.
      if (chart == kFuel) {
        bW_ = (v - l) / 100;
        bX_ = l / 100;
        float topWeight = start_[p] - bW_ - bX_;
        CurrentMatrix& ffChart = cruiseFuelChart();
        // The lookup gets a copy, so an altitude it changes reaches alt_[p] only where it is taken
        // over below.
        float copy = alt_[p];
        float unused = 0;
        int fc = 0;
        MATLOOK(ffChart, topWeight, copy, unused, fc);
        if (fc == 4) {
          notes_.altitudeNote = "ALTITUDE ADJUSTED DUE TO CRUISE LIMITATIONS";
          restart(copy);
          return StepOutcome::Stop;
        }
        if (fc >= 5) {
          // This count runs over all steps of the climb and is not reset for each one.
          if (++fuelFlowLimits_ > 20) {
            fail("CANNOT CONVERGE ON A RESULT FOR CLIMB CONDITIONS");
            return StepOutcome::Stop;
          }
          if (tracing()) trace("FUEL FLOW MATRIX LIMIT REACHED AT ALTITUDE=" + numText(alt_[p]));
          if (fc == 8) {
            float nextAlt = 0, nextWeight = 0;
            int e = 0;
            NEXTALT(ffChart, nextAlt, nextWeight, e);
            if (nextAlt > alt_[p]) nextAlt = alt_[p];
            if (e != 0) {
              restart(alt_[p]);
              return StepOutcome::Stop;
            }
            // Adds the fuel back so that the step ends just under the weight NEXTALT gave: for 86,
            // with bW_ = 3 and bX_ = 2, it is 2.94 + 86 + 2 = 90.94, and burning 5 leaves 85.94.
            nextWeight_ = bW_ * 0.98f + nextWeight + bX_;
            // Step 1 keeps its start weight here and only takes the looked-up altitude; the saved
            // weight waits for step 2.
            if (p != 1) {
              alt_[p] = nextAlt;
              start_[p] = nextWeight_;
              return StepOutcome::Again;
            }
          }
          alt_[p] = copy;
          return StepOutcome::Again;
        }
      }
    }
    return StepOutcome::Accepted;
  }

  // Half of the wind counts during the climb.
  void windCorrection() {
    // A climb of no time or no distance has no mean speed to scale by.
    float s = r_.climbDistance * 60 / r_.climbTime;
    if (s == 0 || !std::isfinite(s)) {
      fail("A DIVIDE BY ZERO ERROR HAS OCCURRED IN THE CLIMB WIND CORRECTION");
      return;
    }
    // 30 miles in 15 minutes give s = 120; with winds of 20 the distance becomes 30 * (10 + 120) /
    // 120 = 32.5.
    r_.climbDistance = r_.climbDistance * (in_.winds / 2 + s) / s;
    if (tracing()) trace("WIND ADJUSTED DISTANCE=" + numText(r_.climbDistance));
  }

  // --- cruise --------------------------------------------------------------
  void cruise() {
    int p = r_.steps;
    float T = in_.topOfDescentWeight / 100;
    if (in_.maxRange && top_[p] <= T) {
      fail("INSUFFICIENT FUEL TO TAKE AIRCRAFT TO CRUISE ALTITUDE.");
      return;
    }
    showPendingNotes();
    trace("");
    trace("CRUISE SEGMENTS:");
    trace("STEP NO   ALTITUDE  WEIGHT              FUEL FLOW AIRSPEED  TIME      FUEL      DISTANCE");
    // Closes the last segment. Unless maximum range is flown this is only an estimate for the
    // lookups, replaced once the fuel burned is known.
    start_[p + 1] = T;
    for (int s = 1; s <= p; ++s) {
      float ff = 0;
      int c = 0;
      // Segment s stays at alt_[s] from the weight at the top of climb s down to the weight where
      // climb s + 1 starts.
      CRUISEFF(cruiseFuelChart(), top_[s], start_[s + 1], alt_[s], ff, c);
      if (c > 4) {
        fail("PROBLEM IN CRUISE FUEL FLOW MATRIX DURING STEP CLIMBING CALCULATIONS.");
        return;
      }
      float tas = 0;
      MATLOOK(cruiseSpeedChart(), (top_[s] + start_[s + 1]) / 2, alt_[s], tas, c);
      if (c > 4) {
        fail("PROBLEM IN CRUISE AIRSPEED MATRIX DURING STEP CLIMBING CALCULATIONS.");
        return;
      }
      float gs = tas + in_.winds;
      if (!in_.maxRange && s == p) {
        if (gs == 0) {
          fail("A DIVIDE BY ZERO ERROR HAS OCCURRED IN THE CRUISE SEGMENT");
          return;
        }
        // The last segment covers whatever distance remains: 120 miles at gs = 240 and ff = 600
        // take 30 minutes and 300 pounds.
        float x = in_.distanceLeft - r_.climbDistance - r_.cruiseDistance;
        r_.cruiseTime += x * 60 / gs;
        r_.cruiseFuel += ff * x / gs;
        r_.cruiseDistance += x;
        start_[p + 1] = (in_.takeoffWeight - r_.cruiseFuel - r_.climbFuel - in_.takeoffFuelAllowance) / 100;
        r_.endWeight = start_[p + 1];
      } else {
        // Here the weight change is known and the distance follows: from 90 to 87 is 300 pounds,
        // which at ff = 600 and gs = 240 gives 30 minutes and 120 miles.
        float burn = (top_[s] - start_[s + 1]) * 100;
        if (burn != 0) {
          // A segment of no weight change takes no time; any other needs a fuel flow.
          if (ff == 0) {
            fail("A DIVIDE BY ZERO ERROR HAS OCCURRED IN THE CRUISE SEGMENT");
            return;
          }
          r_.cruiseFuel += burn;
          r_.cruiseTime += burn * 60 / ff;
          r_.cruiseDistance += burn * gs / ff;
        }
        if (s == p) r_.endWeight = T;
      }
      if (tracing())
        trace(columnLine({numText(s), numText(alt_[s] * 100), numText(top_[s] * 100),
                          numText(start_[s + 1] * 100), numText(ff), numText(gs), numText(r_.cruiseTime),
                          numText(r_.cruiseFuel), numText(r_.cruiseDistance)},
                         {1, 11, 21, 31, 41, 51, 61, 71, 81}));
    }
  }

  void showPendingNotes() {
    // Clearing through the pointers empties the caller's notes, so a note is not shown twice.
    for (std::string* note : {&notes_.altitudeNote, &notes_.descentWarning, &notes_.climbWarning}) {
      if (!note->empty()) sink_.showLine(*note);
      note->clear();
    }
  }

  const ClimbCruiseInput& in_;
  float& W_;
  ProfileNotes& notes_;
  ChartCache& charts_;
  int debugLevel_;
  std::ostream* printer_;
  EngineSink& sink_;
  ClimbCruiseResult r_;

  // Step tables: altitude [0..10], start weight [1..11], top weight [1..10].
  std::array<float, kMaxSteps + 1> alt_{};
  // One slot longer than the others, because cruise writes start_[p + 1], which is index 11 after
  // ten steps.
  std::array<float, kMaxSteps + 2> start_{};
  std::array<float, kMaxSteps + 1> top_{};
  std::array<float, 3> increment_{};
  float bW_ = 0, bX_ = 0;
  float nextWeight_ = 0;  // NW', the start weight carried to the next step
  int fuelFlowLimits_ = 0;
};

}  // namespace

// A chart is recognised by the address of its file object and its two record numbers, so that
// object must stay in place, with the same data, while the cache is in use.
CurrentMatrix& ChartCache::load(const PerformanceData& file, int axisRecord, int firstRowRecord) {
  for (Entry& e : entries_)
    if (e.file == &file && e.axisRecord == axisRecord && e.firstRowRecord == firstRowRecord) return *e.matrix;
  auto m = std::make_unique<CurrentMatrix>();
  m->debugLevel = debugLevel_;
  m->printer = printer_;
  MATLOAD(*m, file, axisRecord, firstRowRecord);
  // The matrix has its own allocation, so references handed out earlier stay valid when entries_
  // grows; climbStep holds a climb chart while it loads a cruise chart.
  entries_.push_back({&file, axisRecord, firstRowRecord, std::move(m)});
  return *entries_.back().matrix;
}

ClimbCruiseResult climbAndCruise(const ClimbCruiseInput& in, float& W, ProfileNotes& notes,
                                 ChartCache& charts, int debugLevel, std::ostream* printer,
                                 EngineSink& sink) {
  // Segments dereferences the file pointer without a test, so a null one has to end here; W and
  // notes stay unchanged.
  if (!in.file) {
    ClimbCruiseResult r;
    r.end = SegmentsEnd::Error;
    r.error = "NO FLIGHT ANALYSIS DATA IS AVAILABLE FOR THIS AIRCRAFT.";
    return r;
  }
  return Segments(in, W, notes, charts, debugLevel, printer, sink).run();
}

}  // namespace tavo
