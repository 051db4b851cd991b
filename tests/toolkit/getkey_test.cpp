#include "toolkit/getkey.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "common/file_numbers.h"
#include "platform/bytes.h"
#include "platform/headless_console.h"
#include "support/temp_dir.h"
#include "support/timed_console.h"
#include "toolkit/context.h"
#include "toolkit/dos_command.h"
#include "toolkit/field_editor.h"
#include "toolkit/memory_status.h"
#include "toolkit/startup.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

// The timed console that also notes the screen the user saw at the moment
// each key was read.
class KeyScreensConsole : public TimedConsole {
 public:
  explicit KeyScreensConsole(FixedClock& clock) : TimedConsole(clock, 100000.0) {}
  KeyWord pollKey() override {
    KeyWord k = TimedConsole::pollKey();
    if (k != 0) screensAtKey.push_back(text());
    return k;
  }
  std::vector<std::string> screensAtKey;
};

constexpr KeyWord kA = 0x1E61, kB = 0x3062, kC = 0x2E63, kD = 0x2064, kZ = 0x2C7A;
constexpr KeyWord kEnter = 0x1C0D, kCtrlEnd = 0x7500, kCtrlHome = 0x7700, kAltO = 0x1800, kAltS = 0x1F00;
constexpr KeyWord kAltF3 = 0x6A00, kF1 = 0x3B00, kF10 = 0x4400;

// Each test runs in a folder of its own, where the key file lives.
class KeyLayerTest : public testing::Test {
 protected:
  void SetUp() override { folder_.emplace("keys_test"); }
  void TearDown() override { folder_.reset(); }

  struct Run {
    FixedClock clock{{1989, 12, 31}, 9 * 3600.0f};
    KeyScreensConsole console{clock};
    Context ctx{console, clock};
  };

