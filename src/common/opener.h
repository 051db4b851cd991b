// OPENER: every file of both programs is opened through OPENFILE, which
// shortens the name, decides on sharing, optionally deletes, checks for
// existence or asks before overwriting, and opens the file in the file table.
// While it runs, a failing file step goes to its recovery handler: known file
// errors show a one-line message on row 25 with "RE-TRY (Y/N)?", everything
// else (and some refused retries) ends in the fatal-error screen.
//
// Ending the program: OPENFILE and FATALERROR never call exit(). They throw
// ProgramEnd, which each program's main catches to close its files, restore
// the terminal and print the farewell text (if any) on the normal screen.
//
// Also here: INCHAR (one-key answers) and COPYFILE (whole-file copy without
// recovery).
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "common/config.h"
#include "common/file_table.h"
#include "common/prompt_io.h"

namespace tavo {

class WorkBuffer;

// What OPENFILE works with: the open files, the configuration (networkMode,
// printerPort, commandLine) and the screen and keys of its questions.
struct OpenContext {
  FileTable& files;
  Config& config;
  PromptIo& io;
};

// Thrown to end the program. status is the process exit status; farewell is
// what the program leaves on the normal screen after the terminal is restored
// (already shown on the text screen too).
class ProgramEnd : public std::exception {
 public:
  explicit ProgramEnd(int status_, std::string farewell_ = {})
      : status(status_), farewell(std::move(farewell_)) {}
  const char* what() const noexcept override { return "program end"; }
  int status;
  std::string farewell;
};

// OPENFILE(mode, file number, name, record length, kind, drive status).
// mode "R" random, "I" input, "O" output; kind = tens x 10 + units:
//   units 0-2 never shared, 3 shared in a network installation, 4 always shared;
//   tens 0 open as asked, 1 the file must exist, 2 create anew, 3 delete only,
//   4 ask before overwriting.
// name is shortened in place when over-long (a DOS name: one with a "/"
// stays as it is). driveStatus gets "@", or "X"
// when the user refused to overwrite (the file is then left open as a random
// file). Throws ProgramEnd when the user gives up.
void OPENFILE(OpenContext& oc, std::string_view mode, int fileNumber, std::string& name, int recordLength,
              int kind, std::string& driveStatus);

// The fatal-error screen: names the error number, the file and the file
// number, waits for a key and ends the program (throws ProgramEnd).
[[noreturn]] void FATALERROR(PromptIo& io, int errorNumber, std::string_view fileName, int fileNumber);

// Puts the cursor at (row, column), shows it and reads keys until one whose
// upper-cased character is in allowed; extended keys are ignored, other keys
// beep. The answer (upper case) is shown at the cursor when its code is 33 or
// more.
char INCHAR(PromptIo& io, int row, int col, std::string_view allowed);

// Copies a whole file; the destination is created or emptied. Returns 0 when
// the copy is complete, otherwise the DOS error code of the failing step
// (2 when the source is missing; nothing is created then). The source is
// opened shared in a network installation.
int COPYFILE(const Config& config, WorkBuffer& workBuffer, std::string_view source,
             std::string_view destination);
// The block size COPYFILE uses with a work buffer of that size.
size_t copyBlockSize(size_t workBufferSize);

}  // namespace tavo
