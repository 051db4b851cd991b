/*
 * Prints the logbook of each chosen crewmember: header, one line per credited group of legs,
 * totals, a summary on a new page, the aircraft list and the notes. The Logbook object shares a
 * counter table and a page line count among its steps. LOGLINES clears the table and fills it
 * through LEGTIMES and print, and LOGTOTALS and LOGSUMMARY read it afterwards, so the order of
 * calls in crewmember matters. logbookReport drives the run and sets the printer mode around it.
 */
#include "crew/logbook_report.h"

#include <cstring>
#include <set>

#include "common/dates.h"
#include "common/numbers.h"
#include "crew/crew_record.h"
#include "crew/crew_report.h"
#include "crew/crew_tables.h"
#include "crew/extract.h"
#include "crew/leg_times.h"
#include "crew/report_lines.h"
#include "platform/text.h"
#include "tables/aircraft.h"

namespace tavo::crew {

namespace {

constexpr int kWidth = 131;
// The limit applies to one list of notes after repeats are removed.
constexpr int kMaxNotes = 50;

// A null record gives blanks of the field's width, so the columns stay in place. Offsets count
// from 1, hence the -1; a record that ends before the field's offset makes substr throw.
std::string field(const std::string* record, const RecordField& f) {
  if (!record) return std::string(static_cast<size_t>(f.width), ' ');
  return record->substr(static_cast<size_t>(f.offset - 1), static_cast<size_t>(f.width));
}

// The short date text of six date digits (day first in European style).
std::string logDateText(const std::string& digits, bool european) {
  int yy = static_cast<int>(textValue(digits.substr(0, 2)));
  int mm = static_cast<int>(textValue(digits.substr(2, 2)));
  int dd = static_cast<int>(textValue(digits.substr(4, 2)));
  return DAT2STR(yy, mm, dd, european);
}

// One object serves the whole run, with id_, record_ and the counters set anew for each
// crewmember. It holds references, so everything passed to the constructor must outlive it.
class Logbook {
 public:
  Logbook(const Extract& extract, const CrewTables& tables, const CrewSelection& selection,
          const CrewReportSettings& settings, ReportStatus& status, ReportWorkFile& out)
      : extract_(extract),
        tables_(tables),
        selection_(selection),
        settings_(settings),
        status_(status),
        out_(out),
        m_(settings.european ? 3 : 5) {}

  void crewmember(const std::string& id, std::vector<std::string>& notes) {
    id_ = id;
    record_ = tables_.crewRecord(id);
    // Collected apart from the caller's list so that the notes printed here belong to this
    // crewmember alone; they are appended to the caller's list afterwards.
    std::vector<std::string> legNotes;
    LOGHEADER(false);
    LOGLINES(legNotes);
    LOGTOTALS(false);
    LOGSUMMARY();
    ACFTUSED(out_, m_, selection_, tables_);
    writeNotes(out_, m_, "NOTES ON THE LEGS OF " + id + ":", legNotes);
    notes.insert(notes.end(), legNotes.begin(), legNotes.end());
  }
  int margin() const { return m_; }

 private:
  void blank() { out_.line(""); }
  void dashes(int count) {
    out_.line(PrintLine().at(m_, std::string(static_cast<size_t>(count), '-')).text());
  }
  void pageEject() { out_.control(settings_.pageEject); }

  void LOGHEADER(bool shortForm) {
    lines_ = 0;
    out_.line(centred(kWidth, "CREWMEMBER LOGBOOK REPORT"));
    blank();
    out_.line(centred(kWidth, withoutTrailingBlanks(field(record_, crew_field::name))));
    blank();
    out_.line(centred(kWidth,
                      "From " + trimBlanks(selection_.startText) + "  To " + trimBlanks(selection_.endText)));
    blank();
    if (shortForm) {
      lines_ = 5;
      return;
    }
    const int m = m_;
    dashes(126);
    out_.line(PrintLine()
                  .at(m + 59, "DAY")
                  .at(m + 67, "NIGHT")
                  .at(m + 75, "INST")
                  .at(m + 84, "PIC")
                  .at(m + 93, "SIC")
                  .at(m + 101, "FAA")
                  .at(m + 112, "REG")
                  .text());
    out_.line(PrintLine()
                  .at(m, "DATE")
                  .at(m + 9, "ROUTE FLOWN")
                  .at(m + 59, "HOURS")
                  .at(m + 67, "HOURS")
                  .at(m + 75, "TIME")
                  .at(m + 84, "TIME")
                  .at(m + 93, "TIME")
                  .at(m + 101, "TYPE")
                  .at(m + 111, "NUMBER")
                  .at(m + 121, "TOTAL")
                  .text());
    dashes(126);
    // Logbook lines are counted on from 11, and print ends the page when the count reaches 55, so
    // a page takes 44 of them.
    lines_ = 11;
  }

