// Workstation calls on the headless console. The program under test is
// workstation 3 (CAROL); the test plays the other workstations through a
// TAVOUSER of its own open on the same file, as another program on the shared
// folder would, in the moments the program waits. Keys are pressed when the
// screen shows what a user would wait for; time passes only while the program
// waits (a tenth of a second per wait), so a minute of ringing runs at once.
#include "comms/calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/file_table.h"
#include "comms/tavouser.h"
#include "platform/headless_console.h"
#include "support/temp_dir.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

using namespace tavouser;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

constexpr KeyWord kAltT = 0x1400, kAltR = 0x1300, kF1 = 0x3B00, kEnter = 0x1C0D, kEsc = 0x011B;
constexpr KeyWord kDown = 0x5000, kBackspace = 0x0E08, kDel = 0x5300;
constexpr int kOwn = 3;

std::string padded(const std::string& s) {
  std::string t = s;
  t.resize(kScreenCols, ' ');
  return t;
}

// Keys pressed when a condition holds, and the other workstations' moves at
// each wait.
struct CallConsole : HeadlessConsole {
  explicit CallConsole(FixedClock& c) : clock(c) {}
  struct Press {
    std::function<bool()> when;
    KeyWord key;
  };
  void press(
      KeyWord key, std::function<bool()> when = [] { return true; }) {
    presses.push_back({when, key});
  }
  void type(
      const std::string& text, std::function<bool()> when = [] { return true; }) {
    for (char c : text) {
      press(keyWordForChar(static_cast<uint8_t>(c)), when);
      when = [] { return true; };
    }
  }
  bool shows(const std::string& text) const { return this->text().find(text) != std::string::npos; }

  KeyWord pollKey() override {
    if (paced && !waited) return 0;
    if (presses.empty() || !presses.front().when()) return 0;
    const KeyWord k = presses.front().key;
    presses.pop_front();
    waited = false;
    return k;
  }
  void waitForInput(int ms) override {
    waited = true;
    clock.advance(static_cast<float>(ms) / 1000.0f);
    if (others) others();
    if (++waits > 200000) throw std::runtime_error("the program waits for something that never comes");
  }

  FixedClock& clock;
  std::deque<Press> presses;
  std::function<void()> others;
  int waits = 0;
  // Paced: one key per wait at most, so that the others see every step.
  bool paced = false;
  bool waited = false;
};

// TAVOUSER records with these names and callStates, 200 bytes each, the
// unused bytes in a pattern no field write produces.
std::string userFile(const std::vector<std::pair<std::string, int16_t>>& users) {
  std::string file;
  for (size_t i = 0; i < users.size(); ++i) {
    std::string rec(kRecordLength, static_cast<char>('a' + i));
    rec.replace(0, 8, padded(users[i].first).substr(0, 8));
    rec.replace(102, 78, std::string(78, ' '));
    rec[180] = static_cast<char>(users[i].second & 0xFF);
    rec[181] = static_cast<char>((users[i].second >> 8) & 0xFF);
    file += rec;
  }
  return file;
}

const std::vector<std::pair<std::string, int16_t>> kOffice = {
    {"ALICE", 0}, {"BOB", -1}, {"CAROL", 0}, {"DAVE", 2}, {"EVE", -1}};

struct CallTest : ::testing::Test {
  TempDir dir;
  FixedClock clock{CalendarDate{1990, 3, 1}, 36000};
  CallConsole console{clock};
  Context ctx{console, clock};
  std::shared_ptr<CallStation> station = std::make_shared<CallStation>();
  FileTable other;  // the other workstations' view of TAVOUSER
  std::string background;

  CallTest() {
    ctx.config.securityMode = "S";
    ctx.config.networkMode = "N";
    ctx.config.workstationNumber = kOwn;
    DRAWBOX(ctx, box::kInit, {}, {.fill = 10000});
    // A screen to come back to, rows 24 and 25 included.
    for (int r = 1; r <= kScreenRows; ++r)
      WRITEAT(ctx, r, 1, static_cast<uint8_t>(0x10 + r % 7), padded("screen row " + std::to_string(r)));
    background = screenText();
  }

  void signOn(const std::string& users = userFile(kOffice)) {
    if (!users.empty()) writeFile("TAVOUSER", users);
    signOnForCalls(ctx, station);
    if (!other.isOpen(kFileNumber))
      other.open(kFileNumber, "TAVOUSER", FileMode::Random, kRecordLength, Share::Shared);
  }
  int16_t state(int n) { return readCallState(other, n); }
  void setState(int n, int16_t s) { writeCallState(other, n, s); }

