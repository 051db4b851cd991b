#include "reports/crew_review.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/keys.h"
#include "reports/editor.h"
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
constexpr int kShownWidth = 76;  // the widest part of a line the frame shows
constexpr int kFirstRow = 2, kLastRow = 22, kMarkRow = 23;
constexpr int kCtrlLeft = -115, kCtrlRight = -116;
constexpr int kWidestReport = 255;

// Row 25 of the menu screen: a message over the whole row.
void rowMessage(Context& ctx, int entry, std::string_view text) {
  WRITEAT(ctx, 25, 1, colourEntry(ctx, entry), padTo(text, kScreenCols));
}

// --- display ------------------------------------------------------------------

// The display's view of a report of width w: the window of lines, and the
// horizontal offset h of the first column shown of the v visible ones.
class CrewDisplay {
 public:
  CrewDisplay(Context& ctx, const ReportBuffer& buffer)
      : ctx_(ctx),
        buffer_(buffer),
        visible_(std::min(buffer.width, kShownWidth)),
        firstCol_((kScreenCols - visible_) / 2 + 1) {
    window_.reset(buffer.lines);
  }

  void paintFrame() {
    CLEARSCREEN(ctx_);
    CURSOROFF(ctx_);
    BOXDOUBLE(ctx_, 1, 1, 24, 80, colourEntry(ctx_, 9));
    std::string legend = "EDITING KEYS:  Home  PgUp  PgDn  End  Tab ";
    for (char arrow : {'\x18', '\x19', '\x1b', '\x1a'}) {
      legend += arrow;
      legend += ' ';
    }
    // The blank after the last arrow stands before the parenthesis, so that
    // the legend ends with the screen's last column.
    legend += "(use F1/F10 to return to menu)";
    WRITEAT(ctx_, 25, 1, colourEntry(ctx_, 1), legend);
  }

  void paintAll() {
    for (int row = kFirstRow; row <= kLastRow; ++row) paintRow(row);
    paintMark();
  }

  // One key; false for the keys that return to the menu.
  bool key(int k) {
    switch (k) {
      case key::kF1:
      case key::kF10:
        return false;
      case key::kLeft:
        back(1);
        return true;
      case key::kShiftTab:
      case kCtrlLeft:
        back(10);
        return true;
      case key::kRight:
        forward(1);
        return true;
      case key::kTab:
      case kCtrlRight:
        forward(10);
        return true;
      default:
        break;
    }
    const int before = window_.top;
    if (!window_.key(k, buffer_.lines) || window_.top == before) return true;
    const int moved = window_.top - before;
    if (moved == 1 || moved == -1) {
      // One line: the window scrolls and only the line coming in is painted.
      SCROLLWIN(ctx_, moved, kFirstRow, firstCol_, kLastRow, firstCol_ + visible_ - 1, colourEntry(ctx_, 2));
      paintRow(moved == 1 ? kLastRow : kFirstRow);
      paintMark();
    } else {
      paintAll();
    }
    return true;
  }

 private:
  // Left, Shift-Tab, Ctrl-Left: below column 1 the view stays at column 1.
  void back(int columns) {
    offset_ -= columns;
    if (offset_ < 1) {
      offset_ = 1;
      ERRORBEEP(ctx_);
    }
    paintAll();
  }
  // Right, Tab, Ctrl-Right: while the report's last column is not yet shown.
  void forward(int columns) {
    if (buffer_.width < visible_ + offset_) {
      ERRORBEEP(ctx_);
      return;
    }
    offset_ += columns;
    paintAll();
  }

  void paintRow(int row) {
    const int m = window_.top + row - kFirstRow;
    if (m > buffer_.lines) {
      WRITEAT(ctx_, row, firstCol_, colourEntry(ctx_, 2), std::string(static_cast<size_t>(visible_), ' '));
      return;
    }
    const std::string line = bufferLine(ctx_, buffer_, m);
    if (isPageEnd(line)) {
      WRITEAT(ctx_, row, firstCol_, colourEntry(ctx_, 10),
              padTo("--- page end ---", static_cast<size_t>(visible_)));
      return;
    }
    const size_t from = static_cast<size_t>(offset_ - 1);
    const std::string shown = from < line.size() ? line.substr(from) : std::string();
    WRITEAT(ctx_, row, firstCol_, colourEntry(ctx_, 2), padTo(shown, static_cast<size_t>(visible_)));
  }

