/*
 * Reviews one report: its lines are copied into a buffer file, then a menu offers display,
 * printout and file copy until the user leaves. The display reads the buffer, which stays open
 * across the choices. Printing and copying each open the printed work file afresh and close it, so
 * they begin at the report's first line whatever was chosen before.
 */
#include "reports/report_review.h"

#include <array>
#include <string>

#include "platform/keys.h"
#include "reports/report_buffer.h"
#include "reports/report_output.h"
#include "reports/review_menu.h"
#include "toolkit/context.h"
#include "toolkit/getkey.h"
#include "toolkit/startup.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

constexpr uint8_t kRedOnBlack = 0x04;

// Rows 1-24 of the display for the window's lines.
void paintWindow(Context& ctx, const ReportBuffer& buffer, const ReviewWindow& window) {
  // Padded to 14 + 11 = 25 characters, the length of the top and end marks, so that it covers
  // either of them when the window moves.
  const std::string more = "---- more ----" + std::string(11, ' ');
  if (window.top == 1)
    WRITEAT(ctx, 1, 1, kRedOnBlack, "----- top of report -----");
  else
    WRITEAT(ctx, 1, 1, colourEntry(ctx, 10), more);
  for (int row = 2; row <= 23; ++row) {
    const int m = window.top + row - 2;
    if (m > buffer.lines) {
      // Blanking wipes what an earlier screen left on the rows a short report does not fill.
      WRITEAT(ctx, row, 1, 0x07, std::string(kScreenCols, ' '));
      continue;
    }
    const std::string line = bufferLine(ctx, buffer, m);
    if (isPageEnd(line))
      WRITEAT(ctx, row, 1, colourEntry(ctx, 10), "--- page end ---" + std::string(64, ' '));
    else
      WRITEAT(ctx, row, 1, colourEntry(ctx, 2), padTo(line, kScreenCols));
  }
  // A report of 22 lines or fewer shows both marks, since its first window already reaches the
  // end.
  if (window.bottom >= buffer.lines)
    WRITEAT(ctx, 24, 1, kRedOnBlack, "----- end of report -----");
  else
    WRITEAT(ctx, 24, 1, colourEntry(ctx, 10), more);
}

}  // namespace

void displayReport(Context& ctx, const ReportBuffer& buffer) {
  CLEARSCREEN(ctx);
  CURSOROFF(ctx);
  std::string legend = " EDITING KEYS:  Home  PgUp  PgDn  End  ";
  // Characters 24 and 25 are the up and down arrows of the PC character set.
  legend += static_cast<char>(24);
  legend += "  ";
  legend += static_cast<char>(25);
  legend += "         (use F1 to return to menu)  ";
  WRITEAT(ctx, 25, 1, colourEntry(ctx, 1), legend);
  // A step of 20 in a window of 22 keeps two lines in view: over 100 lines, PgDn goes from 1-22 to
  // 21-42.
  ReviewWindow window{22, 20};
  window.reset(buffer.lines);
  for (;;) {
    paintWindow(ctx, buffer, window);
    const int k = waitKey(ctx);
    if (k == key::kF1) return;
    window.key(k, buffer.lines);
  }
}

void printReport(Context& ctx, const ReviewRequest& request) {
  CLEARSCREEN(ctx);
  // Asked before the printer is opened, because the answer may change the configured port that
  // ReportPrinter reads.
  if (CHKPRT(ctx, request.printerFileNumber, colourEntry(ctx, 10), 1) == 'N') return;
  ReportPrinter printer(ctx, request.printerFileNumber);
  WRITEAT(ctx, 3, 1, colourEntry(ctx, 10), "DO YOU WANT TO USE COMPRESSED PRINT (Y/N)");
  const std::array<std::string, 7>& codes = ctx.config.printerCodes;
  // Compressed print lets the 132 columns fit the page; the line width stays 132 either way.
  printer.code(INCHAR(ctx, 3, 44, "YN") == 'Y' ? codes[1] : codes[2]);
  WRITEAT(ctx, 24, 1, colourEntry(ctx, 10), "REPORT SENT TO PRINTER ...");
  WRITEAT(ctx, 25, 1, colourEntry(ctx, 10), "HIT <ESC> KEY TO TERMINATE PRINTOUT AT ANY TIME.");
  CURSOROFF(ctx);

  // OPENFILE may change the name it is given, so it gets a copy and the request stays as it was.
  std::string name = request.printed(), status;
  OPENFILE(ctx, "I", request.printFileNumber, name, 0, 3, status);
  // The result is not needed: the eject code follows in either case, and a printer given up
  // refuses it by itself.
  printLines(ctx, printerLines(printer), workFileLines(ctx, request.printFileNumber), PrintSettings{5, 0});
  ctx.files.close(request.printFileNumber);
  // The end of the report: the page is ejected, also after Esc.
  printer.code(codes[0]);
  printer.finish();
}

void writeReportToFile(Context& ctx, const ReviewRequest& request) {
  CLEARSCREEN(ctx);
  WRITEAT(ctx, 10, 5, colourEntry(ctx, 2), "Enter File Name :");
  WRITEAT(ctx, 25, 1, colourEntry(ctx, 1), " Press F10 to QUIT" + std::string(62, ' '));
  const std::optional<std::string> typed = typeReportFileName(ctx, 10, 23);
  if (!typed) return;
  std::string name = *typed;
  // A refused name is not asked for again here; after a key the user is back at the menu.
  if (!reportFileNameProblem(name).empty()) {
    WRITEAT(ctx, 25, 1, colourEntry(ctx, 3), " Improper file name : " + name);
    waitKey(ctx);
    return;
  }

  CURSOROFF(ctx);
  ctx.screen.cursorRow = 12;
  ctx.screen.cursorCol = 5;
  WRITEAT(ctx, 12, 5, colourEntry(ctx, 10), "HIT <ESC> KEY TO TERMINATE.");
  // 18 characters, a name of at most 12 and 50 blanks make at most 80, so the text stays within
  // the row.
  WRITEAT(ctx, 25, 1, colourEntry(ctx, 10), "WRITING REPORT TO " + name + std::string(50, ' '));
  PLEASEWAIT(ctx);
  // Asked before the report is opened, so declining leaves nothing to close. The name may come
  // back shortened, and the copy uses that form.
  if (!confirmReportFile(ctx, request.outputFileNumber, name)) return;

  std::string source = request.printed(), status;
  OPENFILE(ctx, "I", request.printFileNumber, source, 0, 3, status);
  copyReportLines(ctx, workFileLines(ctx, request.printFileNumber), request.outputFileNumber, name,
                  CopySettings{true, 66});
  ctx.files.close(request.printFileNumber);
}

void reviewReport(Context& ctx, const ReviewRequest& request) {
  ReportBuffer buffer = loadReportBuffer(ctx, request.screenFile, request.screenFileNumber,
                                         request.bufferFile, request.bufferFileNumber, request.width);
  // The entries refer to buffer and request, which outlive them because the menu returns before
  // the buffer is closed.
  runReviewMenu(ctx, {{" Display Report on Screen", [&] { displayReport(ctx, buffer); }},
                      {" Print Report", [&] { printReport(ctx, request); }},
                      {" Write Report to File", [&] { writeReportToFile(ctx, request); }},
                      {" Done with this Report", nullptr}});
  closeReportBuffer(ctx, buffer);
}

}  // namespace tavo
