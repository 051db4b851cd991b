#include "toolkit/startup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "support/temp_dir.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Keeps the screen shown when each key was read, and fails a test that
// waits for a key nobody presses instead of waiting for ever.
class WatchedConsole : public HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  KeyWord pollKey() override {
    if (pendingKeys() > 0) {
      seen.push_back(text());
      idle_ = 0;
    } else if (++idle_ > 1000) {
      throw std::runtime_error("waiting for a key nobody presses");
    }
    return HeadlessConsole::pollKey();
  }
  std::vector<std::string> seen;

 private:
  int idle_ = 0;
};

struct Program {
  WatchedConsole console{true};
  FixedClock clock{{1990, 3, 4}, 3600};
  Context ctx{console, clock};
  void start(std::vector<const char*> args, bool crew = false) {
    args.insert(args.begin(), "tavoflap");
    StartupOptions options;
    options.crewProgram = crew;
    options.signOn = [this](Context&) { signedOn = true; };
    STARTUP(ctx, static_cast<int>(args.size()), args.data(), options);
  }
  bool signedOn = false;
};

TEST(Startup, PlaybackOpensTheKeyFileAndMonoSelectsTheMonochromeScheme) {
  TempDir dir;
  writeFile("test.dmo", std::string(60, '\0'));
  Program p;
  p.start({"/play=test.dmo", "/cont", "mono"});
  EXPECT_TRUE(p.signedOn);
  EXPECT_TRUE(p.ctx.config.playback);
  EXPECT_TRUE(p.ctx.config.playLoop);
  EXPECT_TRUE(p.ctx.files.isOpen(252));
  EXPECT_EQ(p.ctx.files.recordLength(252), 30);
  EXPECT_EQ(p.ctx.files.recordCount(252), 2);
  EXPECT_EQ(p.ctx.keys.filePosition, 1);
  EXPECT_FALSE(p.ctx.colours.isColour());
  EXPECT_EQ(p.ctx.keys.clockAttr, 0x0F);  // monochrome entry 17
  EXPECT_EQ(p.ctx.config.today.year, 1990);
  closeKeyFile(p.ctx);
  EXPECT_FALSE(p.ctx.files.isOpen(252));
  EXPECT_EQ(p.ctx.keys.filePosition, 0);
}

TEST(Startup, RecordingStartsAnEmptyKeyFileAndTheCrewProgramHasNone) {
  TempDir dir;
  writeFile("DEMO.DMO", std::string(90, 'k'));
  {
    Program p;
    p.start({"/RECORD"});
    EXPECT_TRUE(p.ctx.files.isOpen(252));
    EXPECT_EQ(p.ctx.files.length(252), 0);
    EXPECT_TRUE(p.ctx.colours.isColour());
    EXPECT_EQ(p.ctx.keys.clockAttr, 0x07);
  }
  writeFile("DEMO.DMO", std::string(90, 'k'));
  Program crew;
  crew.start({"/RECORD"}, true);
  EXPECT_FALSE(crew.ctx.files.isOpen(252));
  EXPECT_FALSE(crew.ctx.config.recording);
  EXPECT_EQ(readFile("DEMO.DMO"), std::string(90, 'k'));
}

TEST(Startup, UnusableDevicesLineIsShownOnceAndTheServicesRunOnTheContext) {
  TempDir dir;
  writeFile("DEVICES.SYS", "LPT1=file:OUT.PRN\nLPT2=exec:/bin/sh\n");
  Program p;
  p.console.pushText(" ");
  p.start({});
  EXPECT_EQ(p.console.pendingKeys(), 0u);  // the notice waited for its key
  EXPECT_EQ(p.console.beeps(), 1);
  ASSERT_TRUE(LINEPRT(p.ctx, "HELLO"));
  EXPECT_EQ(readFile("OUT.PRN"), "HELLO\r\n");

  writeFile("EXISTS.TXT", "data");
  p.console.pushText("n");
  std::string name = "EXISTS.TXT", status;
  OPENFILE(p.ctx, "O", 3, name, 1, 40, status);
  EXPECT_EQ(status, "X");
  EXPECT_EQ(readFile("EXISTS.TXT"), "data");
}

// However many lines cannot be used, they are one message and one key: the
// lines in a box (as many as fit, then a count of the rest), and afterwards
// the screen as it was.
TEST(Startup, UnusableDevicesLinesAreOneMessage) {
  struct Case {
    int badLines;                       // line 2 is a good one
    std::vector<std::string> shown;     // texts on the screen that waits
    std::vector<std::string> notShown;  // and texts it has no room for
  };
  const Case cases[] = {
      {3,
       {"DEVICES.SYS line 1 ignored: no NAME=destination", "DEVICES.SYS line 3 ignored: no NAME=destination",
        "DEVICES.SYS line 4 ignored: no NAME=destination", "Press any key to continue"},
       {"line 2 "}},
      {40,
       {"DEVICES.SYS line 1 ignored", "DEVICES.SYS line 22 ignored",
        "... and 19 more lines of DEVICES.SYS ignored"},
       {"DEVICES.SYS line 23 ignored"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.badLines);
    TempDir dir;
    std::string devices;
    for (int i = 0; i < c.badLines; ++i)
      devices += (i == 1 ? "LPT1=file:OUT.PRN\r\n" : "") + std::string("junk\r\n");
    writeFile("DEVICES.SYS", devices);
    Program p;
    p.console.pushText(" ");
    p.start({});
    EXPECT_EQ(p.console.pendingKeys(), 0u);
    EXPECT_EQ(p.console.beeps(), 1);
    ASSERT_EQ(p.console.seen.size(), 1u) << "one key for the whole report";
    const std::string& waiting = p.console.seen[0];
    for (const std::string& t : c.shown)
      EXPECT_NE(waiting.find(t), std::string::npos) << t << "\n" << waiting;
    for (const std::string& t : c.notShown) EXPECT_EQ(waiting.find(t), std::string::npos) << t;
    // The report is gone from the screen, and the good line was taken.
    p.ctx.console.present(p.ctx.screen);
    EXPECT_EQ(p.console.text().find_first_not_of(" \n"), std::string::npos) << p.console.text();
    ASSERT_TRUE(LINEPRT(p.ctx, "HELLO"));
    EXPECT_EQ(readFile("OUT.PRN"), "HELLO\r\n");
  }
}

}  // namespace
}  // namespace tavo
