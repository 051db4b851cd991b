// The crew logbook report over a large department: 100,000 legs in the logs
// of 10 aircraft flown by 10 crewmembers from 1990 to 2005, reported for
// every crewmember on every aircraft from 1 January 1995 to 31 December 2004
// (across the turn of the century): the extraction from the logs into
// TEMP.EXT, the extract sort through its tag file and the logbook report,
// as the program runs them.
//
// For comparison, in the same run, the same period totals (day, night,
// instrument, PIC, SIC and total time and landings per crewmember) computed
// by the sqlite3 command-line tool over the same legs loaded into a table,
// one row per leg and crewmember (the loading is not timed). Before timing,
// the totals of both are compared; a difference stops the benchmark.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/dates.h"
#include "common/file_table.h"
#include "common/prompt_io.h"
#include "common/sort.h"
#include "crew/aircraft_log.h"
#include "crew/crew_record.h"
#include "crew/crew_report.h"
#include "crew/crew_tables.h"
#include "crew/extract.h"
#include "crew/report_lines.h"
#include "tables/table_def.h"
#include "tables/table_file.h"

namespace tavo::crew {
namespace {

// The legs are dealt out in equal shares, so kLegs must be a multiple of kAircraft; a remainder
// would be lost to the integer division in writeLogsAndTable while the counters still reported the
// full number. kCrew must be at least 2, since the second seat is drawn modulo kCrew - 1.
constexpr int kAircraft = 10;
constexpr int kCrew = 10;
constexpr int kLegs = 100000;

// A view into the string's own storage: the string must outlive it and must not change its length
// while a RecordWriter fills it.
std::span<uint8_t> bytesOf(std::string& s) {
  return std::span<uint8_t>(reinterpret_cast<uint8_t*>(s.data()), s.size());
}

// Ids count from 1 and are padded to three characters: index 0 gives C01, index 9 gives C10.
// reportTotals rebuilds the same id from the number in the pilot's name, so both sides compare
// under the same key.
std::string crewId(int c) {
  return "C" + std::string(c < 9 ? "0" : "") + std::to_string(c + 1);
}
// Index 0 gives N100TV. The same text is the key in the aircraft table and, with .DAT added, the
// name of that aircraft's log.
std::string aircraftId(int a) {
  return "N" + std::to_string(100 + a) + "TV";
}

// The data folder, made once for the run; removed at exit.
struct Department {
  std::filesystem::path dir, old;
  // Stays empty when the load went well. A failure is kept here instead of ending the program, and
  // the two benchmarks that need sqlite3 report it through SkipWithError.
  std::string sqlError;                          // why the sqlite3 figures cannot be had
  std::map<std::string, std::string> sqlTotals;  // crewmember -> "day night inst pic sic total landings"

