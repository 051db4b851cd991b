/*
 * Works out one takeoff weight, flight profile and block fuel per aircraft and leg, and turns them
 * into result rows and messages. Run walks the legs backward and builds a short-lived Computation
 * for each aircraft; what passes between these is held in Run: the chart cache, the results and
 * the landing weights wanted by the following leg. A Computation runs its steps in a fixed order,
 * each leaving its figures in member fields for the next. A step that fails returns false up to
 * computeAndWrite, which still writes a row. In maximum range mode the steps may run twice, once
 * per temperature, and the leg's distance in the caller's trip table is overwritten.
 */
#include "engine/flapanal.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/dates.h"
#include "common/numbers.h"
#include "engine/interpolation.h"
#include "engine/performance_file.h"
#include "engine/step_climb.h"
#include "engine/takeoff.h"

namespace tavo {

namespace {

constexpr int kIsa = 0;       // temperature pass at the ISA temperature
constexpr int kOptional = 1;  // temperature pass at the optional temperature
constexpr int kMaxAttempts = 5;
constexpr int kMaxShortTripAdjustments = 5;

// What the computation of one leg and aircraft leaves for its results.
struct PassResults {
  // Each array is indexed by pass, kIsa or kOptional. A trip profile fills both slots of distance
  // and flap but only the kIsa slot of weight and range, so the optional ones stay 0.
  std::array<float, 2> takeoffWeight{};
  std::array<float, 2> range{};
  std::array<int16_t, 2> takeoffDistance{};
  std::array<int16_t, 2> flap{};
};

class Computation;

// The whole call: legs last to first, aircraft in selection order.
class Run {
 public:
  Run(TripTables& trip, const FlapanalOptions& opt, EngineSink& sink)
      : trip_(trip), opt_(opt), sink_(sink), charts_(opt.debugLevel, opt.printer) {}

  FlapanalOutcome run();

  TripTables& trip_;
  // Held by reference, like the trip and the sink, so the caller's objects must outlive the Run.
  const FlapanalOptions& opt_;
  EngineSink& sink_;
  ChartCache charts_;
  ResultsFile results_;
  // The takeoff weight of the previous computation of this call (trip
  // profile), and the landing weight each aircraft needs at the end of the
  // previous leg to carry the fuel of the following one, per pass.
  int legs_ = 0;  // the legs count, within the table
  float lastTakeoffWeight_ = 0;
  // Indexed by aircraft - 1, then pass. requiredLandingWeight supplies the value while leg k is
  // computed, and landingWeight reads it and sets it back to 0 when leg k - 1 is computed; 0 means
  // there is nothing to tanker for.
  std::array<std::array<float, 2>, kMaxAircraft> requiredLanding_{};

  bool tracing() const { return opt_.debugLevel >= 1 && opt_.printer; }
  void trace(const std::string& line) {
    if (tracing()) *opt_.printer << line << '\n';
  }
};

// The computation of one leg k and aircraft a.
class Computation {
 public:
  Computation(Run& run, int k, int a)
      : run_(run), k_(k), a_(a), leg_(run.trip_.legs[k - 1]), ac_(run.trip_.aircraft[a - 1]) {}

  // Writes a row whether or not the pass succeeded: after a failure it holds what was reached so
  // far, with the five blanks as block time if no pass completed.
  void computeAndWrite() {
    blockTime_ = std::string(5, ' ');
    bool ok = runPass(kIsa);
    if (!ok) errorExit();
    writeResults();
  }

 private:
  bool maxRange() const { return run_.opt_.modeLetter == 'M'; }

  // Keeps the text for errorExit and writeResults and returns false, so that a step can end with
  // "return fail(...)".
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // Steps 3 to 9 for one temperature pass.
  bool runPass(int pass) {
    // Set before anything else because the later steps use pass_ to pick their slot in results_
    // and requiredLanding_.
    pass_ = pass;
    if (!setup()) return false;
    float temperature = pass == kIsa ? leg_.isaTemperature : leg_.takeoffTemperature;
    // The search has to come before landingWeight, which reads searchedWeight_ in maximum range
    // mode.
    if (maxRange() && !searchTakeoffWeight(temperature)) return false;
    landingWeight();
    if (!altitudeLoop()) return false;
    completion();
    if (!takeoffDistances()) return false;
    tankeringWeight();
    return true;
  }

