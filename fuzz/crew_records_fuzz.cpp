// Fuzz target: the crewmember record and the member-times file as the
// crewmember data, insurance and recent flight experience reports read
// them, with the log of aircraft N1. The parts are the CREW record of JDS
// (its ID kept, the rest as given), the file JDSTYP2.DAT and the log N1.DAT;
// byte 1 picks the report and the date style. Every report must come out as
// whole CR LF lines of text (a page-eject line apart), and leave no work
// file behind.
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_table.h"
#include "common/sort.h"
#include "crew/crew_record.h"
#include "crew/crew_report.h"
#include "fuzz_support.h"
#include "tables/table_def.h"
#include "tables/table_file.h"

namespace {

using namespace tavo;
using namespace tavo::crew;

void writeTables(std::string crew) {
  crew.resize(kCrewRecordLength, ' ');
  crew.replace(0, 3, "JDS");
  fuzz::writeFile("CREW.DAT", tableFileBytes(crewTableDef(table_no::kCrew), {crew}));
  static const bool written = [] {
    const TableDef ac = crewTableDef(table_no::kAircraft);
    std::string a = blankRecord(ac);
    putField(ac, a, 1, "N1");
    putField(ac, a, 3, "JET");
    fuzz::writeFile("AIRCRAFT.DAT", tableFileBytes(ac, {a}));
    const TableDef ty = crewTableDef(table_no::kAircraftTypes);
    std::string t = blankRecord(ty);
    putField(ty, t, 1, "J1");
    putField(ty, t, 2, "JET");
    putField(ty, t, 3, "A JET");
    putField(ty, t, 5, "2");
    fuzz::writeFile("ATYPES.DAT", tableFileBytes(ty, {t}));
    return true;
  }();
  (void)written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::enterPrivateFolder();
  const uint8_t choice = data[0];
  std::vector<std::string> parts = fuzz::splitParts(data + 1, size - 1, 3);
  writeTables(parts[0]);
  fuzz::writeFile("JDSTYP2.DAT", parts[1]);
  fuzz::writeFile("N1.DAT", parts[2]);

  const CrewReportKind kinds[] = {CrewReportKind::CrewData, CrewReportKind::Insurance,
                                  CrewReportKind::RecentExperience};
  CrewSelection s;
  s.crew = {"JDS SANDERS, JOHN D.         "};
  s.startText = s.endText = "        ";
  CrewReportSettings settings;
  settings.european = (choice & 4) != 0;
  settings.today = CalendarDate{2000, 1, 15};

  FileTable files;
  BatchPromptIo io;
  SortContext sort{files, files.workBuffer(), io};
  NoReportStatus status;
  CrewReportResult r = runCrewReport(sort, kinds[choice % 3], s, settings, status);
  const std::string& text = r.report.bytes();
  if (!r.found && !text.empty()) fuzz::fail("a report written although nothing was found");
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) fuzz::fail("a report that does not end in a whole line");
    const std::string_view line(text.data() + at, end - at);
    if (line != settings.pageEject)
      for (unsigned char c : line)
        if (c < 32 || c == 127) fuzz::fail("a control character inside a report line");
    at = end + 2;
  }
  for (const char* work : {"TEMP.EXT", "TEMP2.EXT", "TEMP.INS", "TEMP.CUR"})
    if (FileTable::exists(work)) fuzz::fail("a work file left behind");
  return 0;
}
