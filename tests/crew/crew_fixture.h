// A small data folder for the crew report tests: a temporary working
// directory, builders for aircraft logs (logsheet headers and legs, in
// either credit form), CREW, AIRCRAFT and ATYPES records, and a report run
// through the same function the program and crewreport use.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file_table.h"
#include "common/prompt_io.h"
#include "common/sort.h"
#include "support/temp_dir.h"
#include "crew/aircraft_log.h"
#include "crew/crew_record.h"
#include "crew/crew_report.h"
#include "crew/crew_tables.h"
#include "crew/extract.h"
#include "platform/headless_console.h"
#include "tables/table_def.h"
#include "tables/table_file.h"

namespace tavo::crew::test {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// A time as the logs store it: HHMM digits, or 8224 for blank.
constexpr int16_t kBlank = kBlankTime;

struct SlotSpec {
  std::string id;
  int16_t duty = kBlank;
  char nightsAway = '0';
};

struct LegSpec {
  std::string from = "KTEB", to = "KBOS";
  int16_t flight = 100, alternate = kBlank, night = 0, instrument = 0;
  char nightTakeoff = 'N', nightLanding = 'N';
  std::string approach = "ILS";
  int32_t mask = 0;       // the credit-mask form
  std::string pics = "";  // the older form: two 3-character PIC IDs
};

// An aircraft log built record by record.
class LogBuilder {
 public:
  // A logsheet header: date "YYMMDD", number, crew slots; legs counted by
  // the legs added after it unless legCount is given.
  LogBuilder& sheet(const std::string& yymmdd, const std::string& number, const std::vector<SlotSpec>& crew,
                    bool creditMask = true, int legCount = -1000) {
    finishSheet();
    std::string h(kLogRecordLength, ' ');
    RecordWriter out(bytes(h));
    out.text(log_header::date, yymmdd);
    out.text(log_header::dateText,
             yymmdd.substr(2, 2) + "/" + yymmdd.substr(4, 2) + "/" + yymmdd.substr(0, 2));
    out.text(log_header::sheet, number);
    for (size_t k = 0; k < crew.size(); ++k) {
      int slot = static_cast<int>(k + 1);
      out.text(slotField(slot, crew_slot::id), crew[k].id);
      out.integer(slotField(slot, crew_slot::duty), crew[k].duty);
      out.byte(slotField(slot, crew_slot::nightsAway), static_cast<uint8_t>(crew[k].nightsAway));
    }
    out.byte(log_header::format, creditMask ? kCreditMaskForm : ' ');
    records_.push_back(h);
    header_ = records_.size() - 1;
    legs_ = 0;
    legCount_ = legCount;
    return *this;
  }
  LogBuilder& leg(const LegSpec& l) {
    std::string r(kLogRecordLength, ' ');
    RecordWriter out(bytes(r));
    out.text(log_leg::departure, l.from);
    out.text(log_leg::arrival, l.to);
    if (l.pics.empty()) {
      out.longInteger(log_leg::creditMask, l.mask);
    } else {
      out.text(log_leg::credit, l.pics);
    }
    out.integer(log_leg::flight, l.flight);
    out.integer(log_leg::alternate, l.alternate);
    out.integer(log_leg::night, l.night);
    out.byte(log_leg::nightTakeoff, static_cast<uint8_t>(l.nightTakeoff));
    out.byte(log_leg::nightLanding, static_cast<uint8_t>(l.nightLanding));
    out.integer(log_leg::instrument, l.instrument);
    out.text(log_leg::approach, l.approach);
    records_.push_back(r);
    ++legs_;
    return *this;
  }
  // A record as it stands (for damaged logs).
  LogBuilder& raw(const std::string& record) {
    finishSheet();
    records_.push_back(record);
    header_ = std::string::npos;
    return *this;
  }
  std::string bytesOfLog() {
    finishSheet();
    std::string all;
    for (const std::string& r : records_) all += r;
    return all;
  }
  void write(const std::string& aircraftId) { writeFile(aircraftId + ".DAT", bytesOfLog()); }

