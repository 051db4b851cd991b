// The crew program's report review (REPTDISP, review mode 3): a finished crew
// report looked at on the screen, edited, printed or copied into a file the
// user names, chosen from the option menu until the user chooses "Exit".
//
// The review knows no report: it is given the report's work file (TEMP.CRP),
// its buffer file (TEMP.BRP) and the report's width w (1-255). The work file
// is copied into the buffer once, when the review starts; from then on the
// buffer is the report: the display, the printout and the written file all
// read it, and "Edit Report" edits it in the report editor (editor.h), after
// which its record count is the report's line count.
//
//   Display: a double frame, 21 lines at a time on rows 2-22, v = w (at most
//     76) columns from the horizontal offset, centred; Left/Right move one
//     column, Tab, Shift-Tab and Ctrl-Left/Right ten, PgUp and PgDn 18 lines,
//     Up and Down one (the window scrolls and only the new line is painted),
//     Home and End the first and last window; F1 or F10 back to the menu.
//   Print: the printer question, a page width of 80, 132 or 196 columns from
//     the report width, compressed print for reports wider than 80, each line
//     centred on the page and sent through LINEPRT without its trailing
//     blanks; a form feed that ends the report is left for the closing codes
//     (page eject, normal print). Esc stops.
//   Write Report to File: a name of up to 12 characters that stays in the
//     data folder, the overwrite question, then every buffer line as it is.
#pragma once

#include <string>

namespace tavo {

struct Context;
struct ReportBuffer;

struct CrewReviewRequest {
  std::string reportFile = "TEMP.CRP";  // the report work file
  std::string bufferFile = "TEMP.BRP";  // record file of its lines
  int width = 80;                       // w: the buffer's record length
  std::string editorTitle = " TAVO REPORT EDITOR ";

  // File numbers the review opens its files under.
  int reportFileNumber = 121;
  int bufferFileNumber = 122;
  int outputFileNumber = 124;
  int printerFileNumber = 125;
};

// Runs the option menu until "Exit". Every file it opened is closed again.
void reviewCrewReport(Context& ctx, const CrewReviewRequest& request);

// The menu's choices on their own (the buffer open, as the review keeps it).
void displayCrewReport(Context& ctx, const ReportBuffer& buffer);
void printCrewReport(Context& ctx, const ReportBuffer& buffer, int printerFileNumber);
void writeCrewReportToFile(Context& ctx, const ReportBuffer& buffer, int outputFileNumber);

// The printout's layout for a report of width w.
struct CrewPrintLayout {
  int pageWidth = 80;  // 80, 132 or 196
  bool compressed = false;
  int margin = 0;  // blanks before each line
};
CrewPrintLayout crewPrintLayout(int width);

}  // namespace tavo
