// Where the performance engine's screen output goes.
//
// The engine has no screen of its own: the lines a computation "prints on the
// screen" (warnings, notes, summary lines, the division note of the takeoff
// lookup) and the status row of the file conversion are handed to a sink that
// the caller supplies. A program paints them on its text screen; a test or a
// tool collects or prints them. Computation traces (DEBUG, TOD) do not go
// here: they are written to the printer stream the caller passes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class EngineSink {
 public:
  virtual ~EngineSink() = default;
  // One line of computation output, shown as the next line of the screen.
  virtual void showLine(std::string_view text) = 0;
  // The status row (row 25, attribute 14, with the " Please Wait" note) while
  // a performance data file is converted; text is the full 80-column row.
  virtual void showStatus(std::string_view text) { (void)text; }
  // The status row is no longer needed: restore what was under it.
  virtual void clearStatus() {}
};

// A sink that drops everything.
class NullSink : public EngineSink {
 public:
  void showLine(std::string_view) override {}
};

// A sink that keeps what it was given, for tests and tools.
class RecordingSink : public EngineSink {
 public:
  void showLine(std::string_view text) override { lines.emplace_back(text); }
  void showStatus(std::string_view text) override { statuses.emplace_back(text); }
  void clearStatus() override { ++clears; }

  std::vector<std::string> lines;
  std::vector<std::string> statuses;
  int clears = 0;
};

}  // namespace tavo