  // --- step 3 ---------------------------------------------------------------
  bool setup() {
    file_ = ac_.performance;
    if (!file_) return fail("NO FLIGHT ANALYSIS DATA IS AVAILABLE FOR THIS AIRCRAFT.");
    double power = roundEven(ac_.cruisePower);
    // The test is written as a negated range so that a value that is not a number is refused as
    // well. After rounding, 1.4 counts as 1 and 3.4 as 3.
    if (!(power >= 1 && power <= 3)) return fail("CRUISE POWER MUST BE 1, 2 OR 3 FOR " + ac_.name);
    power_ = static_cast<int>(power);
    // A positive weight in the aircraft entry overrides the one in the performance file; the same
    // holds for the maximum takeoff weight.
    bow_ = ac_.basicOperatingWeight > 0 ? ac_.basicOperatingWeight : file_->basicOperatingWeight();
    mtow_ = ac_.maxTakeoffWeight > 0 ? ac_.maxTakeoffWeight : file_->maxTakeoffWeight();
    fuelAllowance_ = file_->takeoffFuelAllowance();
    // One minute, added to the block time only when the file has a takeoff fuel allowance.
    timeAllowance_ = fuelAllowance_ > 0 ? 1.0f : 0.0f;
    // Taken afresh from the leg for each pass, since the profile steps change W_ as they go.
    W_ = leg_.flightLevel;
    // Each passenger counts as 200 pounds. Exceeding the limit on the next line only raises a flag
    // for writeResults; the computation continues.
    zfw_ = bow_ + 200 * leg_.passengers + leg_.freight;
    zfwExceeded_ = zfw_ > file_->maxZeroFuelWeight();
    iterations_ = 0;  // counted over every restart of the profile
    return true;
  }

  // --- step 4: maximum range takeoff weight --------------------------------
  TakeoffQuery takeoffQuery(float weight, float temperature) const {
    TakeoffQuery q;
    q.maxGross = mtow_;
    q.takeoffWeight = weight;
    q.elevation = leg_.fieldElevation;
    q.temperature = temperature;
    q.flap = ac_.selectedFlap;
    return q;
  }

  // Finds a weight whose takeoff distance fits the longest runway. It starts at the upper bound,
  // goes down in steps of 1000 until the distance fits, then closes in by going up half a step and
  // back down when that is too much.
  bool searchTakeoffWeight(float temperature) {
    TakeoffQuery heaviest = takeoffQuery(0, temperature);
    TOD(*file_, heaviest, run_.sink_, run_.opt_.takeoffTrace);
    if (!heaviest.message.empty()) return fail(heaviest.message);
    // The upper bound is the lower of the chart's weight, read back from the query, and the weight
    // with full tanks. Taxi fuel is subtracted because it is burned before takeoff.
    float weight = std::min(heaviest.takeoffWeight, zfw_ + file_->maxFuelCapacity() - ac_.taxiFuel);
    const char* noConvergence = "CANNOT CONVERGE ON A RESULT FOR TAKEOFF WEIGHT FOR THESE CONDITIONS";
    bool first = true;
    float previous = 0;
    float runway = leg_.longestRunway;
    for (int round = 0;; ++round) {
      if (round >= run_.opt_.limits.takeoffWeightSearch || !std::isfinite(weight)) return fail(noConvergence);
      TakeoffQuery q = takeoffQuery(weight, temperature);
      TOD(*file_, q, run_.sink_, run_.opt_.takeoffTrace);
      // Cleared in each round so that only the note for the last weight tried remains.
      takeoffNote_.clear();
      std::string message = q.message;
      // A message starting with this text is kept as a note. Emptying the local copy lets a
      // required speed increase replace that note below.
      if (message.rfind("LEAR 55", 0) == 0) {
        takeoffNote_ = message;
        message.clear();
      }
      if (message.empty() && q.speedIncrease > 0)
        takeoffNote_ = " THIS TAKEOFF REQUIRES A SPEED INCREASE OF" + numText(q.speedIncrease) + "%";
      float distance = q.distance;
      bool accept = false;
      // The starting weight is accepted at once if it fits, however much runway is left over,
      // because no heavier weight is allowed.
      if (first && distance > 0 && distance <= runway) {
        accept = true;
      } else if (first) {
        previous = weight;
        weight -= 1000;
        first = false;
      } else {
        // The step is the size of the last move. Example: 18000 and 17000 are too long and 16000
        // fits, so 16500 is tried; if that is too long, the same 500 leads back to 16000, and the
        // next try is 16250.
        float step = std::fabs(previous - weight);
        if (step < 1 || weight < 1000) return fail(noConvergence);
        previous = weight;
        // A distance of 0 is treated like one that is too long, so the weight goes down.
        if (distance == 0 || distance > runway) {
          weight -= step;
        } else if (distance > runway - 3 || step < 5) {
          // Close enough: the distance is within 3 of the runway length, or the last move was
          // under 5 pounds.
          accept = true;
        } else {
          // Half the step in whole pounds: a step of 125 gives 62.
          weight += static_cast<float>(static_cast<long long>(roundEven(step)) / 2);
        }
      }
      if (accept) {
        if (run_.tracing())
          run_.trace("TAKEOFF WEIGHT SELECTED IS" + numText(weight) + "  TOD=" + numText(q.distance));
        results_.takeoffWeight[pass_] = weight;
        results_.takeoffDistance[pass_] = q.distance;
        results_.flap[pass_] = q.flap;
        searchedWeight_ = weight;
        return true;
      }
    }
  }