  // Writes a key file of (key word, seconds) records, plus extra bytes.
  static void writeKeyFile(const std::vector<std::pair<KeyWord, float>>& keys, size_t extraBytes = 0) {
    std::vector<uint8_t> bytes(keys.size() * kKeyRecordLength + extraBytes, 0);
    for (size_t i = 0; i < keys.size(); ++i) {
      putUint16(&bytes[i * kKeyRecordLength], keys[i].first);
      putSingle(&bytes[i * kKeyRecordLength + 2], keys[i].second);
    }
    std::ofstream("DEMO.DMO", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  static void startPlayback(Run& r, bool loop = false, double delay = 0) {
    r.ctx.config.playback = true;
    r.ctx.config.playLoop = loop;
    r.ctx.config.playDelay = delay;
    r.ctx.files.open(file_number::kKeyFile, "DEMO.DMO", FileMode::Random, kKeyRecordLength);
    keyFileOpened(r.ctx);
  }
  static int getKey(Run& r) {
    std::string text;
    return GETKEY(r.ctx, text);
  }

  std::optional<testing_support::TempDir> folder_;
};

TEST_F(KeyLayerTest, RecordingThenPlaybackGivesTheSameKeysAndPauses) {
  const std::vector<std::pair<KeyWord, float>> typed = {
      {kA, 1.25f}, {kB, 0.5f}, {kEnter, 3.0f}, {kF10, 0.75f}};
  {
    Run r;
    r.ctx.config.recording = true;
    r.ctx.files.open(file_number::kKeyFile, "DEMO.DMO", FileMode::Random, kKeyRecordLength);
    keyFileOpened(r.ctx);
    float t = r.clock.secondsSinceMidnight();
    for (auto [key, pause] : typed) r.console.keyAt(t += pause, key);
    for (auto [key, pause] : typed) EXPECT_EQ(getKey(r), keyCode(key));
    keyFileClosed(r.ctx);
    EXPECT_EQ(r.ctx.keys.filePosition, 0);
  }
  // The file holds one 30-byte record per key: the key word and the pause as
  // a single (the clock ran in 0.1 s steps, so each pause is within a step).
  std::ifstream in("DEMO.DMO", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), typed.size() * kKeyRecordLength);
  std::vector<float> recorded;
  for (size_t i = 0; i < typed.size(); ++i) {
    EXPECT_EQ(getUint16(&bytes[i * kKeyRecordLength]), typed[i].first);
    recorded.push_back(getSingle(&bytes[i * kKeyRecordLength + 2]));
    EXPECT_NEAR(recorded.back(), typed[i].second, 0.11) << i;
  }

  Run p;
  startPlayback(p);
  p.console.pushKey(kZ);  // typed during playback: read and dropped
  float last = p.clock.secondsSinceMidnight();
  for (size_t i = 0; i < typed.size(); ++i) {
    EXPECT_EQ(getKey(p), keyCode(typed[i].first));
    float now = p.clock.secondsSinceMidnight();
    EXPECT_GT(now - last, recorded[i]);
    EXPECT_LT(now - last, recorded[i] + 0.2f);
    last = now;
  }
  // The file is used up: playback ends and the keyboard takes over.
  p.console.pushKey(kD);
  EXPECT_EQ(getKey(p), 'd');
  EXPECT_FALSE(p.ctx.config.playback);
}

TEST_F(KeyLayerTest, CtrlEndEndsPlaybackAtOnce) {
  writeKeyFile({{kA, 1}, {kB, 1}, {kC, 1}, {kD, 1}});
  Run r;
  startPlayback(r);
  float t0 = r.clock.secondsSinceMidnight();
  r.console.keyAt(t0 + 2.5f, kCtrlEnd);  // during the pause before c
  r.console.keyAt(t0 + 4.0f, kZ);
  EXPECT_EQ(getKey(r), 'a');
  EXPECT_EQ(getKey(r), 'b');
  EXPECT_EQ(getKey(r), 'z');
  EXPECT_FALSE(r.ctx.config.playback);
  EXPECT_LT(r.clock.secondsSinceMidnight() - t0, 4.2f);
}

TEST_F(KeyLayerTest, LoopRepeatsAllButTheLastRecord) {
  writeKeyFile({{kA, 0}, {kB, 0}, {kC, 0}});
  std::string played;
  {
    Run r;
    startPlayback(r, /*loop=*/true);
    for (int i = 0; i < 7; ++i) played += static_cast<char>(getKey(r));
    EXPECT_EQ(played, "abababa");
    EXPECT_TRUE(r.ctx.config.playback);
  }
  // Without the loop the three keys are played once, then the keyboard
  // takes over (a key typed as the file ends is not lost).
  Run once;
  startPlayback(once, false);
  played.clear();
  for (int i = 0; i < 3; ++i) played += static_cast<char>(getKey(once));
  once.console.pushKey(kZ);
  played += static_cast<char>(getKey(once));
  EXPECT_EQ(played, "abcz");
}

TEST_F(KeyLayerTest, DelayIsAddedBeforeEveryPlayedKey) {
  writeKeyFile({{kA, 0.5f}, {kB, 0.5f}});
  Run r;
  // Just before midnight: the pauses still end when the time of day restarts at 0.
  r.clock.set({1989, 12, 31}, 86399.0f);
  startPlayback(r, false, 2.0);
  EXPECT_EQ(getKey(r), 'a');
  EXPECT_EQ(getKey(r), 'b');
  EXPECT_NEAR(r.console.waited(), 5.0, 0.25);
}

TEST_F(KeyLayerTest, ShortLastRecordIsNotPlayed) {
  writeKeyFile({{kA, 0}, {kB, 0}, {kC, 0}}, 0);
  std::filesystem::resize_file("DEMO.DMO", 2 * kKeyRecordLength + 12);  // the third record cut off
  Run r;
  startPlayback(r);
  EXPECT_EQ(getKey(r), 'a');
  EXPECT_EQ(getKey(r), 'b');
  r.console.pushKey(kZ);
  EXPECT_EQ(getKey(r), 'z');
  EXPECT_FALSE(r.ctx.config.playback);
}

TEST_F(KeyLayerTest, DamagedPausesDoNotStallPlayback) {
  float nan = std::nanf("");
  writeKeyFile({{kA, nan}, {kB, -5}, {kC, 1e30f}});
  Run r;
  startPlayback(r);
  EXPECT_EQ(getKey(r), 'a');
  EXPECT_EQ(getKey(r), 'b');
  EXPECT_LT(r.console.waited(), 1.0);
  EXPECT_EQ(getKey(r), 'c');
  EXPECT_LT(r.console.waited(), 3601.0);
}

TEST_F(KeyLayerTest, PromptCompanionsRecordAndPlayTheirAnswers) {
  {
    Run r;
    r.ctx.config.recording = true;
    r.ctx.files.open(file_number::kKeyFile, "DEMO.DMO", FileMode::Random, kKeyRecordLength);
    keyFileOpened(r.ctx);
    r.console.pushKeys({kZ, kEnter, kF10});
    KBANYKEY(r.ctx);                // any key: z
    EXPECT_EQ(KBF1F10(r.ctx), 10);  // Enter is ignored, F10 answers
    keyFileClosed(r.ctx);
  }
  std::ifstream in("DEMO.DMO", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 2u * kKeyRecordLength);
  EXPECT_EQ(getUint16(&bytes[0]), 32);
  EXPECT_EQ(getUint16(&bytes[kKeyRecordLength]), 10);

  // A damaged record (key word 0) still answers the any-key prompt.
  writeKeyFile({{0, 0}, {32, 0}, {10, 0}, {1, 0}, {kF1, 0}});
  Run p;
  startPlayback(p);
  KBANYKEY(p.ctx);
  EXPECT_EQ(p.console.line(25).substr(0, 28), "Press any key to continue...");
  KBANYKEY(p.ctx);
  EXPECT_EQ(KBF1F10(p.ctx), 10);
  EXPECT_EQ(p.console.line(25).substr(0, 31), "PRESS F1 WHEN READY TO CONTINUE");
  EXPECT_EQ(KBF1F10(p.ctx), 1);
  EXPECT_EQ(KBF1F10(p.ctx), 1);
  EXPECT_EQ(p.console.pendingKeys(), 0u);
  EXPECT_EQ(p.console.screensAtKey.size(), 0u);  // no key was read from the keyboard
}

TEST_F(KeyLayerTest, AltOHidesAndShowsTheMenuBarClock) {
  Run r;
  r.clock.set({1989, 12, 31}, 9 * 3600 + 5 * 60 + 30.0f);
  r.ctx.keys.clockRow = 1;
  r.ctx.keys.clockCol = 62;
  r.ctx.keys.clockAttr = 0x1F;
  auto barRow = [&](char ch) {  // the program draws its menu bar's top line
    for (int c = 1; c <= 80; ++c) r.ctx.screen.at(1, c) = Cell{static_cast<uint8_t>(ch), 0x1E};
  };
  auto clockText = [&] {
    std::string s;
    for (int c = 62; c <= 78; ++c) s += static_cast<char>(r.ctx.screen.at(1, c).ch);
    return s;
  };
  barRow('-');
  r.console.pushKeys({kAltO});
  EXPECT_EQ(getKey(r), key::kAltO);
  EXPECT_EQ(r.console.screensAtKey.at(0).substr(61, 17), "12/31/89 09:05:30");
  EXPECT_FALSE(r.ctx.config.clockOn);
  EXPECT_EQ(clockText(), std::string(17, '-'));  // the bar shows again under the clock
  EXPECT_EQ(r.ctx.screen.at(1, 62).attr, 0x1E);

  r.console.keyAt(r.clock.secondsSinceMidnight() + 2, kA);
  EXPECT_EQ(getKey(r), 'a');  // no clock while it is off
  EXPECT_EQ(clockText(), std::string(17, '-'));

  r.console.pushKeys({kAltO});
  EXPECT_EQ(getKey(r), key::kAltO);
  EXPECT_TRUE(r.ctx.config.clockOn);
  r.console.keyAt(r.clock.secondsSinceMidnight() + 1.5f, kA);
  EXPECT_EQ(getKey(r), 'a');
  EXPECT_EQ(clockText(), "12/31/89 09:05:33");
  EXPECT_EQ(r.ctx.screen.at(1, 62).attr, 0x1F);
  // The clock ticks while GETKEY waits, shown on every present.
  EXPECT_EQ(r.console.screensAtKey.back().substr(61, 17), "12/31/89 09:05:33");

  // The bar is drawn anew: the clock comes back over it, and leaves the new bar.
  barRow('=');
  r.console.pushKeys({kA, kAltO});
  EXPECT_EQ(getKey(r), 'a');
  EXPECT_EQ(clockText(), "12/31/89 09:05:33");
  EXPECT_EQ(getKey(r), key::kAltO);
  EXPECT_EQ(clockText(), std::string(17, '='));
}

TEST_F(KeyLayerTest, AltSWithAnEmptyCommandReturnsAtOnce) {
  Run r;
  for (int c = 1; c <= 80; ++c) r.ctx.screen.at(10, c).ch = 'x';
  r.ctx.screen.cursorRow = 7;
  r.ctx.screen.cursorCol = 33;
  const TextScreen before = r.ctx.screen;
  int ran = 0;
  r.ctx.keys.runCommand = [&](Context&, const std::string&, bool) { return ++ran, false; };
  r.console.pushKeys({kAltS, kEnter});
  EXPECT_EQ(getKey(r), 0);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(r.console.suspends(), 0);
  EXPECT_TRUE(r.ctx.screen.cells == before.cells);
  EXPECT_EQ(r.ctx.screen.cursorRow, 7);
  EXPECT_EQ(r.ctx.screen.cursorCol, 33);
  // The dialog was there while the command was typed.
  EXPECT_NE(r.console.screensAtKey.at(1).find("Enter DOS Command:"), std::string::npos);

  // A typed command left with F10 is not run either.
  r.console.pushKeys({kAltS});
  r.console.pushText("ls");
  r.console.pushKeys({kF10});
  EXPECT_EQ(getKey(r), 0);
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(r.ctx.screen.cells == before.cells);
}

TEST_F(KeyLayerTest, AltSRunsTheTypedCommandAndPutsTheScreenBack) {
  Run r;
  for (int c = 1; c <= 80; ++c) r.ctx.screen.at(3, c).ch = 'q';
  const TextScreen before = r.ctx.screen;
  std::vector<std::pair<std::string, bool>> ran;
  std::vector<std::string> firstRows;  // row 1 while each command ran
  std::vector<int> cursorRows;
  std::vector<std::pair<uint8_t, uint8_t>> hintAttrs;  // of columns 1 and 7 of row 1
  r.ctx.keys.runCommand = [&](Context& ctx, const std::string& text, bool interactive) {
    ran.emplace_back(text, interactive);
    EXPECT_EQ(ctx.screen.at(3, 1).ch, ' ');  // the screen is cleared for the command
    firstRows.push_back(r.console.line(1));
    cursorRows.push_back(ctx.screen.cursorRow);
    hintAttrs.emplace_back(ctx.screen.at(1, 1).attr, ctx.screen.at(1, 7).attr);
    return false;
  };
  r.console.pushKeys({kAltS});
  r.console.pushText("ls -l");
  r.console.pushKeys({kEnter, kZ});  // z answers the any-key prompt
  EXPECT_EQ(getKey(r), 0);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].first, "ls -l");  // lower case kept
  EXPECT_FALSE(ran[0].second);
  EXPECT_NE(r.console.screensAtKey.back().find("Press any key to continue..."), std::string::npos);
  EXPECT_TRUE(r.ctx.screen.cells == before.cells);

  r.console.pushKeys({kAltS});
  r.console.pushText("command");
  r.console.pushKeys({kEnter, kZ});
  EXPECT_EQ(getKey(r), 0);
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_TRUE(ran[1].second);  // an interactive shell
  // A command starts on a new line of a blank screen; the interactive shell
  // is told how to come back, with EXIT filled into the gap in its own colour.
  EXPECT_EQ(firstRows[0], std::string(80, ' '));
  EXPECT_EQ(cursorRows[0], 2);
  const std::string hint = "Type 'EXIT' at the DOS command line to return to TAVO";
  EXPECT_EQ(firstRows[1], hint + std::string(80 - hint.size(), ' '));
  EXPECT_EQ(cursorRows[1], 4);
  EXPECT_EQ(hintAttrs[1].first, r.ctx.colours.attr(10));
  EXPECT_EQ(hintAttrs[1].second, r.ctx.colours.attr(3));
}

