/*
 * Prints one duty time line for each crewmember of the selection, then the totals and the notes.
 * dutyReport drives the steps in a fixed order: DUTYHEADER, a DUTYLINE for each ID, DUTYTOTALS,
 * the notes. Each DUTYLINE walks the whole extract again, picks out the member's records, fetches
 * the administrative hours and adds its figures to totals_, so the totals are complete only after
 * the last line. Doubtful times met on the way become notes and do not stop the report.
 */
#include "crew/duty_report.h"

#include "common/dates.h"
#include "common/numbers.h"
#include "crew/admin_times.h"
#include "crew/aircraft_log.h"
#include "crew/crew_record.h"
#include "crew/crew_report.h"
#include "crew/crew_tables.h"
#include "crew/extract.h"
#include "crew/leg_times.h"
#include "crew/logbook_report.h"
#include "crew/report_lines.h"
#include "platform/text.h"

namespace tavo::crew {

namespace {

constexpr int kWidth = 79;

// Block, duty and admin are summed in minutes and become hours only in hoursText; the other three
// are plain counts. The same struct serves one member's line and the report's totals.
struct DutyValues {
  int64_t block = 0, duty = 0, admin = 0, days = 0, weekendDays = 0, nightsAway = 0;
};

// The day number of a date text of the range; open when the text is blank.
int32_t rangeDay(const std::string& text, bool european, bool& open) {
  // A blank end of the range gives day 0 and sets open; the flag tells this 0 apart from a
  // computed day number.
  open = trimBlanks(text).empty();
  if (open) return 0;
  CalendarDate d = STR2DAT(text, european);
  return static_cast<int32_t>(DAT2JUL(d.month, d.day, d.year));
}

// The digits are read as year, month and day, two each: "240106" gives yy 24, mm 1, dd 6.
bool weekend(const std::string& digits) {
  int yy = static_cast<int>(textValue(digits.substr(0, 2)));
  int mm = static_cast<int>(textValue(digits.substr(2, 2)));
  int dd = static_cast<int>(textValue(digits.substr(4, 2)));
  std::string name;
  DOW(DAT2JUL(mm, dd, yy), name);
  return name == "Sunday" || name == "Saturday";
}

class DutyTime {
 public:
  DutyTime(FileTable& files, const CrewTables& tables, const CrewSelection& selection,
           const CrewReportSettings& settings, ReportStatus& status, ReportWorkFile& out)
      : files_(files),
        tables_(tables),
        selection_(selection),
        settings_(settings),
        status_(status),
        out_(out),
        m_(settings.european ? 1 : 3) {}

  // dutyReport asks for the margin so that the notes line up with the table: 1 with European
  // settings, 3 otherwise. The 75 dashes then end in column 75 or 77, inside the width of 79.
  int margin() const { return m_; }

  void DUTYHEADER() {
    const int m = m_;
    out_.line("");
    out_.line("");
    out_.line(centred(kWidth, "CREWMEMBER DUTY TIME REPORT"));
    out_.line(centred(kWidth,
                      "From " + trimBlanks(selection_.startText) + "  To " + trimBlanks(selection_.endText)));
    out_.line("");
    out_.line("");
    dashes();
    out_.line(PrintLine()
                  .at(m + 26, "BLOCK")
                  .at(m + 33, "ACFT/DUTY")
                  .at(m + 45, "ADMIN")
                  .at(m + 52, "ACFT/DUTY")
                  .at(m + 63, "WKEND")
                  .text());
    out_.line(PrintLine()
                  .at(m, "NAME")
                  .at(m + 26, "HOURS")
                  .at(m + 35, "HOURS")
                  .at(m + 45, "HOURS")
                  .at(m + 55, "DAYS")
                  .at(m + 63, "DAYS")
                  .at(m + 69, "R.O.N.")
                  .text());
    dashes();
  }

