// Fuzz target: the crew reports' readers of the aircraft log and of the
// administrative-times file. The parts are the log of aircraft N1 and the
// file JDS.adm; byte 1 picks the report (logbook, time in aircraft, duty
// time), whether the extract is sorted through its tags, and the date range.
// Every report must come out as whole CR LF lines; the grid of the admin file
// is read and written as the admin times screen does.
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_table.h"
#include "common/sort.h"
#include "crew/admin_times.h"
#include "crew/crew_record.h"
#include "crew/crew_report.h"
#include "fuzz_support.h"
#include "tables/table_def.h"
#include "tables/table_file.h"

namespace {

using namespace tavo;
using namespace tavo::crew;

void writeTables() {
  static const bool written = [] {
    std::string crew(kCrewRecordLength, ' ');
    RecordWriter out(std::span<uint8_t>(reinterpret_cast<uint8_t*>(crew.data()), crew.size()));
    out.text(crew_field::id, "JDS");
    out.text(crew_field::name, "SANDERS, JOHN D.");
    out.text(crew_field::flightCrew, "Y");
    fuzz::writeFile("CREW.DAT", tableFileBytes(crewTableDef(table_no::kCrew), {crew}));
    const TableDef ac = crewTableDef(table_no::kAircraft);
    std::string a = blankRecord(ac);
    putField(ac, a, 1, "N1");
    putField(ac, a, 3, "JET");
    fuzz::writeFile("AIRCRAFT.DAT", tableFileBytes(ac, {a}));
    const TableDef ty = crewTableDef(table_no::kAircraftTypes);
    std::string t = blankRecord(ty);
    putField(ty, t, 1, "J1");
    putField(ty, t, 2, "JET");
    fuzz::writeFile("ATYPES.DAT", tableFileBytes(ty, {t}));
    return true;
  }();
  (void)written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::enterPrivateFolder();
  writeTables();
  const uint8_t choice = data[0];
  std::vector<std::string> parts = fuzz::splitParts(data + 1, size - 1, 2);
  fuzz::writeFile("N1.DAT", parts[0]);
  fuzz::writeFile("JDS.adm", parts[1]);

  const CrewReportKind kinds[] = {CrewReportKind::Logbook, CrewReportKind::TimeInAircraft,
                                  CrewReportKind::DutyTime};
  CrewSelection s;
  s.crew = {"JDS SANDERS, JOHN D.         "};
  s.aircraft = {"N1       JET TWO       "};
  s.allAircraft = (choice & 4) != 0;
  // An open range, a range across 1 January 2000, one ending before it starts.
  const int range = (choice >> 4) % 3;
  s.startText = range == 0 ? "        " : range == 1 ? "12/15/99" : " 1/15/00";
  s.endText = range == 0 ? "        " : range == 1 ? " 1/15/00" : "12/15/99";
  s.startDate = range == 0 ? 0 : range == 1 ? 991215 : 115;
  s.endDate = range == 0 ? 0 : range == 1 ? 115 : 991215;
  CrewReportSettings settings;
  settings.sextract = (choice & 8) != 0;
  settings.european = (choice & 64) != 0;

  FileTable files;
  BatchPromptIo io;
  SortContext sort{files, files.workBuffer(), io};
  NoReportStatus status;
  CrewReportResult r = runCrewReport(sort, kinds[choice % 3], s, settings, status);
  const std::string& text = r.report.bytes();
  if (!r.found && !text.empty()) fuzz::fail("a report written although nothing was found");
  if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0))
    fuzz::fail("a report that does not end in a whole line");
  if (FileTable::exists("TEMP.EXT") || FileTable::exists("TEMP2.EXT") || FileTable::exists("TEMP.ACM"))
    fuzz::fail("a work file left behind");

  // The admin times screen on the same file: a grid read and written back.
  AdminFile adm = OPENADM(files, 1, "JDS", false);
  const int32_t grid = gridStartDay(1987 + choice % 40, 1 + (choice >> 3) % 12);
  std::array<std::string, adm_layout::kBlockDays> cells = READADM(files, adm, grid);
  for (const std::string& c : cells)
    if (c.size() != adm_layout::kCellWidth) fuzz::fail("a cell that is not 5 characters");
  const size_t before = static_cast<size_t>(files.length(1));
  AdminWrite w = WRITEADM(files, adm, grid, cells);
  if (w.written && static_cast<size_t>(files.length(1)) < before) fuzz::fail("the admin file got shorter");
  if (w.written && READADM(files, adm, grid) != cells) fuzz::fail("a grid that does not read back as written");
  files.close(1);
  return 0;
}
