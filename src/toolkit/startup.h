// The start-up configuration of both programs, and the common services
// (file opening, printer, sort) bound to the running program's context.
//
// STARTUP runs once at program start, before the first screen: it reads the
// settings files and the command line into ctx.config (common/config.h),
// chooses the printer and serial ports and the printer codes, selects the
// colour scheme, runs the security sign-on the program supplies and, in the
// flight program, opens the key file of /PLAY or /RECORD as file 252 (a plain
// file name of the data folder; any other name is refused with a message
// and nothing is created or deleted).
//
// The services of common/ reach the screen and keys through a PromptIo;
// ContextPromptIo is the one over a Context (answers through GETKEY and the
// fatal screen's key through KBWAIT, so they are recorded and played back;
// the sort's Esc check straight from the keyboard; attributes from the colour
// scheme; the beep through ERRORBEEP). The Context overloads below build one for each
// call, so callers above the toolkit write OPENFILE(ctx, ...).
//
// Ending the program: these routines throw ProgramEnd (common/opener.h) where
// the system ends; the program's main catches it, closes its files, restores
// the terminal, prints ProgramEnd::farewell and exits with ProgramEnd::status.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/opener.h"
#include "common/printer.h"
#include "common/prompt_io.h"
#include "common/sort.h"

namespace tavo {

struct Context;

class ContextPromptIo : public PromptIo {
 public:
  explicit ContextPromptIo(Context& ctx) : ctx_(ctx) {}
  TextScreen& screen() override;
  int getKey() override;
  int pollKey() override;
  int waitAnyKey() override;
  void present() override;
  void errorBeep() override;
  uint8_t colour(int entry) override;
  bool monochrome() override;

 private:
  Context& ctx_;
};

struct StartupOptions {
  bool crewProgram = false;
  // The security sign-on, run after the colour scheme is chosen; may end the
  // program by throwing ProgramEnd. Empty: none.
  std::function<void(Context&)> signOn;
};

// Runs the start-up configuration. Throws ProgramEnd when the user gives up
// on a file.
void STARTUP(Context& ctx, int argc, const char* const* argv, const StartupOptions& options);

// The common services on the program's context.
void OPENFILE(Context& ctx, std::string_view mode, int fileNumber, std::string& name, int recordLength,
              int kind, std::string& driveStatus);
[[noreturn]] void FATALERROR(Context& ctx, int errorNumber, std::string_view fileName, int fileNumber);
char INCHAR(Context& ctx, int row, int col, std::string_view allowed);
int COPYFILE(Context& ctx, std::string_view source, std::string_view destination);
void PRTCODES(Context& ctx, int fileNumber);
char CHKPRT(Context& ctx, int fileNumber, uint8_t attr, int row);
bool LINEPRT(Context& ctx, std::string_view line, int fileNumber = file_number::kLinePrinter);
bool endPrintout(Context& ctx);
int SORT(Context& ctx, int fileNumber, int32_t count, int recordLength, int keyPosition, int keyLength);

// Closes the key file (file 252) if it is open; both programs call it at
// their end.
void closeKeyFile(Context& ctx);

}  // namespace tavo