// Alt-S in a form field runs the command and gives the field back: GETKEY
// answers 0 for it, which is no character the field could refuse, so no
// beep, and the typing goes on where it was.
TEST_F(KeyLayerTest, AltSInAFieldNeitherBeepsNorTypes) {
  Run r;
  int ran = 0;
  r.ctx.keys.runCommand = [&](Context&, const std::string&, bool) { return ++ran, false; };
  r.console.pushKeys({kA, kAltS});
  r.console.pushText("ls");
  r.console.pushKeys({kEnter, kZ, kB, kAltS, kEnter, kC, kEnter});  // z answers the prompt; an empty command
  FieldEditRequest field;
  field.row = 5;
  field.col = 10;
  field.length = 6;
  field.type = 2.1f;
  std::string value(6, ' ');
  EXPECT_EQ(FIELDEDIT(r.ctx, r.ctx.fields.style, field, value), edit_end::kEnter);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(value, "abc   ");
  EXPECT_EQ(r.console.beeps(), 0);
}

// /RECORD and /PLAY take a file name of the data folder only. A recording
// deletes its file first, so a path (through "..", absolute, with a
// backslash) is refused with a message before any file is touched, and the
// program runs without recording or playback.
TEST_F(KeyLayerTest, KeyFileNameOutsideTheDataFolderIsRefused) {
  const fs::path folder = folder_->path();
  fs::create_directories("data");
  std::ofstream("VICTIM.DMO", std::ios::binary) << "not a key file";
  std::ofstream("LONGFILENAME", std::ios::binary) << "another file";
  fs::current_path("data");
  const std::string outside = (folder / "VICTIM.DMO").string();
  const std::string longPath = (folder / "LONGFILENAME").string();
  const std::vector<std::string> switches = {"/RECORD=../VICTIM.DMO",  "/PLAY=../VICTIM.DMO",
                                             "/RECORD=" + outside,     "/RECORD=" + longPath,
                                             "/RECORD=..\\VICTIM.DMO", "/PLAY=."};
  for (const std::string& sw : switches) {
    SCOPED_TRACE(sw);
    Run r;
    r.console.pushKeys({kZ});  // read the message
    const char* argv[] = {"tavoflap", sw.c_str()};
    STARTUP(r.ctx, 2, argv, {});
    EXPECT_FALSE(r.ctx.config.recording);
    EXPECT_FALSE(r.ctx.config.playback);
    EXPECT_FALSE(r.ctx.files.isOpen(file_number::kKeyFile));
    ASSERT_EQ(r.console.screensAtKey.size(), 1u);
    EXPECT_NE(r.console.screensAtKey[0].find("ignored: not a file name in the data folder"),
              std::string::npos)
        << r.console.screensAtKey[0];
  }
  std::ifstream victim(folder / "VICTIM.DMO", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(victim)), std::istreambuf_iterator<char>()),
            "not a key file");
  EXPECT_TRUE(fs::exists(folder / "LONGFILENAME"));
  // Nothing new in the data folder or beside it (the settings files aside).
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_TRUE(e.path().filename() == "VICTIM.DMO" || e.path().filename() == "LONGFILENAME" ||
                e.path().filename() == "data")
        << e.path();
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string n = e.path().filename().string();
    EXPECT_TRUE(n == "COMPANY" || n == "BCLOCK.SYS" || n == "NETPRINT.SYS" || n == "PRTCODES") << n;
  }

  // A plain name still records.
  Run r;
  const char* argv[] = {"tavoflap", "/RECORD=MINE.DMO"};
  STARTUP(r.ctx, 2, argv, {});
  EXPECT_TRUE(r.ctx.config.recording);
  EXPECT_TRUE(r.ctx.files.isOpen(file_number::kKeyFile));
  keyFileClosed(r.ctx);
  EXPECT_TRUE(fs::exists("MINE.DMO"));
}