 private:
  static std::span<uint8_t> bytes(std::string& s) {
    return std::span<uint8_t>(reinterpret_cast<uint8_t*>(s.data()), s.size());
  }
  void finishSheet() {
    if (header_ == std::string::npos) return;
    RecordWriter(bytes(records_[header_]))
        .integer(log_header::legCount, static_cast<int16_t>(legCount_ == -1000 ? legs_ : legCount_));
    header_ = std::string::npos;
  }
  std::vector<std::string> records_;
  size_t header_ = std::string::npos;
  int legs_ = 0;
  int legCount_ = -1000;
};

// A 600-byte CREW record.
inline std::string crewRecord(const std::string& id, const std::string& name, char flightCrew = 'Y') {
  std::string r(kCrewRecordLength, ' ');
  RecordWriter out(std::span<uint8_t>(reinterpret_cast<uint8_t*>(r.data()), r.size()));
  out.text(crew_field::id, id);
  out.text(crew_field::name, name);
  out.byte(crew_field::flightCrew, static_cast<uint8_t>(flightCrew));
  return r;
}

// Writes CREW.DAT, AIRCRAFT.DAT (registration, type name, type code) and
// ATYPES.DAT (FAA type, code, description, category, engines), each
// followed by an empty record.
inline void writeTables(const std::vector<std::string>& crew,
                        const std::vector<std::array<std::string, 3>>& aircraft,
                        const std::vector<std::array<std::string, 5>>& types) {
  writeFile("CREW.DAT", tableFileBytes(crewTableDef(table_no::kCrew), crew));
  const TableDef ac = crewTableDef(table_no::kAircraft);
  std::vector<std::string> acRecords;
  for (const auto& a : aircraft) {
    std::string r = blankRecord(ac);
    putField(ac, r, 1, a[0]);
    putField(ac, r, 2, a[1]);
    putField(ac, r, 3, a[2]);
    acRecords.push_back(r);
  }
  writeFile("AIRCRAFT.DAT", tableFileBytes(ac, acRecords));
  const TableDef ty = crewTableDef(table_no::kAircraftTypes);
  std::vector<std::string> tyRecords;
  for (const auto& t : types) {
    std::string r = blankRecord(ty);
    for (int f = 0; f < 5; ++f) putField(ty, r, f + 1, t[static_cast<size_t>(f)]);
    tyRecords.push_back(r);
  }
  writeFile("ATYPES.DAT", tableFileBytes(ty, tyRecords));
}

// The usual small fleet: two jets of one type, a turboprop of another.
inline void writeFleet(const std::vector<std::string>& crew) {
  writeTables(crew, {{"N1", "JET ONE", "JET"}, {"N2", "JET TWO", "JET"}, {"N3", "PROP", "TP"}},
              {{"J1", "JET", "A JET", "AP", "2"}, {"T9", "TP", "A TURBOPROP", "AP", "2"}});
}

// The file table, work buffer and sort screen of a report run.
struct ReportServices {
  FileTable files;
  HeadlessConsole console;
  TextScreen screen;
  ConsolePromptIo io{screen, console};
  SortContext sort{files, files.workBuffer(), io};
  NoReportStatus status;

  CrewReportResult run(CrewReportKind kind, const CrewSelection& selection,
                       const CrewReportSettings& settings = {}) {
    return runCrewReport(sort, kind, selection, settings, status);
  }
};

// A selection of crewmembers by ID (names from CREW.DAT) and aircraft by ID.
inline CrewSelection selectionOf(const std::vector<std::string>& crew,
                                 const std::vector<std::string>& aircraft, const std::string& from,
                                 const std::string& to) {
  FileTable files;
  CrewTables tables = loadCrewTables(files, 9);
  CrewSelection s;
  for (const std::string& id : crew) {
    const std::string* r = tables.crewRecord(id);
    s.crew.push_back(r ? crewListEntry(*r) : id);
  }
  if (aircraft.size() == 1 && aircraft[0] == "all") {
    s.allAircraft = true;
  } else {
    for (const std::string& id : aircraft) {
      const std::string* r = tables.aircraftRecord(id);
      s.aircraft.push_back(r ? aircraftListEntry(*r) : id);
    }
  }
  auto number = [](const std::string& mmddyy) {
    if (mmddyy.empty()) return 0;
    return std::stoi(mmddyy.substr(6, 2)) * 10000 + std::stoi(mmddyy.substr(0, 2)) * 100 +
           std::stoi(mmddyy.substr(3, 2));
  };
  s.startText = from.empty() ? std::string(8, ' ') : from;
  s.endText = to.empty() ? std::string(8, ' ') : to;
  s.startDate = number(from);
  s.endDate = number(to);
  return s;
}

// The report's lines without their CR LF.
inline std::vector<std::string> lines(const ReportWorkFile& report) {
  std::vector<std::string> out;
  const std::string& b = report.bytes();
  for (size_t at = 0; at < b.size();) {
    size_t end = b.find("\r\n", at);
    out.push_back(b.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// The first line that contains the text ("" when none).
inline std::string lineWith(const ReportWorkFile& report, const std::string& text) {
  for (const std::string& l : lines(report))
    if (l.find(text) != std::string::npos) return l;
  return "";
}

// The whitespace-separated words of a line.
inline std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  std::string cur;
  for (char c : line) {
    if (c == ' ') {
      if (!cur.empty()) w.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) w.push_back(cur);
  return w;
}

}  // namespace tavo::crew::test
