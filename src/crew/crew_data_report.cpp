/*
 * Prints one data sheet per chosen crewmember: personal data, airman's records, flight time
 * balances and the times by aircraft type. crewDataReport looks up the CREW record and hands it to
 * PERSONALPART, AIRMANPART and BALANCEPART, whose returned line counts add up to the starting
 * count TYPESPART needs for its page breaks. Printing and checking are separate: the parts show
 * stored bytes through shownText, while crewRecordNotes and memberTimesOf report what cannot be
 * read as text, hours or a date. The notes of a sheet gather in one list, which is printed under
 * it and then appended to the caller's.
 */
#include "crew/crew_data_report.h"

#include "common/dates.h"
#include "common/file_table.h"
#include "crew/crew_report.h"
#include "crew/crew_tables.h"
#include "crew/extract.h"
#include "crew/logbook_report.h"
#include "crew/report_lines.h"
#include "crew/report_window.h"
#include "platform/text.h"

namespace tavo::crew {

namespace {

constexpr int kWidth = 79;
constexpr int kMargin = 3;
// Checked only in TYPESPART; the title block and the parts before it fill 43 lines of a sheet's
// first page.
constexpr int kPageLines = 60;

// A label padded or cut to its width, then ": ".
std::string label(std::string_view text, size_t width) {
  return padTo(text, width) + ": ";
}

void put(ReportWorkFile& out, const PrintLine& line) {
  out.line(withoutTrailingBlanks(line.text()));
}

std::string dashes(size_t n) {
  return std::string(n, '-');
}

// How a stored field is checked: Hours through isHoursText, Date through DATESTR, and Text only
// for control bytes, which are looked for in every kind.
enum class Kind { Text, Hours, Date };

// The fields the report prints, with what the notes call them.
struct CheckedField {
  RecordField field;
  const char* name;
  Kind kind;
  bool shared;  // printed by PERSONALPART or BALANCEPART (the insurance report too)
};

// crewRecordNotes goes through this table in order, so it also sets the order of the notes. A
// field that is printed but not listed here gets no note, so a new field in one of the parts needs
// an entry; shared must be true if PERSONALPART or BALANCEPART prints it, or the check for
// PersonalAndBalances passes over it.
constexpr CheckedField kChecked[] = {
    {crew_field::name, "NAME", Kind::Text, true},
    {crew_field::phone, "PHONE", Kind::Text, true},
    {crew_field::address, "ADDRESS", Kind::Text, true},
    {crew_field::city, "CITY", Kind::Text, true},
    {crew_field::state, "STATE", Kind::Text, true},
    {crew_field::zip, "ZIP", Kind::Text, true},
    {crew_field::socialSecurity, "SSN NO", Kind::Text, true},
    {crew_field::birthDate, "DOB", Kind::Date, true},
    {crew_field::passport, "PASSPORT", Kind::Text, false},
    {crew_field::passportExpires, "passport EXPIRES date", Kind::Date, false},
    {crew_field::nextOfKin, "NEXT OF KIN", Kind::Text, false},
    {crew_field::relationship, "RELATIONSHIP", Kind::Text, false},
    {crew_field::kinPhone, "next of kin's PHONE", Kind::Text, false},
    {crew_field::comment, "COMMENT", Kind::Text, false},
    {crew_field::title, "JOB TITLE", Kind::Text, false},
    {crew_field::certificate1, "first FAA CERTIFICATE", Kind::Text, false},
    {crew_field::certificate2, "second FAA CERTIFICATE", Kind::Text, false},
    {crew_field::certificateNumber1, "first CERTIFICATE NUMBER", Kind::Text, false},
    {crew_field::certificateNumber2, "second CERTIFICATE NUMBER", Kind::Text, false},
    {crew_field::medicalClass, "TYPE MEDICAL", Kind::Text, false},
    {crew_field::medicalExpires, "medical EXPIRES date", Kind::Date, false},
    {crew_field::medicalWaivers, "MEDICAL WAIVERS", Kind::Text, false},
    {crew_field::nextPhysical, "NEXT CO. PHYSICAL", Kind::Date, false},
    {crew_field::nextTraining, "NEXT TRAINING FOR", Kind::Text, false},
    {crew_field::trainingDue, "training DUE date", Kind::Date, false},
    {crew_field::ratings1, "TYPE OF RATINGS, line 1", Kind::Text, false},
    {crew_field::ratings2, "TYPE OF RATINGS, line 2", Kind::Text, false},
    {crew_field::ratings3, "TYPE OF RATINGS, line 3", Kind::Text, false},
    {crew_field::day, "DAY balance", Kind::Hours, true},
    {crew_field::night, "NIGHT balance", Kind::Hours, true},
    {crew_field::instrument, "INSTRUMENT balance", Kind::Hours, true},
    {crew_field::dual, "DUAL balance", Kind::Hours, true},
    {crew_field::simulator, "SIMULATOR balance", Kind::Hours, true},
    {crew_field::pic, "PIC balance", Kind::Hours, true},
    {crew_field::sic, "SIC balance", Kind::Hours, true},
    {crew_field::flightEngineer, "F/E balance", Kind::Hours, true},
    {crew_field::other, "OTHER balance", Kind::Hours, true},
    {crew_field::total, "TOTAL balance", Kind::Hours, true},
    {crew_field::singleEngine, "SINGLE ENGINE balance", Kind::Hours, true},
    {crew_field::multiEngine, "MULTI-ENGINE balance", Kind::Hours, true},
    {crew_field::turbine, "TURBINE balance", Kind::Hours, true},
    {crew_field::jet, "JET balance", Kind::Hours, true},
    {crew_field::helicopter, "HELICOPTER balance", Kind::Hours, true},
    {crew_field::currentTo, "current-totals date", Kind::Date, true},
    {crew_field::balanceDate, "balances-as-of date", Kind::Date, true},
};

// The bytes are taken as unsigned because a byte of 128 or more would be negative as a signed char
// and count as below 32. Such bytes therefore pass as text, as they do in shownText.
bool hasControlBytes(std::string_view s) {
  for (unsigned char c : s)
    if (c < 32 || c == 127) return true;
  return false;
}

std::string quoted(std::string_view stored) {
  return "\"" + trimBlanks(shownText(stored)) + "\"";
}

// AIRMANPART: passport, next of kin and the airman's records.
int AIRMANPART(ReportWorkFile& out, int m, const std::string& r) {
  auto f = [&](const RecordField& field) { return shownField(r, field); };
  put(out, PrintLine()
               .at(m, label("PASSPORT", 8) + f(crew_field::passport))
               .at(m + 50, label("EXPIRES", 7) + f(crew_field::passportExpires)));
  put(out, PrintLine()
               .at(m, "NEXT OF KIN: " + f(crew_field::nextOfKin))
               .at(m + 45, "RELATIONSHIP: " + f(crew_field::relationship)));
  put(out, PrintLine().at(m, label("PHONE", 11) + f(crew_field::kinPhone)));
  put(out, PrintLine().at(m, label("COMMENT", 11) + f(crew_field::comment)));
  out.line("");
  put(out, PrintLine().at(m, "AIRMAN'S RECORDS"));
  put(out, PrintLine().at(m, dashes(16)));
  put(out, PrintLine().at(m, label("JOB TITLE", 18) + f(crew_field::title)));
  put(out, PrintLine().at(m, label("FAA CERTIFICATES", 18) + f(crew_field::certificate1) + "     " +
                                 f(crew_field::certificate2)));
  put(out, PrintLine().at(m, label("CERTIFICATE NUMBER", 18) + f(crew_field::certificateNumber1) + "     " +
                                 f(crew_field::certificateNumber2)));
  put(out, PrintLine().at(m, label("TYPE MEDICAL", 18) + f(crew_field::medicalClass) + "         " +
                                 "EXPIRES: " + f(crew_field::medicalExpires)));
  put(out, PrintLine().at(m, label("MEDICAL WAIVERS", 18) + f(crew_field::medicalWaivers)));
  put(out, PrintLine().at(m, label("NEXT CO. PHYSICAL", 18) + f(crew_field::nextPhysical)));
  put(out, PrintLine().at(m, label("NEXT TRAINING FOR", 18) + f(crew_field::nextTraining) + "     " +
                                 "DUE: " + f(crew_field::trainingDue)));
  put(out, PrintLine().at(m, label("TYPE OF RATINGS", 18) + f(crew_field::ratings1)));
  // Column 20 is where the text of the line above begins after its label: 18 characters, a colon
  // and a blank.
  put(out, PrintLine().at(m + 20, f(crew_field::ratings2)));
  put(out, PrintLine().at(m + 20, f(crew_field::ratings3)));
  // The number of lines written above, blank line and ruling included. It must change with them,
  // because TYPESPART breaks its pages by the total; PERSONALPART and BALANCEPART return their
  // counts for the same reason.
  return 17;
}

// TYPESPART: the time-by-aircraft list of the member-times file, with its
// header repeated on a new page when the page is full.
void TYPESPART(ReportWorkFile& out, const std::vector<MemberTimes>& types, int& lines,
               const std::string& pageEject) {
  auto header = [&] {
    out.line(centred(kWidth, "TIME-BY-AIRCRAFT"));
    out.line(centred(kWidth, dashes(16)));
    put(out, PrintLine()
                 .at(4, "FAA TYPE")
                 .at(13, "AIRCRAFT DESCRIPTION")
                 .at(45, "INSTRUMENT")
                 .at(60, "PIC")
                 .at(69, "TOTAL"));
    put(out, PrintLine()
                 .at(4, dashes(8))
                 .at(13, dashes(30))
                 .at(45, dashes(10))
                 .at(59, dashes(6))
                 .at(69, dashes(6)));
    lines += 4;
  };
  // The blank line counts one and the header four, so after the 43 lines before it the list starts
  // at a count of 48.
  ++lines;
  out.line("");
  header();
  for (const MemberTimes& t : types) {
    put(out, PrintLine()
                 .at(4, shownText(t.type))
                 .at(13, shownText(t.description))
                 .at(45, shownText(t.instrument))
                 .at(57, shownText(t.pic))
                 .at(67, shownText(t.total)));
    // On the first page the 12th record brings the count from 48 to 60 and ejects the page. A
    // following page starts at 0 plus its header's 4 lines and takes 56 records.
    if (++lines >= kPageLines) {
      out.control(pageEject);
      lines = 0;
      header();
    }
  }
}

}  // namespace

// One "?" replaces one byte, so the text keeps its length and the columns after it stay in place.
std::string shownText(std::string_view stored) {
  std::string s(stored);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return s;
}

// A record too short to hold the whole field gives blanks of the field's width, not the part that
// is there. Offsets count from 1: a field at offset 4 with width 25 is taken from index 3.
std::string shownField(const std::string& record, const RecordField& field) {
  std::string stored =
      record.size() >= static_cast<size_t>(field.last())
          ? record.substr(static_cast<size_t>(field.offset - 1), static_cast<size_t>(field.width))
          : std::string(static_cast<size_t>(field.width), ' ');
  return shownText(stored);
}

// Accepts blanks, whole hours, hours with two-digit minutes after a colon, and decimal hours.
// "120", "12:30", ":30", "12.5" and ".5" pass; "12:60", "12:5", "-3" and a lone "." do not. A sign
// fails because the digit scan stops on a character that is neither colon nor point.
bool isHoursText(std::string_view text) {
  const std::string s = trimBlanks(text);
  size_t i = 0, digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i == s.size()) return true;  // blank, or whole hours
  if (s[i] == ':') {
    // The length test comes first, so that the two characters after the colon are known to exist
    // before they are read.
    return s.size() - i - 1 == 2 && s[i + 1] >= '0' && s[i + 1] <= '5' && s[i + 2] >= '0' && s[i + 2] <= '9';
  }
  if (s[i] == '.') {
    size_t decimals = 0;
    for (++i; i < s.size(); ++i, ++decimals)
      if (s[i] < '0' || s[i] > '9') return false;
    return digits + decimals > 0;
  }
  return false;
}