TEST_F(KeyLayerTest, DosCommandTakesPartInRecordingAndPlayback) {
  // Recorded on a terminal: the user confirms the command's output there, and
  // the key file notes that as the any-key prompt's 32.
  {
    Run r;
    r.ctx.config.recording = true;
    r.ctx.files.open(file_number::kKeyFile, "DEMO.DMO", FileMode::Random, kKeyRecordLength);
    keyFileOpened(r.ctx);
    r.ctx.keys.runCommand = [](Context&, const std::string&, bool) { return true; };
    r.console.pushKeys({kAltS});
    r.console.pushText("ls");
    r.console.pushKeys({kEnter, kA});
    EXPECT_EQ(getKey(r), 0);
    EXPECT_EQ(getKey(r), 'a');
    keyFileClosed(r.ctx);
  }
  std::ifstream in("DEMO.DMO", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<KeyWord> words;
  for (size_t i = 0; i + kKeyRecordLength <= bytes.size(); i += kKeyRecordLength)
    words.push_back(getUint16(&bytes[i]));
  EXPECT_EQ(words, (std::vector<KeyWord>{kAltS, keyWordForChar('l'), keyWordForChar('s'), kEnter, 32, kA}));

  // Played back, the 32 answers the prompt after the command and the demo
  // goes on by itself.
  Run p;
  startPlayback(p);
  std::vector<std::string> ran;
  p.ctx.keys.runCommand = [&](Context&, const std::string& text, bool) {
    ran.push_back(text);
    return false;
  };
  EXPECT_EQ(getKey(p), 0);
  EXPECT_EQ(ran, std::vector<std::string>{"ls"});
  EXPECT_EQ(getKey(p), 'a');
  EXPECT_TRUE(p.ctx.config.playback);
  EXPECT_EQ(p.console.screensAtKey.size(), 0u);  // no key was read from the keyboard
}

TEST_F(KeyLayerTest, AltSRunsTheCommandThroughTheUsersShell) {
  // On a terminal the shell would wait for Enter after the command.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) GTEST_SKIP() << "needs to run without a terminal";
  Run r;
  r.console.pushKeys({kAltS});
  r.console.pushText("echo Hi >hi.txt");
  r.console.pushKeys({kEnter, kZ});
  EXPECT_EQ(getKey(r), 0);
  EXPECT_EQ(r.console.suspends(), 1);
  std::ifstream in("hi.txt");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "Hi");
  EXPECT_EQ(r.console.pendingKeys(), 0u);  // z answered the any-key prompt
}

