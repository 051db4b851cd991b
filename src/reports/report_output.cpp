/*
 * Moves report lines from a source that yields one line per call to a printer or into a file,
 * watching the keyboard for Esc on the way. The printing loop sees only a LineSink, so it serves
 * both ReportPrinter, which holds its port open for the whole printout, and LinePrinter, which
 * goes through LINEPRT line by line. Each of them remembers that the user gave up and refuses
 * further lines. A file copy expects a name already checked and confirmed, and gathers its lines
 * before saving them.
 */
#include "reports/report_output.h"

#include <sys/stat.h>

#include "common/printer.h"
#include "common/report_file.h"
#include "platform/dos_path.h"
#include "platform/keys.h"
#include "reports/report_buffer.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/startup.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

// Scan code 1 in the high byte and ASCII 27 in the low byte: 1 * 256 + 27 = 283.
constexpr KeyWord kEscWord = 0x011B;  // key word 283
constexpr size_t kLongestReportFileName = 12;

}  // namespace

LineSource workFileLines(Context& ctx, int fileNumber) {
  return [&ctx, fileNumber](std::string& line) { return ctx.files.lineInput(fileNumber, line); };
}

LineSource bufferLines(Context& ctx, const ReportBuffer& buffer, int first, int last) {
  return [&ctx, &buffer, k = first, last](std::string& line) mutable {
    if (k > last) return false;
    line = bufferLine(ctx, buffer, k++);
    return true;
  };
}

// Returns at the first Esc, so keys struck before it are dropped while keys struck after it stay
// waiting.
bool escapePressed(Context& ctx) {
  for (KeyWord w = KEYPOLL(ctx); w != 0; w = ctx.console.pollKey())
    if (w == kEscWord) return true;
  return false;
}

bool keyPressed(Context& ctx) {
  bool any = false;
  for (KeyWord w = KEYPOLL(ctx); w != 0; w = ctx.console.pollKey()) any = true;
  return any;
}

// --- printing ---------------------------------------------------------------

ReportPrinter::ReportPrinter(Context& ctx, int fileNumber) : ctx_(ctx), fileNumber_(fileNumber) {
  std::string port = ctx.config.printerPort, status;
  OPENFILE(ctx, "O", fileNumber, port, 132, 0, status);
}

ReportPrinter::~ReportPrinter() {
  if (!open_) return;
  try {
    ctx_.files.close(fileNumber_);
  } catch (const FileError&) {
    // The printout stays pending on its port and goes with the next one.
  }
}

bool ReportPrinter::send(std::string_view bytes, bool newline) {
  // Giving up is final: later codes and lines return at once, without another notice.
  if (givenUp_ || !open_) return false;
  for (;;) {
    try {
      ctx_.files.print(fileNumber_, bytes, newline);
      return true;
    } catch (const FileError&) {
      ContextPromptIo io(ctx_);
      if (printerNotice(io, "Check Printer!") == key::kEsc) {
        givenUp_ = true;
        return false;
      }
    }
  }
}

bool ReportPrinter::finish() {
  if (!open_) return !givenUp_;
  // Cleared before the close, so that the destructor does not close the file number again when the
  // close throws.
  open_ = false;
  try {
    ctx_.files.close(fileNumber_);
    return !givenUp_;
  } catch (const FileError&) {
    // Closing sent the spooler job and it failed: the job is kept, and the
    // printer service asks for the printer again.
    if (!endPrintout(ctx_)) givenUp_ = true;
    return !givenUp_;
  }
}

// The sink refers to the printer, which must outlive it.
LineSink printerLines(ReportPrinter& printer) {
  return [&printer](std::string_view line) { return printer.line(line); };
}

bool LinePrinter::line(std::string_view text) {
  if (givenUp_) return false;
  std::string sent = pending_;
  sent += text;
  if (!LINEPRT(ctx_, sent, fileNumber_)) {
    givenUp_ = true;
    return false;
  }
  pending_.clear();
  return true;
}

