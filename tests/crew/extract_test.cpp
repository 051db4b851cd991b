// The extraction from the aircraft logs: the date search and the extract
// sort across the turn of the century, what each report gets from a
// logsheet, damaged logs named instead of misread, and TEMP.EXT held for the
// run alone.
#include "crew/extract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "crew/log_dates.h"
#include "crew_fixture.h"

namespace tavo::crew::test {
namespace {

// The members are built in the order declared and destroyed in reverse, so dir exists before
// services is made and outlasts it. Keep dir first if members are added.
class ExtractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFleet({crewRecord("JDS", "SANDERS, JOHN"), crewRecord("MKL", "LOPEZ, MARIA"),
                crewRecord("RTB", "BAKER, ROBERT")});
  }
  // The extraction of a report kind for a selection.
  Extract extract(const CrewSelection& s, CrewReportKind kind = CrewReportKind::Logbook) {
    CrewTables tables = loadCrewTables(services.files, 9);
    // The work file lives just as long as this call: its destructor removes TEMP.EXT. The Extract
    // returned keeps the record bytes in memory, so a test can read it afterwards and call extract
    // again in the same test.
    ExtractFile file(services.files);
    return extractLegs(file, tables, s, kind, services.status);
  }
  // Records are numbered from 1, while the vector returned counts from 0, so element 4 is record
  // 5. The texts keep their padding, and expected values must include the blanks.
  static std::vector<std::string> field(const Extract& e, const RecordField& f) {
    std::vector<std::string> out;
    for (int32_t r = 1; r <= e.count(); ++r) out.push_back(RecordReader(e.record(r)).text(f));
    return out;
  }
  static std::string notesOf(const Extract& e) {
    std::string all;
    for (const std::string& n : e.notes) all += n + "\n";
    return all;
  }
  TempDir dir;
  ReportServices services;
};

// The 800 comes back as the extract's duty field and the '1' as its nights away, "1 " once padded;
// the test of the leg records below checks both.
const SlotSpec kJds{"JDS", 800, '1'};
const SlotSpec kMkl{"MKL", 800, '0'};

TEST_F(ExtractTest, DateSearchComparesDatesByTheirFullYear) {
  LogBuilder log;
  // One leg under each header makes two records a sheet, which puts the headers at the odd record
  // numbers. The date doubles as the logsheet number.
  for (const char* d : {"991215", "991231", "000101", "000115"}) log.sheet(d, d, {kJds}).leg({});
  AircraftLog l;
  l.bytes.clear();
  std::string bytes = log.bytesOfLog();
  l.bytes.assign(bytes.begin(), bytes.end());
  // Headers are records 1, 3, 5, 7.
  struct Case {
    int32_t start, end;
    int32_t first, last;
  };
  // Dates are yymmdd integers whose leading zeros are lost, so 110 is 000110. From 991220 the
  // first header not before it is 991231 in record 3, and the last one not after 000110 is 000101
  // in record 5. Compared as plain numbers, 110 would come before all the 1999 dates. A search
  // that finds no header gives -1.
  const Case cases[] = {
      {991220, 110, 3, 5},    // 12/20/99 to 1/10/00
      {991201, 0, 1, 7},      // every header after the start: from record 1
      {120, 0, -1, 7},        // every header before the start
      {0, 991231, 1, 3},      // a blank start
      {200, 991201, -1, -1},  // a start after the end, an end before every header
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FIRSTSHEET(l, c.start), c.first) << c.start;
    // An end of 0 is not searched for, so the last column of those rows is not compared.
    if (c.end > 0) {
      EXPECT_EQ(LASTSHEET(l, c.end), c.last) << c.end;
    }
  }
}

TEST_F(ExtractTest, ARangeAcrossNewYear2000FindsTheLegsOfBothYears) {
  LogBuilder log;
  for (const char* d : {"991130", "991215", "991231", "000101", "000115", "000201"})
    log.sheet(d, d, {kJds}).leg({});
  log.write("N1");
  // Both ends of the range are included: 991215 and 000115 lie exactly on them, while 991130 and
  // 000201 fall outside.
  Extract e = extract(selectionOf({"JDS"}, {"N1"}, "12/15/99", "01/15/00"));
  EXPECT_TRUE(e.found);
  EXPECT_EQ(field(e, extract_field::date),
            (std::vector<std::string>{"991215", "991231", "000101", "000115"}));
}