TEST_F(KeyLayerTest, ShellGetsTheCommandAsOneArgument) {
  // Quotes, semicolons and dollar signs reach the user's shell untouched.
  ShellRequest req;
  req.text = "printf '%s;%s' \"a b\" '$HOME' > out.txt; exit 3";
  EXPECT_EQ(runShell(req), 3);
  std::ifstream in("out.txt");
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "a b;$HOME");

  const char* old = std::getenv("SHELL");
  std::string saved = old ? old : "";
  setenv("SHELL", "/nonexistent/shell", 1);
  EXPECT_EQ(userShell(), "/bin/sh");
  req.text = "exit 0";
  EXPECT_EQ(runShell(req), 0);
  if (old)
    setenv("SHELL", saved.c_str(), 1);
  else
    unsetenv("SHELL");
}

TEST_F(KeyLayerTest, CtrlHomeShowsTheStatusWindowUntilAKey) {
  Run r;
  const TextScreen before = r.ctx.screen;
  r.console.pushKeys({kCtrlHome, kZ, kA});
  EXPECT_EQ(getKey(r), 'a');
  ASSERT_GE(r.console.screensAtKey.size(), 2u);
  const std::string& shown = r.console.screensAtKey[1];  // the screen when z closed the window
  auto row = [&](int n) { return shown.substr(static_cast<size_t>(n - 1) * 81, 80); };
  EXPECT_EQ(row(19).substr(45, 25), "Press Any Key to Continue");
  EXPECT_EQ(row(20).substr(39, 12), "Stack Space:");
  EXPECT_EQ(row(21).substr(39, 13), "String Space:");
  EXPECT_EQ(row(22).substr(39, 17), "Memory Available:");
  EXPECT_EQ(row(23).substr(39, 21), "Disk Space Available:");
  EXPECT_EQ(row(24).substr(39, 16), "Disk Space Used:");
  EXPECT_EQ(row(24).substr(71, 8), " Percent");
  EXPECT_TRUE(r.ctx.screen.cells == before.cells);
}