  // mkdtemp replaces the X's inside pattern itself, so dir is taken only after the call. All files
  // are written under relative names, which is why the working directory moves to the new folder
  // first and goes back once the data stands.
  Department() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavo-crew-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    writeTables();
    writeLogsAndTable();
    std::filesystem::current_path(old);
  }
  // Leaves the folder before removing it. The error code form keeps a failed removal from throwing
  // out of a destructor.
  ~Department() {
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read right after the call.
  static void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  void writeTables() {
    std::vector<std::string> crew, aircraft;
    for (int c = 0; c < kCrew; ++c) {
      // The record starts as blanks, so every field not written below stays blank.
      std::string r(kCrewRecordLength, ' ');
      RecordWriter out(bytesOf(r));
      out.text(crew_field::id, crewId(c));
      // reportTotals searches the printed report for "PILOT, NUMBER" and reads the number behind
      // it to find the crewmember; a change of this text must be made there too.
      out.text(crew_field::name, "PILOT, NUMBER " + std::to_string(c + 1));
      out.text(crew_field::flightCrew, "Y");
      crew.push_back(r);
    }
    const TableDef ac = crewTableDef(table_no::kAircraft);
    for (int a = 0; a < kAircraft; ++a) {
      std::string r = blankRecord(ac);
      putField(ac, r, 1, aircraftId(a));
      putField(ac, r, 2, "TF-700 MERIDIAN");
      putField(ac, r, 3, "TFJ700");
      aircraft.push_back(r);
    }
    writeFile("CREW.DAT", tableFileBytes(crewTableDef(table_no::kCrew), crew));
    writeFile("AIRCRAFT.DAT", tableFileBytes(ac, aircraft));
    const TableDef ty = crewTableDef(table_no::kAircraftTypes);
    std::string t = blankRecord(ty);
    // Only the first pair names its type; the others in the braces take it from there. Each pair
    // is a field number and the text put into that field.
    for (auto [f, v] : {std::pair{1, "TF700"}, {2, "TFJ700"}, {3, "TF-700 MERIDIAN"}, {4, "AP"}, {5, "2"}})
      putField(ty, t, f, v);
    writeFile("ATYPES.DAT", tableFileBytes(ty, {t}));
  }

  // The logs, and the same legs as SQL rows: one row per leg and crewmember.
  void writeLogsAndTable() {
    // A fixed seed gives the same legs on every run. The draws share one sequence, so adding,
    // removing or reordering one changes all data after it.
    std::mt19937 rng(2000);
    // All the inserts stand between one BEGIN and one COMMIT, so sqlite3 does not commit each of
    // the 200,000 rows by itself.
    std::ofstream sql("load.sql");
    sql << "CREATE TABLE legs(crew TEXT, slot TEXT, date INTEGER, flight INTEGER, alternate INTEGER, "
           "night INTEGER, instrument INTEGER, mask TEXT, approach TEXT);\nBEGIN;\n";
    const int perAircraft = kLegs / kAircraft;
    const int32_t firstDay = 3655;  // 2 January 1990
    // Four leap days are left out, so the dates stay inside 2005: the last possible offset is 9999
    // * 5840 / 10000 = 5839 days, which is 28 December 2005.
    const int32_t days = 16 * 365;
    for (int a = 0; a < kAircraft; ++a) {
      std::string log;
      int legs = 0, sheet = 0;
      while (legs < perAircraft) {
        // One to six legs a sheet, cut to what the aircraft still lacks: with 9,998 legs written
        // and a draw of 6, the last sheet gets 2, and the log ends at exactly 10,000.
        const int n = std::min(perAircraft - legs, 1 + static_cast<int>(rng() % 6));
        // Logsheets spread evenly over the 16 years, in date order.
        int32_t day = firstDay + static_cast<int32_t>(static_cast<int64_t>(legs) * days / perAircraft);
        // The date is written as yymmdd, and dateText is cut from the same digits: 2 January 1990
        // gives 900102 and 01/02/90. The year 2000 becomes 00, so these dates do not sort as plain
        // numbers across the century.
        CalendarDate d = JUL2DAT(day);
        char digits[8];
        std::snprintf(digits, sizeof digits, "%02d%02d%02d", d.year % 100, d.month, d.day);
        std::string h(kLogRecordLength, ' ');
        RecordWriter out(bytesOf(h));
        out.text(log_header::date, digits);
        out.text(log_header::dateText, std::string(digits + 2, 2) + "/" + std::string(digits + 4, 2) + "/" +
                                           std::string(digits, 2));
        out.text(log_header::sheet, std::to_string(++sheet));
        // The second crewmember is the first plus an offset of 1 to 9, wrapped round, so the two
        // always differ: c1 = 7 and a draw of 4 give (7 + 1 + 4) % 10 = 2.
        const int c1 = static_cast<int>(rng() % kCrew),
                  c2 = (c1 + 1 + static_cast<int>(rng() % (kCrew - 1))) % kCrew;
        out.text(slotField(1, crew_slot::id), crewId(c1));
        out.text(slotField(2, crew_slot::id), crewId(c2));
        out.integer(slotField(1, crew_slot::duty), 800);
        out.integer(slotField(2, crew_slot::duty), 800);
        // The header tells how many leg records follow it, so it must agree with the loop below.
        // Header and legs have the same record length.
        out.integer(log_header::legCount, static_cast<int16_t>(n));
        out.byte(log_header::format, kCreditMaskForm);
        log += h;
        for (int j = 0; j < n; ++j) {
          std::string leg(kLogRecordLength, ' ');
          RecordWriter l(bytesOf(leg));
          const int flight = 30 + static_cast<int>(rng() % 300);
          // About one leg in four draws a night time, from 0 up to the whole flight, so night
          // never exceeds flight and the day time in the totals cannot go negative.
          const int night = rng() % 4 == 0 ? static_cast<int>(rng() % (flight + 1)) : 0;
          const int instrument = static_cast<int>(rng() % 60);
          // Times are stored as hours * 100 + minutes: 150 minutes become 230. Instrument time is
          // under an hour, where both forms are the same number, and needs no conversion.
          const int16_t f = static_cast<int16_t>(flight / 60 * 100 + flight % 60);
          const int16_t nt = static_cast<int16_t>(night / 60 * 100 + night % 60);
          const int16_t in = static_cast<int16_t>(instrument);
          // Each digit names the slot that gets one kind of credit. In the first mask slot 1 has
          // PIC, instrument and landing and slot 2 has SIC; the second mask swaps them. The fourth
          // digit is 0 in both, so the SQL rules withhold credit from neither slot. As numbers
          // both fit 32 bits and have no leading zero to lose.
          const std::string mask = j % 2 == 0 ? "112011111" : "221022222";
          const char* approaches[] = {"ILS", "VOR", "VFR", "LOC", "   "};
          const char* approach = approaches[rng() % 5];
          l.text(log_leg::departure, "KTEB");
          l.text(log_leg::arrival, "KBOS");
          l.longInteger(log_leg::creditMask, std::stoi(mask));
          l.integer(log_leg::flight, f);
          l.integer(log_leg::alternate, kBlankTime);
          l.integer(log_leg::night, nt);
          l.integer(log_leg::instrument, in);
          // Compared in minutes, before the conversion: a takeoff counts as night only when the
          // whole flight was, a landing as soon as there is any night time.
          l.text(log_leg::nightTakeoff, night == flight ? "Y" : "N");
          l.text(log_leg::nightLanding, night > 0 ? "Y" : "N");
          l.text(log_leg::approach, approach);
          log += leg;
          // One row for each seat, with the same times and mask; the slot tells the query which
          // digits belong to this crewmember. The date goes in as yyyymmdd, so BETWEEN works
          // across 2000.
          for (int s = 1; s <= 2; ++s)
            sql << "INSERT INTO legs VALUES('" << crewId(s == 1 ? c1 : c2) << "','" << s << "',"
                << (d.year * 10000 + d.month * 100 + d.day) << "," << f << "," << kBlankTime << "," << nt
                << "," << in << ",'" << mask << "','" << approach << "');\n";
          ++legs;
        }
      }
      writeFile(aircraftId(a) + ".DAT", log);
    }
    sql << "COMMIT;\n";
    // The load file is closed first so that sqlite3 finds all its rows. In the query 8224 stands
    // for kBlankTime and must follow it. Stored times are turned back into minutes, 230 into 2 *
    // 60 + 30 = 150, before they are summed. The date limits must match everything(), and the
    // column order must match the order in which reportTotals joins its figures.
    sql.close();
    // The period totals by the logbook's leg rules, in SQL.
    std::ofstream("totals.sql")
        << "WITH t AS (SELECT crew, slot, mask,\n"
           "  CASE WHEN flight = 8224 THEN (CASE WHEN alternate = 8224 THEN NULL ELSE alternate / 100 * 60 + "
           "alternate % 100 END)\n"
           "       WHEN flight < 1 AND alternate <> 8224 THEN alternate / 100 * 60 + alternate % 100\n"
           "       ELSE flight / 100 * 60 + flight % 100 END AS z,\n"
           "  CASE WHEN night <> 8224 AND night > 0 THEN night / 100 * 60 + night % 100 ELSE 0 END AS n,\n"
           "  CASE WHEN instrument <> 8224 AND instrument > 0 THEN instrument / 100 * 60 + instrument % 100 "
           "ELSE 0 "
           "END AS i\n"
           "  FROM legs WHERE date BETWEEN 19950101 AND 20041231 AND instr(mask, slot) > 0),\n"
           "c AS (SELECT crew, z, n, substr(mask, 4, 1) <> slot AS credited,\n"
           "  CASE WHEN substr(mask, 4, 1) <> slot AND (substr(mask, 7, 1) = slot OR substr(mask, 8, 1) = "
           "slot) "
           "THEN i ELSE 0 END AS inst,\n"
           "  CASE WHEN substr(mask, 4, 1) <> slot AND (substr(mask, 1, 1) = slot OR substr(mask, 2, 1) = "
           "slot) "
           "THEN z ELSE 0 END AS pic,\n"
           "  CASE WHEN substr(mask, 4, 1) <> slot AND substr(mask, 3, 1) = slot THEN z ELSE 0 END AS sic,\n"
           "  CASE WHEN substr(mask, 4, 1) <> slot AND substr(mask, 6, 1) = slot THEN 1 ELSE 0 END AS "
           "landing\n"
           "  FROM t)\n"
           "SELECT crew, sum(coalesce(z, 0) - CASE WHEN z IS NULL THEN 0 ELSE n END), sum(n), sum(inst), "
           "sum(pic), "
           "sum(sic), sum(coalesce(z, 0)), sum(landing)\n"
           "FROM c GROUP BY crew ORDER BY crew;\n";
    if (std::system("sqlite3 -batch legs.db < load.sql") != 0) sqlError = "sqlite3 could not load the legs";
  }
};

// Built on the first call, so the data is made before a timed loop starts, and shared by the
// benchmarks until the program exits.
Department& department() {
  static Department d;
  return d;
}

CrewSelection everything() {
  CrewSelection s;
  s.allCrew = true;
  s.allAircraft = true;
  s.startText = " 1/ 1/95";
  s.endText = "12/31/ 4";
  // Dates are yymmdd numbers, so 2004 leaves 41231, smaller than the start date. Do not write the
  // missing zero in front: C++ would read the number as octal.
  s.startDate = 950101;
  s.endDate = 41231;
  return s;
}

// Each call starts with a new file table, so no open file carries over from the run before. No
// folder is passed in, so the working directory must already be the data folder.
CrewReportResult logbook() {
  FileTable files;
  BatchPromptIo io;
  SortContext sort{files, files.workBuffer(), io};
  NoReportStatus status;
  return runCrewReport(sort, CrewReportKind::Logbook, everything(), CrewReportSettings{}, status);
}

// The report's period totals and landings per crewmember, as minutes.
std::map<std::string, std::string> reportTotals(const CrewReportResult& r) {
  // Reads the report as a sequence for each crewmember: a name line sets the id, a totals line the
  // times, and the landings line stores the entry and clears the id. Until then further name lines
  // are ignored.
  std::map<std::string, std::string> out;
  std::istringstream in(r.report.bytes());
  std::string line, crew, totals;
  // A total too wide for its column is marked with "%" in front.
  auto minutes = [](std::string hhmm) {
    // For example, %123:45 loses its mark and becomes 123 * 60 + 45 = 7425.
    if (!hhmm.empty() && hhmm[0] == '%') hhmm.erase(0, 1);
    size_t colon = hhmm.find(':');
    return std::to_string(std::stoll(hhmm.substr(0, colon)) * 60 + std::stoll(hhmm.substr(colon + 1)));
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("PILOT, NUMBER") != std::string::npos && crew.empty()) {
      crew = crewId(std::stoi(line.substr(line.find("NUMBER") + 7)) - 1);
    } else if (line.find("TOTALS From:") != std::string::npos) {
      // The line has a colon after "From" as well, so the search starts at "TO " and takes the
      // next colon; "TOTALS" does not match because of the blank. The figures behind it are joined
      // with "|", the separator sqlite3 prints in its default list mode.
      std::istringstream w(line.substr(line.find(':', line.find("TO ")) + 1));
      std::string v;
      totals.clear();
      while (w >> v) totals += (totals.empty() ? "" : "|") + minutes(v);
    } else if (line.find("TOTAL NUMBER OF LANDINGS:") != std::string::npos) {
      out[crew] = totals + "|" + std::to_string(std::stoll(line.substr(line.find(':') + 1)));
      crew.clear();
    }
  }
  return out;
}

// The first column becomes the key and the rest stays as one string. If the command fails the map
// is empty, which the comparison counts as a difference.
std::map<std::string, std::string> sqliteTotals() {
  std::map<std::string, std::string> out;
  if (std::system("sqlite3 -batch legs.db < totals.sql > totals.txt") != 0) return out;
  std::ifstream in("totals.txt");
  std::string line;
  while (std::getline(in, line)) out[line.substr(0, line.find('|'))] = line.substr(line.find('|') + 1);
  return out;
}

// Both give the same totals, or the figures mean nothing.
bool sameTotals(benchmark::State& state) {
  // The verdict is kept, so the report and the query run once for the comparison even though two
  // benchmarks ask.
  static int checked = 0;  // 1 same, -1 different
  if (checked == 0) {
    std::map<std::string, std::string> ours = reportTotals(logbook()), theirs = sqliteTotals();
    // Two empty maps would be equal, so a report from which no totals could be read must count as
    // a difference.
    checked = !ours.empty() && ours == theirs ? 1 : -1;
    if (checked < 0) {
      for (const auto& [crew, t] : ours)
        std::fprintf(stderr, "%s report %s sqlite3 %s\n", crew.c_str(), t.c_str(), theirs[crew].c_str());
    }
  }
  if (checked < 0) state.SkipWithError("the report and sqlite3 give different totals");
  return checked > 0;
}

// Restores the working directory on every way out of a benchmark, early returns included.
struct InFolder {
  explicit InFolder(const std::filesystem::path& dir) : old(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InFolder() { std::filesystem::current_path(old); }
  std::filesystem::path old;
};

void BM_LogbookExtractSortReport100k(benchmark::State& state) {
  Department& d = department();
  InFolder in(d.dir);
  if (!d.sqlError.empty()) state.SkipWithError(d.sqlError.c_str());
  if (!sameTotals(state)) return;
  size_t lines = 0;
  for (auto _ : state) {
    CrewReportResult r = logbook();
    lines = static_cast<size_t>(r.report.lineCount());
    benchmark::DoNotOptimize(r.report.bytes().data());
  }
  state.counters["legs"] = kLegs;
  state.counters["report_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_LogbookExtractSortReport100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each pass starts a shell and sqlite3, and that start is part of the time. The work is done in a
// child process, so compare the wall clock time; the CPU column covers only the benchmark's own
// process.
void BM_Sqlite3CliSameTotals100k(benchmark::State& state) {
  Department& d = department();
  InFolder in(d.dir);
  if (!d.sqlError.empty()) state.SkipWithError(d.sqlError.c_str());
  if (!sameTotals(state)) return;
  for (auto _ : state) {
    if (std::system("sqlite3 -batch legs.db < totals.sql > totals.txt") != 0)
      state.SkipWithError("sqlite3 failed");
  }
  state.counters["rows"] = 2 * kLegs;
}
BENCHMARK(BM_Sqlite3CliSameTotals100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The reports that count back from today over the same logs, as of the
// last day of 2004: every crewmember, every aircraft's log read, the legs of
// the last 12 months (insurance) or 6 months (recent flight experience).
void BM_CountedBackReports100k(benchmark::State& state) {
  Department& d = department();
  InFolder in(d.dir);
  // Argument 0 selects the insurance report and 1 recent flight experience.
  const CrewReportKind kind =
      state.range(0) == 0 ? CrewReportKind::Insurance : CrewReportKind::RecentExperience;
  CrewSelection all = everything();
  CrewReportSettings settings;
  // A fixed day keeps the window on the generated legs whatever the date of the run. The logs go
  // on through 2005, so they also hold legs later than this day.
  settings.today = CalendarDate{2004, 12, 31};
  size_t lines = 0;
  for (auto _ : state) {
    FileTable files;
    BatchPromptIo io;
    SortContext sort{files, files.workBuffer(), io};
    NoReportStatus status;
    CrewReportResult r = runCrewReport(sort, kind, all, settings, status);
    // A report without legs would be timed as a very fast one, so it is turned into an error.
    if (!r.found) state.SkipWithError("no leg in the window");
    lines = static_cast<size_t>(r.report.lineCount());
    benchmark::DoNotOptimize(r.report.bytes().data());
  }
  state.SetLabel(kind == CrewReportKind::Insurance ? "insurance" : "recent flight experience");
  state.counters["report_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_CountedBackReports100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tavo::crew

BENCHMARK_MAIN();