TEST_F(ExtractTest, EachLegOfAChosenCrewmemberAndDutyOnlyRecordsForTheDutyReport) {
  LegSpec leg;
  leg.mask = 112011111;
  LogBuilder log;
  // RTB is on the sheet but not in the selection, so the two legs must give four records, not six.
  log.sheet("891201", "1", {kJds, kMkl, {"RTB"}}).leg(leg).leg(leg);
  log.sheet("891202", "2", {kJds, kMkl});  // a standby day without legs
  log.write("N1");
  CrewSelection s = selectionOf({"JDS", "MKL"}, {"N1"}, "12/01/89", "12/31/89");
  Extract logbook = extract(s);
  // Within a sheet the records run crewmember by crewmember, with the legs in order under each.
  // The slot is the crewmember's position on the sheet.
  EXPECT_EQ(field(logbook, extract_field::crew), (std::vector<std::string>{"JDS", "JDS", "MKL", "MKL"}));
  EXPECT_EQ(field(logbook, extract_field::leg), (std::vector<std::string>{" 1", " 2", " 1", " 2"}));
  EXPECT_EQ(field(logbook, extract_field::slot), (std::vector<std::string>{"1", "1", "2", "2"}));
  Extract duty = extract(s, CrewReportKind::DutyTime);
  // Four leg records as in the logbook, plus one for JDS and one for MKL from the sheet without
  // legs. Those two have a blank leg number and a credit mask of 0.
  ASSERT_EQ(duty.count(), 6);
  EXPECT_EQ(field(duty, extract_field::leg)[4], "  ");
  EXPECT_EQ(field(duty, extract_field::date)[4], "891202");
  EXPECT_EQ(RecordReader(duty.record(5)).longInteger(extract_field::creditMask), 0);
  // What the report reads of the log and the tables.
  RecordReader first(logbook.record(1));
  EXPECT_EQ(first.text(extract_field::aircraft), "N1      ");
  EXPECT_EQ(first.text(extract_field::faaType), "J1      ");
  EXPECT_EQ(first.text(extract_field::engines), "2");
  EXPECT_EQ(first.integer(extract_field::duty), 800);
  EXPECT_EQ(first.text(extract_field::nightsAway), "1 ");
  EXPECT_EQ(first.longInteger(extract_field::creditMask), 112011111);
}

TEST_F(ExtractTest, ACrewmemberInTwoSlotsIsCountedOnceAsTheLaterSlot) {
  LogBuilder log;
  log.sheet("891201", "1", {kJds, kMkl, kJds}).leg({}).leg({});
  log.write("N1");
  Extract e = extract(selectionOf({"JDS"}, {"N1"}, "12/01/89", "12/31/89"));
  // Two legs give two records. Counting both slots would give four and double the crewmember's
  // time.
  EXPECT_EQ(field(e, extract_field::slot), (std::vector<std::string>{"3", "3"}));
  EXPECT_NE(notesOf(e).find("names JDS in crew slots 1 and 3; counted once, as slot 3"), std::string::npos)
      << notesOf(e);
}

