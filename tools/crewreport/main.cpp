// crewreport: the crew program's reports from a script, in the data folder
// it is started in.
//
//   crewreport logbook|time|duty --crew all|ID,ID --aircraft all|ID,ID
//              [--from MM/DD/YY] [--to MM/DD/YY] [--today MM/DD/YY] [--out FILE]
//   crewreport data|insurance|recent --crew all|ID,ID [--today MM/DD/YY] [--out FILE]
//
// Writes the text the crew program writes into TEMP.CRP for the same
// selection (to standard output without --out), through the same report
// run. The data, insurance and recent flight experience reports have no
// aircraft or date choice, as in the program (they take "--aircraft all");
// the insurance and recent reports count their windows back from --today.
// Exit status: 0 a report was written; 1 the command line or a file could
// not be used; 2 nothing matched ("No Crewmember Data was Found", as the
// program shows it), and nothing is written.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/dates.h"
#include "common/file_table.h"
#include "common/opener.h"
#include "common/printer.h"
#include "common/prompt_io.h"
#include "common/sort.h"
#include "crew/crew_report.h"
#include "crew/crew_tables.h"
#include "crew/extract.h"
#include "platform/clock.h"

namespace tavo::crew {

namespace {

int usage(const std::string& problem = "") {
  if (!problem.empty()) std::cerr << "crewreport: " << problem << "\n";
  std::cerr << "usage: crewreport logbook|time|duty --crew all|ID,ID --aircraft all|ID,ID\n"
               "                  [--from MM/DD/YY] [--to MM/DD/YY] [--today MM/DD/YY] [--out FILE]\n"
               "       crewreport data|insurance|recent --crew all|ID,ID [--today MM/DD/YY] [--out FILE]\n";
  return 1;
}

std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> items;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) items.push_back(item);
  return items;
}

// A date argument as the date form field keeps it: the short date text and
// its date number.
bool parseDate(const std::string& option, const std::string& value, bool european, const CalendarDate& today,
               std::string& text, int32_t& number) {
  DateEntry e = DATESTR(value, european, today);
  if (e.status < 0 || value.find_first_not_of(' ') == std::string::npos) {
    std::cerr << "crewreport: " << option << " " << value << " is not a date ("
              << (european ? "DD/MM/YY" : "MM/DD/YY") << ")\n";
    return false;
  }
  text = e.text;
  if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
  number = static_cast<int32_t>(e.dateNumber);
  return true;
}

std::string fileProblem(const FileError& e) {
  if (e.code == file_error::kPermissionDenied)
    return e.name + " is in use by another workstation (or may not be opened); try again when it is free";
  return e.name + ": " +
         (e.sysErrno ? std::strerror(e.sysErrno) : std::string("file error ") + std::to_string(e.code));
}

// What the configuration gives a report run: the date style and network
// flag of COMPANY record 1 and the printer codes of the current printer, read
// as the program reads them (nothing is created when the files are missing).
CrewReportSettings readSettings(FileTable& files, PromptIo& io) {
  Config config;
  CrewReportSettings settings;
  if (FileTable::exists("COMPANY")) {
    files.open(crew_file_no::kTables, "COMPANY", FileMode::Random, 80, Share::Shared);
    std::vector<uint8_t> record = files.getRecord(crew_file_no::kTables, 1);
    files.close(crew_file_no::kTables);
    applyGeneralSettings(config, record.data());
  }
  choosePorts(config);
  if (FileTable::exists(printerCodesFileName(printerNumber(config.printerPort)))) {
    OpenContext oc{files, config, io};
    PRTCODES(oc, crew_file_no::kTables);
  }
  settings.european = config.dateStyle == "E";
  settings.shared = config.networkMode == "N";
  settings.pageEject = config.printerCodes[0];
  settings.compressed = config.printerCodes[1];
  settings.normal = config.printerCodes[2];
  return settings;
}

