// A recorded run of the flight program played back headless: the key file
// written by /RECORD drives a second run through the same screens to the
// same end, with no key typed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "flight/flight_shell.h"
#include "platform/bytes.h"
#include "platform/headless_console.h"
#include "screen_test_support.h"
#include "support/temp_dir.h"
#include "support/timed_console.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

// The timed console that keeps every distinct screen shown, with the time
// waited when it was first shown; its keys arrive at times counted from the
// start of the run.
class LoggingConsole : public TimedConsole {
 public:
  explicit LoggingConsole(FixedClock& clock) : TimedConsole(clock, 3600.0) {}

  void present(const TextScreen& screen) override {
    TimedConsole::present(screen);
    std::string s = comparable();
    if (screens.empty() || screens.back() != s) {
      screens.push_back(s);
      times.push_back(waited());
    }
  }
  void keyAt(double afterStart, KeyWord key) {
    TimedConsole::keyAt(start_ + static_cast<float>(afterStart), key);
  }
  void setStart(float t) { start_ = t; }

  std::vector<std::string> screens;
  std::vector<double> times;

 private:
  // The screen without what differs from run to run: the time of day on the
  // menu bar and the memory and disk figures of the status lines.
  std::string comparable() const {
    std::string s = text();
    for (int c = 62; c <= 79; ++c) s[static_cast<size_t>(c - 1)] = '.';
    for (int row = 20; row <= 24; ++row) {
      for (int c = 56; c <= 71; ++c) {
        char& ch = s[static_cast<size_t>((row - 1) * 81 + c - 1)];
        if ((ch >= '0' && ch <= '9') || ch == ',' || ch == ' ') ch = '#';
      }
    }
    return s;
  }

  float start_ = 0;
};

struct ProgramRun {
  FixedClock clock{{1990, 3, 1}, 10 * 3600.0f};
  LoggingConsole console{clock};
  Context ctx{console, clock};
  std::unique_ptr<FlightProgram> program = std::make_unique<FlightProgram>();

  int run(std::vector<const char*> args) {
    return runTavoflap(ctx, *program, static_cast<int>(args.size()), args.data());
  }
};

class Playback : public testing::Test {
 protected:
  void SetUp() override { folder_.emplace("tavoflap_playback"); }
  void TearDown() override { folder_.reset(); }
  std::optional<testing_support::TempDir> folder_;
};

constexpr KeyWord kAnyKey = 0x2D78;  // x, for the warning that the help library is missing
using flight_test::kDown;
using flight_test::kEnter;
using flight_test::kEsc;
using flight_test::kRight;

TEST_F(Playback, RecordedRunReplaysTheSameScreensToTheSameEnd) {
  // The keys of the run: open the first menu, move down twice, over to the
  // second menu, close it, leave the bar; with pauses of a user.
  const std::vector<std::pair<double, KeyWord>> keys = {
      {1.0, kAnyKey}, {2.5, kEnter}, {3.0, kDown}, {4.2, kDown}, {5.0, kRight}, {7.0, kEsc}, {8.0, kEsc}};
  ProgramRun recorded;
  recorded.console.setStart(recorded.clock.secondsSinceMidnight());
  for (auto [at, key] : keys) recorded.console.keyAt(at, key);
  ASSERT_EQ(recorded.run({"tavoflap", "/RECORD=RUN.DMO"}), 0);
  EXPECT_EQ(recorded.console.pendingKeys(), 0u);

  // One 30-byte record per key, in the order typed.
  std::ifstream in("RUN.DMO", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), keys.size() * 30);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(getUint16(&bytes[i * 30]), keys[i].second) << i;

  // What the recorded run went through: the warning, the open menu, the bar.
  auto seen = [](const LoggingConsole& c, const std::string& text) {
    for (const std::string& s : c.screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(seen(recorded.console, "cannot be found!"));
  EXPECT_TRUE(seen(recorded.console, "Trip Profiles"));
  EXPECT_TRUE(seen(recorded.console, "Maximum Range Profiles"));

  ProgramRun replayed;
  ASSERT_EQ(replayed.run({"tavoflap", "/PLAY=RUN.DMO"}), 0);
  EXPECT_EQ(replayed.console.emptyPolls() > 0, true);  // the keyboard was read and stayed silent
  ASSERT_EQ(replayed.console.screens.size(), recorded.console.screens.size());
  for (size_t i = 0; i < recorded.console.screens.size(); ++i) {
    EXPECT_EQ(replayed.console.screens[i], recorded.console.screens[i]) << "screen " << i;
    // Each screen comes when it came in the recorded run, to within a few
    // polls per key so far.
    EXPECT_NEAR(replayed.console.times[i], recorded.console.times[i], 0.5) << "screen " << i;
  }
}

TEST_F(Playback, DelayAndCtrlEndHandOverToTheKeyboard) {
  // A recorded file: any key, open the first menu, then more moves that the
  // user cuts short with Ctrl-End to leave the bar by hand.
  {
    std::vector<uint8_t> bytes(5 * 30, 0);
    const KeyWord words[] = {kAnyKey, kEnter, kDown, kDown, kDown};
    for (int i = 0; i < 5; ++i) {
      putUint16(&bytes[static_cast<size_t>(i) * 30], words[i]);
      putSingle(&bytes[static_cast<size_t>(i) * 30 + 2], 0.5f);
    }
    std::ofstream("DEMO.DMO", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  ProgramRun r;
  r.console.setStart(r.clock.secondsSinceMidnight());
  // /DELAY=2: each played key comes 2.5 s after the one before. Ctrl-End at
  // 6 s falls before the third key (7.5 s); then the user leaves the bar.
  r.console.keyAt(6.0, 0x7500);
  r.console.keyAt(6.5, kEsc);
  r.console.keyAt(7.0, kEsc);
  ASSERT_EQ(r.run({"tavoflap", "/DELAY=2", "/PLAY"}), 0);
  EXPECT_EQ(r.console.pendingKeys(), 0u);
  EXPECT_FALSE(r.ctx.config.playback);
  // The menu was opened by the file (after 2 x 2.5 s) and never moved down.
  bool opened = false;
  for (const std::string& s : r.console.screens)
    opened = opened || s.find("Trip Profiles") != std::string::npos;
  EXPECT_TRUE(opened);
  EXPECT_LT(r.console.times.back(), 7.5);
}

}  // namespace
}  // namespace tavo
