// What the flight program's screen tests share: a headless console that keeps
// the screen as it was when each key was read, a folder of the test's own to
// work in, and a help library without screens.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/headless_console.h"
#include "toolkit/context.h"
#include "toolkit/help.h"

namespace tavo::flight_test {

// Keeps the program's screen as it was when each key was read, and fails a
// test that runs out of keys instead of waiting for ever.
class SnapshotConsole : public HeadlessConsole {
 public:
  KeyWord pollKey() override {
    if (pendingKeys() > 0) {
      seen.push_back(live ? *live : shown());
      idle_ = 0;
    } else if (++idle_ > 1000) {
      throw std::runtime_error("waiting for a key nobody presses");
    }
    return HeadlessConsole::pollKey();
  }
  // Rows 24 and 25 of every screen seen, so that a message a later key took
  // away can still be found.
  std::string messages() const {
    std::string out;
    for (const TextScreen& s : seen) out += row(s, 24) + "\n" + row(s, 25) + "\n";
    return out;
  }
  static std::string row(const TextScreen& s, int r) {
    std::string out;
    for (int c = 1; c <= kScreenCols; ++c) out += static_cast<char>(s.at(r, c).ch);
    return out;
  }
  std::vector<TextScreen> seen;
  const TextScreen* live = nullptr;  // the program's screen

 private:
  int idle_ = 0;
};

// A fresh temporary folder made the working directory for the test's life.
class TestFolder {
 public:
  explicit TestFolder(const std::string& prefix) : old_(std::filesystem::current_path()) {
    std::string tmpl = "/tmp/" + prefix + "_XXXXXX";
    dir_ = ::mkdtemp(tmpl.data());
    std::filesystem::current_path(dir_);
  }
  ~TestFolder() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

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
