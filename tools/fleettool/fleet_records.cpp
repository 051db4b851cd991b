#include "fleet_records.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace tavo::fleet {

namespace {

using Json = nlohmann::json;

struct Fault {
  std::string message;
};

// One field of a record: source member, 0-based offset, width, whether a
// number (right-aligned) and which letters it accepts ("" = any text).
struct FieldSpec {
  const char* member;
  int offset;
  int width;
  bool number;
  const char* choices;
};

// The aircraft record, fields 1-18 (field 19, bytes 92-200, stays blank; its
// last byte is the status byte).
const FieldSpec kAircraftFields[] = {
    {"registration", 0, 8, false, ""},
    {"type", 8, 15, false, ""},
    {"performanceCode", 23, 8, false, ""},
    {"seats", 31, 2, true, ""},
    {"basicOperatingWeight", 33, 6, true, ""},
    {"maxRampWeight", 39, 6, true, ""},
    {"maxTakeoffWeight", 45, 6, true, ""},
    {"maxZeroFuelWeight", 51, 6, true, ""},
    {"fuelCapacity", 57, 6, true, ""},
    {"fuelReserves", 63, 6, true, ""},
    {"maxLandingWeight", 69, 6, true, ""},
    {"alternateSeats", 75, 2, true, ""},
    {"minimumHours", 77, 5, false, ""},
    {"chargeTaxi", 82, 1, false, "YN"},
    {"fuelUnit", 83, 1, false, "GL"},
    {"chargeMethod", 84, 1, false, "BCFKNS"},
    {"chargeApplication", 85, 1, false, "AGNSR"},
    {"rateOrCode", 86, 5, false, ""},
};
constexpr int kAircraftRecord = 200;

std::string text(const Json& j, const std::string& where) {
  if (j.is_null()) return "";
  if (j.is_string()) return j.get<std::string>();
  if (j.is_number()) {
    double v = j.get<double>();
    if (v == std::floor(v) && std::fabs(v) < 1e9) return std::to_string(static_cast<long>(v));
    std::string s = j.dump();
    return s;
  }
  throw Fault{where + " must be a text or a number"};
}

void put(std::string& rec, const FieldSpec& f, const std::string& value, const std::string& where) {
  for (unsigned char c : value)
    if (c < 0x20 || c > 0x7E) throw Fault{where + " must be plain printable text"};
  if (static_cast<int>(value.size()) > f.width)
    throw Fault{where + " \"" + value + "\" is wider than its " + std::to_string(f.width) + " characters"};
  if (*f.choices && !value.empty() && std::string(f.choices).find(value) == std::string::npos)
    throw Fault{where + " must be one of " + f.choices};
  std::string cell = f.number ? std::string(f.width - value.size(), ' ') + value
                              : value + std::string(f.width - value.size(), ' ');
  rec.replace(f.offset, f.width, cell);
}

Json parse(const std::string& json) {
  Json j = Json::parse(json, nullptr, false);
  if (j.is_discarded()) throw Fault{"the source is not valid JSON"};
  if (!j.is_object()) throw Fault{"the source must be an object"};
  return j;
}

}  // namespace

std::string aircraftFile(const std::string& json, std::string& error) {
  try {
    Json j = parse(json);
    if (!j.contains("aircraft") || !j["aircraft"].is_array())
      throw Fault{"the source needs an \"aircraft\" list"};
    std::vector<std::string> records;
    std::set<std::string> seen;
    size_t n = 0;
    for (const Json& a : j["aircraft"]) {
      std::string where = "aircraft[" + std::to_string(n++) + "]";
      if (!a.is_object()) throw Fault{where + " must be an object"};
      std::string rec(kAircraftRecord, ' ');
      for (const FieldSpec& f : kAircraftFields) {
        std::string at = where + "." + f.member;
        std::string v = a.contains(f.member) ? text(a[f.member], at) : "";
        if (f.number && !v.empty() && v.find_first_not_of("0123456789") != std::string::npos)
          throw Fault{at + " must be a whole number of 0 or more"};
        put(rec, f, v, at);
      }
      std::string reg = rec.substr(0, 8);
      if (reg == std::string(8, ' ')) throw Fault{where + ".registration is missing"};
      if (!seen.insert(reg).second) throw Fault{where + ".registration " + reg + " is there twice"};
      records.push_back(rec);
    }
    std::sort(records.begin(), records.end(),
              [](const std::string& x, const std::string& y) { return x.compare(0, 8, y, 0, 8) < 0; });
    std::string out;
    for (const auto& r : records) out += r;
    out += std::string(kAircraftRecord, '\0');
    return out;
  } catch (const Fault& f) {
    error = f.message;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
  }
  return "";
}

std::string companyFile(const std::string& json, std::string& error) {
  try {
    Json j = parse(json);
    auto str = [&](const char* key) { return j.contains(key) ? text(j[key], key) : std::string(); };
    std::vector<std::string> recs(15, std::string(80, ' '));
    const FieldSpec r1[] = {{"companyName", 0, 50, false, ""},         {"deviceMap", 59, 8, false, ""},
                            {"securityMode", 67, 1, false, "S"},       {"networkMode", 68, 1, false, "N"},
                            {"logAirportChanges", 69, 1, false, "YN"}, {"dateStyle", 79, 1, false, "E"}};
    for (const FieldSpec& f : r1) put(recs[0], f, str(f.member), f.member);
    const FieldSpec r3[] = {{"addMilesShort", 0, 3, true, ""},
                            {"addMilesLong", 3, 3, true, ""},
                            {"winds50", 6, 1, false, "YN"},
                            {"tempUnit", 8, 1, false, "CF"},
                            {"defaultPower", 9, 1, false, "123"}};
    for (const FieldSpec& f : r3) put(recs[2], f, str(f.member), f.member);
    std::string out;
    for (const auto& r : recs) out += r;
    return out;
  } catch (const Fault& f) {
    error = f.message;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
  }
  return "";
}

}  // namespace tavo::fleet
