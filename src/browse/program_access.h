// The table access of a running program: the records and key index of the
// tables layer (tables/table.h) reached from screen code that holds the
// program's whole state (toolkit/context.h).
//
// Its notes and questions go to the program's screen and keys: keys through
// GETKEY (so that they are recorded and played back), attributes from the
// colour scheme, the " Please Wait" note in the message attribute that the
// start-up chose (PLEASEWAIT). The program's state goes along for the table
// hooks written against it.
//
// The Context overloads of the tables layer (listed at the end of
// tables/table.h, tables/airports.h, tables/aircraft.h and in
// browse/table_window.h) each build one of these and forward.
#pragma once

#include "tables/table.h"
#include "toolkit/startup.h"

namespace tavo {

struct Context;

// ContextPromptIo with the program's own " Please Wait" note.
class ProgramPromptIo : public ContextPromptIo {
 public:
  explicit ProgramPromptIo(Context& ctx) : ContextPromptIo(ctx), ctx_(ctx) {}
  void pleaseWait() override;

 private:
  Context& ctx_;
};

class ProgramTableAccess {
 public:
  explicit ProgramTableAccess(Context& ctx);
  ProgramTableAccess(const ProgramTableAccess&) = delete;
  ProgramTableAccess& operator=(const ProgramTableAccess&) = delete;

  TableAccess& get() { return access_; }
  operator TableAccess&() { return access_; }

 private:
  ProgramPromptIo io_;
  TableAccess access_;
};

}  // namespace tavo