int PERSONALPART(ReportWorkFile& out, int m, const std::string& r) {
  auto f = [&](const RecordField& field) { return shownField(r, field); };
  put(out, PrintLine()
               .at(m, label("NAME", 8) + f(crew_field::name))
               .at(m + 50, label("PHONE", 7) + f(crew_field::phone)));
  put(out, PrintLine().at(m, label("ADDRESS", 8) + f(crew_field::address)));
  put(out, PrintLine()
               .at(m, label("CITY", 8) + f(crew_field::city))
               .at(m + 50, label("STATE", 7) + f(crew_field::state)));
  put(out, PrintLine().at(m + 50, label("ZIP", 7) + f(crew_field::zip)));
  put(out, PrintLine()
               .at(m, label("SSN NO", 8) + f(crew_field::socialSecurity))
               .at(m + 50, label("DOB", 7) + f(crew_field::birthDate)));
  return 5;
}

int BALANCEPART(ReportWorkFile& out, int m, const std::string& r) {
  auto f = [&](const RecordField& field) { return shownField(r, field); };
  out.line("");
  // The date the balances are current to; the date they were entered as of
  // when that is blank.
  std::string asOf = trimBlanks(f(crew_field::currentTo));
  // A date holding control bytes is shown with "?" and so is not blank: it stays in the heading
  // instead of giving way to the balance date.
  if (asOf.empty()) asOf = trimBlanks(f(crew_field::balanceDate));
  const std::string heading = "FLIGHT TIME BALANCES AS OF " + asOf;
  put(out, PrintLine().at(m, heading));
  put(out, PrintLine().at(m, dashes(heading.size())));
  struct Row {
    const char* left;
    RecordField leftField;
    const char* right;
    RecordField rightField;
  };
  const Row rows[] = {
      {"DAY", crew_field::day, "SINGLE ENGINE", crew_field::singleEngine},
      {"NIGHT", crew_field::night, "MULTI-ENGINE", crew_field::multiEngine},
      {"INSTRUMENT", crew_field::instrument, "TURBINE", crew_field::turbine},
      {"DUAL", crew_field::dual, "JET", crew_field::jet},
      {"SIMULATOR", crew_field::simulator, "HELICOPTER", crew_field::helicopter},
      {"PIC", crew_field::pic, "OTHER", crew_field::other},
      {"SIC", crew_field::sic, nullptr, {}},
      {"F/E", crew_field::flightEngineer, nullptr, {}},
      {"TOTAL", crew_field::total, nullptr, {}},
  };
  for (const Row& row : rows) {
    PrintLine line;
    line.at(m, label(row.left, 10) + f(row.leftField));
    if (row.right) line.at(m + 46, label(row.right, 13) + f(row.rightField));
    put(out, line);
  }
  return 12;
}

