/*
 * Prints an insurance supplement for each crewmember of the selection: personal data, balances, a
 * time-in-aircraft table and a signature line. insuranceReport first runs INSBUILD for every
 * crewmember, which sums the legs of the report window by make/model and pilot status, then sorts
 * all sums once through TEMP.INS, and only then calls INSREPORT for each. INSREPORT joins the sums
 * with the balances of the member-times records, matching them by make/model description. Notes
 * from building and printing are kept by crewmember and come out below that crewmember's table.
 */
#include "crew/insurance_report.h"

#include <map>
#include <set>
#include <tuple>

#include "common/dates.h"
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
// Underscores printed in place of a time, to be filled in by hand: 7 for the balance columns, 8
// for the two PIC LAST columns.
const std::string kFill7(7, '_');
const std::string kFill8(8, '_');

// True for a balance above 0:00; a text that is not hours (named in the
// notes) is printed as it stands, so it counts as above.
bool aboveZero(const std::string& stored) {
  // This test comes first so that ADDTIME gets only hours texts. It is handed a copy, which leaves
  // the stored balance as it was.
  if (!isHoursText(stored)) return true;
  std::string text = stored;
  return ADDTIME(text).hours > 0;
}

// The sums of one insurance time record while it is built.
struct InsuranceTimes {
  // The sums run in 64 bits and are narrowed to the record's integer fields only in encode, so
  // adding legs does not overflow them early. ninety is the part of time that falls in the last 90
  // days.
  std::string crew, makeModel, status;
  int64_t total = 0, time = 0, ninety = 0, instrument = 0, night = 0;
};