  // --- step 5 ---------------------------------------------------------------
  void landingWeight() {
    // Only tested for being above 0. In a trip profile it is 0 until some computation of this call
    // has completed.
    float current = maxRange() ? searchedWeight_ : run_.lastTakeoffWeight_;
    // A reference into the Run's table: L_ must take the value before it is set to 0 below. The
    // clearing keeps a leg from using a weight meant for a later one.
    float& stored = run_.requiredLanding_[a_ - 1][pass_];
    L_ = zfw_ + ac_.reserveFuel;
    // A following leg that could not be computed leaves no landing weight
    // to carry fuel for: the leg is then planned without tankering.
    if (leg_.tankerFuel == "Y" && k_ != run_.legs_ && current > 0 && stored > 0) L_ = stored;
    stored = 0;  // set again by this computation when it completes
  }

  // --- step 6 ---------------------------------------------------------------
  enum class Stage { Attempt, Profile, Descent, Complete };

  // Drives the profile as a small state machine. Attempt counts a try, Profile traces it, and
  // Descent does the work and picks the next stage: Profile after a step climb restart, Descent
  // after the first short trip scaling, Attempt after a later one, or Complete. Separate counters
  // bound the attempts and the restarts.
  bool altitudeLoop() {
    int attempts = 0;
    int shortTrips = 0;
    int restarts = 0;
    Stage stage = Stage::Attempt;
    while (stage != Stage::Complete) {
      switch (stage) {
        case Stage::Attempt:
          notes_.altitudeNote.clear();
          if (++attempts > kMaxAttempts) return fail("CANNOT ADJUST ALTITUDE TO CONVERSION FOR " + ac_.name);
          stage = Stage::Profile;
          break;
        case Stage::Profile:
          if (run_.tracing()) {
            run_.trace("");
            run_.trace("AIRCRAFT: " + ac_.name + " CRUISE ALTITUDE=" + numText(W_) +
                       " ZERO FUEL WEIGHT=" + numText(zfw_) + " WINDS=" + numText(leg_.windsAloft));
          }
          stage = Stage::Descent;
          break;
        case Stage::Descent: {
          if (!descent()) return false;
          bool restart = false;
          if (!iterateTakeoffWeight(restart)) return false;
          if (restart) {
            // The step climb changed the cruise altitude: the profile starts
            // again without counting an attempt.
            if (++restarts > run_.opt_.limits.profileRestarts)
              return fail("CANNOT ADJUST ALTITUDE TO CONVERSION FOR " + ac_.name);
            stage = Stage::Profile;
            break;
          }
          if (!shortTripCheck(shortTrips, stage)) return false;
          break;
        }
        case Stage::Complete:
          break;
      }
    }
    return true;
  }

