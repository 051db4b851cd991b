// What the common services need in a test: a file table, a configuration, a
// text screen on a headless console and a PromptIo over them that fails the
// test instead of waiting for a key nobody will press. onKey lets a test act
// (release a lock, repair a printer) at the moment a question is answered.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "common/config.h"
#include "common/file_table.h"
#include "common/opener.h"
#include "common/prompt_io.h"
#include "platform/headless_console.h"

namespace tavo::testing_support {

class TestPromptIo : public ConsolePromptIo {
 public:
  TestPromptIo(TextScreen& screen, HeadlessConsole& console)
      : ConsolePromptIo(screen, console), console_(console) {}
  int getKey() override {
    ++keysRead;
    if (onKey) onKey(keysRead);
    if (console_.pendingKeys() == 0) throw std::logic_error("waiting for a key that no test pressed");
    return ConsolePromptIo::getKey();
  }
  int waitAnyKey() override { return getKey(); }
  std::function<void(int keyNumber)> onKey;
  int keysRead = 0;

 private:
  HeadlessConsole& console_;
};

struct Services {
  HeadlessConsole console;
  TextScreen screen;
  FileTable files;
  Config config;
  TestPromptIo io{screen, console};
  OpenContext oc{files, config, io};

  // Row 1-25 of the text screen as it is now.
  std::string row(int r) const {
    std::string s;
    for (int c = 1; c <= kScreenCols; ++c) s += static_cast<char>(screen.at(r, c).ch);
    return s;
  }
  void keys(const std::string& text) { console.pushText(text); }
};

}  // namespace tavo::testing_support
