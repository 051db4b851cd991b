/*
 * Adds up each chosen crewmember's legs by make/model and period, passes the sums through sorted
 * fixed-length records and prints a sheet for each crewmember from them. The sums of all
 * crewmembers are built before the first sheet is printed, because a sheet also lists types that
 * only others flew. On a sheet the make/model sections come first: printing them fills the
 * counters that the class sections print.
 */
#include "crew/recent_experience_report.h"

#include <array>
#include <map>
#include <set>
#include <tuple>

#include "common/numbers.h"
#include "common/sort.h"
#include "crew/crew_data_report.h"
#include "crew/crew_record.h"
#include "crew/crew_report.h"
#include "crew/crew_tables.h"
#include "crew/extract.h"
#include "crew/leg_times.h"
#include "crew/logbook_report.h"
#include "crew/make_models.h"
#include "crew/report_lines.h"
#include "crew/report_window.h"
#include "crew/temp_records.h"
#include "platform/text.h"

namespace tavo::crew {

namespace {

constexpr int kWidth = 79;
constexpr int kPageLines = 60;
// Period keys as stored in the three-character period field. The leading blank of " 90" fills that
// field, and RECTYPES compares the text read back with these strings exactly.
const std::string kWholeWindow = "180";
const std::string kLast90Days = " 90";

// The eight values of a line, in column order: block, night and instrument
// minutes, approaches, day takeoffs, day landings, night takeoffs, night
// landings.
using Values = std::array<int64_t, 8>;

// One recent experience record while it is built.
struct RecentTimes {
  std::string crew, makeModel, period, engines, category;
  Values values{};
};

// Lays one sum out as the bytes of a TEMP.CUR record. The values are written by named field, so
// their order here need not follow the record, where instrument time lies before night time.
std::string encode(const RecentTimes& t, bool& saturated) {
  using namespace cur_field;
  std::string bytes(kRecentRecordLength, ' ');
  RecordWriter out(std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  out.text(crew, t.crew);
  out.text(makeModel, t.makeModel);
  out.text(period, t.period);
  out.longInteger(block, asLong(t.values[0], saturated));
  out.longInteger(night, asLong(t.values[1], saturated));
  out.longInteger(instrument, asLong(t.values[2], saturated));
  out.integer(approaches, asInteger(t.values[3], saturated));
  out.integer(dayTakeoffs, asInteger(t.values[4], saturated));
  out.integer(dayLandings, asInteger(t.values[5], saturated));
  out.integer(nightTakeoffs, asInteger(t.values[6], saturated));
  out.integer(nightLandings, asInteger(t.values[7], saturated));
  out.text(engines, t.engines);
  out.text(category, t.category);
  return bytes;
}

// Returns the values in the order of Values, not in record order; valuesLine prints them by
// position.
Values valuesOf(RecordReader& in) {
  using namespace cur_field;
  return {in.longInteger(block),     in.longInteger(night),    in.longInteger(instrument),
          in.integer(approaches),    in.integer(dayTakeoffs),  in.integer(dayLandings),
          in.integer(nightTakeoffs), in.integer(nightLandings)};
}

// Holds the state of one run. The index and the make/model list grow over all RECBUILD calls,
// while the crew record, counters, printed names and line count are set anew for each sheet.
// Tables, settings, window, status and output are held by reference and must outlive the object.
class RecentExperience {
 public:
  RecentExperience(const CrewTables& tables, const CrewReportSettings& settings, const ReportWindow& window,
                   ReportStatus& status, ReportWorkFile& out)
      : tables_(tables),
        settings_(settings),
        window_(window),
        status_(status),
        out_(out),
        m_(settings.european ? 2 : 5) {}

  // RECBUILD: the crewmember's legs of the window into the recent
  // experience records (LEGTIMES mode 4, one extract record at a time).
  void RECBUILD(const Extract& extract, const std::string& id, std::vector<RecentTimes>& records,
                std::vector<std::string>& notes) {
    status_.line("Calculating " + id + " Times");
    countWindowLegs(extract, id, window_, tables_, makeModels_, notes, [&](const WindowLeg& leg) {
      const RecordTimes& t = leg.times;
      const Values v = {t.time,        t.night,       t.instrument,    t.approaches,
                        t.dayTakeoffs, t.dayLandings, t.nightTakeoffs, t.nightLandings};
      // The whole window includes the last 90 days: a recent leg is added to both records, an
      // older one only to "180".
      add(records, id, leg.type, kWholeWindow, v);
      if (window_.inLast90Days(leg.date)) add(records, id, leg.type, kLast90Days, v);
    });
  }

  // RECREPORT: the crewmember's sheet from the sorted records.
  void RECREPORT(const std::string& id, const std::vector<std::string>& sorted) {
    status_.line("Creating Report " + id);
    record_ = tables_.crewRecord(id);
    counters_ = {};
    // Cleared once for both periods. A type printed for the last 90 days also has a whole-window
    // record, so its name left in the set does not cost it a line in the second section.
    printed_.clear();
    RECHEADER();
    RECSECTION(90, true);
    RECTYPES(id, sorted, kLast90Days, 1);
    RECSECTION(180, true);
    RECTYPES(id, sorted, kWholeWindow, 4);
    // RECCLASSES reads the counters that RECTYPES filled under the same first group, so the class
    // sections cannot move above the make/model ones.
    RECSECTION(90, false);
    RECCLASSES(1);
    RECSECTION(180, false);
    RECCLASSES(4);
  }

  int margin() const { return m_; }
  void pageEject() { out_.control(settings_.pageEject); }

 private:
  // Finds or starts the sum for a crewmember, description and period. The index stores positions
  // in `records`, so every call must get the same vector, with nothing removed or reordered in
  // between. Type codes with the same description share one sum, which keeps the engines and
  // category of the first one met.
  void add(std::vector<RecentTimes>& records, const std::string& id, const MakeModel& type,
           const std::string& period, const Values& v) {
    auto [it, added] = index_.try_emplace(std::tuple(id, type.description, period), records.size());
    if (added) records.push_back(RecentTimes{id, type.description, period, type.engines, type.category, {}});
    // The reference is taken after the append, which can move the vector's elements.
    Values& sum = records[it->second].values;
    for (size_t i = 0; i < v.size(); ++i) sum[i] += v[i];
  }

  void line(const PrintLine& l) {
    out_.line(withoutTrailingBlanks(l.text()));
    ++lines_;
  }
  void blank() {
    out_.line("");
    ++lines_;
  }

  void RECHEADER() {
    lines_ = 0;
    out_.line(centred(kWidth, "RECENT FLIGHT EXPERIENCE REPORT"));
    out_.line(centred(kWidth, window_.todayText));
    out_.line("");
    // The three lines above bypass line(), which does the counting; with the two below, a page
    // starts with lines_ at 5.
    lines_ = 3;
    line(PrintLine().at(m_, std::string(72, '-')));
    std::string name, title;
    if (record_) {
      name = withoutTrailingBlanks(shownField(*record_, crew_field::name));
      title = trimBlanks(shownField(*record_, crew_field::title));
    }
    // Without a crew record both texts are empty and only the dash is printed.
    line(PrintLine().at(m_, name + " - " + title));
  }

  void RECSECTION(int days, bool makeModels) {
    const int m = m_;
    const std::string text = std::string(makeModels ? "MAKE/MODEL ANALYSIS - " : "CLASS ANALYSIS - ") +
                             (days == 180 ? "LAST 6 MONTHS" : "LAST " + std::to_string(days) + " DAYS");
    const int a = settings_.european ? -2 : 0;
    // Centres the heading. At margin 5, the 35 characters of "MAKE/MODEL ANALYSIS - LAST 6 MONTHS"
    // leave 80 - 35 - 5 = 40, and half of that puts the text at column 5 + 20 = 25. In the
    // European layout, margin 2 and a = -2 cancel out inside the brackets.
    const int column = m + static_cast<int>(roundEven((80.0 - static_cast<double>(text.size()) - m - a) / 2));
    blank();
    blank();
    line(PrintLine().at(column, text));
    line(PrintLine().at(column, std::string(text.size(), '-')));
    blank();
    line(PrintLine()
             .at(m + 25, "BLOCK")
             .at(m + 32, "NIGHT")
             .at(m + 39, "INS'T")
             .at(m + 46, "INS'T")
             .at(m + 52, "DAY")
             .at(m + 57, "DAY")
             .at(m + 62, "NITE")
             .at(m + 67, "NITE"));
    line(PrintLine()
             .at(m, makeModels ? "MAKE/MODEL" : "CLASS")
             .at(m + 25, "TIME")
             .at(m + 32, "TIME")
             .at(m + 39, "TIME")
             .at(m + 46, "APPR")
             .at(m + 52, "T.O")
             .at(m + 57, "LDG")
             .at(m + 62, "T.O")
             .at(m + 67, "LDG"));
    // The dashes show the fields that valuesLine right-aligns into, so offsets and widths must
    // change in both places together.
    line(PrintLine()
             .at(m, std::string(24, '-'))
             .at(m + 25, std::string(6, '-'))
             .at(m + 32, std::string(6, '-'))
             .at(m + 39, std::string(6, '-'))
             .at(m + 46, std::string(5, '-'))
             .at(m + 52, std::string(4, '-'))
             .at(m + 57, std::string(4, '-'))
             .at(m + 62, std::string(4, '-'))
             .at(m + 67, std::string(4, '-')));
  }

  // A line: the name at the margin and the eight values in their columns.
  void valuesLine(const std::string& name, const Values& v) {
    const int m = m_;
    PrintLine l;
    l.at(m, name);
    l.right(m + 25, 6, hoursText(v[0]))
        .right(m + 32, 6, hoursText(v[1]))
        .right(m + 39, 6, hoursText(v[2]))
        .right(m + 46, 5, std::to_string(v[3]))
        .right(m + 52, 4, std::to_string(v[4]))
        .right(m + 57, 4, std::to_string(v[5]))
        .right(m + 62, 4, std::to_string(v[6]))
        .right(m + 67, 4, std::to_string(v[7]));
    line(l);
    pageCheck();
  }

  // Prints one period's make/model lines and adds them to the class groups from firstGroup on.
  // `sorted` holds all crewmembers and both periods, so each call scans it whole and picks out its
  // own records.
  void RECTYPES(const std::string& id, const std::vector<std::string>& sorted, const std::string& period,
                int firstGroup) {
    using namespace cur_field;
    for (const std::string& bytes : sorted) {
      RecordReader in(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
      if (in.text(crew) != id || in.text(cur_field::period) != period) continue;
      // The group is the first group plus the class value: a helicopter (2) counts in 1 + 2 = 3
      // for 90 days and in 4 + 2 = 6 for six months.
      const int g = firstGroup + static_cast<int>(aircraftClass(in.text(engines), in.text(category)));
      const std::string makeModel = in.text(cur_field::makeModel);
      const Values v = valuesOf(in);
      counters_[static_cast<size_t>(g)].flown = true;
      for (size_t i = 0; i < v.size(); ++i) counters_[static_cast<size_t>(g)].values[i] += v[i];
      // Trailing blanks are dropped here and in the lookup below, so that field padding cannot
      // make equal names differ.
      printed_.insert(withoutTrailingBlanks(makeModel));
      valuesLine(shownText(makeModel.substr(0, 24)), v);
    }
    // Every other make/model of the run, with nothing flown.
    for (const MakeModel& type : makeModels_.entries())
      if (!printed_.count(withoutTrailingBlanks(type.description)))
        valuesLine(shownText(type.description.substr(0, 24)), Values{});
  }

  void RECCLASSES(int firstGroup) {
    bool any = false;
    for (int g = firstGroup; g < firstGroup + 3; ++g) {
      const GroupCounters& c = counters_[static_cast<size_t>(g)];
      // The flag decides, not the values: a class whose sums are all zero still gets its line if
      // it had a record.
      if (!c.flown) continue;
      any = true;
      valuesLine(className(static_cast<AircraftClass>(g - firstGroup)), c.values);
    }
    if (!any) valuesLine("", Values{});
  }

  // Runs only after a value line. A section heading adds eight lines unchecked, so the count can
  // jump past 60 and a test for equality would miss it. The new page repeats the sheet header, not
  // the column headings.
  void pageCheck() {
    if (lines_ < kPageLines) return;
    pageEject();
    RECHEADER();
  }

  // The counters of a class group: groups 1-3 (single-engine land,
  // multi-engine land, helicopter) for the last 90 days, 4-6 for the last 6
  // months; `flown` when the group has a make/model line.
  struct GroupCounters {
    bool flown = false;
    Values values{};
  };

  const CrewTables& tables_;
  const CrewReportSettings& settings_;
  const ReportWindow& window_;
  ReportStatus& status_;
  ReportWorkFile& out_;
  const int m_;
  int lines_ = 0;
  const std::string* record_ = nullptr;
  // Indexed by group number 1 to 6; entry 0 is not used.
  std::array<GroupCounters, 7> counters_{};
  std::set<std::string> printed_;
  MakeModelList makeModels_;
  std::map<std::tuple<std::string, std::string, std::string>, size_t> index_;
};

}  // namespace

void recentExperienceReport(SortContext& sort, const Extract& extract, const CrewTables& tables,
                            const CrewSelection& selection, const CrewReportSettings& settings,
                            const ReportWindow& window, ReportStatus& status, ReportWorkFile& out,
                            std::vector<std::string>& notes) {
  RecentExperience report(tables, settings, window, status, out);
  status.line("Creating Temporary File");
  TempRecordFile file(sort.files, "TEMP.CUR", kRecentRecordLength);
  const std::vector<std::string> ids = reportCrewIds(selection, tables);
  std::vector<RecentTimes> records;
  std::map<std::string, std::vector<std::string>> crewNotes;
  for (const std::string& id : ids) report.RECBUILD(extract, id, records, crewNotes[id]);

  std::vector<std::string> encoded;
  bool saturated = false;
  for (const RecentTimes& t : records) encoded.push_back(encode(t, saturated));
  status.line("Sorting Temporary File");
  const std::vector<std::string> sorted = file.sorted(sort, encoded, cur_field::sortKey.width);

  for (size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) report.pageEject();
    std::vector<std::string>& own = crewNotes[ids[i]];
    if (!tables.crewRecord(ids[i]))
      own.insert(own.begin(), trimBlanks(ids[i]) + " is no longer in the crew table: no name or title");
    // One flag covers all records, so a single limited sum puts this note on every sheet.
    if (saturated)
      own.push_back(
          "A sum above what TEMP.CUR holds (32767 takeoffs, landings or approaches) is shown as that limit");
    report.RECREPORT(ids[i], sorted);
    writeNotes(out, report.margin(), "NOTES ON THE LEGS OF " + trimBlanks(ids[i]) + ":", own);
    notes.insert(notes.end(), own.begin(), own.end());
  }
  status.line("Deleting Temporary File");
  // The extraction's notes are only printed here; `notes` receives just the crewmembers' own notes
  // from the loop above.
  writeNotes(out, report.margin(), "NOTES ON THE LOGS READ FOR THIS REPORT:", extract.notes);
}

}  // namespace tavo::crew