  std::string screenText() const {
    std::string s;
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenCols; ++c) s += static_cast<char>(ctx.screen.at(r, c).ch);
    return s;
  }
  std::string screenRow(int r) const {
    return screenText().substr(static_cast<size_t>((r - 1) * kScreenCols), 80);
  }
  std::string shownRow(int r) const { return console.line(r); }
  bool backToBackground() const {
    return console.text().find("screen row 25") != std::string::npos &&
           console.line(24) == padded("screen row 24");
  }
  int getKey() {
    std::string text;
    return GETKEY(ctx, text);
  }
};

// ---- Registration ---------------------------------------------------------

TEST_F(CallTest, RegistersAndSignsOffOnlyWhenCallsArePossible) {
  struct Case {
    const char* security;
    const char* network;
    int workstation;
    bool calls;
  };
  const Case cases[] = {
      {"S", "N", kOwn, true}, {"s", "N", kOwn, false}, {" ", "N", kOwn, false},
      {"S", "", kOwn, false}, {"S", "N", 0, false},
  };
  const std::string users = userFile(kOffice);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.security) + "/" + c.network + "/" + std::to_string(c.workstation));
    writeFile("TAVOUSER", users);
    ctx.config.securityMode = c.security;
    ctx.config.networkMode = c.network;
    ctx.config.workstationNumber = c.workstation;
    *station = CallStation();
    ctx.keys = KeyLayer();
    signOnForCalls(ctx, station);

    std::string expected = users;
    if (c.calls) expected.replace((kOwn - 1) * kRecordLength + 180, 2, "\xFF\xFF");
    EXPECT_EQ(readFile("TAVOUSER"), expected);
    EXPECT_EQ(ctx.files.isOpen(kFileNumber), c.calls);

    // Without calls, Alt-T and Alt-R are keys like others for the screen.
    if (!c.calls) {
      console.press(kAltT);
      EXPECT_EQ(getKey(), key::kAltT);
      console.press(kAltR);
      EXPECT_EQ(getKey(), key::kAltR);
    }

    CALLUNREGISTER(ctx, *station);
    if (c.calls) expected.replace((kOwn - 1) * kRecordLength + 180, 2, std::string(2, '\0'));
    EXPECT_EQ(readFile("TAVOUSER"), expected);
    EXPECT_FALSE(ctx.files.isOpen(kFileNumber));
  }
}

TEST_F(CallTest, RegistrationBlanksALineLeftFromAnEarlierRun) {
  std::string users = userFile(kOffice);
  users.replace((kOwn - 1) * kRecordLength + 102, 6, "OLD\r  ");
  signOn(users);
  EXPECT_EQ(readTalkLine(other, kOwn), std::string(78, ' '));
  EXPECT_EQ(state(kOwn), kFree);
}

// ---- Ringing --------------------------------------------------------------

TEST_F(CallTest, IncomingCallRingsEveryCheckUntilTheCallerHangsUp) {
  signOn();
  setState(kOwn, 5);  // EVE calls
  const std::string ringing = padded("USER EVE Calling you....Press ALT R to answer!");
  float firstRing = -1;
  // The caller hangs up after four rings.
  console.others = [&] {
    if (firstRing < 0 && console.line(25) == ringing) firstRing = clock.secondsSinceMidnight();
    if (console.beeps() >= 4 && state(kOwn) == 5) setState(kOwn, kFree);
  };
  console.press('q', [&] { return console.beeps() >= 4 && backToBackground(); });
  const float start = clock.secondsSinceMidnight();
  EXPECT_EQ(getKey(), 'q');
  EXPECT_GT(firstRing - start, 3.0f);  // the first check comes after 3 seconds of waiting
  EXPECT_LT(firstRing - start, 3.5f);
  EXPECT_EQ(console.beeps(), 4);  // one beep per check while it rang
  EXPECT_EQ(screenText(), background);
  EXPECT_EQ(station->ringCounter, 0);
}

