#include "engine/interpolation.h"

namespace tavo {

bool MATLOAD(CurrentMatrix& m, const PerformanceData&, int, int) {
  m = CurrentMatrix{};
  return false;
}
void MATLOOK(CurrentMatrix&, float, float&, float& value, int& error) {
  value = 0;
  error = 5;
}
void NEXTALT(CurrentMatrix&, float& a, float& w, int& error) {
  a = w = 0;
  error = 1;
}
void CRUISEFF(CurrentMatrix&, float, float, float&, float& average, int& error) {
  average = 0;
  error = 5;
}

}  // namespace tavo
