/*
 * Turns JSON source texts into the fixed-width record files of the flight and crew programs. Each
 * public function runs its work inside guarded, parses the text, starts from blank records, and
 * lays every member into its field through put, which refuses what does not fit. The finished
 * bytes go back to the caller, with file names where one source makes several files. Faults are
 * thrown from any depth with the path of the faulty member and become the caller's error text; on
 * success that text is not touched. The crewmembers list serves three functions: one makes the
 * crewmember table, the other two the time files of each member.
 */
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
#include "common/dates.h"
#include "crew/admin_times.h"
#include "crew/aircraft_log.h"
#include "crew/crew_record.h"
#include "crew/log_dates.h"
#include "tables/aircraft.h"
#include "tables/table_file.h"

namespace tavo::fleet {

namespace {

using Json = nlohmann::json;

// Thrown by the helpers below and caught in guarded. The message is shown as it stands, so it
// carries the member's path, such as "crewmembers[2].id"; list positions in it count from 0.
struct Fault {
  std::string message;
};

// One field of a record: source member, 0-based offset, width, whether a
// number (right-aligned) and which letters it accepts ("" = any text).
struct FieldSpec {
  const char* member;
  // RecordField offsets count from 1, so whoever builds a FieldSpec from one must subtract 1.
  int offset;
  int width;
  bool number;
  // put skips this test for a blank value, so a field with choices may still be left empty.
  const char* choices;
};

// One field of a reference table's record: source member, field number of
// the table's definition (tables/table_def.h), whether a number and which
// letters it accepts.
struct TableField {
  const char* member;
  // Counts from 1; put subtracts 1 to find the place in the definition's list.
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

// Gives a JSON value as the text to be stored. Null counts as a missing member and gives "", while
// true, false, lists and objects are refused.
std::string text(const Json& j, const std::string& where) {
  if (j.is_null()) return "";
  if (j.is_string()) return j.get<std::string>();
  if (j.is_number()) {
    double v = j.get<double>();
    // Whole values lose their decimal part, so 12.0 is stored as "12", while 2.5 keeps its JSON
    // form "2.5". The limit of 1e9 keeps the cast in range even where long has 32 bits.
    if (v == std::floor(v) && std::fabs(v) < 1e9) return std::to_string(static_cast<long>(v));
    std::string s = j.dump();
    return s;
  }
  throw Fault{where + " must be a text or a number"};
}

// Overwrites one field of the record. The cell is padded to exactly the field's width, so the
// record keeps its length and the fields after it do not move. The checks come first, and a fault
// leaves the record as it was.
void put(std::string& rec, const FieldSpec& f, const std::string& value, const std::string& where) {
  // Control characters and bytes outside ASCII are refused, so each character takes exactly one
  // byte and the width check below counts columns correctly.
  for (unsigned char c : value)
    if (c < 0x20 || c > 0x7E) throw Fault{where + " must be plain printable text"};
  // Must stand before the padding: width minus size is unsigned there and would wrap to a huge
  // count for a value that is too long.
  if (static_cast<int>(value.size()) > f.width)
    throw Fault{where + " \"" + value + "\" is wider than its " + std::to_string(f.width) + " characters"};
  if (*f.choices && !value.empty() && std::string(f.choices).find(value) == std::string::npos)
    throw Fault{where + " must be one of " + f.choices};
  // In a field of width 5, "42" becomes "   42" as a number and "42   " as a text. An empty value
  // gives blanks either way.
  std::string cell = f.number ? std::string(f.width - value.size(), ' ') + value
                              : value + std::string(f.width - value.size(), ' ');
  rec.replace(f.offset, f.width, cell);
}

// The source member that fills a COMPANY field (common/company_layout.h).
FieldSpec companyField(const char* member, const RecordField& field, bool number, const char* choices) {
  // The layout counts bytes from 1 and FieldSpec from 0, so a field at offset 1 lands at index 0.
  return FieldSpec{member, field.offset - 1, field.width, number, choices};
}

// Takes offset and width from the table's definition instead of the caller, then leaves checks and
// padding to the other put. A change of the definition therefore moves the fields without a change
// here.
void put(const TableDef& def, std::string& rec, const TableField& f, const std::string& value,
         const std::string& where) {
  const FieldPlace p = fieldPlaces(def).at(static_cast<size_t>(f.field - 1));
  put(rec, FieldSpec{f.member, p.offset, p.width, f.number, f.choices}, value, where);
}

// The false argument makes the library return a discarded value for bad JSON instead of throwing,
// so the user gets the short message here. The root must be an object because the writers look up
// their lists and settings by name.
Json parse(const std::string& json) {
  Json j = Json::parse(json, nullptr, false);
  if (j.is_discarded()) throw Fault{"the source is not valid JSON"};
  if (!j.is_object()) throw Fault{"the source must be an object"};
  return j;
}

// The crewmember record's fields as the source names them, laid out by the
// crewmember record's declaration (crew/crew_record.h).
enum class Kind { kText, kHours, kDate };
// The kind decides what crewFiles does with a value before storing it: hours and dates are
// rewritten in their stored form, while text goes in as given.
struct CrewField {
  const char* member;
  RecordField field;
  Kind kind;
};
// This table both fills the record and decides which member names crewFiles accepts, so a field
// added here needs no second list. The Y/N limit of flightCrew is not held here but tested by name
// in crewFiles.
const CrewField kCrewFields[] = {
    {"id", crew::crew_field::id, Kind::kText},
    {"name", crew::crew_field::name, Kind::kText},
    {"title", crew::crew_field::title, Kind::kText},
    {"flightCrew", crew::crew_field::flightCrew, Kind::kText},
    {"address", crew::crew_field::address, Kind::kText},
    {"city", crew::crew_field::city, Kind::kText},
    {"state", crew::crew_field::state, Kind::kText},
    {"zip", crew::crew_field::zip, Kind::kText},
    {"phone", crew::crew_field::phone, Kind::kText},
    {"day", crew::crew_field::day, Kind::kHours},
    {"night", crew::crew_field::night, Kind::kHours},
    {"instrument", crew::crew_field::instrument, Kind::kHours},
    {"dual", crew::crew_field::dual, Kind::kHours},
    {"simulator", crew::crew_field::simulator, Kind::kHours},
    {"pic", crew::crew_field::pic, Kind::kHours},
    {"sic", crew::crew_field::sic, Kind::kHours},
    {"flightEngineer", crew::crew_field::flightEngineer, Kind::kHours},
    {"other", crew::crew_field::other, Kind::kHours},
    {"total", crew::crew_field::total, Kind::kHours},
    {"singleEngine", crew::crew_field::singleEngine, Kind::kHours},
    {"multiEngine", crew::crew_field::multiEngine, Kind::kHours},
    {"turbine", crew::crew_field::turbine, Kind::kHours},
    {"jet", crew::crew_field::jet, Kind::kHours},
    {"helicopter", crew::crew_field::helicopter, Kind::kHours},
    {"currentTo", crew::crew_field::currentTo, Kind::kDate},
    {"balanceDate", crew::crew_field::balanceDate, Kind::kDate},
    {"socialSecurity", crew::crew_field::socialSecurity, Kind::kText},
    {"birthDate", crew::crew_field::birthDate, Kind::kDate},
    {"passport", crew::crew_field::passport, Kind::kText},
    {"passportExpires", crew::crew_field::passportExpires, Kind::kDate},
    {"nextOfKin", crew::crew_field::nextOfKin, Kind::kText},
    {"relationship", crew::crew_field::relationship, Kind::kText},
    {"kinPhone", crew::crew_field::kinPhone, Kind::kText},
    {"comment", crew::crew_field::comment, Kind::kText},
    {"certificate1", crew::crew_field::certificate1, Kind::kText},
    {"certificate2", crew::crew_field::certificate2, Kind::kText},
    {"certificateNumber1", crew::crew_field::certificateNumber1, Kind::kText},
    {"certificateNumber2", crew::crew_field::certificateNumber2, Kind::kText},
    {"medicalClass", crew::crew_field::medicalClass, Kind::kText},
    {"medicalExpires", crew::crew_field::medicalExpires, Kind::kDate},
    {"medicalWaivers", crew::crew_field::medicalWaivers, Kind::kText},
    {"nextPhysical", crew::crew_field::nextPhysical, Kind::kDate},
    {"nextTraining", crew::crew_field::nextTraining, Kind::kText},
    {"trainingDue", crew::crew_field::trainingDue, Kind::kDate},
    {"ratings1", crew::crew_field::ratings1, Kind::kText},
    {"ratings2", crew::crew_field::ratings2, Kind::kText},
    {"ratings3", crew::crew_field::ratings3, Kind::kText},
};

struct Date {
  int month, day, year;  // year in two digits
};

// Reads number, slash, number, slash, number from a stream, so blanks around the parts are allowed
// and "6/30/91" gives 6, 30 and 91. An empty text fails at the first number, which is how a
// missing date is refused.
Date parseDate(const std::string& v, const std::string& where) {
  Date d{};
  char a = 0, b = 0;
  std::istringstream in(v);
  // The last test lets only blanks follow the year. It asks for eof() and not for the stream's
  // success, because reading the year may already have reached the end, and skipping blanks from
  // there can mark the stream as failed.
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
  // The ranges checked by parseDate keep every part within two characters, so the result is always
  // 8 long: "1/5/7" gives " 1/ 5/ 7".
  std::snprintf(buf, sizeof buf, "%2d/%2d/%2d", d.month, d.day, d.year);
  return buf;
}

// "4250:30" (or "4250") as hours and minutes, right-aligned in the field.
std::string hoursText(const std::string& v, int width, const std::string& where) {
  int h = 0, m = 0;
  size_t colon = v.find(':');
  // stoi throws its own exceptions for text without digits or a number too large, and the checks
  // here throw an empty Fault. The catch-all below turns all of them into one message that names
  // the member.
  try {
    size_t used = 0;
    // Without a colon, find gives npos and substr takes the whole text, so "4250" is read as hours
    // with no minutes.
    h = std::stoi(v.substr(0, colon), &used);
    // stoi stops quietly at the first character that is not a digit; comparing the count it used
    // refuses text such as "42x".
    if (used != v.substr(0, colon).size()) throw Fault{""};
    if (colon != std::string::npos) {
      std::string mm = v.substr(colon + 1);
      // Minutes need two characters, so "4:5" is refused instead of being taken for 4:05 or 4:50.
      if (mm.size() != 2) throw Fault{""};
      m = std::stoi(mm, &used);
      if (used != 2) throw Fault{""};
    }
  } catch (...) {
    throw Fault{where + " \"" + v + "\" is not hours as h:mm"};
  }
  if (h < 0 || m < 0 || m > 59) throw Fault{where + " \"" + v + "\" is not hours as h:mm"};
  char buf[32];
  // Rewriting from the numbers gives one form for all spellings: "4250" becomes "4250:00" and
  // "07:05" becomes "7:05".
  std::snprintf(buf, sizeof buf, "%d:%02d", h, m);
  std::string t = buf;
  // Tested before the padding below, where a text longer than the width would make the unsigned
  // count wrap. "4250:30" just fits a width of 7, and a width of 9 puts two blanks before it.
  if (static_cast<int>(t.size()) > width) throw Fault{where + " \"" + v + "\" is wider than its field"};
  return std::string(width - t.size(), ' ') + t;
}

// A time "h:mm" as the logs store it: an integer whose decimal digits are
// hours and minutes (2:10 is 210); blank is two blanks (8224).
int16_t logTime(const std::string& v, const std::string& where) {
  // 8224 is 32 * 256 + 32, two blank characters read as one 16-bit integer. The value is the same
  // in either byte order, and an empty time stays distinct from 0:00, which is stored as 0.
  if (v.empty()) return 8224;
  // Checks the text and guarantees a colon for the split below, even when only hours were given.
  // The blanks it puts in front do no harm, since stoi skips them.
  std::string t = hoursText(v, 8, where);
  size_t colon = t.find(':');
  int h = std::stoi(t.substr(0, colon)), m = std::stoi(t.substr(colon + 1));
  // The result must fit a signed 16-bit integer: 327:59 gives 32759, below the limit of 32767,
  // while 328:00 would give 32800.
  if (h > 327) throw Fault{where + " \"" + v + "\" is more hours than a log holds"};
  return static_cast<int16_t>(h * 100 + m);
}

// A text into a field of a crew file's layout, refused when it does not fit
// (with the letters it may hold, "" for any).
void putText(std::string& rec, const RecordField& f, const std::string& v, const std::string& where,
             const char* choices = "") {
  // Text is left-aligned here; hours keep their right alignment because hoursText has already
  // padded them to the full width. The member name stays empty, as faults use the path in where.
  put(rec, FieldSpec{"", f.offset - 1, f.width, false, choices}, v, where);
}

// The writer gets a view of the string's own bytes, not a copy. The string must outlive the writer
// and keep its length while it is in use; putText may be mixed with it because it replaces a cell
// by one of the same size.
RecordWriter writerOf(std::string& rec) {
  return RecordWriter(std::span(reinterpret_cast<uint8_t*>(rec.data()), rec.size()));
}

// The date of a logsheet: "date" as month/day/year, or "daysAgo" counted back
// from today.
Date sheetDate(const Json& sheet, const CalendarDate& today, const std::string& at) {
  if (sheet.contains("daysAgo")) {
    if (sheet.contains("date")) throw Fault{at + " has both a date and daysAgo"};
    if (!sheet["daysAgo"].is_number_integer() || sheet["daysAgo"].get<int>() < 0)
      throw Fault{at + ".daysAgo must be a whole number of 0 or more"};
    // A year of 0 marks that the caller gave no date for today. Sources that use only fixed dates
    // work without one.
    if (today.year == 0) throw Fault{at + ".daysAgo needs today's date"};
    // Subtracting from a day number lets the calendar functions handle the ends of months and
    // years: 3 days before 2 March 1991 is 27 February 1991.
    CalendarDate d = JUL2DAT(DAT2JUL(today.month, today.day, today.year) - sheet["daysAgo"].get<int>());
    // Cut to two digits, 1991 to 91, so that both ways of giving a date return the same form.
    return Date{d.month, d.day, d.year % 100};
  }
  return parseDate(sheet.contains("date") ? text(sheet["date"], at + ".date") : "", at + ".date");
}

// The crewmember ID of a source entry, which names the crewmember's files:
// letters and digits only.
std::string crewId(const Json& c, const std::string& where) {
  std::string id = c.contains("id") ? text(c["id"], where + ".id") : "";
  // A missing ID arrives as "" and is refused here too, because no file could be named for it.
  if (id.empty() || id.size() > 3 ||
      id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos)
    throw Fault{where + ".id must be up to 3 capital letters or digits"};
  return id;
}

// Cuts or pads to exactly the given width, so the result can replace a cell without moving what
// follows; "" gives a blank cell.
std::string fitted(const std::string& v, size_t width) {
  std::string out = v.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// Runs the work of one writer: a fault of the source (or of its JSON) becomes
// `error`, and the answer is then empty ("" or false).
template <typename Work>
auto guarded(std::string& error, Work work) -> decltype(work()) {
  try {
    // The faults need no handling inside the work itself: a throw leaves all its loops at once.
    // Exceptions other than the two kinds below pass on to the caller.
    return work();
  } catch (const Fault& f) {
    error = f.message;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
  }
  // Reached only after a fault. The braces build the empty value of the work's own return type, so
  // one helper serves the functions that return bytes and those that return success.
  return {};
}

}  // namespace

// Builds the aircraft table from the "aircraft" list. A member left out gives a blank field, and
// members not in kAircraftFields are passed over, unlike in crewFiles, which refuses unknown
// names.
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
        // Only digits pass, so "-1" and "2.5" are refused. An empty value stays allowed and leaves
        // the field blank.
        if (f.number && !v.empty() && v.find_first_not_of("0123456789") != std::string::npos)
          throw Fault{at + " must be a whole number of 0 or more"};
        put(def, rec, f, v, at);
      }
      // Read back from the record and not from the source, so the comparisons below see the
      // registration as stored, padded to its full width.
      std::string reg = recordField(def, rec, aircraft_field::kRegistration);
      if (reg == std::string(reg.size(), ' ')) throw Fault{where + ".registration is missing"};
      if (!seen.insert(reg).second) throw Fault{where + ".registration " + reg + " is there twice"};
      records.push_back(rec);
    }
    // The source may list its aircraft in any order; the table's definition decides the order in
    // the file.
    sortRecords(def, records);
    return tableFileBytes(def, records);
  });
}

