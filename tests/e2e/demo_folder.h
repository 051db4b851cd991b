// The demo data folder the end-to-end tests run the programs on: built once
// per test program by scripts/demo-data (with the committed airport subset,
// so that no test needs the network) into a temporary folder that is removed
// when the test program ends, and copied into a session's own data folder for
// each test.
//
// A demo folder that cannot be built fails the test that needs it, with the
// script's output: the tools are built before the tests, so a failure is a
// fault of the tools or the script, never a reason to skip.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "support/tmux_session.h"

namespace tavo::e2e {

struct DemoFolder {
  fs::path path;
  int status = -1;
  std::string log;
};

inline const DemoFolder& demoFolder() {
  struct Built {
    DemoFolder demo;
    Built() {
      demo.path = fs::temp_directory_path() / ("tavo_e2e_demo_" + std::to_string(::getpid()));
      fs::remove_all(demo.path);
      const std::string command = shellQuote(std::string(TAVO_SOURCE_DIR) + "/scripts/demo-data") + " " +
                                  shellQuote(TAVO_BINARY_DIR) + " " + shellQuote(demo.path.string()) +
                                  " --subset 2>&1";
      demo.log = runCommand(command, &demo.status);
    }
    ~Built() {
      std::error_code ignored;
      fs::remove_all(demo.path, ignored);
    }
  };
  static const Built built;
  return built.demo;
}

// Copies every file of the demo folder into the session's data folder. Fails
// (with the script's output) when the demo folder was not built or lacks one
// of the files named.
inline testing::AssertionResult copyDemoFolder(TmuxSession& session, std::initializer_list<const char*> needed) {
  const DemoFolder& demo = demoFolder();
  bool complete = demo.status == 0;
  for (const char* name : needed) complete = complete && fs::exists(demo.path / name);
  if (!complete) return testing::AssertionFailure() << "the demo data folder could not be built:\n" << demo.log;
  for (const fs::directory_entry& e : fs::directory_iterator(demo.path)) session.copyFixture(e.path());
  return testing::AssertionSuccess();
}

}  // namespace tavo::e2e
