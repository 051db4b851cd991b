#include "engine/apd_check.h"

#include <algorithm>
#include <set>

namespace tavo {

namespace {

constexpr std::array<const char*, kMatrixGroups> kGroupNames = {
    "climb1",      "climb2",      "cruiseSpeed1", "cruiseSpeed2", "cruiseSpeed3", "cruiseFuel1",
    "cruiseFuel2", "cruiseFuel3", "descent1",     "descent2",     "matrix19"};
constexpr std::array<const char*, 3> kScheduleNames = {"time", "fuel", "distance"};

// How the values of a chart must run.
struct Growth {
  int withRows = 0;     // +1: must not fall from one row to the next; -1: must not rise; 0: free
  int withColumns = 0;  // the same from one column to the next
};

// A chart of doubles, no-data cells <= 0, checked the same way whatever its source.
struct Grid {
  std::vector<std::vector<double>> z;  // z[row][column]
  int rows() const { return static_cast<int>(z.size()); }
  int cols() const { return z.empty() ? 0 : static_cast<int>(z[0].size()); }
  bool has(int i, int k) const { return z[i][k] > 0; }
};

class Checker {
 public:
  explicit Checker(std::vector<ApdFinding>& out) : out_(out) {}

  void add(const std::string& where, const std::string& what) { out_.push_back({where, what}); }

  void grid(const std::string& where, const Grid& g, Growth growth) {
    holes(where, g);
    runs(where, g, growth);
    unitSlips(where, g);
  }

  template <typename T>
  void axisOrder(const std::string& where, const std::vector<T>& axis, int direction, bool zeroEndsAxis) {
    int last = -1;
    for (int k = 0; k < static_cast<int>(axis.size()); ++k) {
      if (zeroEndsAxis && axis[k] == 0 && !(k == 0 && direction > 0)) {
        for (int j = k + 1; j < static_cast<int>(axis.size()); ++j)
          if (axis[j] != 0) {
            add(where, "empty slot " + std::to_string(k + 1) + " inside the axis");
            return;
          }
        return;
      }
      if (last >= 0 && (direction > 0 ? axis[k] <= axis[last] : axis[k] >= axis[last])) {
        add(where, std::string("axis values must ") + (direction > 0 ? "increase" : "decrease") + " (slot " +
                       std::to_string(k + 1) + ")");
        return;
      }
      last = k;
    }
  }

 private:
  // A cell without data that has data on both sides in its row or its column.
  void holes(const std::string& where, const Grid& g) {
    for (int i = 0; i < g.rows(); ++i)
      for (int k = 0; k < g.cols(); ++k) {
        if (g.has(i, k)) continue;
        bool up = false, down = false, left = false, right = false;
        for (int j = 0; j < i; ++j) down = down || g.has(j, k);
        for (int j = i + 1; j < g.rows(); ++j) up = up || g.has(j, k);
        for (int j = 0; j < k; ++j) left = left || g.has(i, j);
        for (int j = k + 1; j < g.cols(); ++j) right = right || g.has(i, j);
        if ((up && down) || (left && right))
          add(where, "no data at row " + std::to_string(i + 1) + " column " + std::to_string(k + 1) +
                         " between cells with data (a hole)");
      }
  }

  void runs(const std::string& where, const Grid& g, Growth growth) {
    if (growth.withRows != 0)
      for (int k = 0; k < g.cols(); ++k) {
        int prev = -1;
        for (int i = 0; i < g.rows(); ++i) {
          if (!g.has(i, k)) continue;
          if (prev >= 0 && (g.z[i][k] - g.z[prev][k]) * growth.withRows < 0) {
            add(where, "column " + std::to_string(k + 1) + ": row " + std::to_string(i + 1) +
                           (growth.withRows > 0 ? " is smaller than the row before"
                                                : " is larger than the row before"));
            break;
          }
          prev = i;
        }
      }
    if (growth.withColumns != 0)
      for (int i = 0; i < g.rows(); ++i) {
        int prev = -1;
        for (int k = 0; k < g.cols(); ++k) {
          if (!g.has(i, k)) continue;
          if (prev >= 0 && (g.z[i][k] - g.z[i][prev]) * growth.withColumns < 0) {
            add(where, "row " + std::to_string(i + 1) + ": column " + std::to_string(k + 1) +
                           (growth.withColumns > 0 ? " is smaller than the column before"
                                                   : " is larger than the column before"));
            break;
          }
          prev = k;
        }
      }
  }

