// A crew report run after its selection screens (CREWSUPP's front end
// without the screens): the extraction from the aircraft logs into
// TEMP.EXT, the extract sort, and the report itself into the text of
// TEMP.CRP: the crewmember data, logbook, time-in-aircraft, duty time,
// insurance and recent flight experience reports.
//
// The crewmember data report reads no log. The insurance and recent flight
// experience reports read every aircraft's log over their own window,
// counted back from the day the report is made on (report_window.h): the
// aircraft and dates of the selection are not theirs.
//
// The run is a plain function over the files of the data folder (the
// working directory) and the file table: the crew program calls it from its
// screens with its status window as the ReportStatus and saves the text as
// TEMP.CRP (file number 21) before the review; the crewreport command calls
// it with the same selection and writes the same text. The work files of
// the run (TEMP.EXT, TEMP2.EXT, TEMP.ACM, TEMP.INS, TEMP.CUR) are created
// empty for it and deleted at its end.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/prompt_io.h"
#include "common/report_file.h"
#include "crew/extract.h"
#include "platform/clock.h"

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
  // The day the report is made on: the date the headings show and the
  // insurance and recent flight experience windows count back from. Without
  // it, the system clock's date.
  std::optional<CalendarDate> today;
};

struct CrewReportResult {
  bool found = false;              // false: no leg matched ("No Crewmember Data was Found"), no report
  ReportWorkFile report;           // the text of TEMP.CRP, at the report's width
  std::vector<std::string> notes;  // what the report names as left out (also printed in it)
};

// The report's title text and width (what the review is given).
const char* reportTitle(CrewReportKind kind);
int reportWidth(CrewReportKind kind);

// Runs a crew report. found is false when nothing was found to report: no
// leg in the logs for a report that reads them, no crewmember for the
// crewmember data report. File errors (a work file in use by another
// workstation: FileError 70) are thrown to the caller.
CrewReportResult runCrewReport(SortContext& sort, CrewReportKind kind, const CrewSelection& selection,
                               const CrewReportSettings& settings, ReportStatus& status);

// The same on tables already loaded.
CrewReportResult runCrewReport(SortContext& sort, const CrewTables& tables, CrewReportKind kind,
                               const CrewSelection& selection, const CrewReportSettings& settings,
                               ReportStatus& status);

// The screen of the common services (the disk sort's progress row, a
// file's retry question) for a run without one: progress is dropped, and a
// question that would wait for a key ends the run with Unanswered, holding
// the text that asked it.
class BatchPromptIo : public PromptIo {
 public:
  struct Unanswered : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  TextScreen& screen() override { return screen_; }
  int getKey() override { throw Unanswered(question()); }
  int pollKey() override { return 0; }
  int waitAnyKey() override { throw Unanswered(question()); }
  void present() override {}
  void errorBeep() override {}
  uint8_t colour(int) override { return 0x07; }
  bool monochrome() override { return true; }

 private:
  std::string question() const;  // rows 24 and 25 as they stand
  TextScreen screen_;
};

}  // namespace tavo::crew
