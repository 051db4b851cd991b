#include "fleet_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "common/company_layout.h"
#include "tables/aircraft.h"
#include "tables/table_file.h"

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

// One field of a reference table's record: source member, field number of
// the table's definition (tables/table_def.h), whether a number and which
// letters it accepts.
struct TableField {
  const char* member;
  int field;
  bool number;
  const char* choices;
};

// The aircraft record, fields 1-18 (field 19, bytes 92-200, stays blank; its
// last byte is the status byte).
const TableField kAircraftFields[] = {
    {"registration", aircraft_field::kRegistration, false, ""},
    {"type", aircraft_field::kType, false, ""},
    {"performanceCode", aircraft_field::kPerformance, false, ""},
    {"seats", aircraft_field::kSeats, true, ""},
    {"basicOperatingWeight", aircraft_field::kOperatingWeight, true, ""},
    {"maxRampWeight", aircraft_field::kRampWeight, true, ""},
    {"maxTakeoffWeight", aircraft_field::kTakeoffWeight, true, ""},
    {"maxZeroFuelWeight", aircraft_field::kZeroFuelWeight, true, ""},
    {"fuelCapacity", aircraft_field::kFuelCapacity, true, ""},
    {"fuelReserves", aircraft_field::kFuelReserves, true, ""},
    {"maxLandingWeight", aircraft_field::kLandingWeight, true, ""},
    {"alternateSeats", aircraft_field::kField12, true, ""},
    {"minimumHours", aircraft_field::kField13, false, ""},
    {"chargeTaxi", aircraft_field::kField14, false, "YN"},
    {"fuelUnit", aircraft_field::kFuelUnit, false, "GL"},
    {"chargeMethod", aircraft_field::kChargeMethod, false, "BCFKNS"},
    {"chargeApplication", aircraft_field::kChargeApplication, false, "AGNSR"},
    {"rateOrCode", aircraft_field::kField18, false, ""},
};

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

// The source member that fills a COMPANY field (common/company_layout.h).
FieldSpec companyField(const char* member, const RecordField& field, bool number, const char* choices) {
  return FieldSpec{member, field.offset - 1, field.width, number, choices};
}

void put(const TableDef& def, std::string& rec, const TableField& f, const std::string& value,
         const std::string& where) {
  const FieldPlace p = fieldPlaces(def).at(static_cast<size_t>(f.field - 1));
  put(rec, FieldSpec{f.member, p.offset, p.width, f.number, f.choices}, value, where);
}

Json parse(const std::string& json) {
  Json j = Json::parse(json, nullptr, false);
  if (j.is_discarded()) throw Fault{"the source is not valid JSON"};
  if (!j.is_object()) throw Fault{"the source must be an object"};
  return j;
}

// The crewmember record (the crew screens' byte positions, 0-based here).
enum class Kind { kText, kHours, kDate };
struct CrewField {
  const char* member;
  int offset;
  int width;
  Kind kind;
};
const CrewField kCrewFields[] = {
    {"id", 0, 3, Kind::kText},
    {"name", 3, 25, Kind::kText},
    {"title", 28, 15, Kind::kText},
    {"flightCrew", 43, 1, Kind::kText},
    {"address", 44, 20, Kind::kText},
    {"city", 64, 20, Kind::kText},
    {"state", 84, 2, Kind::kText},
    {"zip", 86, 10, Kind::kText},
    {"phone", 96, 12, Kind::kText},
    {"day", 108, 8, Kind::kHours},
    {"night", 116, 8, Kind::kHours},
    {"instrument", 124, 8, Kind::kHours},
    {"dual", 132, 8, Kind::kHours},
    {"simulator", 140, 8, Kind::kHours},
    {"pic", 148, 8, Kind::kHours},
    {"sic", 156, 8, Kind::kHours},
    {"flightEngineer", 164, 8, Kind::kHours},
    {"other", 172, 8, Kind::kHours},
    {"total", 180, 8, Kind::kHours},
    {"singleEngine", 188, 8, Kind::kHours},
    {"multiEngine", 196, 8, Kind::kHours},
    {"turbine", 204, 8, Kind::kHours},
    {"jet", 212, 8, Kind::kHours},
    {"helicopter", 220, 8, Kind::kHours},
    {"currentTo", 228, 8, Kind::kDate},
    {"balanceDate", 236, 8, Kind::kDate},
    {"socialSecurity", 250, 12, Kind::kText},
    {"birthDate", 262, 8, Kind::kDate},
    {"passport", 270, 12, Kind::kText},
    {"passportExpires", 282, 8, Kind::kDate},
    {"nextOfKin", 290, 20, Kind::kText},
    {"relationship", 310, 8, Kind::kText},
    {"kinPhone", 318, 12, Kind::kText},
    {"comment", 330, 25, Kind::kText},
    {"certificate1", 355, 10, Kind::kText},
    {"certificate2", 365, 10, Kind::kText},
    {"certificateNumber1", 375, 10, Kind::kText},
    {"certificateNumber2", 385, 10, Kind::kText},
    {"medicalClass", 395, 6, Kind::kText},
    {"medicalExpires", 401, 8, Kind::kDate},
    {"medicalWaivers", 409, 20, Kind::kText},
    {"nextPhysical", 429, 8, Kind::kDate},
    {"nextTraining", 437, 10, Kind::kText},
    {"trainingDue", 447, 8, Kind::kDate},
    {"ratings1", 455, 40, Kind::kText},
    {"ratings2", 495, 40, Kind::kText},
    {"ratings3", 535, 40, Kind::kText},
};

