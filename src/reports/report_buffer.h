// The review's buffer of report lines and the window of lines shown on the
// screen: the paging core that the report reviews of both programs share.
//
// Before a report is shown, its work file is copied into a buffer record
// file (one record per line, blank-padded or cut to the report width), so
// that any line can be read directly while paging. Records past the report's
// line count may hold older text and are never shown. A line whose first
// character is the form feed is a page end.
//
// ReviewWindow is the window's first and last line over a report of L lines,
// moved by the paging keys: Home and End to the first and last window, Up and
// Down one line, PgUp and PgDn by the page step; it never leaves the report
// and always shows a whole window when the report is long enough.
#pragma once

#include <string>
#include <string_view>

namespace tavo {

struct Context;

// A report copied into its buffer file, which stays open under fileNumber
// until closeReportBuffer.
struct ReportBuffer {
  int fileNumber = 0;
  int width = 80;  // the buffer's record length
  int lines = 0;   // L: the lines copied
};

// Copies the report work file into the buffer file, from record 1 on. The
// report file is opened for input on reportFileNumber and closed again.
// freshBuffer: the buffer file is made anew first, so that it holds the
// report's lines and nothing after them (a buffer that is edited and then
// counted by its records must not keep an older, longer report's tail).
ReportBuffer loadReportBuffer(Context& ctx, std::string reportFile, int reportFileNumber,
                              std::string bufferFile, int bufferFileNumber, int width,
                              bool freshBuffer = false);
// Opens a buffer file as it stands (after the report editor changed it): its
// line count is its record count.
ReportBuffer openReportBuffer(Context& ctx, std::string bufferFile, int bufferFileNumber, int width);
// Line k (1 ... lines) as stored: width characters.
std::string bufferLine(Context& ctx, const ReportBuffer& buffer, int k);
void closeReportBuffer(Context& ctx, ReportBuffer& buffer);

// A page end: a line that starts with the form feed.
inline bool isPageEnd(std::string_view line) {
  return !line.empty() && line[0] == '\f';
}

struct ReviewWindow {
  int height = 22;  // lines shown at a time
  int step = 20;    // lines moved by PgUp and PgDn
  int top = 1;      // t: the first line shown
  int bottom = 22;  // b: the last line of the window (may lie past the report)

  // Back to the first window of a report of `lines` lines.
  void reset(int lines);
  // Moves the window for a paging key (key code); other keys change nothing.
  // Answers whether the key was a paging key.
  bool key(int keyCode, int lines);
  // Keeps the window inside a report of `lines` lines.
  void settle(int lines);
};

}  // namespace tavo
