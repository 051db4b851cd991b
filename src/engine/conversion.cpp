#include "engine/conversion.h"

namespace tavo {

float FCVS(const uint8_t[4]) { return 0; }
bool APDCONVERT(std::vector<uint8_t>&, EngineSink&) { return false; }
std::string APDCONVERT(const std::filesystem::path&, EngineSink&, bool& converted) {
  converted = false;
  return "";
}

}  // namespace tavo
