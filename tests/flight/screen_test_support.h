// What the flight program's screen tests share: the headless console that
// keeps the screen as it was when each key was read and the folder of the
// test's own (both from tests/support), and a help library without screens.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "support/temp_dir.h"
#include "support/test_consoles.h"
#include "toolkit/context.h"
#include "toolkit/help.h"

namespace tavo::flight_test {

using testing_support::SnapshotConsole;
// A fresh temporary folder made the working directory for the test's life.
using TestFolder = testing_support::TempDir;

// A help library without screens, opened as the program opens TAVO.HLP: the
// forms paint nothing, and the missing-screen warning counts as already shown
// in this run, so that it does not wait for a key.
inline void openEmptyHelpLibrary(Context& ctx) {
  std::vector<uint8_t> header(16, ' ');
  putInt32(header.data() + 12, 0);
  std::ofstream("TAVO.HLP", std::ios::binary).write(reinterpret_cast<const char*>(header.data()), 16);
  HELPINIT(ctx, "TAVO.HLP", 14);
  ctx.help.warningShown = true;
}

inline std::string pad(std::string s, size_t w, char fill = ' ') {
  s.resize(w, fill);
  return s;
}

}  // namespace tavo::flight_test
