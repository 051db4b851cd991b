#include "toolkit/startup.h"

#include <gtest/gtest.h>

#include "platform/headless_console.h"
#include "support/temp_dir.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

struct Program {
  HeadlessConsole console{true};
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

}  // namespace
}  // namespace tavo