  void paintMark() {
    WRITEAT(ctx_, kMarkRow, 2, colourEntry(ctx_, 2), std::string(kScreenCols - 2, ' '));
    if (window_.bottom >= buffer_.lines)
      WRITEAT(ctx_, kMarkRow, firstCol_, kRedOnBlack, "----- end of report -----");
    else
      WRITEAT(ctx_, kMarkRow, firstCol_, colourEntry(ctx_, 10), "---- more ----" + std::string(11, ' '));
  }

  Context& ctx_;
  const ReportBuffer& buffer_;
  const int visible_;   // v
  const int firstCol_;  // the screen column of the first shown character
  ReviewWindow window_{21, 18};
  int offset_ = 1;  // h
};

}  // namespace

void displayCrewReport(Context& ctx, const ReportBuffer& buffer) {
  CrewDisplay display(ctx, buffer);
  display.paintFrame();
  display.paintAll();
  while (display.key(waitKey(ctx))) {
  }
}

// --- printing -------------------------------------------------------------------

CrewPrintLayout crewPrintLayout(int width) {
  CrewPrintLayout layout;
  layout.pageWidth = width >= 133 ? 196 : width >= 81 ? 132 : 80;
  layout.compressed = width >= 81;
  layout.margin = std::max(0, (layout.pageWidth - width) / 2);
  // A single blank would only push the line off its column: none then.
  if (layout.margin == 1) layout.margin = 0;
  return layout;
}

void printCrewReport(Context& ctx, const ReportBuffer& buffer, int printerFileNumber) {
  if (CHKPRT(ctx, printerFileNumber, colourEntry(ctx, 10), 25) == 'N') return;
  const std::array<std::string, 7>& codes = ctx.config.printerCodes;
  const CrewPrintLayout layout = crewPrintLayout(buffer.width);
  rowMessage(ctx, 10, "REPORT SENT TO PRINTER ...      HIT <ESC> KEY TO TERMINATE PRINTOUT AT ANY TIME.");
  CURSOROFF(ctx);

  LinePrinter printer(ctx, printerFileNumber, layout.compressed ? codes[1] : codes[2]);
  // A report that ends in a page eject leaves it to the closing codes, so
  // that the printout ends with one form feed.
  int last = buffer.lines;
  if (last > 0 && !codes[0].empty() && bufferLine(ctx, buffer, last).find(codes[0]) != std::string::npos)
    --last;
  printLines(ctx, printer.sink(), bufferLines(ctx, buffer, 1, last), PrintSettings{0, layout.margin});
  // Also after Esc: the page is ejected and the printer set back to normal.
  printer.line(codes[0] + codes[2]);
  printer.finish();
}

// --- writing to a file ---------------------------------------------------------------

void writeCrewReportToFile(Context& ctx, const ReportBuffer& buffer, int outputFileNumber) {
  rowMessage(ctx, 1, " Enter File Name :                       Press F10 to QUIT");
  const std::optional<std::string> typed = typeReportFileName(ctx, 25, 20);
  if (!typed) return;
  std::string name = *typed;
  CURSOROFF(ctx);
  if (!reportFileNameProblem(name).empty()) {
    rowMessage(ctx, 3, " Improper file name : " + name);
    waitKey(ctx);
    return;
  }
  rowMessage(ctx, 10, "WRITING REPORT TO " + name + "  HIT <ESC> KEY TO TERMINATE.");
  if (!confirmReportFile(ctx, outputFileNumber, name)) return;
  copyReportLines(ctx, bufferLines(ctx, buffer, 1, buffer.lines), outputFileNumber, name, CopySettings{});
}

// --- the option menu -------------------------------------------------------------

void reviewCrewReport(Context& ctx, const CrewReviewRequest& request) {
  const int width = std::clamp(request.width, 1, kWidestReport);
  ReportBuffer buffer = loadReportBuffer(ctx, request.reportFile, request.reportFileNumber,
                                         request.bufferFile, request.bufferFileNumber, width, true);
  auto edit = [&] {
    // The editor replaces the buffer file whole: it is closed meanwhile and
    // counted again afterwards.
    closeReportBuffer(ctx, buffer);
    EditorRequest editor = reportEditor(request.bufferFile, width);
    editor.title = request.editorTitle;
    EDITOR(ctx, editor);
    buffer = openReportBuffer(ctx, request.bufferFile, request.bufferFileNumber, width);
  };
  runReviewMenu(
      ctx, {{" Display Report on Screen", [&] { displayCrewReport(ctx, buffer); }},
            {" Edit Report", edit},
            {" Print Report", [&] { printCrewReport(ctx, buffer, request.printerFileNumber); }},
            {" Write Report to File", [&] { writeCrewReportToFile(ctx, buffer, request.outputFileNumber); }},
            {" Exit", nullptr}});
  closeReportBuffer(ctx, buffer);
}

}  // namespace tavo
