#include "engine/takeoff.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/numbers.h"

namespace tavo {

namespace {

// Stepping off the edge of the data lowers the target by 0.01 a round; a
// few rounds always suffice on a real chart, so this many means the chart
// is damaged and the lookup gives up with a message.
constexpr int kMaxEdgeRounds = 500;

// Every chart starts from an empty matrix: cells a smaller chart does not
// cover read as no data.
void resetMatrix(TakeoffMatrix& m) {
  m = TakeoffMatrix{};
}

}  // namespace

void loadTakeoffMatrix(TakeoffMatrix& m, const TakeoffChart& chart) {
  resetMatrix(m);
  m.nx = std::min<int>(static_cast<int>(chart.columns.size()), kTakeoffColumns);
  m.ny = std::min<int>(static_cast<int>(chart.rowValues.size()), kTakeoffRows);
  m.ny = std::min<int>(m.ny, static_cast<int>(chart.values.size()));
  for (int k = 1; k <= m.nx; ++k) m.X[k] = chart.columns[k - 1];
  for (int i = 1; i <= m.ny; ++i) {
    m.Y[i] = chart.rowValues[i - 1];
    const auto& row = chart.values[i - 1];
    for (int k = 1; k <= m.nx && k <= static_cast<int>(row.size()); ++k) m.Z[i][k] = row[k - 1];
  }
}

void loadTakeoffMatrixTransposed(TakeoffMatrix& m, const TakeoffChart& chart) {
  resetMatrix(m);
  m.nx =
      std::min<int>(static_cast<int>(std::min(chart.rowValues.size(), chart.values.size())), kTakeoffColumns);
  m.ny = std::min<int>(static_cast<int>(chart.columns.size()), kTakeoffRows);
  for (int k = 1; k <= m.nx; ++k) m.X[k] = chart.rowValues[k - 1];
  for (int i = 1; i <= m.ny; ++i) {
    m.Y[i] = chart.columns[i - 1];
    for (int k = 1; k <= m.nx; ++k) {
      const auto& row = chart.values[k - 1];
      if (i <= static_cast<int>(row.size())) m.Z[i][k] = row[i - 1];
    }
  }
}

// ---- FINDZ ----

namespace {

enum class ColumnStatus { kOk, kNoneBelow, kNoneAbove, kDivide };

struct ColumnRead {
  ColumnStatus status = ColumnStatus::kOk;
  float value = 0;
  int row = 0;  // the row with data at or below the target (kNoneAbove: the last one)
};

// The value of one column at the target row: from row r move down past cells
// without data, then interpolate up to the next row with data.
ColumnRead readColumn(const TakeoffMatrix& m, int c, int r, float ty) {
  ColumnRead out;
  int n = r;
  while (n >= 1 && m.Z[n][c] <= 0) --n;
  if (n < 1) {
    out.status = ColumnStatus::kNoneBelow;
    return out;
  }
  out.row = n;
  if (m.Y[n] == ty) {
    out.value = m.Z[n][c];
    return out;
  }
  int up = n + 1;
  while (up <= m.ny && m.Z[up][c] <= 0) ++up;
  if (up > m.ny) {
    out.status = ColumnStatus::kNoneAbove;
    return out;
  }
  float dy = m.Y[up] - m.Y[n];
  if (dy == 0) {
    out.status = ColumnStatus::kDivide;
    return out;
  }
  out.value = m.Z[n][c] + (m.Z[up][c] - m.Z[n][c]) * (ty - m.Y[n]) / dy;
  return out;
}

enum class Findz { kDone, kRetry, kDivide };

Findz findzOnce(TakeoffMatrix& m, float& value, int& error, int& divErr) {
  const auto& X = m.X;
  const auto& Y = m.Y;
  const auto& Z = m.Z;
  const float tx = m.targetX, ty = m.targetY;
  value = 0;
  error = 0;
  if (m.nx < 1 || m.ny < 1) {
    error = 1;
    return Findz::kDone;
  }
  const bool ascending = m.ny < 2 || Y[1] <= Y[2];
  const float smallest = ascending ? Y[1] : Y[m.ny];
  const float largest = ascending ? Y[m.ny] : Y[1];

  // 1.
  if (tx < X[1] || ty < smallest) {
    error = 1;
    return Findz::kDone;
  }
  // 2. The column at or left of the target; beyond the last, extrapolate.
  int c = 1;
  for (int k = 1; k <= m.nx; ++k)
    if (X[k] <= tx) c = k;
  if (tx > X[m.nx]) {
    error = 1;
    c = m.nx - 1;
    if (c < 1) return Findz::kDone;
  }
  float e = 0;
  if (X[c] != tx) {
    float dx = X[c + 1] - X[c];
    if (dx == 0) {
      divErr = 1;
      return Findz::kDivide;
    }
    e = (tx - X[c]) / dx;
  }
  // 3. The row at or before the target in the row order; beyond the largest
  // row value, extrapolate over the interval at that end.
  int r = 0;
  for (int i = 1; i <= m.ny; ++i)
    if (ascending ? Y[i] <= ty : Y[i] >= ty) r = i;
  if (ty > largest) {
    error = 1;
    r = ascending ? m.ny - 1 : 1;
    if (r < 1) return Findz::kDone;
  }
  ColumnRead left = readColumn(m, c, r, ty);
  if (left.status == ColumnStatus::kDivide) {
    divErr = 2;
    return Findz::kDivide;
  }
  if (left.status != ColumnStatus::kOk) {
    error = 1;
    return Findz::kDone;
  }
  // 4.
  if (X[c] == tx) {
    value = left.value;
    return Findz::kDone;
  }
  ColumnRead right = readColumn(m, c + 1, r, ty);
  if (right.status == ColumnStatus::kDivide) {
    divErr = 3;
    return Findz::kDivide;
  }
  if (right.status == ColumnStatus::kOk) {
    value = left.value + (right.value - left.value) * e;
    return Findz::kDone;
  }

  // 5. The right column's data end before the target row: the edge of the
  // data runs from the left column's first (no data below) or last (no data
  // above) row with data to the right column's row with data nearest the
  // target.
  int leftEdge = 0, rightEdge = 0;
  if (right.status == ColumnStatus::kNoneBelow) {
    for (int i = 1; i <= m.ny && leftEdge == 0; ++i)
      if (Z[i][c] > 0) leftEdge = i;
    for (int i = r + 1; i <= m.ny && rightEdge == 0; ++i)
      if (Z[i][c + 1] > 0) rightEdge = i;
  } else {
    for (int i = m.ny; i >= 1 && leftEdge == 0; --i)
      if (Z[i][c] > 0) leftEdge = i;
    rightEdge = right.row;
  }
  if (leftEdge == 0 || rightEdge == 0) {
    error = 1;
    return Findz::kDone;
  }
  float dyEdge = Y[rightEdge] - Y[leftEdge];
  if (dyEdge == 0) {
    divErr = 4;
    return Findz::kDivide;
  }
  float t = (ty - Y[leftEdge]) / dyEdge;
  float xLimit = X[c] + t * (X[c + 1] - X[c]);
  float edgeValue = Z[leftEdge][c] + (Z[rightEdge][c + 1] - Z[leftEdge][c]) * t;
  if (xLimit == X[c]) return Findz::kRetry;
  error = tx > xLimit ? 1 : 0;
  value = left.value + (edgeValue - left.value) * (tx - X[c]) / (xLimit - X[c]);
  return Findz::kDone;
}

}  // namespace

void FINDZ(TakeoffMatrix& m, float& value, int& error, EngineSink& sink) {
  for (int round = 0; round < kMaxEdgeRounds; ++round) {
    int divErr = 0;
    Findz result = findzOnce(m, value, error, divErr);
    if (result == Findz::kDone) return;
    if (result == Findz::kDivide) {
      sink.showLine("A Division by Zero has Occurred in module FINDZ.");
      sink.showLine("DIVERR=" + numText(divErr) + "  X=" + numText(m.targetX) + "  Y=" + numText(m.targetY) +
                    "  COLUMNS=" + numText(m.nx) + "  ROWS=" + numText(m.ny));
      value = 0;
      error = 1;
      return;
    }
    m.targetY -= 0.01f;
  }
  sink.showLine("The Edge of the Data could not be Found in module FINDZ.");
  value = 0;
  error = 1;
}

// ---- FINDX ----

namespace {

// The X at which one row reaches the target value; nullopt on a zero
// denominator or a row without data.
std::optional<float> rowCrossing(const TakeoffMatrix& m, int row, float v, int mode) {
  const auto& Z = m.Z[row];
  const auto& X = m.X;
  const bool falling = m.Z[1][1] >= m.Z[1][2];
  int d = 0;
  for (int i = 1; i <= m.nx; ++i)
    if (Z[i] > 0 && (falling ? Z[i] >= v : Z[i] <= v)) d = i;
  if (d == 0) {
    // The value lies before the first column: extrapolate from the first
    // columns with data.
    for (int i = m.nx; i >= 1; --i)
      if (Z[i] > 0) d = i;
    if (d == 0) return std::nullopt;
  }
  if (Z[d] == v) return X[d];
  auto noDataAfter = [&](int k) { return k + 1 > m.nx || Z[k + 1] <= 0; };
  if (mode == -1 && noDataAfter(d)) return X[d];
  while (d >= 1 && noDataAfter(d)) --d;
  if (d < 1) return std::nullopt;
  float dz = Z[d + 1] - Z[d];
  if (dz == 0) return std::nullopt;
  return X[d] + (v - Z[d]) / dz * (X[d + 1] - X[d]);
}

}  // namespace

void FINDX(const TakeoffMatrix& m, float& x, int& modeError) {
  const int mode = modeError;
  modeError = 0;
  x = 0;
  const float ty = m.targetY;
  int u = 0;
  for (int i = 1; i <= m.ny; ++i)
    if (m.Y[i] <= ty) u = i;
  if (u == 0) {
    modeError = 1;
    return;
  }
  std::optional<float> x1 = rowCrossing(m, u, m.targetValue, mode);
  if (!x1) {
    modeError = 1;
    return;
  }
  if (m.Y[u] == ty) {
    x = *x1;
    return;
  }
  if (u + 1 > m.ny) {
    modeError = 1;
    return;
  }
  std::optional<float> x2 = rowCrossing(m, u + 1, m.targetValue, mode);
  float dy = m.Y[u + 1] - m.Y[u];
  if (!x2 || dy == 0) {
    modeError = 1;
    return;
  }
  x = *x1 + (*x2 - *x1) * (ty - m.Y[u]) / dy;
}

// ---- TOD ----

namespace {

// Why the last flap setting tried could not be used.
enum class Failure { kNone, kClimbLimit, kOutsideMatrix };

// The result of the distance charts for one flap setting.
struct DistanceResult {
  bool ok = false;
  int16_t distance = 0;
  std::string stopMessage;  // ends the whole computation
};

class TakeoffComputation {
 public:
  TakeoffComputation(const PerformanceData& file, TakeoffQuery& q, EngineSink& sink, std::ostream* trace)
      : file_(file), t_(file.takeoff), q_(q), sink_(sink), trace_(trace) {}

