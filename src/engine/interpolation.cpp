#include "engine/interpolation.h"

#include <cmath>

#include "common/numbers.h"

namespace tavo {

bool MATLOAD(CurrentMatrix& m, const PerformanceData& file, int axisRecord, int firstRowRecord) {
  int debugLevel = m.debugLevel;
  std::ostream* printer = m.printer;
  m = CurrentMatrix{};
  m.debugLevel = debugLevel;
  m.printer = printer;

  const MatrixGroup* g = file.groupAt(axisRecord);
  if (g == nullptr) return false;
  int offset = firstRowRecord - g->firstRowRecord(0);
  if (offset < 0 || offset % kMatrixRows != 0 || offset / kMatrixRows >= static_cast<int>(g->matrices.size()))
    return false;
  const auto& rows = g->matrices[offset / kMatrixRows];

  // 1-2: the axes; the counts are the positions of the last non-zero slots.
  for (int k = 1; k <= kMatrixColumns; ++k) {
    m.X[k] = g->weights[k - 1];
    if (g->weights[k - 1] != 0) m.nx = k;
  }
  for (int k = 1; k <= kMatrixRows; ++k) {
    m.Y[k] = g->altitudes[k - 1];
    if (g->altitudes[k - 1] != 0) m.ny = k;
  }
  // 3: the rows in use. 4: the row above the last stays zero: no data.
  for (int i = 1; i <= m.ny; ++i)
    for (int k = 1; k <= m.nx; ++k) m.Z[i][k] = rows[i - 1][k - 1];
  return true;
}

namespace {

void traceLookup(const CurrentMatrix& m, float w, float a, float value, int error) {
  if (m.debugLevel < 2 || m.printer == nullptr) return;
  *m.printer << "XSPOT=" << numText(m.XSPOT) << " YSPOT=" << numText(m.YSPOT)
             << "YSPOT2=" << numText(m.YSPOT2) << " YSPOT3=" << numText(m.YSPOT3) << " WEIGHT=" << numText(w)
             << "  ALTITUDE=" << numText(a) << " VALUE=" << numText(value) << " ERR=" << numText(error)
             << "\n";
}

// The body of MATLOOK; returns the value, 0 when there is none.
float lookup(CurrentMatrix& m, float w, float& a, int& error) {
  const auto& X = m.X;
  const auto& Y = m.Y;
  const auto& Z = m.Z;
  error = 0;
  // With fewer than two columns nothing can be interpolated or extrapolated;
  // only the one column's own weight can be read.
  if (m.nx < 2 && X[m.nx] != w) {
    error = 5;
    return 0;
  }
  if (w > X[1]) {
    error = 2;
    m.XSPOT = 1;
  } else {
    if (a < Y[1]) {
      error = 3;
      a = Y[1];
    }
    if (a > Y[m.ny]) {
      error = 4;
      a = Y[m.ny];
    }
    if (w < X[m.nx]) {
      error = 1;
      m.XSPOT = m.nx - 1;
    } else {
      m.XSPOT = 1;
      for (int i = 1; i <= m.nx; ++i)
        if (X[i] >= w) m.XSPOT = i;
    }
  }

  float d = X[m.XSPOT + 1] - X[m.XSPOT];
  if (d == 0) {
    error = 5;
    return 0;
  }
  float e = (w - X[m.XSPOT]) / d;

  m.YSPOT = 0;
  for (int i = 1; i <= m.ny; ++i)
    if (Y[i] <= a) m.YSPOT = i;

  // Left column: the nearest row with data at or below the altitude, and the
  // next row with data above it.
  const int c = m.XSPOT;
  int n = m.YSPOT;
  while (n > 0 && Z[n][c] <= 0) --n;
  if (n <= 0) {
    error = 7;
    return 0;
  }
  float f = 0;
  if (Y[n] == a) {
    m.YSPOT2 = n;
  } else {
    m.YSPOT2 = n + 1;
    while (m.YSPOT2 <= m.ny && Z[m.YSPOT2][c] <= 0) ++m.YSPOT2;
    if (m.YSPOT2 > m.ny) {
      error = 8;
      a = Y[n];
      m.YSPOT2 = n;
    } else {
      float dy = Y[m.YSPOT2] - Y[n];
      if (dy == 0) {
        error = 6;
        return 0;
      }
      f = (a - Y[n]) / dy;
    }
  }
  float h = Z[n][c] + (Z[m.YSPOT2][c] - Z[n][c]) * f;
  if (X[m.XSPOT] == w) {
    m.YSPOT3 = m.YSPOT2;
    return h;
  }

  // Right column; when it has no data above, interpolate upward from its two
  // highest rows with data.
  const int g = m.XSPOT + 1;
  int r = m.YSPOT;
  float f2 = 0;
  for (;;) {
    while (r >= 1 && Z[r][g] <= 0) --r;
    if (r < 1) {
      error = 7;
      return 0;
    }
    if (Y[r] == a) {
      m.YSPOT3 = r;
      f2 = 0;
      break;
    }
    m.YSPOT3 = r + 1;
    while (m.YSPOT3 <= m.ny && Z[m.YSPOT3][g] <= 0) ++m.YSPOT3;
    if (m.YSPOT3 > m.ny) {
      error = 8;
      --r;
      continue;
    }
    float dy = Y[m.YSPOT3] - Y[r];
    if (dy == 0) {
      error = 6;
      return 0;
    }
    f2 = (a - Y[r]) / dy;
    break;
  }
  float k = Z[r][g] + (Z[m.YSPOT3][g] - Z[r][g]) * f2;
  return h + (k - h) * e;
}

}  // namespace

void MATLOOK(CurrentMatrix& m, float weight, float& altitude, float& value, int& error) {
  value = lookup(m, weight, altitude, error);
  traceLookup(m, weight, altitude, value, error);
}

void NEXTALT(CurrentMatrix& m, float& nextAltitude, float& nextWeight, int& error) {
  error = 0;
  int r = m.YSPOT3;
  if (r == m.YSPOT2) ++r;
  if (r < 0 || r > kMatrixRows + 1) r = kMatrixRows + 1;  // never set: no row above
  nextAltitude = m.Y[r];
  if (nextAltitude == 0) error = 1;
  // The heaviest weight (first column) at which that row has data.
  int i = 1;
  while (error == 0 && m.Z[r][i] <= 0) {
    if (i >= m.nx) {
      error = 2;
      break;
    }
    ++i;
  }
  nextWeight = m.X[i];
  if (m.debugLevel >= 2 && m.printer != nullptr)
    *m.printer << "NEXTALT=" << numText(nextAltitude) << " NEXT WEIGHT=" << numText(nextWeight)
               << " NERR=" << numText(error) << "\n";
}

namespace {
constexpr float kMaxCruiseBurn = 100000;  // hundreds of pounds: ten million pounds of fuel
}  // namespace

void CRUISEFF(CurrentMatrix& m, float startWeight, float endWeight, float& altitude, float& average,
              int& error) {
  error = 0;
  float diff = startWeight - endWeight;
  // A burn beyond any aircraft (or not a number) would mean millions of
  // intervals: no value, as for a weight axis that cannot be used.
  if (!(std::fabs(diff) < kMaxCruiseBurn)) {
    average = 0;
    error = 5;
    return;
  }
  // One interval per 500 pounds or part of it.
  int n = static_cast<int>(std::floor(diff / 5)) + 1;
  if (n == 0 || diff == 0) {
    average = 0;
    return;
  }
  float step = diff / static_cast<float>(n);
  float sum = 0;
  for (int i = 1; i <= n; ++i) {
    float weight = startWeight - (static_cast<float>(i) - 0.5f) * step;
    float fuelFlow = 0;
    MATLOOK(m, weight, altitude, fuelFlow, error);
    if (m.debugLevel >= 2 && m.printer != nullptr)
      *m.printer << "CRUISE FUEL: INTERVAL=" << numText(i) << "  WEIGHT=" << numText(weight * 100)
                 << "  FUEL FLOW=" << numText(fuelFlow) << "\n";
    if (error != 0) {
      average = fuelFlow;
      return;
    }
    sum += fuelFlow * step;
  }
  average = sum / diff;
}

}  // namespace tavo