// Checks the stored bytes rather than the shown text, because shownText would hide control bytes
// behind "?". A record too short for a field yields an empty string here, which passes every
// check.
std::vector<std::string> crewRecordNotes(const std::string& r, CrewSections sections, bool european,
                                         const CalendarDate& today) {
  std::vector<std::string> notes;
  const std::string who = "CREW record of " + trimBlanks(shownField(r, crew_field::id));
  std::string unreadable;
  for (const CheckedField& c : kChecked) {
    if (sections == CrewSections::PersonalAndBalances && !c.shared) continue;
    const std::string stored =
        r.size() >= static_cast<size_t>(c.field.last())
            ? r.substr(static_cast<size_t>(c.field.offset - 1), static_cast<size_t>(c.field.width))
            : std::string();
    if (hasControlBytes(stored)) {
      unreadable += (unreadable.empty() ? "" : ", ") + std::string(c.name);
      // The field is already named as unreadable, so its hours or date are not judged as well.
      continue;
    }
    if (c.kind == Kind::Hours && !isHoursText(stored))
      notes.push_back(who + ": the " + c.name + " " + quoted(stored) + " is not hours and minutes");
    // A blank date is allowed, so it is kept away from DATESTR; a negative status marks text that
    // is not a date.
    if (c.kind == Kind::Date && !trimBlanks(stored).empty() && DATESTR(stored, european, today).status < 0)
      notes.push_back(who + ": the " + c.name + " " + quoted(stored) + " is not a date");
  }
  // Inserted at the front, so that the one note naming all unreadable fields comes before the
  // notes on single fields.
  if (!unreadable.empty())
    notes.insert(notes.begin(), who + ": " + unreadable + " hold bytes that are not text, printed as \"?\"");
  return notes;
}

