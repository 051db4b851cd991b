/*
 * Copies the field table on entry and puts it back on exit, after closing the files registered in
 * between.
 */
#include "toolkit/screen_guard.h"

#include <exception>
#include <optional>

#include "common/file_table.h"
#include "toolkit/context.h"
#include "toolkit/program_shell.h"

namespace tavo {

ScreenGuard::ScreenGuard(Context& ctx, ProgramState& program)
    : ctx_(ctx), program_(program), savedFields_(ctx.fields), errorsInFlight_(std::uncaught_exceptions()) {
  ctx_.fields.hooks = FormHooks{};
  ctx_.fields.lookups = FormLookups{};
}

ScreenGuard::~ScreenGuard() noexcept(false) {
  std::optional<FileError> failure;
  for (int number : filesToClose_) {
    try {
      ctx_.files.close(number);
    } catch (const FileError& e) {
      if (!failure) failure = e;
    }
  }
  ctx_.fields = savedFields_;
  program_.formNumber = 0;
  // More exceptions in flight than at construction means the stack is unwinding, where a throw
  // leaving the destructor would end the program.
  if (failure && std::uncaught_exceptions() == errorsInFlight_) throw *failure;
}

}  // namespace tavo