TEST(MemoryFigures, SoundFiguresOfThisProcess) {
  MemoryFigures f = readMemoryFigures();
  EXPECT_GT(f.stackFree, 64 * 1024.0);
  EXPECT_GT(f.memoryAvailable, 0);
  EXPECT_GT(f.diskFree, 0);
  EXPECT_GE(f.diskUsedPercent, 0);
  EXPECT_LE(f.diskUsedPercent, 100);
  struct Case {
    double bytes;
    const char* number;
    const char* unit;
  };
  const Case cases[] = {
      {0, "         0", "Bytes"}, {1234567, " 1,234,567", "Bytes"}, {99999999, "99,999,999", "Bytes"},
      {16e9, "15,625,000", "KB"}, {4e12, " 3,814,697", "MB"},       {-5, "         0", "Bytes"},
  };
  for (const Case& c : cases) {
    FigureText t = figureText(c.bytes);
    EXPECT_EQ(t.number, c.number) << c.bytes;
    EXPECT_EQ(t.unit, c.unit) << c.bytes;
  }
}

TEST(MemoryFigures, StatusLinesLayout) {
  FixedClock clock{{1989, 12, 31}, 0};
  HeadlessConsole console;
  Context ctx{console, clock};
  MemoryFigures f;
  f.stackFree = 12345;
  f.stringSpaceFree = 6789;
  f.memoryAvailable = 1234567;
  f.diskFree = 16e9;
  f.diskUsedPercent = 100;
  auto from40 = [&](int row) {
    std::string s;
    for (int c = 40; c <= 79; ++c) s += static_cast<char>(ctx.screen.at(row, c).ch);
    return s;
  };
  // Labels at column 40, numbers in columns 62-71, the unit after a blank
  // from column 72; the percent ends at column 71.
  SHOWMEMORY(ctx, true, f);
  EXPECT_EQ(from40(20), "Stack Space:              12,345 Bytes  ");
  EXPECT_EQ(from40(21), "String Space:              6,789 Bytes  ");
  EXPECT_EQ(from40(22), "Memory Available:      1,234,567 Bytes  ");
  EXPECT_EQ(from40(23), "Disk Space Available: 15,625,000 KB     ");
  EXPECT_EQ(from40(24), "Disk Space Used:             100 Percent");
  EXPECT_EQ(ctx.screen.at(22, 40).attr, ctx.colours.attr(10));
  EXPECT_EQ(ctx.screen.at(22, 71).attr, ctx.colours.attr(2));
  EXPECT_EQ(ctx.screen.at(24, 71).attr, ctx.colours.attr(17));
  EXPECT_EQ(ctx.screen.at(24, 74).attr, ctx.colours.attr(2));

  // The short form leaves rows 20 and 21 alone.
  TextScreen blank;
  ctx.screen = blank;
  f.diskUsedPercent = 7;
  SHOWMEMORY(ctx, false, f);
  EXPECT_EQ(from40(20), std::string(40, ' '));
  EXPECT_EQ(from40(21), std::string(40, ' '));
  EXPECT_EQ(from40(24), "Disk Space Used:               7 Percent");
}