struct Date {
  int month, day, year;  // year in two digits
};

Date parseDate(const std::string& v, const std::string& where) {
  Date d{};
  char a = 0, b = 0;
  std::istringstream in(v);
  if (!(in >> d.month >> a >> d.day >> b >> d.year) || a != '/' || b != '/' || d.month < 1 || d.month > 12 ||
      d.day < 1 || d.day > 31 || d.year < 0 || d.year > 99 || !(in >> std::ws).eof())
    throw Fault{where + " \"" + v + "\" is not a date as month/day/year with a two-digit year"};
  return d;
}

// "6/30/91" as the date entry keeps it: " 6/30/91", each part two characters
// with a blank before a single digit.
std::string dateText(const std::string& v, const std::string& where) {
  Date d = parseDate(v, where);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d/%2d/%2d", d.month, d.day, d.year);
  return buf;
}

// "4250:30" (or "4250") as hours and minutes, right-aligned in the field.
std::string hoursText(const std::string& v, int width, const std::string& where) {
  int h = 0, m = 0;
  size_t colon = v.find(':');
  try {
    size_t used = 0;
    h = std::stoi(v.substr(0, colon), &used);
    if (used != v.substr(0, colon).size()) throw Fault{""};
    if (colon != std::string::npos) {
      std::string mm = v.substr(colon + 1);
      if (mm.size() != 2) throw Fault{""};
      m = std::stoi(mm, &used);
      if (used != 2) throw Fault{""};
    }
  } catch (...) {
    throw Fault{where + " \"" + v + "\" is not hours as h:mm"};
  }
  if (h < 0 || m < 0 || m > 59) throw Fault{where + " \"" + v + "\" is not hours as h:mm"};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", h, m);
  std::string t = buf;
  if (static_cast<int>(t.size()) > width) throw Fault{where + " \"" + v + "\" is wider than its field"};
  return std::string(width - t.size(), ' ') + t;
}

// A time "h:mm" as the logs store it: an integer whose decimal digits are
// hours and minutes (2:10 is 210); blank is two blanks (8224).
int16_t logTime(const std::string& v, const std::string& where) {
  if (v.empty()) return 8224;
  std::string t = hoursText(v, 8, where);
  size_t colon = t.find(':');
  int h = std::stoi(t.substr(0, colon)), m = std::stoi(t.substr(colon + 1));
  if (h > 327) throw Fault{where + " \"" + v + "\" is more hours than a log holds"};
  return static_cast<int16_t>(h * 100 + m);
}

void putInt16(std::string& rec, int offset, int16_t v) {
  rec[offset] = static_cast<char>(v & 0xFF);
  rec[offset + 1] = static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}

