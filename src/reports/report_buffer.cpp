/*
 * Copies a report's lines into fixed-length records so that one line can be fetched by its number,
 * and does the arithmetic of a window that scrolls over them. Loading counts the lines into the
 * returned buffer, whose file must stay open for bufferLine to read from. The window's moves
 * change only top and leave it to settle to correct top and bottom together.
 */
#include "reports/report_buffer.h"

#include <vector>

#include "platform/keys.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/startup.h"

namespace tavo {

ReportBuffer loadReportBuffer(Context& ctx, std::string reportFile, int reportFileNumber,
                              std::string bufferFile, int bufferFileNumber, int width, bool freshBuffer) {
  std::string status;
  OPENFILE(ctx, "I", reportFileNumber, reportFile, 0, 3, status);
  OPENFILE(ctx, "R", bufferFileNumber, bufferFile, width, freshBuffer ? 20 : 0, status);
  ReportBuffer buffer{bufferFileNumber, width, 0};
  std::string line;
  std::vector<uint8_t> record(static_cast<size_t>(width));
  while (ctx.files.lineInput(reportFileNumber, line)) {
    const std::string stored = padTo(line, static_cast<size_t>(width));
    record.assign(stored.begin(), stored.end());
    // The count is raised before the write, so it is both the record number and, at the end, the
    // number of lines.
    ctx.files.putRecord(bufferFileNumber, ++buffer.lines, record.data());
  }
  ctx.files.close(reportFileNumber);
  return buffer;
}

ReportBuffer openReportBuffer(Context& ctx, std::string bufferFile, int bufferFileNumber, int width) {
  std::string status;
  OPENFILE(ctx, "R", bufferFileNumber, bufferFile, width, 0, status);
  return ReportBuffer{bufferFileNumber, width, ctx.files.recordCount(bufferFileNumber)};
}

std::string bufferLine(Context& ctx, const ReportBuffer& buffer, int k) {
  std::vector<uint8_t> record = ctx.files.getRecord(buffer.fileNumber, k);
  return std::string(record.begin(), record.end());
}

void closeReportBuffer(Context& ctx, ReportBuffer& buffer) {
  ctx.files.close(buffer.fileNumber);
  buffer.lines = 0;
}

void ReviewWindow::reset(int lines) {
  top = 1;
  settle(lines);
}

bool ReviewWindow::key(int keyCode, int lines) {
  switch (keyCode) {
    case key::kHome:
      top = 1;
      break;
    case key::kUp:
      top -= 1;
      break;
    case key::kDown:
      top += 1;
      break;
    case key::kPgUp:
      top -= step;
      break;
    case key::kPgDn:
      top += step;
      break;
    case key::kEnd:
      top = lines - height + 1;
      break;
    default:
      return false;
  }
  settle(lines);
  return true;
}

// With height 22 and 100 lines, a top of 95 gives bottom 116, which is pulled back to 100 with top
// 79. With 5 lines the same step makes top -16, so the window returns to 1-22.
void ReviewWindow::settle(int lines) {
  if (top < 1) top = 1;
  bottom = top + height - 1;
  if (lines < bottom) {
    bottom = lines;
    top = lines - height + 1;
  }
  if (top < 1) {
    top = 1;
    bottom = height;
  }
}

}  // namespace tavo