  void LOGLINES(std::vector<std::string>& notes) {
    // Cleared here so that one crewmember's counts do not run into the next one's.
    counters_ = CounterTable{};
    status_.line("Calculating " + id_ + " Logbook times");
    // A crewmember without a record counts as flight crew; only a stored "N" limits the legs to
    // time without credits.
    const bool flightCrew = !(record_ && field(record_, crew_field::flightCrew) == "N");
    const int32_t n = extract_.count();
    int32_t r = 1;
    while (r <= n) {
      // Compares three raw bytes, so id_ must hold at least three characters. Records of other
      // crewmembers are stepped over one by one.
      if (std::memcmp(extract_.record(r).data() + extract_field::crew.offset - 1, id_.data(), 3) != 0) {
        ++r;
        continue;
      }
      // LEGTIMES moves r to the record after the group; another step here would skip a leg.
      LogbookLine line = LEGTIMES(extract_, r, id_, flightCrew, settings_.european, counters_, notes);
      // A group with no counted leg has zero times, so leaving it out of print, where the period
      // totals are added, loses no minutes.
      if (line.credited) print(line);
    }
  }

  void print(const LogbookLine& line) {
    const int m = m_;
    counters_.at(1, 0) += line.day;
    counters_.at(2, 0) += line.night;
    counters_.at(3, 0) += line.instrument;
    counters_.at(4, 0) += line.pic;
    counters_.at(5, 0) += line.sic;
    counters_.at(6, 0) += line.total;
    out_.line(PrintLine()
                  .at(m, logDateText(line.date, settings_.european))
                  .at(m + 9, line.route)
                  .right(m + 59, 5, hoursText(line.day))
                  .right(m + 67, 5, hoursText(line.night))
                  .right(m + 75, 5, hoursText(line.instrument))
                  .right(m + 84, 5, hoursText(line.pic))
                  .right(m + 93, 5, hoursText(line.sic))
                  .at(m + 101, line.faaType)
                  .at(m + 111, line.aircraft)
                  .right(m + 120, 6, hoursText(line.total))
                  .text());
    // The new header sets lines_ back, so the test for exactly 55 works again on the next page.
    // When the last logbook line fills a page, the closing totals follow under a fresh header.
    if (++lines_ == 55) {
      LOGTOTALS(true);
      pageEject();
      LOGHEADER(false);
    }
  }

  void LOGTOTALS(bool pageEnd) {
    const int m = m_;
    if (!pageEnd && lines_ >= 56) {
      pageEject();
      LOGHEADER(false);
    }
    blank();
    dashes(126);
    std::string label = pageEnd ? "TOTALS THIS PAGE: "
                                : "TOTALS From: " + selection_.startText + " TO " + selection_.endText + ":";
    // These columns start one place further left and are one wider than those in print, so both
    // end at the same place: 58 + 6 and 59 + 5 are both 64.
    out_.line(PrintLine()
                  .at(m, label)
                  .right(m + 58, 6, hoursText(counters_.at(1, 0)))
                  .right(m + 66, 6, hoursText(counters_.at(2, 0)))
                  .right(m + 74, 6, hoursText(counters_.at(3, 0)))
                  .right(m + 83, 6, hoursText(counters_.at(4, 0)))
                  .right(m + 92, 6, hoursText(counters_.at(5, 0)))
                  .right(m + 119, 7, hoursText(counters_.at(6, 0)))
                  .text());
    // The balances below are copied as text from the crew record, not computed from the legs; with
    // no record they print as blanks.
    if (!pageEnd) {
      blank();
      out_.line(PrintLine()
                    .at(m, "CURRENT TOTALS AS OF " + field(record_, crew_field::currentTo))
                    .at(m + 56, field(record_, crew_field::day))
                    .at(m + 64, field(record_, crew_field::night))
                    .at(m + 72, field(record_, crew_field::instrument))
                    .at(m + 81, field(record_, crew_field::pic))
                    .at(m + 90, field(record_, crew_field::sic))
                    .at(m + 118, field(record_, crew_field::total))
                    .text());
    }
    lines_ += 4;
  }