TEST_F(KeyLayerTest, AltFRoutineAndPeriodicRoutine) {
  Run r;
  std::vector<int> altF;
  int periodic = 0;
  r.ctx.keys.altFRoutine = [&](Context&, int code) { altF.push_back(code); };
  r.ctx.keys.periodicRoutine = [&](Context&) { ++periodic; };
  r.ctx.keys.periodicInterval = 2;
  r.console.pushKeys({kAltF3});
  r.console.keyAt(r.clock.secondsSinceMidnight() + 6.5f, kA);
  EXPECT_EQ(getKey(r), 'a');  // Alt-F3 went to the routine, not to the caller
  EXPECT_EQ(altF, std::vector<int>{-106});
  EXPECT_EQ(periodic, 3);  // each time more than 2 s passed: at about 2.1, 4.2 and 6.3 s
}

TEST_F(KeyLayerTest, WorkstationCallKeysOnlyWhenCallsAreActive) {
  Run r;
  int checks = 0, answers = 0;
  r.ctx.keys.callRegistered = [](Context&) { return true; };
  r.ctx.keys.callCheck = [&](Context&) { ++checks; };
  r.ctx.keys.callAnswer = [&](Context&) { ++answers; };
  r.console.pushKeys({0x1300});  // Alt-R, calls not active: returned
  EXPECT_EQ(getKey(r), key::kAltR);
  r.ctx.config.securityMode = "S";
  r.ctx.config.networkMode = "N";
  r.console.pushKeys({0x1300});
  r.console.keyAt(r.clock.secondsSinceMidnight() + 3.5f, kA);
  EXPECT_EQ(getKey(r), 'a');
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(checks, 1);
}

}  // namespace
}  // namespace tavo