void putInt32(std::string& rec, int offset, int32_t v) {
  for (int i = 0; i < 4; ++i)
    rec[offset + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

void putText(std::string& rec, int offset, int width, const std::string& v, const std::string& where) {
  FieldSpec f{"", offset, width, false, ""};
  put(rec, f, v, where);
}

// Runs the work of one writer: a fault of the source (or of its JSON) becomes
// `error`, and the answer is then empty ("" or false).
template <typename Work>
auto guarded(std::string& error, Work work) -> decltype(work()) {
  try {
    return work();
  } catch (const Fault& f) {
    error = f.message;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
  }
  return {};
}

}  // namespace

std::string aircraftFile(const std::string& json, std::string& error) {
  return guarded(error, [&] {
    Json j = parse(json);
    if (!j.contains("aircraft") || !j["aircraft"].is_array())
      throw Fault{"the source needs an \"aircraft\" list"};
    const TableDef def = flightAircraftDef();
    std::vector<std::string> records;
    std::set<std::string> seen;
    size_t n = 0;
    for (const Json& a : j["aircraft"]) {
      std::string where = "aircraft[" + std::to_string(n++) + "]";
      if (!a.is_object()) throw Fault{where + " must be an object"};
      std::string rec = blankRecord(def);
      for (const TableField& f : kAircraftFields) {
        std::string at = where + "." + f.member;
        std::string v = a.contains(f.member) ? text(a[f.member], at) : "";
        if (f.number && !v.empty() && v.find_first_not_of("0123456789") != std::string::npos)
          throw Fault{at + " must be a whole number of 0 or more"};
        put(def, rec, f, v, at);
      }
      std::string reg = recordField(def, rec, aircraft_field::kRegistration);
      if (reg == std::string(reg.size(), ' ')) throw Fault{where + ".registration is missing"};
      if (!seen.insert(reg).second) throw Fault{where + ".registration " + reg + " is there twice"};
      records.push_back(rec);
    }
    sortRecords(def, records);
    return tableFileBytes(def, records);
  });
}

std::string companyFile(const std::string& json, std::string& error) {
  return guarded(error, [&] {
    Json j = parse(json);
    auto str = [&](const char* key) { return j.contains(key) ? text(j[key], key) : std::string(); };
    // Records 1-15, blank; record 1 general settings, record 3 the flight
    // program's settings.
    std::vector<std::string> recs(company::printing::kRecord, std::string(company::kRecordLength, ' '));
    namespace general = company::general;
    namespace flight = company::flight;
    const FieldSpec r1[] = {companyField("companyName", general::companyName, false, ""),
                            companyField("deviceMap", general::deviceMap, false, ""),
                            companyField("securityMode", general::securityMode, false, "S"),
                            companyField("networkMode", general::networkMode, false, "N"),
                            companyField("logAirportChanges", general::logAirportChanges, false, "YN"),
                            companyField("dateStyle", general::dateStyle, false, "E")};
    for (const FieldSpec& f : r1) put(recs[general::kRecord - 1], f, str(f.member), f.member);
    const FieldSpec r3[] = {companyField("addMilesShort", flight::addMilesShort, true, ""),
                            companyField("addMilesLong", flight::addMilesLong, true, ""),
                            companyField("winds50", flight::winds50, false, "YN"),
                            companyField("tempUnit", flight::tempUnit, false, "CF"),
                            companyField("defaultPower", flight::defaultPower, false, "123")};
    for (const FieldSpec& f : r3) put(recs[flight::kRecord - 1], f, str(f.member), f.member);
    std::string out;
    for (const auto& r : recs) out += r;
    return out;
  });
}

bool crewFiles(const std::string& json, std::string& data, std::string& index, std::string& error) {
  return guarded(error, [&] {
    Json j = parse(json);
    if (!j.contains("crewmembers") || !j["crewmembers"].is_array())
      throw Fault{"the source needs a \"crewmembers\" list"};
    std::vector<std::string> records;
    std::set<std::string> seen;
    size_t n = 0;
    for (const Json& c : j["crewmembers"]) {
      std::string where = "crewmembers[" + std::to_string(n++) + "]";
      if (!c.is_object()) throw Fault{where + " must be an object"};
      for (auto it = c.begin(); it != c.end(); ++it) {
        bool known = false;
        for (const CrewField& f : kCrewFields) known = known || it.key() == f.member;
        known = known || it.key() == "memberTimes";
        if (!known) throw Fault{where + "." + it.key() + " is not a crewmember field"};
      }
      std::string rec = blankRecord(crewTableDef(table_no::kCrew));
      for (const CrewField& f : kCrewFields) {
        std::string at = where + "." + f.member;
        std::string v = c.contains(f.member) ? text(c[f.member], at) : "";
        if (!v.empty() && f.kind == Kind::kDate) v = dateText(v, at);
        if (!v.empty() && f.kind == Kind::kHours) v = hoursText(v, f.width, at);
        FieldSpec field{f.member, f.offset, f.width, false, std::string(f.member) == "flightCrew" ? "YN" : ""};
        put(rec, field, v, at);
      }
      std::string id = rec.substr(0, 3);
      if (id == "   ") throw Fault{where + ".id is missing"};
      if (!seen.insert(id).second) throw Fault{where + ".id " + id + " is there twice"};
      records.push_back(rec);
    }
    const TableDef def = crewTableDef(table_no::kCrew);
    sortRecords(def, records);
    data = tableFileBytes(def, records);
    index = indexFileBytes(def, records);
    return true;
  });
}

bool logFiles(const std::string& json, std::vector<std::pair<std::string, std::string>>& files,
              std::string& error) {
  constexpr int kLog = 175;
  return guarded(error, [&] {
    Json j = parse(json);
    if (!j.contains("logs") || !j["logs"].is_array()) throw Fault{"the source needs a \"logs\" list"};
    files.clear();
    size_t n = 0;
    for (const Json& log : j["logs"]) {
      std::string where = "logs[" + std::to_string(n++) + "]";
      std::string id = log.contains("aircraft") ? text(log["aircraft"], where + ".aircraft") : "";
      // The ID names the file: letters, digits and hyphens only, so that no
      // source can place a file outside the data folder.
      if (id.empty() || id.size() > 8 ||
          id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") != std::string::npos)
        throw Fault{where + ".aircraft must be a registration of up to 8 capital letters, digits or hyphens"};
      if (!log.contains("logsheets") || !log["logsheets"].is_array())
        throw Fault{where + " needs a \"logsheets\" list"};
      std::vector<std::pair<std::string, std::string>> sheets;  // (YYMMDD + number, records)
      size_t k = 0;
      for (const Json& sh : log["logsheets"]) {
        std::string at = where + ".logsheets[" + std::to_string(k++) + "]";
        std::string header(kLog, ' ');
        Date d = parseDate(sh.contains("date") ? text(sh["date"], at + ".date") : "", at + ".date");
        char digits[16], shown[16];
        std::snprintf(digits, sizeof digits, "%02d%02d%02d", d.year, d.month, d.day);
        std::snprintf(shown, sizeof shown, "%02d/%02d/%02d", d.month, d.day, d.year);
        header.replace(0, 6, digits);  // the date number the date search compares
        header.replace(6, 8, shown);   // "/" at bytes 9 and 12 marks a header record
        putText(header, 14, 5, sh.contains("number") ? text(sh["number"], at + ".number") : "",
                at + ".number");
        const Json& crew = sh.contains("crew") ? sh["crew"] : Json::array();
        if (!crew.is_array() || crew.size() > 6)
          throw Fault{at + ".crew must be a list of up to 6 crewmembers"};
        for (size_t c = 0; c < crew.size(); ++c) {
          std::string cat = at + ".crew[" + std::to_string(c) + "]";
          int slot = 10 * static_cast<int>(c + 1) + 11;  // 0-based start of slot c + 1
          putText(header, slot, 3, crew[c].contains("id") ? text(crew[c]["id"], cat + ".id") : "",
                  cat + ".id");
          putInt16(
              header, slot + 7,
              logTime(crew[c].contains("duty") ? text(crew[c]["duty"], cat + ".duty") : "", cat + ".duty"));
          std::string ron =
              crew[c].contains("nightsAway") ? text(crew[c]["nightsAway"], cat + ".nightsAway") : "0";
          if (ron.size() != 1 || ron[0] < '0' || ron[0] > '9')
            throw Fault{cat + ".nightsAway must be one digit"};
          header[slot + 9] = ron[0];
        }
        header[kLog - 1] = static_cast<char>(0xFF);  // the legs carry a credit mask
        const Json& legs = sh.contains("legs") ? sh["legs"] : Json::array();
        if (!legs.is_array() || legs.size() > 20) throw Fault{at + ".legs must be a list of up to 20 legs"};
        putInt16(header, 19, static_cast<int16_t>(legs.size()));
        std::string records = header;
        for (size_t l = 0; l < legs.size(); ++l) {
          std::string lat = at + ".legs[" + std::to_string(l) + "]";
          const Json& g = legs[l];
          auto str = [&](const char* key) {
            return g.contains(key) ? text(g[key], lat + "." + key) : std::string();
          };
          std::string leg(kLog, ' ');
          putText(leg, 0, 4, str("from"), lat + ".from");
          putText(leg, 4, 4, str("to"), lat + ".to");
          std::string credit = str("credit");
          if (credit.size() != 9 || credit.find_first_not_of("0123456") != std::string::npos)
            throw Fault{lat + ".credit must be nine crew slot digits 0-6"};
          putInt32(leg, 11, std::stoi(credit));
          putInt16(leg, 28, logTime(str("flight"), lat + ".flight"));
          putInt16(leg, 30, 8224);  // no alternate flight time
          putInt16(leg, 32, logTime(str("night"), lat + ".night"));
          for (auto [key, pos] : {std::pair{"nightTakeoff", 34}, std::pair{"nightLanding", 35}}) {
            FieldSpec f{key, pos, 1, false, "YN"};
            put(leg, f, str(key), lat + "." + key);
          }
          putInt16(leg, 36, logTime(str("instrument"), lat + ".instrument"));
          FieldSpec appr{"approach", 38, 3, false, ""};
          std::string a = str("approach");
          static const std::set<std::string> kApproaches = {"",    "CAT", "ILS", "LOC", "NDB",
                                                            "OTH", "RAD", "VFR", "VOR"};
          if (!kApproaches.count(a))
            throw Fault{lat + ".approach must be CAT, ILS, LOC, NDB, OTH, RAD, VFR or VOR"};
          put(leg, appr, a, lat + ".approach");
          records += leg;
        }
        sheets.emplace_back(header.substr(0, 6) + header.substr(14, 5), records);
      }
      std::stable_sort(sheets.begin(), sheets.end(),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
      std::string bytes;
      for (const auto& sh : sheets) bytes += sh.second;
      files.emplace_back(id + ".DAT", bytes);
    }
    return true;
  });
}

bool memberTimesFiles(const std::string& json, std::vector<std::pair<std::string, std::string>>& files,
                      std::string& error) {
  return guarded(error, [&] {
    Json j = parse(json);
    if (!j.contains("crewmembers") || !j["crewmembers"].is_array())
      throw Fault{"the source needs a \"crewmembers\" list"};
    files.clear();
    size_t n = 0;
    for (const Json& c : j["crewmembers"]) {
      std::string where = "crewmembers[" + std::to_string(n++) + "]";
      if (!c.is_object() || !c.contains("memberTimes")) continue;
      std::string id = c.contains("id") ? text(c["id"], where + ".id") : "";
      // The ID names the file: letters and digits only.
      if (id.empty() || id.size() > 3 ||
          id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos)
        throw Fault{where + ".id must be up to 3 capital letters or digits"};
      const Json& list = c["memberTimes"];
      if (!list.is_array()) throw Fault{where + ".memberTimes must be a list"};
      std::string bytes;
      size_t k = 0;
      for (const Json& t : list) {
        std::string at = where + ".memberTimes[" + std::to_string(k++) + "]";
        auto str = [&](const char* key) {
          return t.contains(key) ? text(t[key], at + "." + key) : std::string();
        };
        std::string rec(70, ' ');
        if (str("type").empty()) throw Fault{at + ".type is missing"};
        putText(rec, 0, 8, str("type"), at + ".type");
        int offset = 8;
        for (const char* key : {"instrument", "pic", "total"}) {
          std::string v = str(key);
          putText(rec, offset, 8, v.empty() ? "" : hoursText(v, 8, at + "." + key), at + "." + key);
          offset += 8;
        }
        putText(rec, 32, 30, str("description"), at + ".description");
        bytes += rec;
      }
      files.emplace_back(id + "TYP2.DAT", bytes);
    }
    return true;
  });
}

std::string aircraftTypesFile(const std::string& json, std::string& error) {
  // FAA type, the type code that aircraft records carry as their code,
  // description, category ("H..." for helicopters), engine count.
  const TableField fields[] = {{"faaType", 1, false, ""},
                               {"code", 2, false, ""},
                               {"description", 3, false, ""},
                               {"category", 4, false, ""},
                               {"engines", 5, false, "123456789"}};
  const TableDef def = crewTableDef(table_no::kAircraftTypes);
  return guarded(error, [&] {
    Json j = parse(json);
    if (!j.contains("types") || !j["types"].is_array()) throw Fault{"the source needs a \"types\" list"};
    std::vector<std::string> records;
    size_t n = 0;
    for (const Json& t : j["types"]) {
      std::string where = "types[" + std::to_string(n++) + "]";
      if (!t.is_object()) throw Fault{where + " must be an object"};
      std::string rec = blankRecord(def);
      for (const TableField& f : fields) {
        std::string at = where + "." + f.member;
        put(def, rec, f, t.contains(f.member) ? text(t[f.member], at) : "", at);
      }
      if (recordField(def, rec, 1) == std::string(8, ' ')) throw Fault{where + ".faaType is missing"};
      records.push_back(rec);
    }
    sortRecords(def, records);
    return tableFileBytes(def, records);
  });
}

}  // namespace tavo::fleet