  void LOGSUMMARY() {
    const int m = m_;
    pageEject();
    LOGHEADER(true);
    blank();
    out_.line(PrintLine().at(m, "SUMMARY OF APPROACHES THIS PERIOD").text());
    dashes(33);
    blank();
    out_.line(PrintLine().at(m + 2, "TYPE   TOTAL     TYPE   TOTAL").text());
    out_.line(PrintLine().at(m + 2, "----   -----     ----   ----").text());
    // Two types share a row: k = 1 prints counters 1 and 2 beside table entries 0 and 1, and k = 7
    // ends with counter 8. This relies on approachEntry numbering the types in table order.
    for (int k = 1; k <= 7; k += 2) {
      std::string text = std::string(kApproachTypes[static_cast<size_t>(k - 1)]) + "    " +
                         fitRight(std::to_string(counters_.at(k, 1)), 3) + "       " +
                         std::string(kApproachTypes[static_cast<size_t>(k)]) + "    " +
                         fitRight(std::to_string(counters_.at(k + 1, 1)), 3);
      out_.line(PrintLine().at(m + 2, text).text());
    }
    blank();
    // The numbers are the second-block counter indexes that LEGTIMES adds to; changing one there
    // means changing it here.
    const std::pair<const char*, int> counts[] = {
        {"LANDINGS:", 13},   {"NIGHT TAKEOFFS:", 19}, {"NIGHT LANDINGS:", 20},  {"DAY LEGS:", 14},
        {"NIGHT LEGS:", 15}, {"DAY/NIGHT LEGS:", 18}, {"INSTRUMENT LEGS:", 16}, {"FLIGHT DUTY DAYS:", 17},
    };
    for (const auto& [label, counter] : counts) {
      // In European style LEGTIMES takes one record per call, so counter 17 would count legs
      // instead of days.
      if (counter == 17 && settings_.european) continue;
      out_.line(PrintLine()
                    .at(m, std::string("TOTAL NUMBER OF ") + label + numText(counters_.at(counter, 1)))
                    .text());
    }
  }

  const Extract& extract_;
  const CrewTables& tables_;
  const CrewSelection& selection_;
  const CrewReportSettings& settings_;
  ReportStatus& status_;
  ReportWorkFile& out_;
  const int m_;
  std::string id_;
  const std::string* record_ = nullptr;
  CounterTable counters_;
  int lines_ = 0;
};

}  // namespace

void ACFTUSED(ReportWorkFile& out, int margin, const CrewSelection& selection, const CrewTables& tables) {
  out.line("");
  out.line("");
  out.line("");
  std::vector<std::string> names;
  // With all aircraft chosen, the list is the whole aircraft table, whether or not an aircraft has
  // legs in the report.
  if (selection.allAircraft) {
    for (const std::string& r : tables.aircraft)
      names.push_back(aircraftField(r, aircraft_field::kRegistration) + " " +
                      aircraftField(r, aircraft_field::kType));
  } else {
    names = selection.aircraft;
  }
  PrintLine first;
  first.at(margin, "Aircraft used in this report: ");
  // Prints the heading alone and returns, because names.front() is undefined on an empty list.
  if (names.empty()) {
    out.line(first.text());
    return;
  }
  out.line(first.at(margin + 31, names.front()).text());
  for (size_t i = 1; i < names.size(); ++i) out.line(PrintLine().at(margin + 31, names[i]).text());
}

// The set only tells whether a note was seen before; the result keeps the order of first
// appearance.
std::vector<std::string> uniqueNotes(const std::vector<std::string>& notes) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const std::string& n : notes)
    if (seen.insert(n).second) out.push_back(n);
  return out;
}

void writeNotes(ReportWorkFile& out, int margin, const std::string& title,
                const std::vector<std::string>& all) {
  // A leg flown by two crewmembers is named once.
  const std::vector<std::string> notes = uniqueNotes(all);
  if (notes.empty()) return;
  out.line("");
  out.line(PrintLine().at(margin, title).text());
  for (size_t i = 0; i < notes.size(); ++i) {
    // With 53 distinct notes, 50 are printed and the closing line says "... and 3 more".
    if (i == kMaxNotes) {
      out.line(
          PrintLine().at(margin + 2, "... and " + std::to_string(notes.size() - kMaxNotes) + " more").text());
      break;
    }
    // A note quotes what a log or record holds: bytes that are not text
    // (a line end, a page eject) would break the report's lines.
    std::string note = notes[i];
    // The cast matters where char is signed: bytes from 128 up would be negative, fall below 32
    // and be replaced too.
    for (char& c : note)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    out.line(PrintLine().at(margin + 2, note).text());
  }
}

void logbookReport(const Extract& extract, const CrewTables& tables, const CrewSelection& selection,
                   const CrewReportSettings& settings, ReportStatus& status, ReportWorkFile& out,
                   std::vector<std::string>& notes) {
  Logbook book(extract, tables, selection, settings, status, out);
  out.control(settings.compressed);
  std::vector<std::string> ids = reportCrewIds(selection, tables);
  for (size_t i = 0; i < ids.size(); ++i) {
    // Ejects between crewmembers, so no blank page comes before the first.
    if (i > 0) out.control(settings.pageEject);
    book.crewmember(ids[i], notes);
  }
  // Notes on reading the logs concern no single crewmember, so they are printed once at the end;
  // they are not added to the caller's list.
  writeNotes(out, book.margin(), "NOTES ON THE LOGS READ FOR THIS REPORT:", extract.notes);
  out.control(settings.normal);
}

}  // namespace tavo::crew
