#include "engine/performance_file.h"

namespace tavo {

PerformanceData::PerformanceData() {}
const MatrixGroup* PerformanceData::groupAt(int) const { return nullptr; }
MatrixGroup* PerformanceData::groupAt(int) { return nullptr; }
std::string readPerformanceData(std::span<const uint8_t>, PerformanceData& out) {
  out = PerformanceData{};
  return "";
}
std::string loadPerformanceFile(const std::filesystem::path&, PerformanceData& out, EngineSink&) {
  out = PerformanceData{};
  return "";
}
std::string writePerformanceData(const PerformanceData&, std::vector<uint8_t>& out) {
  out.clear();
  return "";
}
std::string savePerformanceFile(const std::filesystem::path&, const PerformanceData&) { return ""; }

}  // namespace tavo