TEST_F(CallTest, RingingKeepsWhatTheScreenDrewOverItMeanwhile) {
  signOn();
  setState(kOwn, 5);
  bool drawn = false;
  console.others = [&] {
    // After two rings the screen draws a new row 25 over the ringing, and
    // EVE hangs up.
    if (!drawn && console.beeps() >= 2) {
      WRITEAT(ctx, 25, 1, 0x07, padded("NEW LEGEND"));
      setState(kOwn, kFree);
      drawn = true;
    }
  };
  console.press('q', [&] { return drawn && station->ringCounter == 0; });
  getKey();
  EXPECT_EQ(screenRow(25), padded("NEW LEGEND"));
  EXPECT_EQ(screenRow(24), padded("screen row 24"));
}

TEST_F(CallTest, RingingWithoutACallerStopsByItself) {
  signOn();
  setState(kOwn, 5);  // EVE's program was stopped while it phoned
  const float start = clock.secondsSinceMidnight();
  float stopped = -1;
  console.others = [&] {
    if (stopped < 0 && state(kOwn) == kFree) stopped = clock.secondsSinceMidnight();
  };
  console.press('q', [&] { return stopped > 0 && backToBackground(); });
  getKey();
  EXPECT_GT(stopped - start, 75.0f);
  EXPECT_LT(stopped - start, 82.0f);
  EXPECT_EQ(screenText(), background);
}

TEST_F(CallTest, GarbageCallStatesNeitherRingNorAnswer) {
  signOn();
  for (int16_t garbage : {int16_t{300}, int16_t{-7}, int16_t{kOwn}, int16_t{-32768}, int16_t{32767}}) {
    SCOPED_TRACE(garbage);
    setState(kOwn, garbage);
    const int beeps = console.beeps();
    const float start = clock.secondsSinceMidnight();
    console.press(kAltR, [&] { return clock.secondsSinceMidnight() - start > 7; });
    console.press('q');
    EXPECT_EQ(getKey(), 'q');
    EXPECT_EQ(console.beeps(), beeps);
    EXPECT_EQ(screenText(), background);
    EXPECT_EQ(state(kOwn), garbage);
    for (int n : {1, 2, 4, 5}) EXPECT_EQ(state(n), kOffice[static_cast<size_t>(n - 1)].second);
  }
}

// ---- Placing a call -------------------------------------------------------

TEST_F(CallTest, CallerRingsTalksAndComesBackWhenThePartnerHangsUp) {
  signOn();
  std::string listShown, talkShown, partnerSaw;
  // EVE (5) answers after two rings, types a line, takes CAROL's and hangs up.
  console.others = [&] {
    if (state(5) == kOwn && state(kOwn) == kFree && console.beeps() >= 2) {
      setState(kOwn, 5);
      writeTalkLine(other, 5, "GOOD MORNING\r");
    }
    const std::string line = readTalkLine(other, kOwn);
    if (line.find('\r') != std::string::npos) {
      partnerSaw = line;
      writeTalkLine(other, kOwn, "");
      setState(5, kFree);
    }
  };
  console.press(kAltT);
  console.press(kDown, [&] {
    listShown = console.text();
    return console.shows(" USER ");
  });
  console.press(kEnter);
  console.type("HI EVE\r", [&] {
    talkShown = console.text();
    return console.line(10).substr(1, 12) == "GOOD MORNING";
  });
  console.press('x', [&] { return console.line(25) == padded("USER HUNG UP, PRESS ANY KEY TO CONTINUE"); });
  console.press('q', [&] { return backToBackground(); });
  EXPECT_EQ(getKey(), 'q');

  // The list held the free workstations but this one: BOB and EVE.
  EXPECT_EQ(listShown.substr(12 * 81, 10), "\xDA\xC4 USER \xC4\xBF");
  EXPECT_EQ(listShown.substr(13 * 81, 10),
            "\xB3"
            "BOB     \xB3");
  EXPECT_EQ(listShown.substr(14 * 81, 10),
            "\xB3"
            "EVE     \xB3");
  EXPECT_EQ(listShown.substr(15 * 81, 10), "\xB3        \xB3");
  EXPECT_EQ(listShown.substr(24 * 81, 80), padded("F1/10=Quit     F2/Return=Select User to Call"));
  // The conversation screen: EVE above, CAROL below, titles centred.
  EXPECT_EQ(talkShown.substr(0, 80),
            "\xDA" + std::string(31, '\xC4') + "\xB4 USER: EVE \xC3" + std::string(34, '\xC4') + "\xBF");
  EXPECT_EQ(talkShown.substr(12 * 81, 80),
            "\xDA" + std::string(31, '\xC4') + "\xB4 USER: CAROL \xC3" + std::string(32, '\xC4') + "\xBF");
  EXPECT_EQ(talkShown.substr(24 * 81, 80), padded("Press F1 to HANG UP"));

  EXPECT_EQ(partnerSaw, "HI EVE\r" + std::string(71, ' '));
  EXPECT_EQ(state(kOwn), kFree);
  EXPECT_EQ(state(5), kFree);
  EXPECT_EQ(screenText(), background);
  EXPECT_GE(console.beeps(), 3);  // two rings of the phoning and the hang-up
}