// The settings are members of the root object itself, not of a list. Settings that are left out
// stay blank in their record.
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
    // Record numbers count from 1 and the vector from 0. The member name serves both as the key to
    // look up and as the path in a fault.
    for (const FieldSpec& f : r1) put(recs[general::kRecord - 1], f, str(f.member), f.member);
    const FieldSpec r3[] = {companyField("addMilesShort", flight::addMilesShort, true, ""),
                            companyField("addMilesLong", flight::addMilesLong, true, ""),
                            companyField("winds50", flight::winds50, false, "YN"),
                            companyField("tempUnit", flight::tempUnit, false, "CF"),
                            companyField("defaultPower", flight::defaultPower, false, "123")};
    for (const FieldSpec& f : r3) put(recs[flight::kRecord - 1], f, str(f.member), f.member);
    std::string out;
    // Records follow each other without header or separator, so record n starts at (n - 1) times
    // the record length. The blank records must be written too, or later ones would move forward.
    for (const auto& r : recs) out += r;
    return out;
  });
}

// Makes the crewmember table and its index. Both are assigned only after the whole list has been
// read, so a fault in the source leaves the caller's two strings as they were.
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
      // An unknown member is refused so that a misspelt name cannot silently leave a field blank.
      // memberTimes and adminTimes are let through but not stored here; memberTimesFiles and
      // adminTimesFiles write them from the same source.
      for (auto it = c.begin(); it != c.end(); ++it) {
        bool known = false;
        for (const CrewField& f : kCrewFields) known = known || it.key() == f.member;
        known = known || it.key() == "memberTimes" || it.key() == "adminTimes";
        if (!known) throw Fault{where + "." + it.key() + " is not a crewmember field"};
      }
      std::string rec = blankRecord(crewTableDef(table_no::kCrew));
      for (const CrewField& f : kCrewFields) {
        std::string at = where + "." + f.member;
        std::string v = c.contains(f.member) ? text(c[f.member], at) : "";
        // Only values that are present are converted; the converters refuse an empty text, while a
        // field left out must simply stay blank.
        if (!v.empty() && f.kind == Kind::kDate) v = dateText(v, at);
        if (!v.empty() && f.kind == Kind::kHours) v = hoursText(v, f.field.width, at);
        putText(rec, f.field, v, at, std::string(f.member) == "flightCrew" ? "YN" : "");
      }
      // The ID is the first three bytes of the record, padded when shorter: "AB" is compared as
      // "AB ".
      std::string id = rec.substr(0, 3);
      if (id == "   ") throw Fault{where + ".id is missing"};
      if (!seen.insert(id).second) throw Fault{where + ".id " + id + " is there twice"};
      records.push_back(rec);
    }
    const TableDef def = crewTableDef(table_no::kCrew);
    sortRecords(def, records);
    // Data and index are made from the same sorted list; sorting between the two calls would make
    // the index disagree with the data.
    data = tableFileBytes(def, records);
    index = indexFileBytes(def, records);
    return true;
  });
}

