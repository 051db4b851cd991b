// One visit of a screen that the menu loop runs: what the screen borrows from
// the program for the visit, given back however the visit ends (a return, or
// an error on its way to the fatal-error screen).
//
// A screen fills the program's field table with its own forms, hooks and
// look-ups and sets the form number its form hooks test. ScreenGuard keeps
// the field table as it was and starts the visit with no form hooks and no
// look-ups; when it goes, it closes the files the screen asked it to close,
// puts the field table back and sets the form number to 0, the menu
// screen's. Declare it before anything of the visit that uses the field
// table, so that it is given back last.
//
// A file that cannot be closed at the end of a visit that returned normally
// is a file error like any other: its FileError is thrown once everything is
// given back. While an error is already on its way, a second one is dropped.
#pragma once

#include <vector>

#include "toolkit/forms.h"

namespace tavo {

struct Context;
struct ProgramState;

class ScreenGuard {
 public:
  ScreenGuard(Context& ctx, ProgramState& program);
  ~ScreenGuard() noexcept(false);
  ScreenGuard(const ScreenGuard&) = delete;
  ScreenGuard& operator=(const ScreenGuard&) = delete;

  // Closes the file number when the visit ends (files the screen opened for
  // the visit only).
  void closeOnExit(int fileNumber) { filesToClose_.push_back(fileNumber); }

 private:
  Context& ctx_;
  ProgramState& program_;
  const FieldTable savedFields_;
  const int errorsInFlight_;
  std::vector<int> filesToClose_;
};

}  // namespace tavo