TEST_F(CallTest, UnansweredCallEndsAfterAMinute) {
  signOn();  // EVE reads as free, but no program runs there
  float placed = -1, ended = -1;
  console.others = [&] {
    if (placed < 0 && state(5) == kOwn) placed = clock.secondsSinceMidnight();
  };
  console.press(kAltT);
  console.press(kDown, [&] { return console.shows(" USER "); });
  console.press(kEnter);
  console.press('x', [&] {
    if (console.line(25) != padded("USER EVE DID NOT ANSWER....Press Any Key to Continue")) return false;
    ended = clock.secondsSinceMidnight();
    return true;
  });
  console.press('q', [&] { return backToBackground(); });
  EXPECT_EQ(getKey(), 'q');
  EXPECT_GT(ended - placed, 59.5f);
  EXPECT_LT(ended - placed, 61.0f);
  EXPECT_GE(console.beeps(), 20);  // the phoning beeps every 3 seconds
  EXPECT_EQ(state(5), kFree);
  EXPECT_EQ(state(kOwn), kFree);
  EXPECT_EQ(screenText(), background);
}

TEST_F(CallTest, EndsOfACallThatWasNotTalked) {
  struct Case {
    const char* what;
    std::vector<KeyWord> keys;  // after the list shows
    int16_t eveAfter;
  };
  const Case cases[] = {
      {"F1 hangs up while ringing", {kDown, kEnter, kF1}, kFree},
      {"Esc in the list", {kDown, kEsc}, kFree},
      {"F1 in the list", {kDown, kF1}, kFree},
      {"F10 in the list", {kDown, 0x4400}, kFree},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    signOn();
    console.press(kAltT);
    for (KeyWord k : c.keys) {
      if (k == kF1 && c.keys.size() == 3)
        console.press(k, [&] { return console.shows("Phoning USER  EVE....Press F1 to HANG UP"); });
      else
        console.press(k, [&] { return console.shows(" USER ") || console.shows("Phoning"); });
    }
    console.press('q', [&] { return backToBackground(); });
    EXPECT_EQ(getKey(), 'q');
    EXPECT_EQ(state(5), c.eveAfter);
    EXPECT_EQ(state(kOwn), kFree);
    EXPECT_EQ(screenText(), background);
  }
}

TEST_F(CallTest, CallListMessages) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int16_t>> users;
    std::string message;
  };
  const Case cases[] = {
      {"only this workstation is free",
       {{"ALICE", 0}, {"BOB", 4}, {"CAROL", -1}},
       "No USERS Available to call....Press Any Key to Continue"},
      {"no file yet", {}, "No USERS Available to call....Press Any Key to Continue"},
      {"the list ends at an empty record",
       {{"ALICE", 0}, {"", 0}, {"CAROL", 0}, {"DAVE", -1}},
       "No USERS Available to call....Press Any Key to Continue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove("TAVOUSER");
    std::string users = userFile(c.users);
    if (c.users.size() >= 2 && c.users[1].first.empty()) users[kRecordLength] = '\0';
    if (!users.empty()) writeFile("TAVOUSER", users);
    signOnForCalls(ctx, station);
    console.press(kAltT);
    console.press('x', [&] { return console.line(25) == padded(c.message); });
    console.press('q', [&] { return backToBackground(); });
    EXPECT_EQ(getKey(), 'q');
    EXPECT_EQ(screenText(), background);
  }
}

TEST_F(CallTest, ChosenWorkstationTakenMeanwhileIsNotCalled) {
  signOn();
  console.others = [&] {
    if (console.shows(" USER ") && state(5) == kFree) setState(5, 2);  // BOB calls EVE first
  };
  console.press(kAltT);
  console.press(kDown, [&] { return console.shows(" USER "); });
  console.press(kEnter, [&] { return state(5) == 2; });
  console.press(
      'x', [&] { return console.line(25) == padded("USER EVE NOT AVAILABLE....Press Any Key to Continue"); });
  console.press('q', [&] { return backToBackground(); });
  EXPECT_EQ(getKey(), 'q');
  EXPECT_EQ(state(5), 2);  // BOB's call stands
}