// Makes one file per aircraft log: for each logsheet a header record, followed by one record of
// the same length for each leg.
bool logFiles(const std::string& json, std::vector<std::pair<std::string, std::string>>& files,
              std::string& error, const CalendarDate& today) {
  using namespace crew;
  return guarded(error, [&] {
    Json j = parse(json);
    if (!j.contains("logs") || !j["logs"].is_array()) throw Fault{"the source needs a \"logs\" list"};
    // The list fills up while the source is read, so after a fault it may hold the logs before the
    // faulty one. It is complete only when the result is true.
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
      struct Sheet {
        int32_t date;  // YYYYMMDD, the full year by the two-digit year rule
        std::string number;
        // Header and legs are kept as one string, so sorting the sheets cannot part a header from
        // its legs.
        std::string records;
      };
      std::vector<Sheet> sheets;
      size_t k = 0;
      for (const Json& sh : log["logsheets"]) {
        std::string at = where + ".logsheets[" + std::to_string(k++) + "]";
        std::string header(kLogRecordLength, ' ');
        RecordWriter out = writerOf(header);
        Date d = sheetDate(sh, today, at);
        char digits[16], shown[16];
        // The leading zeros keep year, month and day at fixed places: 6/30/91 gives "910630" here
        // and "06/30/91" below.
        std::snprintf(digits, sizeof digits, "%02d%02d%02d", d.year, d.month, d.day);
        std::snprintf(shown, sizeof shown, "%02d/%02d/%02d", d.month, d.day, d.year);
        out.text(log_header::date, digits);     // the date number the date search compares
        out.text(log_header::dateText, shown);  // "/" at bytes 9 and 12 marks a header record
        std::string number = sh.contains("number") ? text(sh["number"], at + ".number") : "";
        putText(header, log_header::sheet, number, at + ".number");
        // A missing list counts as empty. The reference is bound to a temporary, which C++ keeps
        // alive to the end of the scope.
        const Json& crewList = sh.contains("crew") ? sh["crew"] : Json::array();
        if (!crewList.is_array() || crewList.size() > static_cast<size_t>(kCrewSlots))
          throw Fault{at + ".crew must be a list of up to 6 crewmembers"};
        for (size_t c = 0; c < crewList.size(); ++c) {
          std::string cat = at + ".crew[" + std::to_string(c) + "]";
          // The place in the list decides the slot, counted from 1, and the credit digits of the
          // legs refer to these slots. Reordering the crew in a source therefore changes who is
          // credited.
          const int slot = static_cast<int>(c + 1);
          const Json& member = crewList[c];
          putText(header, slotField(slot, crew_slot::id),
                  member.contains("id") ? text(member["id"], cat + ".id") : "", cat + ".id");
          out.integer(
              slotField(slot, crew_slot::duty),
              logTime(member.contains("duty") ? text(member["duty"], cat + ".duty") : "", cat + ".duty"));
          // Left out, it counts as 0, so a filled slot always has a digit here while unused slots
          // stay blank. A null gives an empty text and is refused below.
          std::string ron =
              member.contains("nightsAway") ? text(member["nightsAway"], cat + ".nightsAway") : "0";
          if (ron.size() != 1 || ron[0] < '0' || ron[0] > '9')
            throw Fault{cat + ".nightsAway must be one digit"};
          out.text(slotField(slot, crew_slot::nightsAway), ron);
        }
        out.byte(log_header::format, kCreditMaskForm);  // the legs carry a credit mask
        const Json& legs = sh.contains("legs") ? sh["legs"] : Json::array();
        if (!legs.is_array() || legs.size() > static_cast<size_t>(kMaxLegs))
          throw Fault{at + ".legs must be a list of up to 20 legs"};
        out.integer(log_header::legCount, static_cast<int16_t>(legs.size()));
        // Copies the header, so everything written through out must come before this line.
        std::string records = header;
        for (size_t l = 0; l < legs.size(); ++l) {
          std::string lat = at + ".legs[" + std::to_string(l) + "]";
          const Json& g = legs[l];
          auto str = [&](const char* key) {
            return g.contains(key) ? text(g[key], lat + "." + key) : std::string();
          };
          std::string leg(kLogRecordLength, ' ');
          RecordWriter legOut = writerOf(leg);
          putText(leg, log_leg::departure, str("from"), lat + ".from");
          putText(leg, log_leg::arrival, str("to"), lat + ".to");
          std::string credit = str("credit");
          // Nine digits up to 6 make at most 666666666, which fits a 32-bit integer. The member is
          // required, as an empty text does not have nine characters.
          if (credit.size() != 9 || credit.find_first_not_of("0123456") != std::string::npos)
            throw Fault{lat + ".credit must be nine crew slot digits 0-6"};
          // Leading zeros disappear in the number: "000000012" is stored as 12, so the digits keep
          // their places counted from the right.
          legOut.longInteger(log_leg::creditMask, std::stoi(credit));
          legOut.integer(log_leg::flight, logTime(str("flight"), lat + ".flight"));
          legOut.integer(log_leg::alternate, logTime(str("alternate"), lat + ".alternate"));
          legOut.integer(log_leg::night, logTime(str("night"), lat + ".night"));
          putText(leg, log_leg::nightTakeoff, str("nightTakeoff"), lat + ".nightTakeoff", "YN");
          putText(leg, log_leg::nightLanding, str("nightLanding"), lat + ".nightLanding", "YN");
          legOut.integer(log_leg::instrument, logTime(str("instrument"), lat + ".instrument"));
          std::string a = str("approach");
          static const std::set<std::string> kApproaches = {"",    "CAT", "ILS", "LOC", "NDB",
                                                            "OTH", "RAD", "VFR", "VOR"};
          // The empty text is in the set, so a leg without an approach is accepted and its field
          // stays blank.
          if (!kApproaches.count(a))
            throw Fault{lat + ".approach must be CAT, ILS, LOC, NDB, OTH, RAD, VFR or VOR"};
          putText(leg, log_leg::approach, a, lat + ".approach");
          records += leg;
        }
        // fullDate turns the two-digit year into a full one for sorting only; the record itself
        // keeps the short form.
        sheets.push_back(Sheet{fullDate(std::stoi(digits)), number, records});
      }
      // Logsheets in date order, 1999 before 2000.
      std::stable_sort(sheets.begin(), sheets.end(), [](const Sheet& x, const Sheet& y) {
        // Sheets of one date are ordered by their number, compared as text. When both are equal,
        // the stable sort keeps the order of the source.
        return x.date != y.date ? x.date < y.date : x.number < y.number;
      });
      std::string bytes;
      for (const Sheet& sh : sheets) bytes += sh.records;
      files.emplace_back(id + ".DAT", bytes);
    }
    return true;
  });
}

