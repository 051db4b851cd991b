// CREWSUPP's screens: the front end every crewmember report of the
// "Crew.Logbook" menu runs through (items 3-8).
//
// The user chooses the date range (DATERANGE), the crewmembers (CREWPICK:
// up to 11 from the CREW table, or all of them with F3) and the aircraft
// whose logs are searched (ACFTPICK: up to 9, or all with F3). The report
// then runs with its status window open (the progress lines of the
// extraction and of the report), writes TEMP.CRP at the report's width and
// hands it to the crew report review (reports/crew_review.h); when no leg
// matched, "No Crewmember Data was Found" is shown instead and no report is
// written. The report itself is the screen-free run of crew/crew_report.h,
// the same one the crewreport command makes.
//
// Which screens a report shows:
//   logbook, time in aircraft, duty time: dates, crew, aircraft; F5 goes one
//     screen back, F10 leaves the report; after each run the date screen
//     comes back with the previous choices.
//   crewmember data, insurance, recent flight experience: the crew screen
//     only; the insurance and recent flight experience reports come back to
//     it after each run, the crewmember data report goes back to the menu.
//
// The selection lives from the choice of the menu item until the report is
// left; the status window's line row lives for the whole run of the program
// (CrewProgram::statusLineRow).
#pragma once

#include <string>
#include <string_view>

#include "crew/extract.h"

namespace tavo {

struct Context;
struct CrewProgram;

// How the selection screens end.
namespace pick_result {
constexpr int kContinue = 1;  // F1 with at least one entry listed
constexpr int kAll = 3;       // F3: all crewmembers / all aircraft
constexpr int kPrevious = 5;  // F5: the screen before
constexpr int kQuit = 10;     // F10: leave the report
}  // namespace pick_result

// The crew screen. Mode 0: the report follows ("F1=Report"); mode 1: more
// screens follow ("F1=Continue"), the date range is shown and F5 goes back.
// Sets the all-crew flag when the result is kAll, clears it otherwise.
int CREWPICK(Context& ctx, CrewProgram& program, crew::CrewSelection& selection, std::string_view title,
             int mode);
// The aircraft screen, drawn over the crew screen's title frame and
// removed again when it ends.
int ACFTPICK(Context& ctx, CrewProgram& program, crew::CrewSelection& selection, std::string_view title);
// The date range form: kQuit, or the form's end key once both dates are
// given; the dates are kept in the selection.
int DATERANGE(Context& ctx, CrewProgram& program, crew::CrewSelection& selection, std::string_view title);

// The report status window (STATUSOPEN) for as long as the object lives:
// the report's progress lines go into it (STATUSLINE). It is removed, with
// the cursor shown again, by close() or when the object ends.
class ReportStatusWindow : public crew::ReportStatus {
 public:
  ReportStatusWindow(Context& ctx, CrewProgram& program);
  ~ReportStatusWindow() override;
  ReportStatusWindow(const ReportStatusWindow&) = delete;
  ReportStatusWindow& operator=(const ReportStatusWindow&) = delete;

  // STATUSLINE(text, 0): the next row below the last line written, the
  // window's lines scrolling up once it is full.
  void line(std::string_view text) override;
  void close();

 private:
  Context& ctx_;
  CrewProgram& program_;
  bool open_ = true;
};

// The menu item of a crewmember report: its screens, runs and reviews
// until the user leaves it.
void CREWREPORT(Context& ctx, CrewProgram& program, crew::CrewReportKind kind);

}  // namespace tavo