TEST_F(ExtractTest, DamagedLogsAreNamedAndOnlyWhatCanBeReadIsRead) {
  // Cutting off the first record, the header, leaves a lone leg record that can be placed where no
  // header covers it.
  std::string leg = LogBuilder().sheet("891201", "X", {}).leg({}).bytesOfLog().substr(kLogRecordLength);
  struct Case {
    const char* what;
    std::string log;
    std::vector<std::string> sheets;  // logsheet numbers extracted
    std::vector<std::string> notes;
  };
  auto good = [] { return LogBuilder().sheet("891201", "1", {kJds}).leg({}); };
  std::vector<Case> cases;
  cases.push_back({"a part record at the end",
                   good().bytesOfLog() + std::string(37, 'x'),
                   {"1"},
                   {"N1.DAT: the last 37 bytes are not a whole 175-byte record; not read"}});
  // The header claims 25 legs but two follow. With the count taken as 0, records 2 and 3 belong to
  // no header, and reading picks up again at the good header in record 4.
  cases.push_back(
      {"a leg count above 20",
       LogBuilder().sheet("891201", "1", {kJds}, true, 25).leg({}).leg({}).bytesOfLog() + good().bytesOfLog(),
       {"1"},
       {"N1.DAT record 1 (logsheet 1 of 12/01/89): its leg count 25 is not 0 to 20; taken as 0",
        "N1.DAT records 2-3: not under a logsheet header; not read"}});
  cases.push_back({"a negative leg count",
                   LogBuilder().sheet("891201", "1", {kJds}, true, -3).leg({}).bytesOfLog(),
                   {},
                   {"N1.DAT record 1 (logsheet 1 of 12/01/89): its leg count -3 is not 0 to 20; taken as 0",
                    "N1.DAT record 2: not under a logsheet header; not read"}});
  cases.push_back({"legs before the first header",
                   leg + leg + good().bytesOfLog(),
                   {"1"},
                   {"N1.DAT records 1-2: not under a logsheet header; not read"}});
  // Record 1 claims three legs, but record 3 is already the next header. The leg in record 2 is
  // kept and the second sheet is read as usual, so a wrong count does not swallow its header as a
  // leg.
  cases.push_back(
      {"a count running into the next header",
       LogBuilder().sheet("891201", "1", {kJds}, true, 3).leg({}).bytesOfLog() +
           LogBuilder().sheet("891202", "2", {kJds}).leg({}).bytesOfLog(),
       {"1", "2"},
       {"N1.DAT record 1 (logsheet 1 of 12/01/89): says 3 legs, but the next header comes after 1; "
        "those are read"}});
  cases.push_back(
      {"a count running past the end",
       LogBuilder().sheet("891201", "1", {kJds}, true, 3).leg({}).leg({}).bytesOfLog(),
       {"1", "1"},
       {"N1.DAT record 1 (logsheet 1 of 12/01/89): says 3 legs, but the log ends after 2; those are read"}});
  // The note prints the date's pieces as they stand, blank dropped: 89, 2 and AB become 2/AB/89.
  // The leg under the rejected header is passed over with it, without a note of its own.
  cases.push_back({"a date that is not digits",
                   LogBuilder().sheet("89 2AB", "1", {kJds}).leg({}).bytesOfLog() +
                       LogBuilder().sheet("891202", "2", {kJds}).leg({}).bytesOfLog(),
                   {"2"},
                   {"N1.DAT record 1 (logsheet 1 of 2/AB/89): its date is not six digits; not read"}});
  for (const Case& c : cases) {
    writeFile("N1.DAT", c.log);
    // Blank dates leave the range open, so a sheet missing from the result was dropped for its
    // damage and not for its date.
    Extract e = extract(selectionOf({"JDS"}, {"N1"}, "", ""));
    std::vector<std::string> sheets;
    for (const std::string& s : field(e, extract_field::sheet)) sheets.push_back(s.substr(0, s.find(' ')));
    EXPECT_EQ(sheets, c.sheets) << c.what;
    // The whole list is compared, so an extra note fails the case just as a missing one does.
    EXPECT_EQ(e.notes, c.notes) << c.what;
  }
}

TEST_F(ExtractTest, AChosenAircraftWithoutALogIsNamedAndNothingIsCreated) {
  Extract e = extract(selectionOf({"JDS"}, {"N2"}, "12/01/89", "12/31/89"));
  EXPECT_FALSE(e.found);
  EXPECT_EQ(e.notes, (std::vector<std::string>{"Aircraft N2: no log file N2.DAT"}));
  // Guards against looking for the log with an open that would leave an empty N2.DAT behind.
  EXPECT_FALSE(FileTable::exists("N2.DAT"));
}

// The order the logbook needs: full date, aircraft, logsheet, crewmember, leg.
std::vector<std::string> expectedOrder(const Extract& e) {
  std::vector<std::string> keys;
  for (int32_t r = 1; r <= e.count(); ++r)
    keys.push_back(RecordReader(e.record(r)).text(extract_field::sortKey));
  // The key starts with six date digits, which must be numeric or stoi throws. They are compared
  // by full year and the rest of the key as text, so 991231 comes before 000101 although its
  // digits are higher.
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    int32_t da = fullDate(std::stoi(a.substr(0, 6))), db = fullDate(std::stoi(b.substr(0, 6)));
    return da != db ? da < db : a.substr(6) < b.substr(6);
  });
  return keys;
}