// Makes one file for each crewmember who has a memberTimes list, with the records in the order of
// the source.
bool memberTimesFiles(const std::string& json, std::vector<std::pair<std::string, std::string>>& files,
                      std::string& error) {
  using namespace crew;
  return guarded(error, [&] {
    Json j = parse(json);
    if (!j.contains("crewmembers") || !j["crewmembers"].is_array())
      throw Fault{"the source needs a \"crewmembers\" list"};
    files.clear();
    size_t n = 0;
    for (const Json& c : j["crewmembers"]) {
      std::string where = "crewmembers[" + std::to_string(n++) + "]";
      // Members without the list are skipped before their ID is checked and get no file. An empty
      // list does give a file, with no records in it.
      if (!c.is_object() || !c.contains("memberTimes")) continue;
      std::string problem, name = memberTimesFileName(crewId(c, where), problem);
      const Json& list = c["memberTimes"];
      if (!list.is_array()) throw Fault{where + ".memberTimes must be a list"};
      std::string bytes;
      size_t k = 0;
      for (const Json& t : list) {
        std::string at = where + ".memberTimes[" + std::to_string(k++) + "]";
        auto str = [&](const char* key) {
          return t.contains(key) ? text(t[key], at + "." + key) : std::string();
        };
        std::string rec(kMemberTimesRecordLength, ' ');
        if (str("type").empty()) throw Fault{at + ".type is missing"};
        putText(rec, member_times_field::type, str("type"), at + ".type");
        for (auto [key, f] :
             {std::pair{"instrument", member_times_field::instrument},
              std::pair{"pic", member_times_field::pic}, std::pair{"total", member_times_field::total}}) {
          std::string v = str(key);
          // A time left out stays blank instead of becoming 0:00, since hoursText refuses an empty
          // text.
          putText(rec, f, v.empty() ? "" : hoursText(v, f.width, at + "." + key), at + "." + key);
        }
        putText(rec, member_times_field::description, str("description"), at + ".description");
        bytes += rec;
      }
      files.emplace_back(name, bytes);
    }
    return true;
  });
}