  // A value five times (or a fifth of) both neighbours with data, in its
  // column or its row: typically a row or column typed in the wrong unit.
  void unitSlips(const std::string& where, const Grid& g) {
    auto slip = [](double v, double a, double b) { return v > 5 * std::max(a, b) || 5 * v < std::min(a, b); };
    std::set<int> rows, cols;
    for (int i = 1; i + 1 < g.rows(); ++i)
      for (int k = 0; k < g.cols(); ++k)
        if (g.has(i, k) && g.has(i - 1, k) && g.has(i + 1, k) &&
            slip(g.z[i][k], g.z[i - 1][k], g.z[i + 1][k]))
          rows.insert(i);
    for (int i = 0; i < g.rows(); ++i)
      for (int k = 1; k + 1 < g.cols(); ++k)
        if (g.has(i, k) && g.has(i, k - 1) && g.has(i, k + 1) &&
            slip(g.z[i][k], g.z[i][k - 1], g.z[i][k + 1]))
          cols.insert(k);
    for (int i : rows)
      add(where,
          "row " + std::to_string(i + 1) + " is about ten times (or a tenth of) its neighbours (unit slip?)");
    for (int k : cols)
      add(where, "column " + std::to_string(k + 1) +
                     " is about ten times (or a tenth of) its neighbours (unit slip?)");
  }

