// Fuzz target: what the computations read from a performance data file the
// decoder accepted. Bytes 1-16 of the input are the query (weights,
// altitude, elevation, temperature, flap choice); the rest is the file.
// Every matrix is loaded and looked up, and the takeoff computation runs for
// a distance, the maximum weight and the maximum temperature; none may read
// outside the data, crash or loop.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/interpolation.h"
#include "engine/performance_file.h"
#include "engine/takeoff.h"
#include "fuzz_support.h"

namespace {

float scaled(const uint8_t* p, float range) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return static_cast<float>(v) / 32768.0f * range;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  constexpr size_t kQuery = 16;
  if (size < kQuery) return 0;
  PerformanceData file;
  if (!readPerformanceData(std::span<const uint8_t>(data + kQuery, size - kQuery), file).empty()) return 0;

  const float weight = scaled(data, 2000);  // hundreds of pounds
  const float altitude = scaled(data + 2, 600);
  const float endWeight = weight - scaled(data + 4, 200);
  for (const MatrixGroup& g : file.groups) {
    for (size_t m = 0; m < g.matrices.size(); ++m) {
      CurrentMatrix cm;
      if (!MATLOAD(cm, file, g.axisRecord, g.firstRowRecord(static_cast<int>(m)))) continue;
      float alt = altitude, value = 0;
      int error = 0;
      MATLOOK(cm, weight, alt, value, error);
      if (error < 0 || error > 8) fuzz::fail("a lookup error code outside 0-8");
      if (error == 8) {
        float nextAltitude = 0, nextWeight = 0;
        NEXTALT(cm, nextAltitude, nextWeight, error);
      }
      float average = 0;
      alt = altitude;
      CRUISEFF(cm, weight, endWeight, alt, average, error);
    }
  }

  if (file.hasFlightAnalysisData()) {
    NullSink sink;
    int16_t elevation, flap;
    std::memcpy(&elevation, data + 6, 2);
    std::memcpy(&flap, data + 8, 2);
    const float temperature = scaled(data + 10, 60);
    const float takeoffWeight = std::fabs(scaled(data + 12, 120000));
    for (int kind = 0; kind < 3; ++kind) {
      TakeoffQuery q;
      q.elevation = elevation;
      q.flap = static_cast<int16_t>(-(std::abs(flap % 12)));
      q.temperature = kind == 2 ? 999 : temperature;
      q.takeoffWeight = kind == 1 ? 0 : takeoffWeight;
      q.maxGross = scaled(data + 14, 120000);
      TOD(file, q, sink);
    }
  }
  return 0;
}
