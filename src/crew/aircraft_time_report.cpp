/*
 * Adds up each chosen crewmember's legs by aircraft and flight status, sorts the sums through a
 * temporary record file and prints one section per crewmember. aircraftTimeReport drives it:
 * ACMBUILD runs for every crewmember first, encode turns the sums into fixed-length records, and
 * ACMPRINT then picks each crewmember's records from the sorted list. ACMBUILD's index holds
 * positions in the records vector, so the same vector must be passed on each call. ACMHEADER must
 * run before ACMPRINT, because it sets the line count that page breaks depend on.
 */
#include "crew/aircraft_time_report.h"

#include <map>
#include <tuple>

#include "common/sort.h"
#include "crew/crew_record.h"
#include "crew/crew_report.h"
#include "crew/crew_tables.h"
#include "crew/extract.h"
#include "crew/leg_times.h"
#include "crew/logbook_report.h"
#include "crew/report_lines.h"
#include "crew/temp_records.h"
#include "platform/text.h"
#include "tables/aircraft.h"
#include "tables/record_file.h"

namespace tavo::crew {

namespace {

constexpr int kWidth = 131;

// The sums of one aircraft time record while it is built.
struct AircraftTimes {
  std::string crew, aircraft, status;
  int64_t block = 0, night = 0, instrument = 0;
  int64_t approaches = 0, dayTakeoffs = 0, nightTakeoffs = 0, dayLandings = 0, nightLandings = 0;
};

// The record starts as 39 blanks, so bytes 37-39, which no field writes, stay blank. The sums are
// 64-bit while they grow and are narrowed only here; the same saturated flag is passed for every
// sum, so that the caller can test it once after the last record.
std::string encode(const AircraftTimes& t, bool& saturated) {
  using namespace acm_field;
  std::string bytes(kAircraftTimeRecordLength, ' ');
  RecordWriter out(std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  out.text(crew, t.crew);
  out.text(aircraft, t.aircraft);
  out.text(status, t.status);
  out.longInteger(block, asLong(t.block, saturated));
  out.longInteger(night, asLong(t.night, saturated));
  out.longInteger(instrument, asLong(t.instrument, saturated));
  out.integer(approaches, asInteger(t.approaches, saturated));
  out.integer(dayTakeoffs, asInteger(t.dayTakeoffs, saturated));
  out.integer(nightTakeoffs, asInteger(t.nightTakeoffs, saturated));
  out.integer(dayLandings, asInteger(t.dayLandings, saturated));
  out.integer(nightLandings, asInteger(t.nightLandings, saturated));
  return bytes;
}

class TimeInAircraft {
 public:
  TimeInAircraft(const CrewTables& tables, const CrewSelection& selection, const CrewReportSettings& settings,
                 ReportStatus& status, ReportWorkFile& out)
      : tables_(tables),
        selection_(selection),
        settings_(settings),
        status_(status),
        out_(out),
        m_(settings.european ? 3 : 8) {}

  int margin() const { return m_; }

  // ACMBUILD: the crewmember's legs into the aircraft time records.
  void ACMBUILD(const Extract& extract, const std::string& id, std::vector<AircraftTimes>& records,
                std::vector<std::string>& notes) {
    status_.line("Calculating " + id + " Time-in-Aircraft Times");
    for (int32_t r = 1; r <= extract.count(); ++r) {
      std::span<const uint8_t> rec = extract.record(r);
      RecordReader in(rec);
      // Compared exactly, blanks included, so id must have the form of the extract's crew field.
      if (in.text(extract_field::crew) != id) continue;
      RecordTimes t = recordTimes(rec, id, notes);
      // A status of 0 keeps the record out of the sums.
      if (t.status == 0) continue;
      std::string aircraft = in.text(extract_field::aircraft);
      std::string status = t.status == 'P' ? "PIC" : "SIC";
      // records.size() is the position the new entry will take, so the push_back must come before
      // anything else grows the vector. For a known key try_emplace changes nothing and returns
      // the earlier position: a second PIC leg in the same aircraft is added to the first one's
      // entry.
      auto [it, added] = index_.try_emplace(std::tuple(id, aircraft, status), records.size());
      if (added) records.push_back(AircraftTimes{id, aircraft, status});
      AircraftTimes& a = records[it->second];
      a.block += t.time;
      a.night += t.night;
      a.instrument += t.instrument;
      a.approaches += t.approaches;
      a.dayTakeoffs += t.dayTakeoffs;
      a.nightTakeoffs += t.nightTakeoffs;
      a.dayLandings += t.dayLandings;
      a.nightLandings += t.nightLandings;
    }
  }

  void ACMHEADER() {
    const int m = m_;
    out_.line(centred(kWidth, "TIME-IN-AIRCRAFT REPORT"));
    out_.line("");
    out_.line(centred(kWidth,
                      "From " + trimBlanks(selection_.startText) + "  To " + trimBlanks(selection_.endText)));
    dashes();
    out_.line(PrintLine()
                  .at(m + 27, "ACFT.")
                  .at(m + 36, "ACFT")
                  .at(m + 52, "FLIGHT")
                  .at(m + 60, "BLOCK")
                  .at(m + 68, "NIGHT")
                  .at(m + 76, "INST")
                  .at(m + 84, "INST")
                  .at(m + 94, "DAY")
                  .at(m + 102, "NIGHT")
                  .at(m + 110, "DAY")
                  .at(m + 118, "NIGHT")
                  .text());
    out_.line(PrintLine()
                  .at(m, "NAME OF CREWMEMBER")
                  .at(m + 26, "REG.NO.")
                  .at(m + 36, "NAME")
                  .at(m + 52, "STATUS")
                  .at(m + 60, "TIME")
                  .at(m + 68, "TIME")
                  .at(m + 76, "TIME")
                  .at(m + 84, "APPCHS")
                  .at(m + 94, "T.O.")
                  .at(m + 102, "T.O.")
                  .at(m + 110, "LNDG")
                  .at(m + 118, "LNDG")
                  .text());
    dashes();
    // pageCheck ejects above 56, so counting from 8 the 49th record line makes 57 and starts the
    // next page.
    lines_ = 8;
  }

  // ACMPRINT: the crewmember's section from the sorted records.
  void ACMPRINT(const std::string& id, const std::vector<std::string>& sorted) {
    using namespace acm_field;
    const int m = m_;
    const std::string* crewRecord = tables_.crewRecord(id);
    // The name is the 25 bytes after the three-byte ID. A crewmember missing from the table still
    // gets a section, with a blank name.
    const std::string name = crewRecord ? crewRecord->substr(3, 25) : std::string(25, ' ');
    status_.line("Reporting " + id + " Time-in-Aircraft Times");
    int64_t totals[8] = {};
    // nameDue puts the name on the section's first line and again on the first line after a page
    // break.
    bool found = false, nameDue = true;
    std::string previous;
    for (const std::string& bytes : sorted) {
      RecordReader in(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
      if (in.text(crew) != id) continue;
      PrintLine line;
      if (nameDue) line.at(m, name);
      nameDue = false;
      std::string aircraftId = in.text(aircraft);
      // The sort key puts one aircraft's PIC and SIC records next to each other, so its ID and
      // type are printed on the first of them only.
      if (aircraftId != previous) {
        line.at(m + 26, aircraftId);
        if (const std::string* a = tables_.aircraftRecord(aircraftId))
          line.at(m + 36, aircraftField(*a, aircraft_field::kType));
      }
      previous = aircraftId;
      const int64_t values[8] = {in.longInteger(block),      in.longInteger(night),
                                 in.longInteger(instrument), in.integer(approaches),
                                 in.integer(dayTakeoffs),    in.integer(nightTakeoffs),
                                 in.integer(dayLandings),    in.integer(nightLandings)};
      line.at(m + 53, in.text(acm_field::status));
      putValues(line, values);
      out_.line(line.text());
      for (int i = 0; i < 8; ++i) totals[i] += values[i];
      found = true;
      ++lines_;
      if (pageCheck()) nameDue = true;
    }
    // A crewmember without records gets no section, not even totals.
    if (!found) return;
    // Counts the underline, the totals and the blank line before they are written, so that a page
    // break falls before the three and not between them. From a count of 54 they make 57 and move
    // to a new page, where the underline row carries the name again.
    lines_ += 3;
    if (pageCheck()) nameDue = true;
    PrintLine underline;
    if (nameDue) underline.at(m, name);
    for (int c : {59, 67, 74, 84, 92, 100, 108, 116}) underline.at(m + c, "------");
    out_.line(underline.text());
    PrintLine sums;
    putValues(sums, totals);
    out_.line(sums.text());
    out_.line("");
  }

  void pageEject() { out_.control(settings_.pageEject); }

 private:
  void dashes() { out_.line(PrintLine().at(m_, std::string(123, '-')).text()); }

  // Serves the record lines and the totals alike, so that both stand in the same columns. v holds
  // three times in minutes and then five counts, in the order of the record's fields.
  void putValues(PrintLine& line, const int64_t v[8]) const {
    const int m = m_;
    line.right(m + 58, 7, hoursText(v[0]))
        .right(m + 66, 7, hoursText(v[1]))
        .right(m + 73, 7, hoursText(v[2]))
        .right(m + 84, 6, std::to_string(v[3]))
        .right(m + 92, 6, std::to_string(v[4]))
        .right(m + 100, 6, std::to_string(v[5]))
        .right(m + 108, 6, std::to_string(v[6]))
        .right(m + 116, 6, std::to_string(v[7]));
  }

  // A new page when the page is full; true when one was started.
  bool pageCheck() {
    if (lines_ <= 56) return false;
    pageEject();
    ACMHEADER();
    return true;
  }

  const CrewTables& tables_;
  const CrewSelection& selection_;
  const CrewReportSettings& settings_;
  ReportStatus& status_;
  ReportWorkFile& out_;
  const int m_;
  int lines_ = 0;
  // Holds positions rather than pointers, because the records vector may move its entries when it
  // grows.
  std::map<std::tuple<std::string, std::string, std::string>, size_t> index_;
};

}  // namespace

void aircraftTimeReport(SortContext& sort, const Extract& extract, const CrewTables& tables,
                        const CrewSelection& selection, const CrewReportSettings& settings,
                        ReportStatus& status, ReportWorkFile& out, std::vector<std::string>& notes) {
  TimeInAircraft report(tables, selection, settings, status, out);
  out.control(settings.compressed);
  status.line("Creating Temporary File");
  TempRecordFile acm(sort.files, "TEMP.ACM", kAircraftTimeRecordLength);
  report.ACMHEADER();
  const std::vector<std::string> ids = reportCrewIds(selection, tables);
  std::vector<AircraftTimes> records;
  std::vector<std::string> legNotes;
  for (const std::string& id : ids) report.ACMBUILD(extract, id, records, legNotes);

  std::vector<std::string> encoded;
  bool saturated = false;
  for (const AircraftTimes& t : records) encoded.push_back(encode(t, saturated));
  // One note covers the whole report, however many sums were limited.
  if (saturated)
    legNotes.push_back(
        "A sum above what TEMP.ACM holds (32767 takeoffs, landings or approaches) is shown as that limit");
  status.line("Sorting Temporary File");
  // The key is the first 14 bytes: crew ID (3), aircraft (8) and status (3).
  const std::vector<std::string> sorted = acm.sorted(sort, encoded, acm_field::sortKey.width);

  for (const std::string& id : ids) report.ACMPRINT(id, sorted);
  status.line("Deleting Temporary File");
  writeNotes(out, report.margin(), "NOTES ON THE LEGS OF THIS REPORT:", legNotes);
  writeNotes(out, report.margin(), "NOTES ON THE LOGS READ FOR THIS REPORT:", extract.notes);
  // Only the leg notes go back to the caller; extract.notes are printed above but not added.
  notes.insert(notes.end(), legNotes.begin(), legNotes.end());
  out.control(settings.normal);
}

}  // namespace tavo::crew