std::vector<MemberTimes> memberTimesOf(FileTable& files, std::string_view crewId,
                                       std::vector<std::string>& notes) {
  std::vector<MemberTimes> records;
  std::string note;
  const bool named = readMemberTimes(files, crew_file_no::kMemberTimes, crewId, records, note);
  if (!note.empty()) notes.push_back(named ? note : note + ": no member times are read");
  // Drops records from the end of the list while their type starts with a zero byte or with 26,
  // the DOS end-of-file mark. Only the tail is cut: such a record between others stays, so the
  // record numbers in the notes below do not shift.
  while (!records.empty() && !records.back().type.empty() &&
         (records.back().type[0] == '\0' || records.back().type[0] == '\x1a'))
    records.pop_back();
  std::string problem;
  const std::string name = memberTimesFileName(crewId, problem);
  for (size_t i = 0; i < records.size(); ++i) {
    const MemberTimes& t = records[i];
    const std::string where = name + " record " + std::to_string(i + 1);
    // One note serves the record, whichever of its five texts holds the bytes; the loop below then
    // passes over the balances that hold them.
    if (hasControlBytes(t.type + t.description + t.instrument + t.pic + t.total))
      notes.push_back(where + ": holds bytes that are not text, printed as \"?\"");
    const std::pair<const char*, const std::string*> balances[] = {
        {"instrument", &t.instrument}, {"PIC", &t.pic}, {"total", &t.total}};
    for (const auto& [what, text] : balances)
      if (!hasControlBytes(*text) && !isHoursText(*text))
        notes.push_back(where + ": the " + what + " balance " + quoted(*text) + " is not hours and minutes");
  }
  return records;
}

