// Sending a report to the printer and copying it into a file the user names:
// the output core the report reviews of both programs share.
//
// ReportPrinter is one printout on the configured printer port, opened
// through OPENFILE. Lines go out one at a time; while the port's destination
// fails, "Check Printer!" is shown and the line is sent again after a key,
// and Esc at that notice gives the printout up (what was sent stays sent).
//
// The lines come from a LineSource (a work file read line by line, or the
// review's buffer). The Esc that stops a printout or a copy is looked for
// on the keyboard itself after every line, not in the key file: a key file
// being recorded or played back is not advanced by a printout, so a played
// session never loses the key that belongs to the next screen.
//
// The file a report is copied into must be one plain name inside the data
// folder (reportFileNameProblem); it is written beside the old file and
// renamed over it (common/report_file.h), so stopping half-way leaves either
// the old file or the lines copied so far, never a damaged file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

struct Context;
struct ReportBuffer;

// Gives the next line of a report; false at its end.
using LineSource = std::function<bool(std::string& line)>;

// Lines of a work file open for input under a file number.
LineSource workFileLines(Context& ctx, int fileNumber);
// Lines first ... last of the review's buffer, as stored.
LineSource bufferLines(Context& ctx, const ReportBuffer& buffer, int first, int last);

// True when Esc waits on the keyboard (other keys waiting are taken and
// dropped, as a printout's keyboard poll does).
bool escapePressed(Context& ctx);
// True when any key waits on the keyboard (all waiting keys are taken and
// dropped): the editor's printout stops at any key.
bool keyPressed(Context& ctx);

class ReportPrinter {
 public:
  // Opens the configured printer port for output on fileNumber.
  ReportPrinter(Context& ctx, int fileNumber);
  // Ends the printout if finish() was not called.
  ~ReportPrinter();
  ReportPrinter(const ReportPrinter&) = delete;
  ReportPrinter& operator=(const ReportPrinter&) = delete;

  // Sends bytes as they are (a printer code) / a line followed by CR LF.
  // False once the user has given the printout up at "Check Printer!".
  bool code(std::string_view bytes) { return send(bytes, false); }
  bool line(std::string_view text) { return send(text, true); }
  // Closes the port: the printout ends (a spooler job is sent). False when
  // the user gave up at "Check Printer!" (the job stays pending).
  bool finish();
  bool givenUp() const { return givenUp_; }

 private:
  bool send(std::string_view bytes, bool newline);
  Context& ctx_;
  int fileNumber_;
  bool open_ = true;
  bool givenUp_ = false;
};

struct PrintSettings {
  int blankLinesFirst = 0;  // empty lines before the report's first line
  int margin = 0;           // blanks before every line
};

// Sends one printed line; false when the printout was given up.
using LineSink = std::function<bool(std::string_view line)>;
// The lines of a ReportPrinter.
LineSink printerLines(ReportPrinter& printer);
// The crew program's way: every line through LINEPRT (opened on fileNumber
// for each line, CR LF added), the printout ended by endPrintout. The codes
// given first (a print width switch) go out in front of the first line
// printed, so that they start no line of their own.
class LinePrinter {
 public:
  LinePrinter(Context& ctx, int fileNumber, std::string leadingCodes = {})
      : ctx_(ctx), fileNumber_(fileNumber), pending_(std::move(leadingCodes)) {}
  // False once the user has given the printout up at "Check Printer!".
  bool line(std::string_view text);
  LineSink sink() {
    return [this](std::string_view text) { return line(text); };
  }
  // Ends the printout (a spooler job is sent); codes that never went out
  // with a line go first. False when the user gave up.
  bool finish();
  bool givenUp() const { return givenUp_; }

 private:
  Context& ctx_;
  int fileNumber_;
  std::string pending_;
  bool givenUp_ = false;
};

// Sends every line with its trailing blanks removed (and the margin before
// it), looking for Esc after each. Answers false when Esc stopped it or the
// printout was given up.
bool printLines(Context& ctx, const LineSink& printer, const LineSource& lines,
                const PrintSettings& settings);

// Why a typed report file name cannot be used, or "" when it can: empty, a
// blank inside, more than 12 characters, a folder part or "..", a printer or
// serial port name, or the name of something that is not a plain file (a
// folder, a link). The name is taken trimmed.
[[nodiscard]] std::string reportFileNameProblem(std::string_view typed);

// The name of the file to copy a report into, typed into a field of 12
// characters at row, col (the entry takes upper case): trimmed, or nothing
// when F10 left the entry.
[[nodiscard]] std::optional<std::string> typeReportFileName(Context& ctx, int row, int col);

// Asks before overwriting the file (OPENFILE's question "FILE ... ALREADY
// EXITS.  OVERWRITE (Y/N)?" on row 25): false when the user declined. The
// name is shortened as OPENFILE does. Nothing of the file is changed.
[[nodiscard]] bool confirmReportFile(Context& ctx, int fileNumber, std::string& name);

struct CopySettings {
  // A page end is replaced by blank lines up to the page length (flight
  // reports) instead of being copied as it is (crew reports).
  bool padPageEnds = false;
  int pageLength = 66;
};

// Copies the lines into the file `name` (fileNumber is used for writing it),
// looking for Esc after each line: Esc stops the copy and the lines copied so
// far are the file. Answers false when Esc stopped it.
bool copyReportLines(Context& ctx, const LineSource& lines, int fileNumber, const std::string& name,
                     const CopySettings& settings);

}  // namespace tavo
