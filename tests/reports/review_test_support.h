// What the report review, crew review and report editor tests share: a
// headless console whose keys come in stages (with something to do before a
// stage, such as another workstation changing a file), a folder of the test's
// own, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flight/screen_test_support.h"
#include "platform/print_destination.h"
#include "toolkit/context.h"

namespace tavo::review_test {

using flight_test::pad;
using flight_test::SnapshotConsole;
using flight_test::TestFolder;

using flight_test::kCtrlLeft;
using flight_test::kCtrlRight;
using flight_test::kDown;
using flight_test::kEnd;
using flight_test::kEnter;
using flight_test::kEsc;
using flight_test::kHome;
using flight_test::kLeft;
using flight_test::kPgDn;
using flight_test::kPgUp;
using flight_test::kRight;
using flight_test::kShiftTab;
using flight_test::kTab;
using flight_test::kUp;
constexpr KeyWord kF1 = flight_test::fkey(1), kF3 = flight_test::fkey(3), kF4 = flight_test::fkey(4),
                  kF9 = flight_test::fkey(9), kF10 = flight_test::fkey(10);

inline std::string readFile(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// A work file of the given lines, each ended by CR LF.
inline void writeWorkFile(const std::string& name, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  writeFile(name, bytes);
}

// prefix + k + suffix for k = 1 ... count.
inline std::vector<std::string> numberedLines(int count, const std::string& prefix,
                                              const std::string& suffix = "") {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) lines.push_back(prefix + std::to_string(k) + suffix);
  return lines;
}

// A record file of the lines, each blank-padded to width.
inline std::string records(const std::vector<std::string>& lines, size_t width) {
  std::string bytes;
  for (const std::string& l : lines) bytes += pad(l, width);
  return bytes;
}

// Keys come in stages: the next stage is released only when the program
// waits for a key, so that the keyboard polls of a printout or a copy (which
// take and drop what waits) see only the keys of their own stage. A stage
// may first run something (another workstation at work meanwhile).
class StagedConsole : public SnapshotConsole {
 public:
  struct Stage {
    std::function<void()> before;
    std::vector<KeyWord> keys;
  };
  void waitForInput(int timeoutMs) override {
    if (pendingKeys() == 0 && !stages.empty()) {
      Stage stage = std::move(stages.front());
      stages.pop_front();
      if (stage.before) stage.before();
      for (KeyWord k : stage.keys) pushKey(k);
    }
    SnapshotConsole::waitForInput(timeoutMs);
  }
  // Rows 24 and 25 of every screen presented (also those no key was read on).
  void present(const TextScreen& screen) override {
    SnapshotConsole::present(screen);
    BottomRows rows{row(screen, 24), row(screen, 25)};
    if (presented.empty() || presented.back().row24 != rows.row24 || presented.back().row25 != rows.row25)
      presented.push_back(rows);
  }
  // Whether row 25 of a screen presented was the text.
  bool presentedRow25(const std::string& text) const {
    for (const BottomRows& p : presented)
      if (p.row25 == text) return true;
    return false;
  }
  // Whether rows 24 and 25 of a screen presented, each followed by a line
  // feed, held the text.
  bool presentedText(const std::string& text) const {
    for (const BottomRows& p : presented)
      if ((p.row24 + "\n" + p.row25 + "\n").find(text) != std::string::npos) return true;
    return false;
  }
  struct BottomRows {
    std::string row24, row25;
  };
  std::deque<Stage> stages;
  std::vector<BottomRows> presented;
};

class ScreenTest : public testing::Test {
 protected:
  // The test's folder is named after folderName; the clock stands at
  // timeOfDay (seconds since midnight) on 4 March 2026.
  explicit ScreenTest(std::string folderName = "tavo_crew_review", float timeOfDay = 9 * 3600.0f + 7 * 60.0f)
      : folderName_(std::move(folderName)), clock{{2026, 3, 4}, timeOfDay} {}
  void SetUp() override {
    console.live = &ctx.screen;
    folder_.emplace(folderName_);
  }
  void TearDown() override {
    ctx.files.closeAll();
    folder_.reset();
  }
  void keys(std::initializer_list<KeyWord> ks) {
    for (KeyWord k : ks) add(k);
  }
  void type(const std::string& text) {
    for (unsigned char c : text) add(keyWordForChar(c));
  }
  // The keys after this wait until the program waits for a key; `before`
  // runs first.
  void nextStage(std::function<void()> before = nullptr) {
    console.stages.push_back({std::move(before), {}});
  }
  void add(KeyWord k) {
    if (console.stages.empty())
      console.pushKey(k);
    else
      console.stages.back().keys.push_back(k);
  }
  void expectAllKeysRead() {
    EXPECT_EQ(console.pendingKeys(), 0u) << "keys left unread";
    EXPECT_TRUE(console.stages.empty()) << "keys left unread";
  }
  void printToFile(const std::string& name) {
    ctx.files.printerPort(1).setDestination(PrintDestination{PrintDestination::Kind::File, {}, name});
  }
  static std::string row(const TextScreen& s, int r) { return SnapshotConsole::row(s, r); }
  // Columns from ... to (1-based, inclusive) of a row.
  static std::string cols(const TextScreen& s, int r, int from, int to) {
    return row(s, r).substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  }
  const TextScreen& last() const { return console.seen.back(); }

  std::string folderName_;
  std::optional<TestFolder> folder_;
  StagedConsole console;
  FixedClock clock;
  Context ctx{console, clock};
};

}  // namespace tavo::review_test
