// The report review: a finished report looked at page by page on the screen,
// sent to the printer or copied into a file the user names, chosen from the
// option menu until the user is done with the report.
//
// The review knows no program: it is given the report's work files, its
// buffer file and its width. A report may come as two work files: the one
// shown on the screen (copied into the buffer first, so that paging reaches
// any line directly) and a wider one that is printed and copied into files;
// or as one work file for all three.
//
//   Display: 22 lines at a time on rows 2-23 with "top of report" / "more" /
//     "end of report" marks on rows 1 and 24; Home, PgUp, PgDn, End and the
//     arrows page, F1 returns to the menu; a page end shows as
//     "--- page end ---".
//   Print: the printer question (which may switch printers), compressed or
//     normal print, five blank lines, then every line without its trailing
//     blanks; Esc stops; a form feed ends the printout.
//   Write Report to File: a name of up to 12 characters that stays in the
//     data folder, the overwrite question, then every line, each page end
//     padded out to 66 lines; Esc stops.
// Nothing survives the review but the files it wrote.
#pragma once

#include <string>

namespace tavo {

struct Context;
struct ReportBuffer;

struct ReviewRequest {
  std::string screenFile;  // shown on the screen
  std::string printFile;   // printed and copied into files; empty: screenFile
  std::string bufferFile;  // record file of the shown lines
  int width = 80;          // the buffer's record length (at most 80 are shown)

  // File numbers the review opens its files under.
  int screenFileNumber = 121;
  int bufferFileNumber = 122;
  int printFileNumber = 123;
  int outputFileNumber = 124;
  int printerFileNumber = 125;

  const std::string& printed() const { return printFile.empty() ? screenFile : printFile; }
};

// Runs the option menu until "Done with this Report".
void reviewReport(Context& ctx, const ReviewRequest& request);

// The menu's three choices on their own.
void displayReport(Context& ctx, const ReportBuffer& buffer);
void printReport(Context& ctx, const ReviewRequest& request);
void writeReportToFile(Context& ctx, const ReviewRequest& request);

}  // namespace tavo