TEST_F(ExtractTest, TheSortOrdersByTheFullYearOnEveryPathAndKeepsTheDateBytes) {
  struct Case {
    const char* what;
    // Each sheet gives four records, two crewmembers by two legs, and there are two logs: 6 sheets
    // make 48 records and 400 make 3200.
    int sheetsPerLog;
    bool sextract;
  };
  const Case cases[] = {
      {"in one piece", 6, false},
      {"through tags (SEXTRACT)", 6, true},
      {"through tags (larger than 64000 bytes)", 400, false},
  };
  for (const Case& c : cases) {
    const char* dates[] = {"000105", "891230", "991231", "000101", "790101", "800101"};
    for (const char* ac : {"N1", "N2"}) {
      LogBuilder log;
      std::vector<std::string> sheetDates;
      // The digit in the aircraft's name shifts the starting date. With six sheets both logs still
      // hold all six dates, so records of equal date must be ordered by the rest of the key.
      for (int i = 0; i < c.sheetsPerLog; ++i) sheetDates.push_back(dates[(i + (ac[1] - '0')) % 6]);
      // A log is in date order (by the full year).
      std::sort(sheetDates.begin(), sheetDates.end(), [](const std::string& a, const std::string& b) {
        return fullDate(std::stoi(a)) < fullDate(std::stoi(b));
      });
      int n = 0;
      for (const std::string& d : sheetDates) log.sheet(d, std::to_string(++n), {kJds, kMkl}).leg({}).leg({});
      log.write(ac);
    }
    CrewTables tables = loadCrewTables(services.files, 9);
    // Declared inside the loop so that TEMP.EXT is removed before the next case opens it again.
    ExtractFile file(services.files);
    CrewSelection s = selectionOf({"JDS", "MKL"}, {"N2", "N1"}, "", "");
    ASSERT_TRUE(logbookSortsExtract(s));
    Extract e = extractLegs(file, tables, s, CrewReportKind::Logbook, services.status);
    // Proves that the case takes the path it is named for: just the 400-sheet extract may exceed
    // the in-place limit. If the record length or the limit changes, the sheet counts may have to
    // follow.
    ASSERT_EQ(e.bytes.size() > static_cast<size_t>(kInPlaceSortLimit), c.sheetsPerLog > 100) << c.what;
    // Taken before the sort, which reorders e itself, so a record lost or doubled by sorting shows
    // as a difference.
    const std::vector<std::string> want = expectedOrder(e);
    sortExtract(file, services.sort, e, c.sextract, services.status);
    std::vector<std::string> got;
    for (int32_t r = 1; r <= e.count(); ++r)
      got.push_back(RecordReader(e.record(r)).text(extract_field::sortKey));
    EXPECT_EQ(got, want) << c.what;
    EXPECT_EQ(got.front().substr(0, 6), "800101") << c.what;
    EXPECT_EQ(got.back().substr(0, 6), "790101") << c.what;  // 2079 comes last
    // The file holds the same records, dates as they were.
    std::string onDisk = readFile("TEMP.EXT");
    EXPECT_EQ(onDisk, std::string(e.bytes.begin(), e.bytes.end())) << c.what;
    EXPECT_FALSE(FileTable::exists("TEMP2.EXT")) << c.what;
  }
}

TEST_F(ExtractTest, TheExtractFileBelongsToOneRunAndIsRemovedAfterIt) {
  {
    ExtractFile file(services.files);
    // A separate FileTable in the same process shares no open files with services, so the refusal
    // has to come from the way TEMP.EXT is held open.
    FileTable other;  // a second workstation
    try {
      openEmptyWorkFile(other, crew_file_no::kExtract, "TEMP.EXT", kExtractRecordLength);
      ADD_FAILURE() << "a second run opened TEMP.EXT";
    } catch (const FileError& e) {
      EXPECT_EQ(e.code, file_error::kPermissionDenied);
    }
    // The refused open must not empty or delete the file that the first run is still using.
    EXPECT_TRUE(FileTable::exists("TEMP.EXT"));
  }
  EXPECT_FALSE(FileTable::exists("TEMP.EXT"));
  // An extract left by a run that was stopped is emptied by the next one.
  writeFile("TEMP.EXT", std::string(700, 'x'));
  ExtractFile file(services.files);
  // The 700 leftover bytes must be gone on opening, or the new run would append to or read another
  // run's records.
  EXPECT_EQ(services.files.length(crew_file_no::kExtract), 0);
}

}  // namespace
}  // namespace tavo::crew::test