  std::vector<ApdFinding>& out_;
};

Grid matrixGrid(const MatrixGroup& g, size_t m) {
  int nx = 0, ny = 0;
  for (int k = 0; k < kMatrixColumns; ++k)
    if (g.weights[k] != 0) nx = k + 1;
  for (int k = 0; k < kMatrixRows; ++k)
    if (g.altitudes[k] != 0) ny = k + 1;
  Grid grid;
  for (int i = 0; i < ny; ++i) {
    grid.z.emplace_back();
    for (int k = 0; k < nx; ++k) grid.z.back().push_back(g.matrices[m][i][k]);
  }
  return grid;
}

Grid chartGrid(const TakeoffChart& c) {
  Grid g;
  for (const auto& row : c.values) g.z.emplace_back(row.begin(), row.end());
  return g;
}

// The cruise powers whose profiles read group gi: schedule 1 and the charts
// of power 1 serve power 1, schedule 2 powers 2 and 3.
std::vector<int> powersOf(int gi) {
  if (gi == 0 || gi == 8) return {1};
  if (gi == 1 || gi == 9) return {2, 3};
  return {(gi - 2) % 3 + 1};
}

std::string powersText(const std::vector<int>& powers) {
  return powers.size() == 1 ? "cruise power " + std::to_string(powers[0]) : "cruise powers 2 and 3";
}

// Columns and rows in use: the last non-zero slot of each axis.
int inUse(const auto& axis) {
  int n = 0;
  for (int k = 0; k < static_cast<int>(axis.size()); ++k)
    if (axis[k] != 0) n = k + 1;
  return n;
}

// The highest altitude of a group's axis, 0 when it has none.
int topAltitude(const MatrixGroup& g) {
  int ny = inUse(g.altitudes);
  return ny == 0 ? 0 : g.altitudes[ny - 1];
}

// Charts every computation at a cruise power needs, so that one without
// data, with a single weight column or a single altitude makes each of those
// computations fail or fly at that one altitude. A file without any profile
// chart holds takeoff tables only (for the takeoff screens) and is left alone.
void checkUsable(Checker& check, const PerformanceData& data) {
  bool profiles = false;
  for (int gi = 0; gi < kMatrixGroups - 1; ++gi)
    profiles = profiles || inUse(data.groups[gi].weights) > 0 || inUse(data.groups[gi].altitudes) > 0;
  if (!profiles) return;
  for (int gi = 0; gi < kMatrixGroups - 1; ++gi) {
    const MatrixGroup& g = data.groups[gi];
    const std::string name = kGroupNames[gi];
    const std::string who = powersText(powersOf(gi));
    const int nx = inUse(g.weights), ny = inUse(g.altitudes);
    if (nx == 0 || ny == 0) {
      check.add(name, std::string("no ") + (nx == 0 ? "weights" : "altitudes") + ": every profile at " + who +
                          " fails");
      continue;
    }
    if (nx < 2)
      check.add(name + " weights",
                "one weight column: every lookup divides by zero, so every profile at " + who + " fails");
    if (ny < 2)
      check.add(name + " altitudes",
                "one altitude: every profile at " + who + " is flown at FL" + std::to_string(g.altitudes[0]));
    for (size_t m = 0; m < g.matrices.size(); ++m) {
      bool any = false;
      for (int i = 0; i < ny; ++i)
        for (int k = 0; k < nx; ++k) any = any || g.matrices[m][i][k] > 0;
      if (!any)
        check.add(g.matrices.size() == 3 ? name + " " + kScheduleNames[m] : name,
                  "no data: every profile at " + who + " fails");
    }
  }
  // A climb or descent schedule that ends below the cruise charts it serves
  // caps every profile at its top.
  for (int gi : {0, 1, 8, 9}) {
    const MatrixGroup& g = data.groups[gi];
    const int top = topAltitude(g);
    if (top == 0) continue;
    int cruiseTop = 0;
    for (int power : powersOf(gi))
      cruiseTop = std::max(cruiseTop, std::min(topAltitude(*data.groupAt(cruiseSpeedAxis(power))),
                                               topAltitude(*data.groupAt(cruiseFuelAxis(power)))));
    if (top < cruiseTop)
      check.add(std::string(kGroupNames[gi]) + " altitudes",
                "ends at FL" + std::to_string(top) + ", below the cruise charts (up to FL" +
                    std::to_string(cruiseTop) + "): no profile at " + powersText(powersOf(gi)) +
                    " cruises above FL" + std::to_string(top));
  }
}

// Header values that every computation reads.
void checkHeader(Checker& check, const PerformanceData& data) {
  struct Value {
    const char* name;
    float value;
    const char* effect;
  };
  const Value values[] = {
      {"maxTakeoffWeight", data.maxTakeoffWeight(),
       "an aircraft without a maximum takeoff weight of its own cannot be planned, and the takeoff "
       "computation "
       "has no maximum gross weight"},
      {"maxLandingWeight", data.maxLandingWeight(),
       "every profile reports the maximum landing weight exceeded"},
      {"maxZeroFuelWeight", data.maxZeroFuelWeight(),
       "every profile reports the maximum zero fuel weight exceeded"},
      {"maxFuelCapacity", data.maxFuelCapacity(),
       "every profile reports more fuel than the capacity, and no maximum range profile can carry fuel"},
      {"basicOperatingWeight", data.basicOperatingWeight(),
       "an aircraft without a basic operating weight of its own is planned empty"},
  };
  for (const Value& v : values)
    if (!(v.value > 0))
      check.add(std::string("header ") + v.name, std::string("is not above zero: ") + v.effect);
}

void checkMatrices(Checker& check, const PerformanceData& data) {
  for (int gi = 0; gi < kMatrixGroups - 1; ++gi) {  // the nineteenth matrix is read by nothing
    const MatrixGroup& g = data.groups[gi];
    const std::string name = kGroupNames[gi];
    check.axisOrder(name + " weights", std::vector<int16_t>(g.weights.begin(), g.weights.end()), -1, true);
    check.axisOrder(name + " altitudes", std::vector<int16_t>(g.altitudes.begin(), g.altitudes.end()), +1,
                    true);
    const bool schedule = g.matrices.size() == 3;
    const bool fuelFlow = gi >= 5 && gi <= 7;
    for (size_t m = 0; m < g.matrices.size(); ++m) {
      // Cumulative climb and descent values grow with altitude and with
      // weight (columns run from the heaviest); fuel flow grows with weight.
      Growth growth;
      if (schedule) growth = {+1, -1};
      if (fuelFlow) growth = {0, -1};
      check.grid(schedule ? name + " " + kScheduleNames[m] : name, matrixGrid(g, m), growth);
    }
  }
}

void checkTakeoff(Checker& check, const PerformanceData& data) {
  const TakeoffArea& t = data.takeoff;
  if (t.kind() < 1 || t.kind() > 6) return;
  const double limit = data.maxTakeoffWeight() / t.weightFactor();
  if (limit > 32767)
    check.add("header maxTakeoffWeight",
              "does not fit a 2-byte integer in the takeoff charts' weight unit; use weight unit 10 (tens of "
              "pounds)");
  // Weights and distances are positive; a negative one is usually a value
  // beyond 32767 that wrapped round.
  auto negativeIn = [&](const std::string& where, const std::vector<int16_t>& values) {
    for (int16_t v : values)
      if (v < 0) {
        check.add(where, "negative value " + std::to_string(v) +
                             ": does it exceed 32767? Use weight unit 10 (tens of pounds) for weights");
        return true;
      }
    return false;
  };
  auto negatives = [&](const std::string& where, const TakeoffChart& c) {
    for (const auto& row : c.values)
      if (negativeIn(where, row)) return;
  };
  // Charts over weights: chart B's rows, the bands' columns.
  auto negativeWeights = [&](const std::string& where, const std::vector<int16_t>& weights) {
    negativeIn(where + " weights", weights);
  };
  // A chart without a value, or with one column, gives no value between
  // columns: the flap setting then fails at every takeoff (or every one away
  // from that column).
  auto usable = [&](const std::string& where, const TakeoffChart& c, const std::string& flap) {
    bool any = false;
    for (const auto& row : c.values)
      for (int16_t v : row) any = any || v > 0;
    if (!any)
      check.add(where, "no data: every takeoff at " + flap + " fails");
    else if (c.columns.size() < 2)
      check.add(where, "one column: every takeoff at " + flap + " away from " + std::to_string(c.columns[0]) +
                           " fails");
  };
  for (size_t f = 0; f < t.flaps.size(); ++f) {
    const FlapBlock& b = t.flaps[f];
    const std::string at = "takeoff flap " + std::to_string(f + 1) + " ";
    const std::string flap = "flap setting " + std::to_string(f + 1);
    // Climb-limit weights fall as elevation (columns) and temperature (rows) rise.
    check.axisOrder(at + "climbLimit columns", b.climbLimit.columns, +1, false);
    check.axisOrder(at + "climbLimit rows", b.climbLimit.rowValues, +1, false);
    check.grid(at + "climbLimit", chartGrid(b.climbLimit), {-1, -1});
    usable(at + "climbLimit", b.climbLimit, flap);
    negatives(at + "climbLimit", b.climbLimit);
    for (size_t s = 0; s < b.speedIncrease.size(); ++s) {
      const std::string where = at + "speedIncrease " + std::to_string(s + 1);
      check.axisOrder(where + " columns", b.speedIncrease[s].columns, +1, false);
      check.grid(where, chartGrid(b.speedIncrease[s]), {+1, +1});
      negatives(where, b.speedIncrease[s]);
    }
    auto bandChecks = [&](const std::string& where, const BandChart& bc) {
      std::vector<int16_t> elevations;
      for (const DistanceBand& band : bc.bands) elevations.push_back(band.elevation);
      check.axisOrder(where + " band elevations", elevations, +1, false);
      for (size_t i = 0; i < bc.bands.size(); ++i) {
        const std::string bandAt = where + " band " + std::to_string(i + 1);
        const TakeoffChart& c = bc.bands[i].chart;
        check.axisOrder(bandAt + " weights", c.columns, +1, false);
        negativeWeights(bandAt, c.columns);
        bool ascending = c.rowValues.size() < 2 || c.rowValues[0] <= c.rowValues[1];
        // Distances grow with weight and with temperature.
        check.grid(bandAt, chartGrid(c), {ascending ? +1 : -1, +1});
        usable(bandAt, c, flap);
        negatives(bandAt, c);
      }
    };
    if (t.kind() == 1 || t.kind() == 4) {
      bandChecks(at + "bands", b.bands);
      if (t.kind() == 4) bandChecks(at + "supplemental", b.supplemental);
    } else {
      check.axisOrder(at + "chartA columns", b.chartA.columns, +1, false);
      check.grid(at + "chartA", chartGrid(b.chartA), {0, 0});
      usable(at + "chartA", b.chartA, flap);
      auto chartB = [&](const std::string& where, const TakeoffChart& c) {
        check.axisOrder(where + " columns", c.columns, +1, false);
        check.grid(where, chartGrid(c), {0, 0});
        usable(where, c, flap);
        negatives(where, c);
        negativeWeights(where, c.rowValues);
      };
      chartB(at + "chartB", b.chartB);
      if (t.kind() == 3) {
        chartB(at + "supplementalB", b.supplementalB);
        negativeWeights(at + "threshold", {b.thresholdWeight});
      }
    }
  }
}

}  // namespace

std::vector<ApdFinding> checkPerformanceData(const PerformanceData& data) {
  std::vector<ApdFinding> out;
  Checker check(out);
  checkHeader(check, data);
  checkUsable(check, data);
  checkMatrices(check, data);
  checkTakeoff(check, data);
  return out;
}

}  // namespace tavo