  // Reads descent time, fuel and distance from three charts, then derives the weight at the top of
  // descent and the distance left for climb and cruise. It runs again whenever W_ changes, because
  // all of these depend on the altitude.
  bool descent() {
    // Cruise powers 2 and 3 share the second descent axis.
    int axis = power_ == 1 ? kDescentAxis1 : kDescentAxis2;
    std::array<float, 3> values{};
    for (int chart = 0; chart < 3; ++chart) {
      // The first chart begins two records after the axis record, and each further one kMatrixRows
      // later.
      CurrentMatrix& m = run_.charts_.load(*file_, axis, axis + 2 + kMatrixRows * chart);
      int c = 0;
      // The chart's weight axis is in hundreds of pounds. W_ goes in by reference: MATLOOK may
      // move it onto the chart, and the remaining charts and the climb then use the moved
      // altitude. Code 2, a weight above the chart, falls to the default case, and the
      // extrapolated value is used without a note.
      MATLOOK(m, L_ / 100, W_, values[chart], c);
      switch (c) {
        case 1:
          notes_.descentWarning =
              "LANDING WEIGHT OF" + numText(L_) + " LBS BELOW DESCENT MATRIX. DATA EXTRAPOLATED.";
          break;
        case 3:
        case 4:
          notes_.altitudeNote = std::string(c == 3 ? "CRUISE ALTITUDE ADJUSTED TO DESCENT MATRIX MINIMUM"
                                                   : "CRUISE ALTITUDE ADJUSTED TO DESCENT MATRIX MAXIMUM") +
                                numText(W_) + " FOR " + ac_.name;
          break;
        // Codes 5 and 6 mean that two neighbouring weights or altitudes do not differ, and 7 that
        // a column has no data at or below the altitude; none of them gives a value. Code 8 below
        // does give one, so it only leaves a note.
        case 5:
        case 6:
          return fail("DIVIDE BY ZERO DURING INTERPOLATION OF DESCENT MATRIX.");
        case 7:
          return fail("INTERPOLATION PROBLEM IN DESCENT MATRIX.");
        case 8:
          notes_.altitudeNote = "INTERPOLATION PROBLEM IN DESCENT MATRIX FOR " + ac_.name;
          break;
        default:
          break;
      }
    }
    descentTime_ = values[0];
    descentFuel_ = values[1];
    descentDistance_ = values[2];
    if (run_.tracing())
      run_.trace("DESCENT: ALTITUDE=" + numText(W_ * 100) + " LANDING WEIGHT=" + numText(L_) +
                 " TIME=" + numText(descentTime_) + " FUEL=" + numText(descentFuel_) +
                 " DISTANCE=" + numText(descentDistance_));
    if (!notes_.altitudeNote.empty()) {
      run_.sink_.showLine(notes_.altitudeNote);
      notes_.altitudeNote.clear();
    }
    T_ = L_ + descentFuel_;
    distanceLeft_ = leg_.distance - descentDistance_;
    return true;
  }