int run(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string report = argv[1];
  CrewReportKind kind;
  if (report == "logbook") {
    kind = CrewReportKind::Logbook;
  } else if (report == "time") {
    kind = CrewReportKind::TimeInAircraft;
  } else if (report == "duty") {
    kind = CrewReportKind::DutyTime;
  } else if (report == "data") {
    kind = CrewReportKind::CrewData;
  } else if (report == "insurance") {
    kind = CrewReportKind::Insurance;
  } else if (report == "recent") {
    kind = CrewReportKind::RecentExperience;
  } else {
    return usage("no report named \"" + report + "\"");
  }
  // The reports chosen on the crew screen alone: no aircraft, no dates.
  const bool crewOnly = kind == CrewReportKind::CrewData || kind == CrewReportKind::Insurance ||
                        kind == CrewReportKind::RecentExperience;
  std::string crewArg, aircraftArg, fromArg, toArg, todayArg, outArg;
  bool haveFrom = false, haveTo = false, haveToday = false, haveOut = false;
  bool crewGiven = false, aircraftGiven = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    struct Option {
      const char* name;
      std::string* value;
      bool* given;
    };
    const Option options[] = {
        {"--crew", &crewArg, &crewGiven},   {"--aircraft", &aircraftArg, &aircraftGiven},
        {"--from", &fromArg, &haveFrom},    {"--to", &toArg, &haveTo},
        {"--today", &todayArg, &haveToday}, {"--out", &outArg, &haveOut}};
    bool known = false;
    for (const Option& o : options) {
      if (a != o.name) continue;
      if (i + 1 >= argc) return usage(a + " needs a value");
      *o.value = argv[++i];
      *o.given = true;
      known = true;
    }
    if (!known) return usage("unknown argument \"" + a + "\"");
  }
  if (crewArg.empty()) return usage("--crew is missing");
  if (crewOnly) {
    const std::string what = kind == CrewReportKind::CrewData
                                 ? "the data report reads no aircraft log"
                                 : "the " + report + " report reads every aircraft's log";
    if (aircraftGiven && aircraftArg != "all") return usage(what + ": --aircraft can only be all");
    if (haveFrom || haveTo)
      return usage(kind == CrewReportKind::CrewData
                       ? "the data report takes no --from or --to"
                       : "the " + report +
                             " report takes no --from or --to: its window counts back from --today");
    aircraftArg = "all";
  }
  if (aircraftArg.empty()) return usage("--aircraft is missing");

  FileTable files;
  BatchPromptIo io;
  CrewReportSettings settings = readSettings(files, io);
  CalendarDate today = SystemClock().today();
  if (haveToday) {
    std::string text;
    int32_t number = 0;
    if (!parseDate("--today", todayArg, settings.european, today, text, number)) return 1;
    today = CalendarDate{fullYear(number / 10000), number / 100 % 100, number % 100};
  }
  settings.today = today;

  CrewSelection selection;
  selection.startText = selection.endText = std::string(8, ' ');
  if (haveFrom &&
      !parseDate("--from", fromArg, settings.european, today, selection.startText, selection.startDate))
    return 1;
  if (haveTo && !parseDate("--to", toArg, settings.european, today, selection.endText, selection.endDate))
    return 1;

  const CrewTables tables = loadCrewTables(files, crew_file_no::kTables);
  if (crewArg == "all") {
    selection.allCrew = true;
  } else {
    std::set<std::string> seen;
    for (const std::string& id : splitList(crewArg)) {
      const std::string* record = id.size() <= 3 && !id.empty() ? tables.crewRecord(id) : nullptr;
      if (!record) {
        std::cerr << "crewreport: no crewmember \"" << id << "\" in CREW.DAT\n";
        return 1;
      }
      if (!seen.insert(record->substr(0, 3)).second) return usage("crewmember " + id + " is named twice");
      selection.crew.push_back(crewListEntry(*record));
    }
    if (static_cast<int>(selection.crew.size()) > kMaxCrewList)
      return usage("at most 11 crewmembers can be listed (or --crew all)");
  }
  if (aircraftArg == "all") {
    selection.allAircraft = true;
  } else {
    std::set<std::string> seen;
    for (const std::string& id : splitList(aircraftArg)) {
      const std::string* record = id.size() <= 8 && !id.empty() ? tables.aircraftRecord(id) : nullptr;
      if (!record) {
        std::cerr << "crewreport: no aircraft \"" << id << "\" in AIRCRAFT.DAT\n";
        return 1;
      }
      if (!seen.insert(record->substr(0, 8)).second) return usage("aircraft " + id + " is named twice");
      selection.aircraft.push_back(aircraftListEntry(*record));
    }
    if (static_cast<int>(selection.aircraft.size()) > kMaxAircraftList)
      return usage("at most 9 aircraft can be listed (or --aircraft all)");
  }

  SortContext sort{files, files.workBuffer(), io};
  NoReportStatus status;
  CrewReportResult result = runCrewReport(sort, tables, kind, selection, settings, status);
  for (std::string note : result.notes) {
    // Notes quote what the logs and records hold; their control bytes never
    // reach the terminal.
    for (char& c : note)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    std::cerr << "crewreport: note: " << note << "\n";
  }
  if (!result.found) {
    std::cerr << kNothingFound << "\n";
    return 2;
  }
  if (haveOut) {
    std::string error = result.report.save(outArg);
    if (!error.empty()) {
      std::cerr << "crewreport: " << error << "\n";
      return 1;
    }
    return 0;
  }
  const std::string& bytes = result.report.bytes();
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    std::cerr << "crewreport: cannot write the report: " << std::strerror(errno) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

}  // namespace tavo::crew

int main(int argc, char** argv) {
  try {
    return tavo::crew::run(argc, argv);
  } catch (const tavo::FileError& e) {
    std::cerr << "crewreport: " << tavo::crew::fileProblem(e) << "\n";
  } catch (const tavo::crew::BatchPromptIo::Unanswered& e) {
    std::cerr << "crewreport: stopped at: " << e.what() << "\n";
  } catch (const tavo::ProgramEnd& e) {
    std::cerr << "crewreport: " << e.farewell;
  }
  return 1;
}