  void run();

 private:
  void maximumTemperature(const std::vector<int>& order);
  void maximumWeight(const std::vector<int>& order);
  void distanceSearch(const std::vector<int>& order);
  // The climb-limit weight L of a flap setting and whether FINDZ failed.
  float climbLimit(const FlapBlock& f, int& error);
  DistanceResult distance(const FlapBlock& f, bool supplemental);
  DistanceResult referenceLineDistance(const FlapBlock& f);
  float chartBDistance(const TakeoffChart& chart, float r, std::string& stop);
  DistanceResult bandDistance(const FlapBlock& f, bool supplemental);
  float oneBand(const DistanceBand& band, bool supplemental);
  void traceFlap(const FlapBlock& f, int setting);
  template <typename... Parts>
  void trace(const Parts&... parts) {
    if (trace_ == nullptr) return;
    ((*trace_ << parts), ...);
    *trace_ << "\n";
  }

  const PerformanceData& file_;
  const TakeoffArea& t_;
  TakeoffQuery& q_;
  EngineSink& sink_;
  std::ostream* trace_;
  TakeoffMatrix m_;
  int u_ = 1;          // weight unit
  float W_ = 0;        // takeoff weight in chart units
  float T_ = 0;        // temperature in the charts' unit
  float gmax_ = 0;     // maximum gross weight in chart units
  int elevation_ = 0;  // airport elevation for the distance charts (not below 0)
  Failure failure_ = Failure::kNone;
};

float toFloat(double v) {
  return static_cast<float>(v);
}

void TakeoffComputation::run() {
  // 1.
  const bool maxTemperatureMode = std::fabs(q_.temperature) >= 300;
  if (maxTemperatureMode)
    q_.temperature = 0;
  else
    q_.temperature = toFloat(roundEven(q_.temperature * 100.0f) / 100.0);
  // 2.
  u_ = t_.weightFactor();
  W_ = toFloat(roundEven(q_.takeoffWeight / static_cast<float>(u_)));
  q_.message.clear();
  q_.distance = 0;
  q_.speedIncrease = 0;
  trace("ENTERING TOD: MAXGROSS=", numText(q_.maxGross), "  WEIGHT=", numText(q_.takeoffWeight),
        "  ELEVATION=", numText(static_cast<int>(q_.elevation)), "  TEMPERATURE=", numText(q_.temperature));
  // 3.
  if (t_.kind() < 1 || t_.kind() > 6) {
    q_.message = "NO TAKEOFF DATA AVAILABLE FOR THIS AIRCRAFT.";
    return;
  }
  // 4.
  T_ = t_.fahrenheit() && !maxTemperatureMode ? q_.temperature * 1.8f + 32 : q_.temperature;
  // 5.
  if (q_.maxGross <= 0) q_.maxGross = file_.maxTakeoffWeight();
  gmax_ = toFloat(roundEven(q_.maxGross / static_cast<float>(u_)));
  trace("wmfac%/xwgt/maxgross: ", numText(u_), numText(W_), numText(gmax_));
  // 6.
  if (gmax_ < W_) {
    q_.message = "TAKEOFF WEIGHT EXCEEDS OPERATIONAL LIMITS";
    return;
  }
  if (q_.elevation > t_.maxElevation) {
    q_.message = "CONSULT AIRCRAFT FLIGHT OPERATIONS MANUAL FOR TAKEOFFS ABOVE" + numText(t_.maxElevation) +
                 "ft ELEVATION";
    return;
  }
  if (T_ > t_.maxTemperature) {
    q_.message = "TEMPERATURE EXCEEDS OPERATIONAL LIMIT";
    return;
  }
  if (T_ < t_.minTemperature) {
    q_.message = "TEMPERATURE BELOW OPERATIONAL LIMIT";
    return;
  }
  // 7. From the last flap setting of the list down to the first, or only the
  // selected one.
  std::vector<int> order;
  const int count = static_cast<int>(t_.flaps.size());
  if (q_.flap < 0) {
    if (-q_.flap <= count) order.push_back(-q_.flap - 1);
  } else {
    for (int k = count - 1; k >= 0; --k) order.push_back(k);
  }
  if (order.empty()) {
    q_.message = "NO TAKEOFF DATA AVAILABLE FOR THIS AIRCRAFT.";
    return;
  }
  elevation_ = std::max<int>(q_.elevation, 0);
  if (maxTemperatureMode)
    maximumTemperature(order);
  else if (W_ == 0)
    maximumWeight(order);
  else
    distanceSearch(order);
}

void TakeoffComputation::traceFlap(const FlapBlock& f, int setting) {
  q_.flap = f.angle;
  trace("FLAP SETTING =", numText(static_cast<int>(f.angle)), "degrees    FSET=", numText(setting + 1));
}

void TakeoffComputation::maximumTemperature(const std::vector<int>& order) {
  float best = t_.minTemperature;
  for (int k : order) {
    const FlapBlock& f = t_.flaps[k];
    traceFlap(f, k);
    // Temperatures along X, elevations down Y: the temperature at which the
    // climb-limit weight comes down to the takeoff weight.
    loadTakeoffMatrixTransposed(m_, f.climbLimit);
    m_.targetY = std::max<float>(static_cast<float>(q_.elevation), m_.Y[1]);
    m_.targetValue = W_;
    float x = 0;
    int error = -1;
    FINDX(m_, x, error);
    if (error == 0 && x > best) best = x;
  }
  float celsius = t_.fahrenheit() ? (best - 32) / 1.8f : best;
  q_.temperature = toFloat(intPart(celsius * 10.0f) / 10.0);
  trace("THE MAXIMUM TEMPERATURE IS ", numText(q_.temperature));
}

float TakeoffComputation::climbLimit(const FlapBlock& f, int& error) {
  loadTakeoffMatrix(m_, f.climbLimit);
  // An airport below sea level reads the chart's lowest elevation, but never
  // more than sea level: the distance charts take it as sea level too, and a
  // chart that starts above the airport has no climb limit for it.
  m_.targetX = std::max(static_cast<float>(q_.elevation), std::min(m_.X[1], 0.0f));
  float lowest = m_.Y[1];
  for (int i = 1; i <= m_.ny; ++i) lowest = std::min(lowest, m_.Y[i]);
  m_.targetY = std::max(T_, lowest);
  float limit = 0;
  FINDZ(m_, limit, error, sink_);
  return limit;
}

void TakeoffComputation::maximumWeight(const std::vector<int>& order) {
  bool found = false;
  float bestLimit = 0, bestIncrease = 0;
  int16_t bestAngle = 0;
  for (int k : order) {
    const FlapBlock& f = t_.flaps[k];
    traceFlap(f, k);
    int error = 0;
    float limit = climbLimit(f, error);
    if (error != 0) {
      trace("DATA IS OUT-OF-RANGE");
      continue;
    }
    float increase = 0;
    if (!f.speedIncrease.empty()) {
      // The weight allowed at the largest speed increase. A climb limit
      // above the table's last row is read from the table's end interval
      // (FINDZ extrapolates it and says so with its error, which is no
      // failure here); only a look-up that gives no weight at all is.
      loadTakeoffMatrix(m_, f.speedIncrease[0]);
      m_.targetX = m_.X[m_.nx];
      m_.targetY = limit;
      float allowed = 0;
      FINDZ(m_, allowed, error, sink_);
      if (allowed <= 0) {
        trace("DATA IS OUT-OF-RANGE");
        continue;
      }
      limit = allowed;
      increase = m_.X[m_.nx] / 10;
    }
    if (!found || limit > bestLimit) {
      found = true;
      bestLimit = limit;
      bestIncrease = increase;
      bestAngle = f.angle;
    }
  }
  if (!found) {
    q_.message = "TEMPERATURE AND ELEVATION IS OUTSIDE OF WEIGHT MATRIX";
    return;
  }
  bestLimit = std::min(bestLimit, gmax_);
  q_.takeoffWeight = static_cast<float>(u_) * bestLimit;
  q_.speedIncrease = bestIncrease;
  q_.flap = bestAngle;
  trace("THE MAXIMUM TAKEOFF WEIGHT IS ", numText(q_.takeoffWeight));
}

void TakeoffComputation::distanceSearch(const std::vector<int>& order) {
  // Kind 4 tries its supplemental chart first and, when no flap setting
  // works with it, the whole search again with the ordinary chart.
  const bool kind4 = t_.kind() == 4;
  for (int pass = kind4 ? 0 : 1; pass < 2; ++pass) {
    const bool supplemental = pass == 0;
    if (supplemental) trace("TRYING SUPPLEMENTAL MATRIX");
    for (int k : order) {
      const FlapBlock& f = t_.flaps[k];
      traceFlap(f, k);
      int error = 0;
      float limit = climbLimit(f, error);
      float increase = 0;
      if (W_ > limit || error != 0) {
        failure_ = error != 0 ? Failure::kOutsideMatrix : Failure::kClimbLimit;
        if (f.speedIncrease.empty()) {
          trace("DATA IS OUT-OF-RANGE");
          continue;
        }
        // The weight allowed at the largest increase must cover the weight;
        // then the increase needed is where table 1 reaches it.
        loadTakeoffMatrix(m_, f.speedIncrease[0]);
        const float largest = m_.X[m_.nx];
        m_.targetX = largest;
        m_.targetY = limit;
        float allowed = 0;
        int e = 0;
        FINDZ(m_, allowed, e, sink_);
        if (e != 0 || allowed < W_) continue;
        m_.targetY = limit;
        m_.targetValue = W_;
        float x = 0;
        e = 0;
        FINDX(m_, x, e);
        if (e != 0 || x > largest) continue;
        increase = toFloat(intPart(x) / 10.0);
        trace("USING SPEED INCREASE =", numText(increase));
      }
      trace("WEIGHT IS ACCEPTABLE AT FLAP=", numText(static_cast<int>(f.angle)));

      DistanceResult d = distance(f, supplemental);
      if (!d.stopMessage.empty()) {
        q_.message = d.stopMessage;
        q_.distance = 0;
        return;
      }
      if (!d.ok) {
        failure_ = Failure::kOutsideMatrix;
        continue;
      }
      // 10. The distance with the speed increase.
      if (increase > 0 && f.speedIncrease.size() == 2) {
        loadTakeoffMatrix(m_, f.speedIncrease[1]);
        m_.targetX = increase * 10;
        m_.targetY = d.distance;
        float withIncrease = 0;
        int e = 0;
        FINDZ(m_, withIncrease, e, sink_);
        if (e == 0) d.distance = roundInt16(withIncrease);
      }
      q_.distance = d.distance;
      q_.speedIncrease = increase;
      if (supplemental)
        q_.message = "LEAR 55 MAY BE ACCELERATE/GO LIMITED AT" + numText(T_) + "C, SEE FLIGHT MANUAL";
      trace("THE TAKEOFF DISTANCE IS ", numText(static_cast<int>(q_.distance)));
      return;
    }
    if (supplemental) trace("ABANDONING SUPPLEMENTAL MATRIX");
  }
  // 11.
  q_.distance = 0;
  q_.message = failure_ == Failure::kClimbLimit ? "TAKEOFF WEIGHT EXCEEDS OPERATIONAL CLIMB LIMITATIONS"
                                                : "TEMPERATURE AND ELEVATION IS OUTSIDE OF WEIGHT MATRIX";
}

DistanceResult TakeoffComputation::distance(const FlapBlock& f, bool supplemental) {
  if (t_.kind() == 1 || t_.kind() == 4) return bandDistance(f, supplemental);
  return referenceLineDistance(f);
}

// Kinds 2, 3, 5, 6: chart A gives a reference value from temperature and
// elevation; chart B turns it and the weight into a distance.
DistanceResult TakeoffComputation::referenceLineDistance(const FlapBlock& f) {
  DistanceResult out;
  loadTakeoffMatrix(m_, f.chartA);
  m_.targetX = T_;
  m_.targetY = static_cast<float>(elevation_);
  float r = 0;
  int error = 0;
  FINDZ(m_, r, error, sink_);
  trace("VALUE FROM ELEV VS TEMP MATRIX IS", numText(r));
  if (r <= 0) return out;

  float d = chartBDistance(f.chartB, r, out.stopMessage);
  if (!out.stopMessage.empty() || d <= 0) return out;
  if (t_.kind() == 5 && f.elevationLimit < q_.elevation) {
    // 2 percent per 1000 feet above the flap setting's elevation limit.
    d = toFloat(roundEven(d * (static_cast<float>(q_.elevation - f.elevationLimit) * 0.00002f + 1)));
  }
  if (t_.kind() == 3 && d >= f.thresholdDistance && T_ > f.thresholdTemperature && W_ > f.thresholdWeight) {
    trace("TRYING SUPPLEMENTAL MATRIX");
    float d2 = chartBDistance(f.supplementalB, r, out.stopMessage);
    if (!out.stopMessage.empty()) return out;
    if (d2 > 0)
      d = d2;
    else
      trace("ABANDONING SUPPLEMENTAL MATRIX");
  }
  out.distance = roundInt16(d);
  out.ok = out.distance > 0;
  return out;
}

// The lightest of a chart's weights: its smallest row value (rows) or
// column value (columns).
float lightest(const TakeoffMatrix& m, bool rows) {
  const int n = rows ? m.ny : m.nx;
  float least = rows ? m.Y[1] : m.X[1];
  for (int i = 2; i <= n; ++i) least = std::min(least, rows ? m.Y[i] : m.X[i]);
  return least;
}

float TakeoffComputation::chartBDistance(const TakeoffChart& chart, float r, std::string& stop) {
  loadTakeoffMatrix(m_, chart);
  // A weight below the chart's lightest is read at the lightest weight: a
  // lighter aircraft needs no more runway, so that distance is a safe upper
  // bound, where extrapolating below the chart could give any distance.
  const float weight = std::max(W_, lightest(m_, true));
  if (t_.kind() == 6) {
    // Columns are reference values, values distances.
    m_.targetX = r;
    m_.targetY = weight;
    float d = 0;
    int error = 0;
    FINDZ(m_, d, error, sink_);
    return toFloat(roundEven(d));
  }
  // Columns are distances, values reference values: the distance at which
  // the weight's row reaches the reference value.
  m_.targetY = weight;
  m_.targetValue = r;
  float x = 0;
  int error = 0;
  FINDX(m_, x, error);
  if (error != 0) {
    stop = "DIVIDE BY ZERO IN FINDX WHILE CALCULATING TAKEOFF DISTANCE.";
    return 0;
  }
  return std::max(toFloat(roundEven(x)), m_.X[1]);
}

// Kinds 1 and 4: the distance in the bands around the airport elevation,
// interpolated in elevation between them.
DistanceResult TakeoffComputation::bandDistance(const FlapBlock& f, bool supplemental) {
  DistanceResult out;
  const BandChart& chart = supplemental ? f.supplemental : f.bands;
  const auto& bands = chart.bands;
  if (supplemental) {
    trace("USING SUPPLEMENTAL MATRIX RECORD #", numText(chart.firstRecord));
    const int thousands = elevation_ / 1000 * 1000;
    for (const DistanceBand& band : bands)
      if (band.elevation == thousands) {
        float d = oneBand(band, true);
        out.distance = roundInt16(d);
        out.ok = out.distance > 0;
        return out;
      }
  }
  int b = -1;
  for (int i = 0; i < static_cast<int>(bands.size()); ++i)
    if (bands[i].elevation <= elevation_) b = i;
  if (b < 0) {
    trace("DATA IS OUT-OF-RANGE");
    return out;
  }
  float d1 = oneBand(bands[b], supplemental);
  if (d1 <= 0) return out;
  if (bands[b].elevation == elevation_) {
    out.distance = roundInt16(d1);
    out.ok = out.distance > 0;
    return out;
  }
  if (b + 1 >= static_cast<int>(bands.size()) || bands[b + 1].elevation == bands[b].elevation) {
    trace("DATA IS OUT-OF-RANGE");
    return out;
  }
  float d2 = oneBand(bands[b + 1], supplemental);
  if (d2 <= 0) return out;
  const float e1 = bands[b].elevation, e2 = bands[b + 1].elevation;
  out.distance = roundInt16(d1 + (d2 - d1) * (static_cast<float>(elevation_) - e1) / (e2 - e1));
  out.ok = out.distance > 0;
  return out;
}

float TakeoffComputation::oneBand(const DistanceBand& band, bool supplemental) {
  loadTakeoffMatrix(m_, band.chart);
  if (m_.nx < 1 || m_.ny < 1) return 0;
  // The supplemental chart refuses a weight below its first column and a
  // temperature below its first row. The ordinary bands clamp the
  // temperature into their rows and read a weight below their lightest
  // column at that column: its distance is a safe upper bound.
  if (supplemental && (W_ < m_.X[1] || T_ < m_.Y[1])) return 0;
  const float tx = supplemental ? W_ : std::max(W_, lightest(m_, false)), ty = T_;
  float lo = m_.Y[1], hi = m_.Y[1];
  for (int i = 1; i <= m_.ny; ++i) {
    lo = std::min(lo, m_.Y[i]);
    hi = std::max(hi, m_.Y[i]);
  }
  m_.targetX = tx;
  m_.targetY = std::clamp(ty, lo, hi);
  float d = 0;
  int error = 0;
  FINDZ(m_, d, error, sink_);
  if (d <= 0)
    trace("CAN NOT CONVERGE ON A RESULT FOR TAKEOFF DISTANCE AT", numText(static_cast<int>(band.elevation)),
          " ft");
  return d;
}

}  // namespace

void TOD(const PerformanceData& file, TakeoffQuery& query, EngineSink& sink, std::ostream* trace) {
  TakeoffComputation(file, query, sink, trace).run();
}

}  // namespace tavo