bool crewDataReport(FileTable& files, const CrewTables& tables, const CrewSelection& selection,
                    const CrewReportSettings& settings, const CalendarDate& today, ReportStatus& status,
                    ReportWorkFile& out, std::vector<std::string>& notes) {
  const int m = kMargin;
  const std::vector<std::string> ids = reportCrewIds(selection, tables);
  const std::string todayText = reportDateText(today, settings.european);
  status.line("Creating Temporary File");
  for (size_t i = 0; i < ids.size(); ++i) {
    const std::string& id = ids[i];
    // Ejecting before each sheet but the first keeps the report from opening with an empty page.
    if (i > 0) out.control(settings.pageEject);
    status.line("Searching Data");
    status.line("Extracting Data for " + id);
    std::vector<std::string> sheetNotes;
    std::string record;
    if (const std::string* r = tables.crewRecord(id)) {
      record = *r;
      sheetNotes = crewRecordNotes(record, CrewSections::WholeSheet, settings.european, today);
    } else {
      // A selected ID without a record still gets its sheet: a blank record of full length with
      // the ID at its start goes through the same parts. crewRecordNotes is not run on it, but its
      // member times are looked up all the same.
      record.assign(kCrewRecordLength, ' ');
      record.replace(0, id.size(), id);
      sheetNotes.push_back(trimBlanks(id) + " is no longer in the crew table: the sheet shows no record");
    }
    out.line(centred(kWidth, "CREWMEMBER DATA REPORT"));
    out.line(centred(kWidth, "FOR " + trimBlanks(shownField(record, crew_field::name))));
    out.line(centred(kWidth, "AS OF " + todayText));
    out.line("");
    out.line("");
    put(out, PrintLine().at(m, dashes(75)));
    out.line("");
    put(out, PrintLine().at(m, "PERSONAL:"));
    put(out, PrintLine().at(m, dashes(9)));
    int lines = 9;
    lines += PERSONALPART(out, m, record);
    lines += AIRMANPART(out, m, record);
    lines += BALANCEPART(out, m, record);
    const std::vector<MemberTimes> types = memberTimesOf(files, id, sheetNotes);
    TYPESPART(out, types, lines, settings.pageEject);
    // The notes follow the last use of lines, so they do not count towards a page break.
    writeNotes(out, m, "NOTES ON THE RECORDS OF " + trimBlanks(id) + ":", sheetNotes);
    notes.insert(notes.end(), sheetNotes.begin(), sheetNotes.end());
  }
  // False means that the selection gave no crewmembers and no sheet was written.
  return !ids.empty();
}

}  // namespace tavo::crew
