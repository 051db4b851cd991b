// Running a command as a test does: through /bin/sh, its standard output
// captured, its exit status given back. Header-only, so that a test program
// that links no test library (the engine's) can use it.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tavo::testing_support {

// Quotes a text for /bin/sh (single quotes, embedded quotes escaped).
inline std::string shellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Runs a command through /bin/sh and gives its standard output; status (when
// given) receives the exit status, -1 when the command could not be run or
// did not exit by itself.
inline std::string runCommand(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int ws = pclose(p);
  if (status != nullptr) *status = (ws != -1 && WIFEXITED(ws)) ? WEXITSTATUS(ws) : -1;
  return out;
}

// What a tool run gave: its exit status and its output.
struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs a command line (with its error output joined to its output).
inline ToolRun runTool(const std::string& command) {
  ToolRun r;
  r.out = runCommand(command + " 2>&1", &r.status);
  return r;
}

}  // namespace tavo::testing_support