  // Step 6.5: restart is set when the step climb asks for a new profile.
  bool iterateTakeoffWeight(bool& restart) {
    float G = maxRange() ? searchedWeight_ : mtow_;
    int rounds = 0;  // the bound applies to each iteration on its own
    while (true) {
      ++iterations_;
      if (++rounds > run_.opt_.limits.takeoffWeightIterations)
        return fail("CANNOT CONVERGE ON A RESULT FOR TAKEOFF WEIGHT FOR THESE CONDITIONS");
      if (run_.tracing()) run_.trace("ITERATION #" + numText(iterations_));
      notes_.climbWarning.clear();
      ClimbCruiseInput in;
      in.file = file_;
      in.identifier = ac_.name;
      in.cruisePower = power_;
      in.maxRange = maxRange();
      in.takeoffWeight = G;
      in.takeoffFuelAllowance = fuelAllowance_;
      in.fieldElevation = leg_.fieldElevation;
      in.topOfDescentWeight = T_;
      in.distanceLeft = distanceLeft_;
      in.winds = leg_.windsAloft;
      in.maxStepRetargets = run_.opt_.limits.stepRetargets;
      segments_ =
          climbAndCruise(in, W_, notes_, run_.charts_, run_.opt_.debugLevel, run_.opt_.printer, run_.sink_);
      // The step climb has changed W_ through the reference, so these segments are dropped and
      // altitudeLoop reads the descent again before the next try.
      if (segments_.end == SegmentsEnd::Restart) {
        restart = true;
        return true;
      }
      if (segments_.end == SegmentsEnd::Error) return fail(segments_.error);
      if (maxRange()) {
        // Writes into the caller's trip table through leg_. takeoffDistances saves the rounded
        // range of each pass, so the ISA figure survives a second pass.
        leg_.distance = segments_.climbDistance + segments_.cruiseDistance + descentDistance_;
        return true;
      }
      // endWeight is in hundreds of pounds, T_ in pounds. With an end weight of 152.5 and T_ at
      // 15000 the gap is 250: the aircraft arrives too heavy, and G is lowered by 250 for the next
      // round. A negative gap raises G.
      float gap = segments_.endWeight * 100 - T_;
      if (run_.tracing()) run_.trace("CONVERGENCE GAP =" + numText(gap));
      if (!std::isfinite(gap))
        return fail("CANNOT CONVERGE ON A RESULT FOR TAKEOFF WEIGHT FOR THESE CONDITIONS");
      if (std::fabs(gap) <= 10) {
        takeoffGuess_ = G;
        return true;
      }
      G -= gap;
    }
  }

  // Step 6.6: sets the next stage (Complete, Descent, Attempt).
  bool shortTripCheck(int& count, Stage& stage) {
    float f = segments_.cruiseDistance;
    float D = leg_.distance;
    if (f >= 0 && count == 0) {
      stage = Stage::Complete;
      return true;
    }
    if (count > kMaxShortTripAdjustments) return fail("TRIP TOO SHORT FOR ALTITUDE ADJUSTMENT");
    float climbAndDescent = segments_.climbDistance + descentDistance_;
    const char* noClimbOrDescent = "A DIVIDE BY ZERO ERROR HAS OCCURRED IN THE SHORT TRIP ADJUSTMENT";
    if (count == 0) {
      if (climbAndDescent == 0) return fail(noClimbOrDescent);
      count = 1;
      // Scales the altitude by the share of the distance available: flight level 410 with 200
      // miles to fly and 250 needed becomes 328. The return to Descent does not count as an
      // attempt.
      W_ = W_ * D / climbAndDescent;
      run_.sink_.showLine("TRIP IS TOO SHORT FOR THIS ALTITUDE.  ALTITUDE ADJUSTED TO" +
                          numText(static_cast<float>(intPart(W_ * 100))) + " FT");
      stage = Stage::Descent;
      return true;
    }
    ++count;
    // Once adjusted, the cruise must also not be too long: for a 200 mile leg it has to lie
    // between -1 and 20. A longer one raises the altitude again below.
    if (-1 < f && f < D / 10) {
      stage = Stage::Complete;
      return true;
    }
    if (climbAndDescent == 0) return fail(noClimbOrDescent);
    // The mean of the present and the scaled altitude, cut to tens: at 328 with 200 miles to fly
    // and 210 needed, the scaled level is about 312, the mean about 320.2, and the result 320.
    // Going back to Attempt counts against kMaxAttempts, so at most four such adjustments get
    // through.
    W_ = static_cast<float>(intPart((W_ + W_ * D / climbAndDescent) * 0.5f / 10) * 10);
    run_.sink_.showLine("SHORT TRIP ALTITUDE BEING ADJUSTED TO" + numText(W_ * 100));
    stage = Stage::Attempt;
    return true;
  }