TEST_F(CallTest, CallListHoldsAsManyAsTheListWindow) {
  std::vector<std::pair<std::string, int16_t>> many;
  for (int n = 1; n <= 12; ++n) many.push_back({"USER" + std::to_string(n), n == kOwn ? 0 : -1});
  signOn(userFile(many));
  std::string listShown;
  console.press(kAltT);
  console.press(kEsc, [&] {
    listShown = console.text();
    return console.shows(" USER ");
  });
  console.press('q', [&] { return backToBackground(); });
  getKey();
  // The flight program's lists hold 8 entries: workstations 1, 2, 4 ... 9.
  const char* const expected[] = {"USER1", "USER2", "USER4", "USER5", "USER6", "USER7", "USER8", "USER9"};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(listShown.substr(static_cast<size_t>((13 + i) * 81 + 1), 8), padded(expected[i]).substr(0, 8));
  EXPECT_EQ(listShown.substr(21 * 81 + 1, 8), std::string(8, ' '));
}

// ---- Answering and the conversation ---------------------------------------

TEST_F(CallTest, AnswerTalkAndHangUpComeBackToTheScreen) {
  signOn();
  setState(kOwn, 5);  // EVE calls; its own state stays free while it phones
  bool answered = false, tookLine = false;
  std::string talkShown, partnerSaw;
  console.others = [&] {
    if (!answered && state(5) == kOwn) {
      answered = true;
      writeTalkLine(other, 5, "HEL");  // EVE starts typing
    }
    const std::string line = readTalkLine(other, kOwn);
    if (line.find('\r') != std::string::npos) {
      partnerSaw = line;
      writeTalkLine(other, kOwn, "");
      tookLine = true;
    }
  };
  console.press(kAltR,
                [&] { return console.line(25) == padded("USER EVE Calling you....Press ALT R to answer!"); });
  // EVE's unfinished line shows as it grows, on the last line of the upper box.
  console.type("OK\r", [&] {
    talkShown = console.text();
    return console.line(11).substr(1, 4) == "HEL ";
  });
  console.press(kF1, [&] { return tookLine; });
  console.press('q', [&] { return backToBackground(); });
  EXPECT_EQ(getKey(), 'q');

  EXPECT_EQ(talkShown.substr(0, 80).find("\xB4 USER: EVE \xC3"), 32u);
  EXPECT_EQ(talkShown.substr(12 * 81, 80).find("\xB4 USER: CAROL \xC3"), 32u);
  EXPECT_EQ(partnerSaw, "OK\r" + std::string(75, ' '));
  EXPECT_EQ(state(kOwn), kFree);  // hung up here
  EXPECT_EQ(state(5), kOwn);      // EVE's record is EVE's to change
  EXPECT_EQ(screenText(), background);
  EXPECT_EQ(station->ringCounter, 0);
}

TEST_F(CallTest, AnswerBeforeTheFirstRingAlsoComesBack) {
  signOn();
  setState(kOwn, 5);
  console.others = [&] {
    if (console.shows("Press F1 to HANG UP") && state(5) == kOwn) setState(5, kFree);  // EVE hangs up at once
  };
  console.press(kAltR);  // before any check showed the ringing
  console.press('x', [&] { return console.shows("USER HUNG UP, PRESS ANY KEY TO CONTINUE"); });
  console.press('q', [&] { return backToBackground(); });
  EXPECT_EQ(getKey(), 'q');
  EXPECT_EQ(screenText(), background);
  EXPECT_EQ(state(kOwn), kFree);
}

TEST_F(CallTest, AnswerToACallerThatLeftItsProgram) {
  signOn();
  setState(kOwn, 1);  // ALICE called and then left (callState 0)
  console.press(kAltR);
  console.press('q');
  EXPECT_EQ(getKey(), 'q');
  EXPECT_EQ(state(kOwn), kFree);
  EXPECT_EQ(state(1), kNotRunning);
  EXPECT_EQ(screenText(), background);
}