bool LinePrinter::finish() {
  // Codes still pending here mean that no line was printed; an empty line carries them out.
  if (!givenUp_ && !pending_.empty()) line("");
  if (!endPrintout(ctx_)) givenUp_ = true;
  return !givenUp_;
}

bool printLines(Context& ctx, const LineSink& printer, const LineSource& lines,
                const PrintSettings& settings) {
  for (int i = 0; i < settings.blankLinesFirst; ++i)
    if (!printer("")) return false;
  // A negative margin would turn into a huge size_t, so it counts as 0.
  const std::string margin(static_cast<size_t>(settings.margin > 0 ? settings.margin : 0), ' ');
  std::string line;
  while (lines(line)) {
    std::string text = withoutTrailingBlanks(line);
    // A line of blanks is empty by now and gets no margin, which would only be trailing blanks
    // again.
    if (!text.empty()) text.insert(0, margin);
    if (!printer(text)) return false;
    if (escapePressed(ctx)) return false;
  }
  return true;
}

// --- copying into a file ------------------------------------------------------

std::string reportFileNameProblem(std::string_view typed) {
  const std::string name = trimBlanks(typed);
  if (name.empty()) return "no name";
  if (name.find(' ') != std::string::npos) return "a blank inside the name";
  if (name.size() > kLongestReportFileName) return "more than 12 characters";
  if (!isPlainFileName(name)) return "not a plain file name inside the data folder";
  if (parseDeviceName(name).number != 0) return "a printer or serial port";
  struct stat st;
  // The text has passed its tests before the disk is asked. lstat looks at a link itself, where
  // stat would follow it to its target. A name that does not exist yet passes.
  const std::string path = resolveDosName(name);
  // A folder, a device or a link (which could lead outside the folder) is
  // never written over.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "not a plain file";
  return "";
}

std::optional<std::string> typeReportFileName(Context& ctx, int row, int col) {
  const FormStyle style = formStyleFromConfig(ctx.config);
  const FieldEditRequest field{row, col, static_cast<int>(kLongestReportFileName), field_type::kText};
  std::string typed(kLongestReportFileName, ' ');
  // Leaving the field in any way but F10 or Enter starts the entry again with typed as it stands.
  for (;;) {
    const int end = FIELDEDIT(ctx, style, field, typed);
    if (end == edit_end::kF10) return std::nullopt;
    if (end == edit_end::kEnter) return trimBlanks(typed);
  }
}

bool confirmReportFile(Context& ctx, int fileNumber, std::string& name) {
  std::string status;
  // A status of X means the question was declined. The number is closed before the answer is
  // given, so the copy can use it again.
  OPENFILE(ctx, "R", fileNumber, name, 1, 40, status);
  ctx.files.close(fileNumber);
  return status != "X";
}

bool copyReportLines(Context& ctx, const LineSource& lines, int fileNumber, const std::string& name,
                     const CopySettings& settings) {
  ReportWorkFile out;
  int pageLine = 0;
  bool complete = true;
  std::string line;
  while (lines(line)) {
    // The line just read is dropped when Esc is found, but the lines gathered before it are still
    // saved below.
    if (escapePressed(ctx)) {
      complete = false;
      break;
    }
    if (settings.padPageEnds && isPageEnd(line)) {
      // pageLine counts the lines since the last page end. With page length 66, a page end after
      // 60 lines adds 6 blank lines, and one after 66 or more adds none. A last page without a
      // page end is not padded.
      for (; pageLine < settings.pageLength; ++pageLine) out.line("");
      pageLine = 0;
      continue;
    }
    out.line(line);
    ++pageLine;
  }
  ContextPromptIo io(ctx);
  OpenContext oc{ctx.files, ctx.config, io};
  saveReportFile(oc, fileNumber, name, out);
  return complete;
}

}  // namespace tavo
