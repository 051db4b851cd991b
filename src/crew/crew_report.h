// A crew report run after its selection screens (CREWSUPP's front end
// without the screens): the extraction from the aircraft logs into
// TEMP.EXT, the extract sort, and the report itself (logbook, time in
// aircraft, duty time) into the text of TEMP.CRP.
//
// The run is a plain function over the files of the data folder (the
// working directory) and the file table: the crew program calls it from its
// screens with its status window as the ReportStatus and saves the text as
// TEMP.CRP (file number 21) before the review; the crewreport command calls
// it with the same selection and writes the same text. The work files of
// the run (TEMP.EXT, TEMP2.EXT, TEMP.ACM) are created empty for it and
// deleted at its end.
#pragma once

#include <string>
#include <vector>

#include "common/report_file.h"
#include "crew/extract.h"

namespace tavo {
struct SortContext;
}

namespace tavo::crew {

struct CrewTables;

// What a run takes from the configuration.
struct CrewReportSettings {
  bool european = false;  // `dateStyle` "E" (or EURO): day-month dates, the smaller margins
  bool shared = false;    // the network flag: the administrative-times files are opened shared
  bool sextract = false;  // "SEXTRACT" on the command line: the extract is sorted through its tags
  // Printer codes 1-3 of the current printer: page eject, compressed print, normal width.
  std::string pageEject = "\x0c";
  std::string compressed = "\x0f";
  std::string normal = "\x12";
};

struct CrewReportResult {
  bool found = false;              // false: no leg matched ("No Crewmember Data was Found"), no report
  ReportWorkFile report;           // the text of TEMP.CRP, at the report's width
  std::vector<std::string> notes;  // what the report names as left out (also printed in it)
};

// The report's title text and width (what the review is given).
const char* reportTitle(CrewReportKind kind);
int reportWidth(CrewReportKind kind);

// Runs a logbook, time-in-aircraft or duty time report (std::invalid_argument
// for the other kinds, which are not built here). File errors (a work file
// in use by another workstation: FileError 70) are thrown to the caller.
CrewReportResult runCrewReport(SortContext& sort, CrewReportKind kind, const CrewSelection& selection,
                               const CrewReportSettings& settings, ReportStatus& status);

// The same on tables already loaded.
CrewReportResult runCrewReport(SortContext& sort, const CrewTables& tables, CrewReportKind kind,
                               const CrewSelection& selection, const CrewReportSettings& settings,
                               ReportStatus& status);

}  // namespace tavo::crew
