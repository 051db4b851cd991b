// The modem dialer on the headless console, with a pseudo-terminal standing
// in for the modem on COM1.
#include "comms/dial.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/headless_console.h"
#include "platform/modem_pty.h"
#include "toolkit/context.h"
#include "toolkit/forms.h"

namespace tavo {
namespace {

using testing_support::ModemPty;

constexpr KeyWord kAltDKey = 0x2000, kEnterKey = 0x1C0D;

// Runs onKey just before the program takes each key (numbered from 1), and
// fails a test that waits for a key nobody presses.
struct ModemConsole : HeadlessConsole {
  std::function<void(int keyNumber)> onKey;
  int taken = 0;
  KeyWord pollKey() override {
    if (pendingKeys() == 0) {
      if (++idle_ > 1000) throw std::runtime_error("waiting for a key nobody presses");
      return HeadlessConsole::pollKey();
    }
    idle_ = 0;
    if (onKey) onKey(++taken);
    return HeadlessConsole::pollKey();
  }

 private:
  int idle_ = 0;
};

struct DialTest : ::testing::Test {
  ModemPty modem;
  ModemConsole console;
  FixedClock clock{CalendarDate{1990, 3, 1}, 36000};
  Context ctx{console, clock};

  DialTest() {
    ctx.config.serialPort = "COM1";
    ctx.config.serialDevices[0] = modem.device();
    ctx.config.dialPrefix = padTo("9,", 30);
    ctx.config.dialSuffix = std::string(30, ' ');
    WRITEAT(ctx, 12, 1, 0x1E, "A form was here before the dialer opened over it.");
  }
  std::string row(int r) const {
    std::string s;
    for (int c = 1; c <= kScreenCols; ++c) s += static_cast<char>(ctx.screen.at(r, c).ch);
    return s;
  }
};

TEST(DialString, KeepsDigitsCommasAndCapitalW) {
  struct Case {
    const char* prefix;
    const char* number;
    const char* suffix;
    const char* command;
  };
  const Case cases[] = {
      {"9,                            ", "123", "                              ", "AT L3S8=2D9,123,,,,M0H0"},
      {"", "*67#555-0147", "", "AT L3S8=2D675550147,,,,M0H0"},
      {"", "(201) 555-0147", "", "AT L3S8=2D2015550147,,,,M0H0"},
      {"9W", "1w2W3", "", "AT L3S8=2D9W12W3,,,,M0H0"},
      {"1-", "800", " ,99", "AT L3S8=2D1800,99,,,,M0H0"},
  };
  for (const Case& c : cases) EXPECT_EQ(dialCommand(c.prefix, c.number, c.suffix), c.command) << c.number;
}

// The modem reads the dialling line and, after H, the hang-up line, both at
// 1200 8N1; meanwhile the dialer box shows the number and the key legend.
TEST_F(DialTest, DialsAndHangsUpOnH) {
  const TextScreen before = ctx.screen;
  bool settingsRight = false;
  std::string box, legend;
  console.onKey = [&](int) {
    settingsRight = modem.is1200EightNoneOne();
    box = row(12);
    legend = row(25);
  };
  console.pushText("H");
  int status = 99;
  DIAL(ctx, " 555-0147 ", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(modem.received(), "AT L3S8=2D9,5550147,,,,M0H0\rAT H0\r");
  EXPECT_TRUE(settingsRight);
  EXPECT_EQ(box.substr(19, 41), "\xB3 DIALING:  555-0147" + std::string(20, ' ') + "\xB3");
  EXPECT_EQ(legend, "   PRESS  'H' or 'SPACE BAR' to hang up      -      ANY OTHER KEY TO EXIT       ");
  EXPECT_EQ(console.beeps(), 1);
  EXPECT_EQ(ctx.screen.cells, before.cells);
}

TEST_F(DialTest, HangsUpOnlyOnHOrSpace) {
  struct Case {
    const char* key;
    bool hangsUp;
  };
  for (const Case& c : {Case{"h", true}, Case{" ", true}, Case{"x", false}, Case{"\r", false}}) {
    console.pushText(c.key);
    int status = 99;
    DIAL(ctx, "123", status);
    EXPECT_EQ(status, 0) << c.key;
    EXPECT_EQ(modem.received(), std::string("AT L3S8=2D9,123,,,,M0H0\r") + (c.hangsUp ? "AT H0\r" : ""))
        << "key '" << c.key << "'";
  }
}

TEST_F(DialTest, BlankNumberSendsNothing) {
  const TextScreen before = ctx.screen;
  int status = 99;
  DIAL(ctx, "      ", status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(modem.received(), "");
  EXPECT_EQ(console.taken, 0);
  EXPECT_EQ(ctx.screen.cells, before.cells);
}

// No modem on the port: the message names the port, the any-key prompt
// waits, and the screen comes back as it was.
TEST_F(DialTest, MissingDeviceGivesStatusMinusOneAndTheMessage) {
  ctx.config.serialPort = "COM2";
  ctx.config.serialDevices[1] = "/dev/tavo-no-such-modem";
  const TextScreen before = ctx.screen;
  std::string message, prompt;
  console.onKey = [&](int) {
    message = row(12).substr(21, 37);
    prompt = row(25);
  };
  console.pushText(" ");
  int status = 99;
  DIAL(ctx, "555-0147", status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(message, "Modem not available for COM2         ");
  EXPECT_EQ(prompt.substr(0, 28), "Press any key to continue...");
  EXPECT_EQ(console.beeps(), 1);
  EXPECT_EQ(console.pendingKeys(), 0u);
  EXPECT_EQ(ctx.screen.cells, before.cells);
}

TEST_F(DialTest, ModemThatTakesNothingGivesStatusMinusOne) {
  ASSERT_EQ(::tcflow(modem.slave(), TCOOFF), 0);
  std::string message;
  console.onKey = [&](int) { message = row(12).substr(21, 37); };
  console.pushText(" ");
  ctx.config.dialPrefix = std::string(30, ',');  // a long line the held port cannot take
  int status = 99;
  DIAL(ctx, "555-0147", status, 200);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(message, "Modem not available for COM1         ");
  ::tcflow(modem.slave(), TCOON);
}

TEST_F(DialTest, CrewProgramDoesNothing) {
  ctx.config.crewProgram = true;
  const TextScreen before = ctx.screen;
  int status = 99;
  DIAL(ctx, "555-0147", status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(modem.received(), "");
  EXPECT_EQ(ctx.screen.cells, before.cells);
}

// Alt-D in a telephone field of a form dials the field's number and goes on
// editing the same field.
TEST_F(DialTest, AltDInATelephoneFieldDials) {
  FieldTable& ft = ctx.fields;
  ft.set(1, 5, 20, 14, 11);
  ft.set(2, 6, 20, 5, 2);
  ft.control = "0XXXXXXXX01";
  ft.hooks.dial = dialFromField;
  console.pushText("201-555-0147");
  console.pushKey(kAltDKey);
  console.pushText("H");       // hang up
  console.pushKey(kEnterKey);  // back in the field: on to field 2
  console.pushKey(kEnterKey);  // past the last field: the form ends
  EXPECT_EQ(TAVOINP(ctx, 0), 0);
  EXPECT_EQ(modem.received(), "AT L3S8=2D9,2015550147,,,,M0H0\rAT H0\r");
  EXPECT_EQ(ft[1].value, "201-555-0147  ");
}

// A type-2 field has no dialer: Alt-D is refused as any other key.
TEST_F(DialTest, AltDElsewhereDialsNothing) {
  FieldTable& ft = ctx.fields;
  ft.set(1, 5, 20, 14, 2);
  ft.control = "0XXXXXXXX01";
  ft.hooks.dial = dialFromField;
  console.pushText("555");
  console.pushKey(kAltDKey);
  console.pushKey(kEnterKey);
  EXPECT_EQ(TAVOINP(ctx, 0), 0);
  EXPECT_EQ(modem.received(), "");
}

}  // namespace
}  // namespace tavo