  // --- step 7 ---------------------------------------------------------------
  void completion() {
    const ClimbCruiseResult& s = segments_;
    run_.sink_.showLine(
        "TRIP=" + numText(k_) + " " + leg_.departureCode + " " + leg_.destinationCode + " A/C=" + ac_.name +
        " CLIMB" + numText(static_cast<float>(intPart(s.climbDistance))) + " CRUISE" +
        numText(static_cast<float>(intPart(s.cruiseDistance))) + " DESCENT" +
        numText(static_cast<float>(intPart(descentDistance_))) + " #IT" + numText(iterations_));
    // The times are in minutes until the division by 60 below.
    float blockTime = ac_.taxiTime + timeAllowance_ + s.climbTime + s.cruiseTime + descentTime_;
    blockFuel_ = ac_.taxiFuel + fuelAllowance_ + s.climbFuel + s.cruiseFuel + descentFuel_;
    reserve_ = ac_.reserveFuel;
    if (maxRange()) {
      takeoffWeight_ = searchedWeight_;
    } else {
      // Built up from the landing weight: block fuel without the taxi fuel, which is gone before
      // takeoff. A block fuel of 5000 with 200 for taxi and a landing weight of 13000 gives 17800.
      takeoffWeight_ = blockFuel_ - ac_.taxiFuel + L_;
      run_.lastTakeoffWeight_ = takeoffWeight_;
      // L_ - zfw_ is the fuel still aboard at landing, whether reserve or tankered. Maximum range
      // needs no such test here, since its search starts no higher than full tanks allow.
      if ((L_ - zfw_) + blockFuel_ > file_->maxFuelCapacity()) capacityExceeded_ = true;
    }
    // These flags are raised but never lowered, so either pass of a maximum range profile can
    // cause the message.
    if (takeoffWeight_ > mtow_) rangeExceeded_ = true;
    if (L_ > file_->maxLandingWeight()) landingExceeded_ = true;
    float hours = blockTime / 60;
    blockTime_ = TIMEDEC(hours);
    completed_ = true;
  }

  // --- step 8 ---------------------------------------------------------------
  bool takeoffDistances() {
    // A trip profile has one takeoff weight, so both temperatures are looked up here and no second
    // pass is run. Messages from TOD become notes and do not fail the leg.
    if (!maxRange()) {
      results_.takeoffWeight[kIsa] = takeoffWeight_;
      results_.range[kIsa] = static_cast<float>(roundEven(leg_.distance));
      // The takeoff distance, flap and note at one temperature.
      auto takeoffAt = [&](int pass, float temperature, const char* which, std::string& note) {
        TakeoffQuery q = takeoffQuery(takeoffWeight_, temperature);
        TOD(*file_, q, run_.sink_, run_.opt_.takeoffTrace);
        results_.takeoffDistance[pass] = q.distance;
        results_.flap[pass] = q.flap;
        note = q.message;
        if (note.empty() && q.speedIncrease > 0)
          note = std::string(" TAKEOFF AT ") + which + " TEMP REQUIRES A SPEED INCREASE OF" +
                 numText(q.speedIncrease) + "%";
      };
      takeoffAt(kIsa, leg_.isaTemperature, "ISA", isaNote_);
      takeoffAt(kOptional, leg_.takeoffTemperature, "OPTIONAL", optNote_);
      return true;
    }
    results_.range[pass_] = static_cast<float>(roundEven(leg_.distance));
    // Ends the nested call made below, so the recursion is one level deep.
    if (pass_ == kOptional) return true;
    if (leg_.takeoffTemperature != leg_.isaTemperature) {
      // Must come before runPass, which switches pass_ to kOptional; the call at the end of the
      // outer pass would then no longer reach the ISA slot.
      tankeringWeight();  // the ISA pass is complete: keep its landing weight
      return runPass(kOptional);
    }
    // With equal temperatures a second pass would give the same figures, so the ISA ones are
    // copied.
    results_.takeoffWeight[kOptional] = results_.takeoffWeight[kIsa];
    results_.range[kOptional] = results_.range[kIsa];
    results_.takeoffDistance[kOptional] = results_.takeoffDistance[kIsa];
    results_.flap[kOptional] = results_.flap[kIsa];
    run_.requiredLanding_[a_ - 1][kOptional] = requiredLandingWeight();
    return true;
  }