std::string encode(const InsuranceTimes& t, bool& saturated) {
  using namespace ins_field;
  std::string bytes(kInsuranceRecordLength, ' ');
  RecordWriter out(std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  out.text(crew, t.crew);
  out.text(makeModel, t.makeModel);
  out.text(status, t.status);
  out.longInteger(total, asLong(t.total, saturated));
  out.longInteger(time, asLong(t.time, saturated));
  out.longInteger(ninety, asLong(t.ninety, saturated));
  out.longInteger(instrument, asLong(t.instrument, saturated));
  out.longInteger(night, asLong(t.night, saturated));
  return bytes;
}

// One object serves the whole run: index_ and makeModels_ carry over from one crewmember's
// INSBUILD to the next, while lines_ starts again with each page header.
class Insurance {
 public:
  Insurance(FileTable& files, const CrewTables& tables, const CrewReportSettings& settings,
            const ReportWindow& window, ReportStatus& status, ReportWorkFile& out)
      : files_(files),
        tables_(tables),
        settings_(settings),
        window_(window),
        status_(status),
        out_(out),
        m_(settings.european ? 1 : 3) {}

  // INSBUILD: the crewmember's legs of the window into the insurance time
  // records (LEGTIMES mode 3, one extract record at a time).
  void INSBUILD(const Extract& extract, const std::string& id, std::vector<InsuranceTimes>& records,
                std::vector<std::string>& notes) {
    status_.line("Calculating " + id + " Insurance Times");
    countWindowLegs(extract, id, window_, tables_, makeModels_, notes, [&](const WindowLeg& leg) {
      const RecordTimes& t = leg.times;
      const std::string status = t.status == 'P' ? "PIC" : "SIC";
      // The map holds positions in records: with 4 records present, a new key gets 4 and the
      // record pushed next lands there, while a known key keeps its position. Every call must
      // therefore pass the same vector, with nothing removed or reordered in between.
      auto [it, added] = index_.try_emplace(std::tuple(id, leg.type.description, status), records.size());
      if (added) records.push_back(InsuranceTimes{id, leg.type.description, status});
      // Taken only after push_back, which can move the vector's contents and would leave an
      // earlier reference dangling.
      InsuranceTimes& s = records[it->second];
      s.total += t.flight;
      s.time += t.time;
      if (window_.inLast90Days(leg.date)) s.ninety += t.time;
      s.instrument += t.instrument;
      s.night += t.night;
    });
  }

  // INSREPORT: the crewmember's supplement from the sorted records.
  void INSREPORT(const std::string& id, const std::vector<std::string>& sorted,
                 std::vector<std::string>& notes) {
    const int m = m_;
    status_.line("Creating Report " + id);
    std::string record;
    // Without a CREW record the supplement is still printed, from a blank record holding just the
    // ID. Either way the notes on the record go in front of the leg notes that INSBUILD collected.
    if (const std::string* r = tables_.crewRecord(id)) {
      record = *r;
      const std::vector<std::string> recordNotes =
          crewRecordNotes(record, CrewSections::PersonalAndBalances, settings_.european, window_.today);
      notes.insert(notes.begin(), recordNotes.begin(), recordNotes.end());
    } else {
      record.assign(kCrewRecordLength, ' ');
      record.replace(0, id.size(), id);
      notes.insert(notes.begin(),
                   trimBlanks(id) + " is no longer in the crew table: no personal data or balances");
    }
    INSHEADER();
    lines_ += PERSONALPART(out_, m, record);
    lines_ += BALANCEPART(out_, m, record);
    experienceHeading();
    out_.line("");
    ++lines_;
    INSLINES(id, sorted, notes);
    // Comes after INSLINES, which hands the same list to memberTimesOf for further notes. From
    // here on lines_ is not kept up; the next INSHEADER sets it to 0.
    writeNotes(out_, m, "NOTES ON THE RECORDS AND LEGS OF " + trimBlanks(id) + ":", notes);
    out_.line("");
    out_.line("");
    out_.line("");
    line(PrintLine().at(m, "I warrant that the information above is true and complete to the"));
    line(PrintLine().at(m, "best of my knowledge."));
    out_.line("");
    line(PrintLine().at(m, "DATE: " + std::string(11, '_') + "     SIGNED: " + std::string(34, '_')));
  }

  void pageEject() { out_.control(settings_.pageEject); }

 private:
  void line(const PrintLine& l) { out_.line(withoutTrailingBlanks(l.text())); }

  void INSHEADER() {
    lines_ = 0;
    out_.line(centred(kWidth, "CREWMEMBER INSURANCE REPORT SUPPLEMENT"));
    out_.line("");
    out_.line(centred(kWidth, window_.todayText));
    line(PrintLine().at(m_, std::string(75, '-')));
    // This number and the one in experienceHeading must follow any change to the lines printed, or
    // the page breaks shift.
    lines_ += 4;
  }

  void experienceHeading() {
    const int m = m_;
    const std::string title = "TIME-IN-AIRCRAFT EXPERIENCE";
    out_.line("");
    out_.line(centred(kWidth, title));
    out_.line(centred(kWidth, std::string(title.size(), '-')));
    out_.line("");
    line(PrintLine()
             .at(m, "MAKE/")
             .at(m + 25, "TOTAL")
             .at(m + 34, "TOTAL")
             .at(m + 42, "TOTAL")
             .at(m + 50, "TOTAL")
             .at(m + 59, "PIC LAST")
             .at(m + 68, "PIC LAST"));
    line(PrintLine()
             .at(m, "MODEL")
             .at(m + 25, "HOURS")
             .at(m + 34, "INST")
             .at(m + 42, "NIGHT")
             .at(m + 50, "PIC")
             .at(m + 59, "12 MONTH")
             .at(m + 68, "90 DAYS"));
    const std::string d7(7, '-'), d8(8, '-');
    line(PrintLine()
             .at(m, std::string(24, '-'))
             .at(m + 25, d7)
             .at(m + 34, d7)
             .at(m + 42, d7)
             .at(m + 50, d7)
             .at(m + 59, d8)
             .at(m + 68, d8));
    lines_ += 7;
  }

  void pageCheck() {
    // A continued page starts with 4 + 7 = 11 lines counted, so 49 rows fit before the count
    // reaches 60 again.
    if (lines_ < kPageLines) return;
    pageEject();
    INSHEADER();
    experienceHeading();
  }

  // A balance of the member-times record in its 7 columns (a wider one is
  // marked with "%", never cut).
  static void balance(PrintLine& l, int column, const std::string& stored) {
    l.right(column, 7, trimBlanks(shownText(stored)));
  }

  // The make/model (first 24 characters) and the balances of its
  // member-times record; underscores when there is none.
  void balances(PrintLine& l, const std::string& makeModel, const MemberTimes* t, bool onlyAboveZero) const {
    const int m = m_;
    l.at(m, shownText(makeModel.substr(0, 24)));
    // In column order: total, instrument, night (always to be filled in by
    // hand), PIC.
    const std::pair<int, const std::string*> columns[] = {{m + 25, t ? &t->total : nullptr},
                                                          {m + 34, t ? &t->instrument : nullptr},
                                                          {m + 42, nullptr},
                                                          {m + 50, t ? &t->pic : nullptr}};
    for (const auto& [column, text] : columns) {
      // Pass 1 prints a zero balance as it stands; pass 2 sets onlyAboveZero and gets underscores
      // instead. The null test must come first, since text is null for the night column and,
      // without a member-times record, for all four.
      if (!text || (onlyAboveZero && !aboveZero(*text))) {
        l.at(column, kFill7);
      } else {
        balance(l, column, *text);
      }
    }
  }

  void INSLINES(const std::string& id, const std::vector<std::string>& sorted,
                std::vector<std::string>& notes) {
    using namespace ins_field;
    const int m = m_;
    const std::vector<MemberTimes> types = memberTimesOf(files_, id, notes);
    auto described = [](const MemberTimes& t) { return !trimBlanks(t.description).empty(); };
    std::set<std::string> printed;
    // Pass 1: the make/models flown as pilot in command in the window.
    for (const std::string& bytes : sorted) {
      RecordReader in(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
      // The sorted list covers all crewmembers, so the records of others are passed over. SIC sums
      // are too: a make/model flown only as SIC gets a row in pass 2, and only if the member-times
      // records have it.
      if (in.text(crew) != id || in.text(ins_field::status) != "PIC") continue;
      const std::string makeModel = in.text(ins_field::makeModel);
      const MemberTimes* match = nullptr;
      // The first type with the same description wins. Trailing blanks are cut on both sides,
      // because padding to a field's width would make equal names differ.
      for (const MemberTimes& t : types)
        if (described(t) && withoutTrailingBlanks(t.description) == withoutTrailingBlanks(makeModel)) {
          match = &t;
          break;
        }
      PrintLine l;
      balances(l, makeModel, match, false);
      l.right(m + 59, 8, hoursText(in.longInteger(time))).right(m + 68, 8, hoursText(in.longInteger(ninety)));
      line(l);
      printed.insert(withoutTrailingBlanks(makeModel));
      ++lines_;
      pageCheck();
    }
    // Pass 2: the member-times types not flown as pilot in command.
    for (const MemberTimes& t : types) {
      if (!described(t) || printed.count(withoutTrailingBlanks(t.description))) continue;
      PrintLine l;
      balances(l, t.description, &t, true);
      // Pass 1 found no PIC time in the window for this type, so both PIC LAST columns are left
      // open.
      l.at(m + 59, kFill8).at(m + 68, kFill8);
      line(l);
      ++lines_;
      pageCheck();
    }
  }

  FileTable& files_;
  const CrewTables& tables_;
  const CrewReportSettings& settings_;
  const ReportWindow& window_;
  ReportStatus& status_;
  ReportWorkFile& out_;
  const int m_;
  int lines_ = 0;
  MakeModelList makeModels_;
  std::map<std::tuple<std::string, std::string, std::string>, size_t> index_;
};

}  // namespace

void insuranceReport(SortContext& sort, const Extract& extract, const CrewTables& tables,
                     const CrewSelection& selection, const CrewReportSettings& settings,
                     const ReportWindow& window, ReportStatus& status, ReportWorkFile& out,
                     std::vector<std::string>& notes) {
  Insurance report(sort.files, tables, settings, window, status, out);
  status.line("Creating Temporary File");
  TempRecordFile file(sort.files, "TEMP.INS", kInsuranceRecordLength);
  const std::vector<std::string> ids = reportCrewIds(selection, tables);
  std::vector<InsuranceTimes> records;
  std::map<std::string, std::vector<std::string>> crewNotes;
  // Everyone is summed before anything is printed, because TEMP.INS is sorted once for all
  // crewmembers.
  for (const std::string& id : ids) report.INSBUILD(extract, id, records, crewNotes[id]);

  std::vector<std::string> encoded;
  bool saturated = false;
  for (const InsuranceTimes& t : records) encoded.push_back(encode(t, saturated));
  status.line("Sorting Temporary File");
  const std::vector<std::string> sorted = file.sorted(sort, encoded, ins_field::sortKey.width);

  for (size_t i = 0; i < ids.size(); ++i) {
    // Ejecting before each supplement but the first leaves no eject after the last one.
    if (i > 0) report.pageEject();
    std::vector<std::string>& own = crewNotes[ids[i]];
    // The flag covers the whole run, so each crewmember gets this note even when the capped sum
    // belongs to another.
    if (saturated) own.push_back("A time above what TEMP.INS holds is shown as that limit");
    report.INSREPORT(ids[i], sorted, own);
    notes.insert(notes.end(), own.begin(), own.end());
  }
  status.line("Deleting Temporary File");
  // These notes concern the logs and not one crewmember, so they are printed once, after the last
  // supplement.
  writeNotes(out, settings.european ? 1 : 3, "NOTES ON THE LOGS READ FOR THIS REPORT:", extract.notes);
}

}  // namespace tavo::crew
