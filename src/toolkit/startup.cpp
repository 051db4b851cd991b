#include "toolkit/startup.h"

#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/text.h"
#include "toolkit/context.h"
#include "toolkit/video.h"

namespace tavo {

TextScreen& ContextPromptIo::screen() {
  return ctx_.screen;
}

int ContextPromptIo::getKey() {
  std::string text;
  return GETKEY(ctx_, text);
}

// The sort's look for Esc reads the keyboard itself: during playback it must
// not take the recorded keys that belong to the screens after it.
int ContextPromptIo::pollKey() {
  KeyWord w = KEYPOLL(ctx_);
  return w == 0 ? 0 : keyCode(w);
}

int ContextPromptIo::waitAnyKey() {
  return keyCode(KBWAIT(ctx_));
}

void ContextPromptIo::present() {
  ctx_.console.present(ctx_.screen);
}

void ContextPromptIo::errorBeep() {
  ERRORBEEP(ctx_);
}

uint8_t ContextPromptIo::colour(int entry) {
  return ctx_.colours.attr(entry);
}

bool ContextPromptIo::monochrome() {
  return !ctx_.colours.isColour();
}

namespace {

// A start-up problem is shown on row 25 until a key is pressed.
void showStartupProblem(Context& ctx, ContextPromptIo& io, const std::string& problem) {
  std::string text = problem.substr(0, 80);
  text.resize(80, ' ');
  writeAt(ctx.screen, 25, 1, io.colour(3), text);
  io.errorBeep();
  io.waitAnyKey();
  writeAt(ctx.screen, 25, 1, 0x07, std::string(80, ' '));
}

// Opens the key file of /PLAY or /RECORD as file 252 with 30-byte records;
// a recording starts from an empty file. The name comes from the command
// line: only a plain file name of the data folder is taken, since a
// recording deletes its file first. Anything else (a folder, "..", a path)
// is refused before any file is touched, and the program runs without
// playback or recording.
void openKeyFile(Context& ctx, OpenContext& oc, ContextPromptIo& io) {
  std::string name = ctx.config.playFile, status;
  if (!isPlainFileName(name) || name == ".") {
    showStartupProblem(ctx, io,
                       std::string(ctx.config.recording ? "/RECORD" : "/PLAY") +
                           " ignored: not a file name in the data folder: " + name);
    ctx.config.playback = false;
    ctx.config.recording = false;
    return;
  }
  expectFileNumberFree(ctx.files, file_number::kKeyFile);
  if (ctx.config.recording) OPENFILE(oc, "R", file_number::kKeyFile, name, 30, 32, status);
  OPENFILE(oc, "R", file_number::kKeyFile, name, 30, 0, status);
  ctx.config.playFile = name;
  keyFileOpened(ctx);
}

// The DEVICES.SYS lines that cannot be used are reported once, in one
// message that waits for one key: a single line on row 25, several in a box
// above it, as many as fit (a file full of bad lines ends with a count of
// the rest), with "Press any key to continue" on row 25. The screen is given
// back as it was.
void reportDeviceProblems(Context& ctx, ContextPromptIo& io) {
  const std::vector<std::string>& problems = ctx.config.deviceProblems;
  if (problems.empty()) return;
  const TextScreen before = ctx.screen;
  const uint8_t attr = io.colour(3);
  if (problems.size() == 1) {
    writeAt(ctx.screen, kScreenRows, 1, attr, padTo(problems[0], kScreenCols));
  } else {
    // Rows 2-23 inside the box (its frame on rows 1 and 24).
    constexpr size_t kLines = kScreenRows - 3;
    std::vector<std::string> lines = problems;
    if (lines.size() > kLines) {
      const size_t rest = lines.size() - (kLines - 1);
      lines.resize(kLines - 1);
      lines.push_back("... and " + std::to_string(rest) + " more lines of DEVICES.SYS ignored");
    }
    const int top = kScreenRows - 2 - static_cast<int>(lines.size());
    BOXSINGLE(ctx, top, 1, kScreenRows - 1, kScreenCols, attr);
    for (size_t i = 0; i < lines.size(); ++i)
      writeAt(ctx.screen, top + 1 + static_cast<int>(i), 2, attr, padTo(lines[i], kScreenCols - 2));
    writeAt(ctx.screen, kScreenRows, 1, attr, padTo("Press any key to continue", kScreenCols));
  }
  io.errorBeep();
  io.waitAnyKey();
  ctx.screen = before;
}

}  // namespace

void STARTUP(Context& ctx, int argc, const char* const* argv, const StartupOptions& options) {
  ContextPromptIo io(ctx);
  OpenContext oc{ctx.files, ctx.config, io};
  ctx.config.crewProgram = options.crewProgram;
  ctx.config.commandLine = joinCommandLine(argc, argv);

  readConfiguration(oc, ctx.clock);
  selectColourScheme(ctx, ctx.config.mono);
  reportDeviceProblems(ctx, io);
  if (options.signOn) options.signOn(ctx);
  if (!options.crewProgram && (ctx.config.playback || ctx.config.recording)) openKeyFile(ctx, oc, io);
  ctx.keys.clockAttr = ctx.colours.attr(17);
}

void closeKeyFile(Context& ctx) {
  if (ctx.files.isOpen(file_number::kKeyFile)) keyFileClosed(ctx);
}

void OPENFILE(Context& ctx, std::string_view mode, int fileNumber, std::string& name, int recordLength,
              int kind, std::string& driveStatus) {
  expectFileNumberFree(ctx.files, fileNumber);
  ContextPromptIo io(ctx);
  OpenContext oc{ctx.files, ctx.config, io};
  OPENFILE(oc, mode, fileNumber, name, recordLength, kind, driveStatus);
}

void FATALERROR(Context& ctx, int errorNumber, std::string_view fileName, int fileNumber) {
  ContextPromptIo io(ctx);
  FATALERROR(io, errorNumber, fileName, fileNumber);
}

char INCHAR(Context& ctx, int row, int col, std::string_view allowed) {
  ContextPromptIo io(ctx);
  return INCHAR(io, row, col, allowed);
}

int COPYFILE(Context& ctx, std::string_view source, std::string_view destination) {
  return COPYFILE(ctx.config, ctx.files.workBuffer(), source, destination);
}

void PRTCODES(Context& ctx, int fileNumber) {
  ContextPromptIo io(ctx);
  OpenContext oc{ctx.files, ctx.config, io};
  PRTCODES(oc, fileNumber);
}

char CHKPRT(Context& ctx, int fileNumber, uint8_t attr, int row) {
  ContextPromptIo io(ctx);
  OpenContext oc{ctx.files, ctx.config, io};
  return CHKPRT(oc, fileNumber, attr, row);
}

bool LINEPRT(Context& ctx, std::string_view line, int fileNumber) {
  ContextPromptIo io(ctx);
  OpenContext oc{ctx.files, ctx.config, io};
  return LINEPRT(oc, line, fileNumber);
}

bool endPrintout(Context& ctx) {
  ContextPromptIo io(ctx);
  OpenContext oc{ctx.files, ctx.config, io};
  return endPrintout(oc);
}

int SORT(Context& ctx, int fileNumber, int32_t count, int recordLength, int keyPosition, int keyLength) {
  ContextPromptIo io(ctx);
  SortContext sc{ctx.files, ctx.files.workBuffer(), io};
  return SORT(sc, fileNumber, count, recordLength, keyPosition, keyLength);
}

}  // namespace tavo