  // --- step 9 ---------------------------------------------------------------
  float requiredLandingWeight() const {
    // The first leg has no leg before it to carry fuel on. Otherwise legs[k_ - 2] is leg k_ - 1,
    // as the table starts at 0.
    if (k_ < 2) return 0;
    const TripLeg& previous = run_.trip_.legs[k_ - 2];
    // The weight on arrival that leaves this leg's fuel aboard, with the previous leg's payload in
    // place of this one's. For a takeoff weight of 17000, taxi fuel of 200, two more passengers
    // and 100 more freight on the previous leg: 17000 + 200 + 400 + 100 = 17700.
    return ac_.taxiFuel + takeoffWeight_ + 200 * (previous.passengers - leg_.passengers) +
           (previous.freight - leg_.freight);
  }
  void tankeringWeight() { run_.requiredLanding_[a_ - 1][pass_] = requiredLandingWeight(); }

  // --- step 11 --------------------------------------------------------------
  void errorExit() {
    // No landing weight for tankering comes from a pass that failed.
    for (int p = pass_; p < 2; ++p) run_.requiredLanding_[a_ - 1][p] = 0;
    run_.sink_.showLine("*  E R R O R  -  " + error_);
    run_.sink_.showLine("AIRCRAFT: " + ac_.name + " " + leg_.departureCode + " TO " + leg_.destinationCode +
                        " ALTITUDE: " + numText(W_));
  }

  // --- step 10 --------------------------------------------------------------
  void writeResults() {
    // Only the fuel figures are divided by this factor; the weights are written as computed.
    float factor = ac_.fuelFactor;
    AircraftResult r;
    r.identifier = ac_.name;
    r.isaTakeoffWeight = results_.takeoffWeight[kIsa];
    r.blockTime = blockTime_;
    r.blockFuel = blockFuel_ / factor;
    r.isaRange = results_.range[kIsa];
    r.reserveFuel = reserve_ / factor;
    r.basicOperatingWeight = bow_;
    r.cruisePower = power_;
    r.cruiseAltitude = W_;
    r.isaTakeoffDistance = results_.takeoffDistance[kIsa];
    r.optTakeoffDistance = results_.takeoffDistance[kOptional];
    r.isaFlap = results_.flap[kIsa];
    r.optFlap = results_.flap[kOptional];
    r.optTakeoffWeight = results_.takeoffWeight[kOptional];
    r.optRange = results_.range[kOptional];
    ResultsFile& out = run_.results_;
    // The row goes first, so that the messages appended below follow the aircraft they belong to.
    out.append(r);
    auto message = [&](std::string text) { out.append(ResultMessage{std::move(text)}); };
    // The limit flags and takeoff distances mean something only after completion has run.
    if (completed_) {
      if (landingExceeded_) message("* MAXIMUM LANDING WEIGHT IS EXCEEDED *");
      if (rangeExceeded_) message("* TRIP DISTANCE EXCEEDS MAXIMUM RANGE CAPABILITIES *");
      if (capacityExceeded_) message("* FUEL PLUS RESERVE IS GREATER THAN MAXIMUM FUEL CAPACITY *");
    }
    // Outside the completed_ test because setup decides it before the profile can fail. The flag
    // can only be true once file_ is set, so reading the limit is valid here.
    if (zfwExceeded_)
      message("* MAXIMUM ZERO FUEL WEIGHT EXCEEDED BY" + numText(zfw_ - file_->maxZeroFuelWeight()) +
              " LBS *");
    if (completed_) {
      if (results_.takeoffDistance[kIsa] > leg_.longestRunway)
        message("* TAKEOFF DISTANCE EXCEEDS RUNWAY LENGTH AT ISA TEMPERATURE *");
      if (results_.takeoffDistance[kOptional] > leg_.longestRunway)
        message("* TAKEOFF DISTANCE EXCEEDS RUNWAY LENGTH AT" + numText(leg_.takeoffTemperature) + "C *");
      const std::string& note = maxRange() ? takeoffNote_ : isaNote_;
      if (!note.empty()) message(note);
      if (!maxRange() && !optNote_.empty()) message(optNote_);
    }
    if (!error_.empty()) message(error_);
  }