  void DUTYLINE(const Extract& extract, const std::string& id, std::vector<std::string>& notes) {
    status_.line("Calculating " + id + " Duty times");
    DutyValues v;
    std::string lastDate;
    for (int32_t r = 1; r <= extract.count(); ++r) {
      std::span<const uint8_t> rec = extract.record(r);
      RecordReader in(rec);
      // The credit mask; a duty-only record credits nobody.
      const int legNumber = static_cast<int>(textValue(in.text(extract_field::leg)));
      const char s = static_cast<char>(in.byte(extract_field::slot));
      std::string mask = "000000000";
      if (in.byte(extract_field::format) == kCreditMaskForm) {
        mask = legCreditMask(rec, id);
      } else if (legNumber > 0) {
        // All nine places start as the record's slot and then some are struck out: with slot '2',
        // a member named in pic1 or pic2 gets "220222222", another one "002222222". At least seven
        // places keep the slot, so the test at the end of the loop counts the leg's block time.
        mask = std::string(9, s);
        std::string crewId = in.text(extract_field::crew);
        if (crewId == in.text(extract_field::pic1) || crewId == in.text(extract_field::pic2)) {
          mask[2] = '0';
        } else {
          mask[0] = mask[1] = '0';
        }
      }
      if (in.text(extract_field::crew) != id) continue;
      // Duty time, days and nights away are taken from leg 1 or a record with leg number 0, not
      // from later legs, so a log of several legs counts them once. Block time below is added for
      // every credited leg.
      if (legNumber <= 1) {
        const int16_t stored = in.integer(extract_field::duty);
        LegTime duty = legTime(stored);
        if (duty.bad) {
          notes.push_back(legPlace(rec) + ": the duty time " + std::to_string(stored) +
                          " is not hours and minutes; left out");
        } else if (!duty.blank) {
          v.duty += duty.minutes;
        }
        const std::string date = in.text(extract_field::date);
        // Only the previous date is remembered, so the count relies on date order: 240105, 240105,
        // 240106 gives two days, but 240105, 240106, 240105 would give three.
        const bool newDay = date != lastDate;
        if (newDay) ++v.days;
        const std::string ron = in.text(extract_field::nightsAway);
        if (ron[0] != ' ' && (ron[0] < '0' || ron[0] > '9'))
          notes.push_back(legPlace(rec) + ": the nights away \"" + ron.substr(0, 1) +
                          "\" is not a digit; left out");
        v.nightsAway += static_cast<int64_t>(textValue(ron));
        if (newDay && weekend(date)) ++v.weekendDays;
        lastDate = date;
      }
      if (mask.find(s) != std::string::npos) v.block += flightTime(rec, notes).minutes;
    }
    bool firstOpen = false, lastOpen = false;
    int32_t first = rangeDay(selection_.startText, settings_.european, firstOpen);
    int32_t last = rangeDay(selection_.endText, settings_.european, lastOpen);
    // Administrative time comes from its own file, not from the extract, and is limited by the
    // report's date range.
    v.admin = ADMINHOURS(files_, crew_file_no::kAdminTimes, id, first, firstOpen, last, lastOpen, notes);
    const std::string* record = tables_.crewRecord(id);
    const int m = m_;
    // An ID without a CREW record still gets its line, with 25 blanks for the name; otherwise the
    // name is the 25 bytes after the 3-byte ID.
    out_.line(PrintLine()
                  .at(m, record ? record->substr(3, 25) : std::string(25, ' '))
                  .right(m + 26, 7, hoursText(v.block))
                  .right(m + 35, 7, hoursText(v.duty))
                  .right(m + 43, 7, hoursText(v.admin))
                  .right(m + 55, 4, std::to_string(v.days))
                  .right(m + 63, 4, std::to_string(v.weekendDays))
                  .right(m + 69, 4, std::to_string(v.nightsAway))
                  .text());
    totals_.block += v.block;
    totals_.duty += v.duty;
    totals_.admin += v.admin;
    totals_.days += v.days;
    totals_.weekendDays += v.weekendDays;
    totals_.nightsAway += v.nightsAway;
  }

  void DUTYTOTALS() {
    const int m = m_;
    out_.line("");
    dashes();
    out_.line(PrintLine()
                  .at(m, "TOTALS")
                  .right(m + 26, 7, hoursText(totals_.block))
                  .right(m + 35, 7, hoursText(totals_.duty))
                  .right(m + 43, 7, hoursText(totals_.admin))
                  .right(m + 55, 4, std::to_string(totals_.days))
                  .right(m + 63, 4, std::to_string(totals_.weekendDays))
                  .right(m + 69, 4, std::to_string(totals_.nightsAway))
                  .text());
    ACFTUSED(out_, m, selection_, tables_);
    out_.line("");
    out_.line("");
    out_.line("");
    out_.line(
        PrintLine().at(m, "Adminstrative hours may include 'Standby' time not included in Duty time").text());
    out_.line("");
  }

 private:
  void dashes() { out_.line(PrintLine().at(m_, std::string(75, '-')).text()); }

  FileTable& files_;
  const CrewTables& tables_;
  const CrewSelection& selection_;
  const CrewReportSettings& settings_;
  ReportStatus& status_;
  ReportWorkFile& out_;
  const int m_;
  DutyValues totals_;
};

}  // namespace

void dutyReport(FileTable& files, const Extract& extract, const CrewTables& tables,
                const CrewSelection& selection, const CrewReportSettings& settings, ReportStatus& status,
                ReportWorkFile& out, std::vector<std::string>& notes) {
  DutyTime report(files, tables, selection, settings, status, out);
  report.DUTYHEADER();
  // The notes of the lines are gathered apart so that they can be printed under their own heading
  // after the totals. They are then appended to the caller's list, while the extract's notes are
  // only printed.
  std::vector<std::string> lineNotes;
  for (const std::string& id : reportCrewIds(selection, tables)) report.DUTYLINE(extract, id, lineNotes);
  report.DUTYTOTALS();
  writeNotes(out, report.margin(), "NOTES ON THE LEGS AND TIMES OF THIS REPORT:", lineNotes);
  writeNotes(out, report.margin(), "NOTES ON THE LOGS READ FOR THIS REPORT:", extract.notes);
  notes.insert(notes.end(), lineNotes.begin(), lineNotes.end());
}

}  // namespace tavo::crew
