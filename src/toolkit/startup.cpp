#include "toolkit/startup.h"

#include "toolkit/context.h"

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

// Opens the key file of /PLAY or /RECORD as file 252 with 30-byte records;
// a recording starts from an empty file.
void openKeyFile(Context& ctx, OpenContext& oc) {
  std::string name = ctx.config.playFile, status;
  static_assert(kKeyFileNumber == file_number::kKeyFile);
  expectFileNumberFree(ctx.files, file_number::kKeyFile);
  if (ctx.config.recording) OPENFILE(oc, "R", file_number::kKeyFile, name, 30, 32, status);
  OPENFILE(oc, "R", file_number::kKeyFile, name, 30, 0, status);
  ctx.config.playFile = name;
  keyFileOpened(ctx);
}

// A DEVICES.SYS line that cannot be used is shown once, on row 25, until a
// key is pressed.
void reportDeviceProblems(Context& ctx, ContextPromptIo& io) {
  for (const std::string& problem : ctx.config.deviceProblems) {
    std::string text = problem.substr(0, 80);
    text.resize(80, ' ');
    writeAt(ctx.screen, 25, 1, io.colour(3), text);
    io.errorBeep();
    io.waitAnyKey();
    writeAt(ctx.screen, 25, 1, 0x07, std::string(80, ' '));
  }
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
  if (!options.crewProgram && (ctx.config.playback || ctx.config.recording)) openKeyFile(ctx, oc);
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