  Run& run_;
  // Both count from 1; the tables are indexed with k_ - 1 and a_ - 1.
  int k_, a_;
  TripLeg& leg_;
  const AircraftEntry& ac_;
  const PerformanceData* file_ = nullptr;
  int pass_ = kIsa;
  int power_ = 0;

  float bow_ = 0, mtow_ = 0, fuelAllowance_ = 0, timeAllowance_ = 0;
  // W_ is the altitude in hundreds of feet. L_ and T_ are the weights at landing and at the top of
  // descent, in pounds like zfw_.
  float W_ = 0, zfw_ = 0, L_ = 0, T_ = 0, distanceLeft_ = 0;
  float searchedWeight_ = 0, takeoffGuess_ = 0, takeoffWeight_ = 0;
  float descentTime_ = 0, descentFuel_ = 0, descentDistance_ = 0;
  int iterations_ = 0;  // takeoff weight iterations of this computation ("#IT")
  ClimbCruiseResult segments_;
  ProfileNotes notes_;

  // Pass results, cleared when the computation starts.
  PassResults results_;
  float blockFuel_ = 0, reserve_ = 0;
  std::string blockTime_;
  bool zfwExceeded_ = false, completed_ = false;
  bool landingExceeded_ = false, rangeExceeded_ = false, capacityExceeded_ = false;
  std::string isaNote_, optNote_, takeoffNote_, error_;
};

FlapanalOutcome Run::run() {
  sink_.showLine("CALCULATIONS BEGINNING AT " + opt_.timeOfDay + ".  PLEASE WAIT...");
  legs_ = std::clamp(trip_.legsCount, 0, kMaxLegs);
  const int legs = legs_;
  // The aircraft list ends at the first "END" or after the fifth aircraft.
  int count = 1;
  // With the names A, B, END and no aircraft count given, this stops at 2. A positive
  // aircraftCount ends the list earlier if it is smaller.
  while (count < kMaxAircraft && trip_.aircraft[count].name != "END" &&
         (trip_.aircraftCount <= 0 || count < trip_.aircraftCount))
    ++count;
  if (trip_.aircraftCount <= 0 && trip_.aircraft[0].name.empty()) count = 0;
  // The order matters: a leg's tankering weight comes from the computation of the leg after it.
  for (int k = legs; k >= 1; --k) {
    for (int a = 1; a <= count; ++a) Computation(*this, k, a).computeAndWrite();
    const TripLeg& leg = trip_.legs[k - 1];
    LegResult r;
    r.departureName = leg.departureName;
    r.destinationName = leg.destinationName;
    // Read after the aircraft loop, because a maximum range profile has replaced the distance by
    // then. The leg's row therefore follows the rows of its aircraft.
    r.distance = leg.distance;
    r.windsAloft = leg.windsAloft;
    r.passengers = leg.passengers;
    r.flightLevel = leg.flightLevel;
    r.reservedText = leg.reservedText.empty() ? ' ' : leg.reservedText[0];
    r.departureCode = leg.departureCode;
    r.destinationCode = leg.destinationCode;
    r.fieldElevation = leg.fieldElevation;
    r.isaTemperature = leg.isaTemperature;
    r.longestRunway = leg.longestRunway;
    r.optTemperature = leg.takeoffTemperature;
    r.freight = leg.freight;
    results_.append(r);
  }
  FlapanalOutcome outcome;
  outcome.aircraftCount = count + 1;
  // Moves the results out, so a Run serves for one call only.
  outcome.results = std::move(results_);
  return outcome;
}

}  // namespace

FlapanalOutcome FLAPANAL(TripTables& trip, const FlapanalOptions& options, EngineSink& sink,
                         const std::filesystem::path& resultsPath) {
  Run run(trip, options, sink);
  FlapanalOutcome outcome = run.run();
  // An empty path skips the file; the results are returned in either case, and a failed save is
  // reported only through fileError.
  if (!resultsPath.empty()) outcome.fileError = outcome.results.save(resultsPath);
  return outcome;
}

}  // namespace tavo
