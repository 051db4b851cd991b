// Report work files: the plain text files that every report is written into
// before it is reviewed, printed or copied (FORM1.SEQ and FORM2.SEQ of the
// flight reports, TEMP.CRP of the crew reports).
//
// A ReportWorkFile collects the lines of one report in memory. Every line
// ends in CR LF. A printer-control line holds one of the printer codes
// (page eject, compressed or normal print) as a line of its own; a line that
// starts with the form feed is a page end to the review. The file has a line
// width, as the files the reports print into: blanks past it are not
// written, while a line whose text is longer (a number written in full with
// its "%") stays whole, so nothing of a value is lost.
//
// Saving writes the whole report beside the file it replaces, under a name
// of this workstation's own, and renames it over the old one while the
// signals that end the program are held: a program stopped half-way leaves
// the earlier report whole, and another workstation reading it never sees
// half a file.
#pragma once

#include <string>
#include <string_view>

namespace tavo {

struct OpenContext;

class ReportWorkFile {
 public:
  // width: the line width (80, 132, ...); 0 for none.
  explicit ReportWorkFile(int width = 0) : width_(width) {}

  // One line of text.
  void line(std::string_view text);
  // A line of count blanks (an empty line for 0).
  void blanks(int count);
  // A printer-control line: the code alone on its line.
  void control(std::string_view code) { line(code); }

  int width() const { return width_; }
  int lineCount() const { return lines_; }
  // The file's bytes: every line followed by CR LF.
  const std::string& bytes() const { return bytes_; }

  // Writes the file at a path of this system, replacing one that is there.
  // Returns "" or why it could not be written (the old file is then as it was).
  std::string save(const std::string& path) const;

 private:
  int width_;
  int lines_ = 0;
  std::string bytes_;
};

// Writes the report as the DOS-style file name (shortened as OPENFILE does)
// for the running program: the new file is created through OPENFILE on
// fileNumber, so that a folder that refuses it gets the retry question, and a
// failing write or rename ends in the fatal-error screen. The file number is
// closed again.
void saveReportFile(OpenContext& oc, int fileNumber, std::string_view name, const ReportWorkFile& report);

// The text without its trailing blanks (character 32 only), as report lines
// are printed.
std::string withoutTrailingBlanks(std::string_view text);

// The name beside `name` under which this workstation writes it before the
// rename: the name, a dot, the host and the process.
std::string besideName(std::string_view name);

}  // namespace tavo