// In a conversation with EVE set up directly: what the own line becomes as
// keys are typed, and what EVE sees.
struct TalkTest : CallTest {
  std::vector<std::string> seen;  // the own talkLine each time it changed
  void talk() {
    console.paced = true;
    signOn();
    setState(kOwn, 5);
    setState(5, kOwn);
    console.others = [&] {
      const std::string line = readTalkLine(other, kOwn);
      if (seen.empty() || seen.back() != line) seen.push_back(line);
      if (line.find('\r') != std::string::npos) writeTalkLine(other, kOwn, "");
    };
    CALLTALK(ctx, *station);
  }
  std::string upper(int row) const { return shownRow(row).substr(1, 78); }
  std::string lower(int row) const { return shownRow(row).substr(1, 78); }
};

TEST_F(TalkTest, SeventySeventhCharacterCompletesTheLine) {
  std::string typed;
  for (int i = 0; i < 80; ++i) typed += static_cast<char>('A' + i % 26);
  std::string shown22;
  console.type(typed);
  console.press(kF1, [&] {
    shown22 = lower(22);
    return lower(23).substr(0, 4) == "ZAB ";
  });
  talk();
  const std::string first77 = typed.substr(0, 77);
  EXPECT_EQ(shown22, first77 + " ");
  EXPECT_NE(std::find(seen.begin(), seen.end(), first77 + "\r"), seen.end());
  EXPECT_EQ(state(kOwn), kFree);
}

TEST_F(TalkTest, BackspaceAndDelRubOutTheLastCharacter) {
  int cursorCol = 0;
  console.type("ABX");
  console.press(kBackspace);
  console.type("CY");
  for (int i = 0; i < 5; ++i) console.press(kDel);  // the fifth at the start of the line: nothing
  console.type("Z");
  console.press(kF1, [&] {
    cursorCol = console.shown().cursorCol;
    return lower(23).substr(0, 2) == "Z ";
  });
  talk();
  EXPECT_EQ(cursorCol, 3);
  const std::vector<std::string> expected = {"A",   "AB", "ABX", "AB", "ABC", "ABCY",
                                             "ABC", "AB", "A",   "",   "Z"};
  std::vector<std::string> trimmed;
  for (const std::string& s : seen) trimmed.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
  // The blank line at the start of the conversation, then every change.
  ASSERT_FALSE(trimmed.empty());
  trimmed.erase(trimmed.begin());
  EXPECT_EQ(trimmed, expected);
}

TEST_F(TalkTest, NextLineWaitsUntilThePartnerTookTheCompletedOne) {
  // EVE takes a completed line only every few waits: the second line, typed
  // at once, must not replace the first before EVE saw it.
  std::vector<std::string> taken;
  int sinceTaken = 0;
  console.type("ONE\rTWO\rTHREE\r");
  console.press(kF1, [&] { return taken.size() == 3; });
  signOn();
  setState(kOwn, 5);
  setState(5, kOwn);
  console.others = [&] {
    if (++sinceTaken < 5) return;
    const std::string line = readTalkLine(other, kOwn);
    if (line.find('\r') == std::string::npos) return;
    taken.push_back(line.substr(0, line.find('\r')));
    writeTalkLine(other, kOwn, "");
    sinceTaken = 0;
  };
  CALLTALK(ctx, *station);
  EXPECT_EQ(taken, (std::vector<std::string>{"ONE", "TWO", "THREE"}));
}

TEST_F(CallTest, PartnerLinesMoveUpWhenComplete) {
  signOn();
  setState(kOwn, 5);
  setState(5, kOwn);
  const std::vector<std::string> lines = {"FIRST", "SECOND", "THIRD"};
  size_t next = 0;
  std::string upperShown;
  console.others = [&] {
    // EVE writes the next line once the last one was taken.
    if (next < lines.size() && readTalkLine(other, 5).find('\r') == std::string::npos) {
      writeTalkLine(other, 5, lines[next++] + "\r");
    }
  };
  console.press(kF1, [&] {
    if (next < lines.size() || readTalkLine(other, 5).find('\r') != std::string::npos) return false;
    for (int r = 8; r <= 11; ++r) upperShown += console.line(r).substr(1, 8) + "|";
    return true;
  });
  CALLTALK(ctx, *station);
  EXPECT_EQ(upperShown, "FIRST   |SECOND  |THIRD   |        |");
}

TEST_F(CallTest, ConversationEndsWhenThePartnerRecordNamesAnother) {
  signOn();
  setState(kOwn, 5);
  setState(5, kOwn);
  console.others = [&] {
    if (console.shows("Press F1 to HANG UP")) setState(5, 999);  // garbage
  };
  console.press('x', [&] { return console.shows("USER HUNG UP, PRESS ANY KEY TO CONTINUE"); });
  CALLTALK(ctx, *station);
  EXPECT_EQ(state(kOwn), kFree);
  // The boxes are gone (row 25 is the caller's to put back).
  EXPECT_EQ(screenText().substr(0, 24 * kScreenCols), background.substr(0, 24 * kScreenCols));
}