// Makes one file for each crewmember with an adminTimes list. Unlike the other files, these are
// addressed by day: a cell's position follows from its date, so the entries may come in any order.
bool adminTimesFiles(const std::string& json, std::vector<std::pair<std::string, std::string>>& files,
                     std::string& error, const CalendarDate& today) {
  using namespace crew;
  return guarded(error, [&] {
    Json j = parse(json);
    if (!j.contains("crewmembers") || !j["crewmembers"].is_array())
      throw Fault{"the source needs a \"crewmembers\" list"};
    files.clear();
    size_t n = 0;
    for (const Json& c : j["crewmembers"]) {
      std::string where = "crewmembers[" + std::to_string(n++) + "]";
      if (!c.is_object() || !c.contains("adminTimes")) continue;
      std::string problem, name = adminTimesFileName(crewId(c, where), problem);
      const Json& list = c["adminTimes"];
      if (!list.is_array()) throw Fault{where + ".adminTimes must be a list"};
      std::string bytes(kAdminHeader);
      size_t k = 0;
      for (const Json& t : list) {
        std::string at = where + ".adminTimes[" + std::to_string(k++) + "]";
        Date d = sheetDate(t, today, at);
        int32_t day = static_cast<int32_t>(DAT2JUL(d.month, d.day, d.year));
        // Cell positions are counted from the base day, so the base day itself and everything
        // before it is refused.
        if (day <= adm_layout::kBaseDay) throw Fault{at + " lies before 2 January 1987"};
        // The 42-day block of the day's month grid, as the admin times screen
        // writes it: the file grows with blanks to the block and past it.
        CalendarDate full = JUL2DAT(day);
        // adminCellPosition counts bytes from 1, which explains the subtractions of 1 below. The
        // block begins at the first day of the month's grid, not at the entry's own day.
        int64_t block = adminCellPosition(adm_layout::kBaseDay, gridStartDay(full.year, full.month));
        if (block > static_cast<int64_t>(bytes.size()))
          bytes.resize(static_cast<size_t>(block + adm_layout::kGrowthBlanks), ' ');
        // Completes the block when the file ends inside it. A block that starts at byte 101 and is
        // 50 long would end at byte 150, hence the minus 1. Both steps only lengthen the file, so
        // cells already written stay.
        if (static_cast<int64_t>(bytes.size()) < block + adm_layout::kBlockLength - 1)
          bytes.resize(static_cast<size_t>(block + adm_layout::kBlockLength - 1), ' ');
        std::string hours = t.contains("hours") ? text(t["hours"], at + ".hours") : "";
        std::string cell = hours.empty() ? "" : hoursText(hours, adm_layout::kCellWidth, at + ".hours");
        // The growth above must come first, as replace needs its start inside the string. A second
        // entry for the same day overwrites the first, and an entry without hours blanks the cell.
        bytes.replace(static_cast<size_t>(adminCellPosition(adm_layout::kBaseDay, day) - 1),
                      adm_layout::kCellWidth, fitted(cell, adm_layout::kCellWidth));
      }
      files.emplace_back(name, bytes);
    }
    return true;
  });
}

// Builds the aircraft types table. Widths and places come from the table's definition; the list
// here only ties member names to field numbers.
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
      // The field comes back padded, so a missing type reads as eight blanks. It is the only
      // member that must be present; the others may stay blank.
      if (recordField(def, rec, 1) == std::string(8, ' ')) throw Fault{where + ".faaType is missing"};
      records.push_back(rec);
    }
    sortRecords(def, records);
    return tableFileBytes(def, records);
  });
}

}  // namespace tavo::fleet
