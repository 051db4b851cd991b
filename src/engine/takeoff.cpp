#include "engine/takeoff.h"

namespace tavo {

void loadTakeoffMatrix(TakeoffMatrix& m, const TakeoffChart&) { m = TakeoffMatrix{}; }
void loadTakeoffMatrixTransposed(TakeoffMatrix& m, const TakeoffChart&) { m = TakeoffMatrix{}; }
void FINDZ(TakeoffMatrix&, float& value, int& error, EngineSink&) {
  value = 0;
  error = 1;
}
void FINDX(const TakeoffMatrix&, float& x, int& modeError) {
  x = 0;
  modeError = 1;
}
void TOD(const PerformanceData&, TakeoffQuery& q, EngineSink&, std::ostream*) {
  q.distance = 0;
  q.message = "NO TAKEOFF DATA AVAILABLE FOR THIS AIRCRAFT.";
}

}  // namespace tavo