TEST(TalkLine, CarriageReturnCompletesAndScrolls) {
  FixedClock clock{CalendarDate{1990, 3, 1}, 36000};
  HeadlessConsole console;
  Context ctx{console, clock};
  auto row = [&](int r) {
    std::string s;
    for (int c = 2; c <= 79; ++c) s += static_cast<char>(ctx.screen.at(r, c).ch);
    return s;
  };
  TALKLINE(ctx, 1, "GROWING");
  EXPECT_EQ(row(11), padded("GROWING").substr(0, 78));
  EXPECT_EQ(ctx.screen.at(11, 2).attr, ctx.colours.attr(9));
  TALKLINE(ctx, 1, "DONE\rLEFT OVER");
  EXPECT_EQ(row(10), padded("DONE").substr(0, 78));
  EXPECT_EQ(row(11), std::string(78, ' '));
  TALKLINE(ctx, 2, "\r");
  EXPECT_EQ(row(22), std::string(78, ' '));
  TALKLINE(ctx, 2, "MINE");
  EXPECT_EQ(row(23), padded("MINE").substr(0, 78));
  EXPECT_EQ(ctx.screen.at(23, 2).attr, ctx.colours.attr(1));
}

// ---- Files that are not as they should be ---------------------------------

TEST_F(CallTest, ShortFileAndWorkstationBeyondTheFile) {
  // 150 bytes: ALICE's record without its callState.
  const std::string shortFile = padded("ALICE").substr(0, 8) + std::string(142, 'x');
  ctx.config.workstationNumber = 9;
  signOn(shortFile);
  // The own record is written where it belongs; nothing before it changes.
  const std::string now = readFile("TAVOUSER");
  ASSERT_EQ(now.size(), 9u * kRecordLength - 18);
  EXPECT_EQ(now.substr(0, 150), shortFile);
  EXPECT_EQ(now.substr(150, 8 * kRecordLength - 150), std::string(8 * kRecordLength - 150, '\0'));
  EXPECT_EQ(state(9), kFree);
  // ALICE reads as not running; record 2 ends the list.
  console.press(kAltT);
  console.press('x', [&] { return console.shows("No USERS Available to call"); });
  console.press('q', [&] { return backToBackground(); });
  EXPECT_EQ(getKey(), 'q');
}

TEST_F(CallTest, FolderNamedTavouserLeavesTheCallsOff) {
  std::filesystem::create_directory("TAVOUSER");
  signOnForCalls(ctx, station);
  EXPECT_FALSE(station->registered);
  EXPECT_FALSE(ctx.files.isOpen(kFileNumber));
  console.press(kAltT);
  EXPECT_EQ(getKey(), key::kAltT);
  EXPECT_EQ(screenText(), background);
}

// ---- Two workstations at once ---------------------------------------------

// Two programs, each on its own thread with its own console and its own open
// TAVOUSER, on the real clock: CAROL (3) calls EVE (5), both type lines (EVE
// two at once, faster than CAROL takes them), CAROL hangs up. Every line
// reaches the other side, and both records end free.
struct LiveConsole : HeadlessConsole {
  std::deque<std::pair<std::function<bool(const LiveConsole&)>, KeyWord>> presses;
  std::chrono::steady_clock::time_point deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(30);
  void press(
      KeyWord k, std::function<bool(const LiveConsole&)> when = [](const LiveConsole&) { return true; }) {
    presses.push_back({when, k});
  }
  void type(const std::string& text, std::function<bool(const LiveConsole&)> when) {
    for (char c : text) {
      press(keyWordForChar(static_cast<uint8_t>(c)), when);
      when = [](const LiveConsole&) { return true; };
    }
  }
  bool shows(const std::string& t) const { return text().find(t) != std::string::npos; }
  KeyWord pollKey() override {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the conversation did not end");
    if (presses.empty() || !presses.front().first(*this)) return 0;
    const KeyWord k = presses.front().second;
    presses.pop_front();
    return k;
  }
  void waitForInput(int ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5)));
  }
};

struct Workstation {
  Workstation(int number, LiveConsole& c) : console(c), ctx(c, clock) {
    ctx.config.securityMode = "S";
    ctx.config.networkMode = "N";
    ctx.config.workstationNumber = number;
    DRAWBOX(ctx, box::kInit, {}, {.fill = 10000});
    WRITEAT(ctx, 5, 5, 0x1E, "MENU SCREEN OF " + std::to_string(number));
  }
  LiveConsole& console;
  SystemClock clock;
  Context ctx;
  std::shared_ptr<CallStation> station = std::make_shared<CallStation>();
  std::string upperArea;  // rows 2-11 as the conversation last showed them
  std::string failure;
  int key = 0;

  void run() {
    try {
      signOnForCalls(ctx, station);
      std::string text;
      key = GETKEY(ctx, text);
      CALLUNREGISTER(ctx, *station);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
};

std::string upperArea(const LiveConsole& c) {
  std::string s;
  for (int r = 2; r <= 11; ++r) {
    const std::string line = c.line(r).substr(1, 78);
    s += line.substr(0, line.find_last_not_of(' ') + 1) + "|";
  }
  return s;
}

TEST(TwoWorkstations, EveryLineReachesTheOtherSide) {
  TempDir dir;
  writeFile("TAVOUSER", userFile({{"ALICE", 0}, {"BOB", 0}, {"CAROL", 0}, {"DAVE", 0}, {"EVE", 0}}));
  LiveConsole carolKeys, eveKeys;
  Workstation carol(3, carolKeys), eve(5, eveKeys);
  std::string carolSaw, eveSaw;
  FileTable carolFiles;  // read on CAROL's thread only
  carolFiles.open(kFileNumber, "TAVOUSER", FileMode::Random, kRecordLength, Share::Shared);

  // CAROL calls once EVE's program has started.
  carolKeys.press(kAltT, [&](const LiveConsole&) { return readCallState(carolFiles, 5) == kFree; });
  carolKeys.press(kEnter, [](const LiveConsole& c) { return c.shows(" USER "); });
  carolKeys.type("HELLO EVE\r", [](const LiveConsole& c) { return c.shows("\xB4 USER: EVE \xC3"); });
  carolKeys.type("FUEL 3000\r", [](const LiveConsole& c) { return c.shows("PAPERS READY"); });
  // Hang up once CATERING TOO moved up and EVE took FUEL 3000.
  carolKeys.press(kF1, [&](const LiveConsole& c) {
    if (c.line(10).find("CATERING TOO") == std::string::npos) return false;
    if (readTalkLine(carolFiles, 3).find('\r') != std::string::npos) return false;
    carolSaw = upperArea(c);
    return true;
  });
  carolKeys.press('q', [](const LiveConsole& c) { return c.shows("MENU SCREEN OF 3"); });

  eveKeys.press(kAltR, [](const LiveConsole& c) { return c.shows("USER CAROL Calling you"); });
  eveKeys.type("PAPERS READY\rCATERING TOO\r", [](const LiveConsole& c) { return c.shows("HELLO EVE"); });
  eveKeys.press('x', [&](const LiveConsole& c) {
    if (!c.shows("USER HUNG UP, PRESS ANY KEY TO CONTINUE")) return false;
    eveSaw = upperArea(c);
    return true;
  });
  eveKeys.press('q', [](const LiveConsole& c) { return c.shows("MENU SCREEN OF 5"); });

  std::thread t1([&] { carol.run(); });
  std::thread t2([&] { eve.run(); });
  t1.join();
  t2.join();
  ASSERT_EQ(carol.failure, "") << carolKeys.text() << "\n" << eveKeys.text();
  ASSERT_EQ(eve.failure, "") << carolKeys.text() << "\n" << eveKeys.text();
  EXPECT_EQ(carol.key, 'q');
  EXPECT_EQ(eve.key, 'q');
  EXPECT_EQ(carolSaw, "|||||||PAPERS READY|CATERING TOO||");
  EXPECT_EQ(eveSaw, "|||||||HELLO EVE|FUEL 3000||");

  FileTable files;
  files.open(kFileNumber, "TAVOUSER", FileMode::Random, kRecordLength, Share::Shared);
  EXPECT_EQ(readCallState(files, 3), kNotRunning);
  EXPECT_EQ(readCallState(files, 5), kNotRunning);
  EXPECT_EQ(readTalkLine(files, 3), std::string(78, ' '));
  EXPECT_EQ(readTalkLine(files, 5), std::string(78, ' '));
}

}  // namespace
}  // namespace tavo
