#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tavo {
namespace {

// All key words that bytes give when they arrive in one read and the Esc
// delay then runs out.
std::vector<KeyWord> decodeAll(std::string_view bytes, TerminalKind kind) {
  KeyDecoder d(kind);
  d.feed(bytes, 0);
  std::vector<KeyWord> keys;
  while (KeyWord k = d.next(1000)) keys.push_back(k);
  EXPECT_EQ(d.msUntilResolved(1000), -1) << "bytes left undecoded";
  return keys;
}

struct Case {
  const char* bytes;
  std::vector<KeyWord> keys;
};

constexpr TerminalKind kAllKinds[] = {TerminalKind::kXterm, TerminalKind::kScreen, TerminalKind::kRxvt,
                                      TerminalKind::kLinux};

const char* kindName(TerminalKind k) {
  switch (k) {
    case TerminalKind::kXterm:
      return "xterm";
    case TerminalKind::kScreen:
      return "screen";
    case TerminalKind::kRxvt:
      return "rxvt";
    case TerminalKind::kLinux:
      return "linux";
    case TerminalKind::kPutty:
      return "putty";
    case TerminalKind::kSt:
      return "st";
  }
  return "?";
}

void expectCases(const std::vector<Case>& cases, TerminalKind kind) {
  for (const Case& c : cases) {
    EXPECT_EQ(decodeAll(c.bytes, kind), c.keys)
        << kindName(kind) << ": bytes \"" << testing::PrintToString(c.bytes) << "\"";
  }
}

TEST(KeyDecoder, TerminalKindFollowsTerm) {
  EXPECT_EQ(terminalKindFor("xterm-256color"), TerminalKind::kXterm);
  EXPECT_EQ(terminalKindFor("screen"), TerminalKind::kScreen);
  EXPECT_EQ(terminalKindFor("screen-256color"), TerminalKind::kScreen);
  EXPECT_EQ(terminalKindFor("tmux-256color"), TerminalKind::kScreen);
  EXPECT_EQ(terminalKindFor("rxvt-unicode-256color"), TerminalKind::kRxvt);
  EXPECT_EQ(terminalKindFor("linux"), TerminalKind::kLinux);
  EXPECT_EQ(terminalKindFor("alacritty"), TerminalKind::kXterm);
}

// Keys whose bytes are the same on every terminal family.
TEST(KeyDecoder, CharactersControlKeysAndAltLetters) {
  const std::vector<Case> cases = {
      {"a", {0x1E61}},
      {"A", {0x1E41}},
      {" ", {0x3920}},
      {"1", {0x0231}},
      {"\r", {0x1C0D}},
      {"\t", {0x0F09}},
      {"\x7F", {0x0E08}},
      {"\x08", {0x0E08}},
      {"\x01", {0x1E01}},
      {"\x13", {0x1F13}},
      {"\x1A", {0x2C1A}},
      {"\x03", {0x2E03}},
      {"\x1Bs", {0x1F00}},
      {"\x1BS", {0x1F00}},
      {"\x1Bo", {0x1800}},
      {"\x1Br", {0x1300}},
      {"\x1Bt", {0x1400}},
      {"\x1B"
       "f",
       {0x2100}},
      {"\x1B"
       "1",
       {0x7800}},
      {"\x1B"
       "0",
       {0x8100}},
      {"\x1B\x7F", {0x0E00}},
      {"\x1B[", {0x1A00}},
      {"\x1BO", {0x1800}},         // Alt-[ and Alt-O alone
      {"\xC3\xA9", {0x0082}},      // é typed as UTF-8
      {"\xE2\x95\x94", {0x00C9}},  // ╔
      {"\xE2\x82\xAC", {}},        // € is not in the code page
      {"\xE2\x98\xBA", {}},        // ☺ is no key
      {"ab\x1B", {0x1E61, 0x3062, 0x011B}},
  };
  for (TerminalKind kind : kAllKinds) expectCases(cases, kind);
}

TEST(KeyDecoder, CursorEditingAndFunctionKeys) {
  const std::vector<Case> cases = {
      // arrows in normal and application cursor mode
      {"\x1B[A", {0x4800}},
      {"\x1B[B", {0x5000}},
      {"\x1B[C", {0x4D00}},
      {"\x1B[D", {0x4B00}},
      {"\x1BOA", {0x4800}},
      {"\x1BOB", {0x5000}},
      {"\x1BOC", {0x4D00}},
      {"\x1BOD", {0x4B00}},
      // Home/End: xterm CSI and SS3, screen and Linux 1~/4~, rxvt 7~/8~
      {"\x1B[H", {0x4700}},
      {"\x1B[F", {0x4F00}},
      {"\x1BOH", {0x4700}},
      {"\x1BOF", {0x4F00}},
      {"\x1B[1~", {0x4700}},
      {"\x1B[4~", {0x4F00}},
      {"\x1B[7~", {0x4700}},
      {"\x1B[8~", {0x4F00}},
      {"\x1B[2~", {0x5200}},
      {"\x1B[3~", {0x5300}},
      {"\x1B[5~", {0x4900}},
      {"\x1B[6~", {0x5100}},
      // F1-F10 (F1-F5 also in the old 11~-15~ form)
      {"\x1BOP", {0x3B00}},
      {"\x1BOQ", {0x3C00}},
      {"\x1BOR", {0x3D00}},
      {"\x1BOS", {0x3E00}},
      {"\x1B[11~", {0x3B00}},
      {"\x1B[14~", {0x3E00}},
      {"\x1B[15~", {0x3F00}},
      {"\x1B[17~", {0x4000}},
      {"\x1B[18~", {0x4100}},
      {"\x1B[19~", {0x4200}},
      {"\x1B[20~", {0x4300}},
      {"\x1B[21~", {0x4400}},
      // xterm modifiers: Shift-Tab, Ctrl-Home, Ctrl-End, Shift/Ctrl/Alt-F keys
      {"\x1B[Z", {0x0F00}},
      {"\x1B[1;5H", {0x7700}},
      {"\x1B[1;5F", {0x7500}},
      {"\x1B[5;5~", {0x8400}},
      {"\x1B[6;5~", {0x7600}},
      {"\x1B[1;5D", {0x7300}},
      {"\x1B[1;5C", {0x7400}},
      {"\x1B[1;3A", {0x9800}},
      {"\x1B[1;2P", {0x5400}},
      {"\x1B[1;5P", {0x5E00}},
      {"\x1B[1;3P", {0x6800}},
      {"\x1B[1;3S", {0x6B00}},
      {"\x1B[15;3~", {0x6C00}},
      {"\x1B[21;3~", {0x7100}},
      {"\x1B[15;5~", {0x6200}},
      {"\x1B[21;2~", {0x5D00}},
      {"\x1B[1;2R", {0x5600}},
      {"\x1BO3P", {0x6800}},
      {"\x1BO1;5Q", {0x5F00}},
      // ESC + sequence is Alt + key (and Esc typed just before F1 is Alt-F1)
      {"\x1B\x1BOP", {0x6800}},
      {"\x1B\x1B[21~", {0x7100}},
      {"\x1B\x1B[A", {0x9800}},
      {"\x1B\x1B[1;5H", {0x9700}},
      {"\x1B\x1B", {0x011B, 0x011B}},
      // rxvt's Ctrl-Home/Ctrl-End and Ctrl-arrows
      {"\x1B[7^", {0x7700}},
      {"\x1B[8^", {0x7500}},
      {"\x1BOa", {0x8D00}},
      {"\x1BOd", {0x7300}},
      // modifyOtherKeys and CSI u forms of character keys
      {"\x1B[27;3;115~", {0x1F00}},
      {"\x1B[115;5u", {0x1F13}},
      // keypad in application mode
      {"\x1BOM", {0x1C0D}},
      {"\x1BOq", {0x0231}},
  };
  for (TerminalKind kind : kAllKinds) expectCases(cases, kind);
}

TEST(KeyDecoder, TerminalDependentCodes) {
  // xterm and tmux: 23~/24~ are F11/F12; rxvt and the Linux console send
  // Shift-F1/Shift-F2 there and Shift-F3..F10 as 25~-34~.
  expectCases({{"\x1B[23~", {0x8500}}, {"\x1B[24~", {0x8600}}, {"\x1B[23;2~", {0x8700}}},
              TerminalKind::kXterm);
  expectCases({{"\x1B[23~", {0x8500}}, {"\x1B[1~", {0x4700}}, {"\x1B[4~", {0x4F00}}}, TerminalKind::kScreen);
  const std::vector<Case> shiftedF = {
      {"\x1B[23~", {0x5400}}, {"\x1B[24~", {0x5500}}, {"\x1B[25~", {0x5600}},
      {"\x1B[29~", {0x5900}}, {"\x1B[34~", {0x5D00}},
  };
  expectCases(shiftedF, TerminalKind::kRxvt);
  expectCases(shiftedF, TerminalKind::kLinux);
  expectCases({{"\x1B[11^", {0x5E00}}, {"\x1B[2$", {0x5200}}, {"\x1B[c", {0x4D00}}}, TerminalKind::kRxvt);
  // The Linux console's F1-F5.
  expectCases({{"\x1B[[A", {0x3B00}}, {"\x1B[[C", {0x3D00}}, {"\x1B[[E", {0x3F00}}}, TerminalKind::kLinux);
}

// The keys these terminals send in their own way, as the terminal sends them
// with its TERM set as it sets it.
TEST(KeyDecoder, KeysOfStPuttyEtermAndTheLinuxConsole) {
  EXPECT_EQ(terminalKindFor("st-256color"), TerminalKind::kSt);
  EXPECT_EQ(terminalKindFor("st"), TerminalKind::kSt);
  EXPECT_EQ(terminalKindFor("putty-256color"), TerminalKind::kPutty);
  EXPECT_EQ(terminalKindFor("Eterm-color"), TerminalKind::kRxvt);
  EXPECT_EQ(terminalKindFor("screen.xterm-256color"), TerminalKind::kScreen);
  EXPECT_TRUE(isKnownTerminal("Eterm"));

  // st with the keypad in its normal mode: ECMA-48 editing functions.
  expectCases({{"\x1B[P", {0x5300}},     // Del, not F1
               {"\x1B[4h", {0x5200}},    // Ins
               {"\x1B[4l", {0x5200}},    // Shift-Ins
               {"\x1B[M", {0x9300}},     // Ctrl-Del
               {"\x1B[L", {0x9200}},     // Ctrl-Ins
               {"\x1B[2K", {0x5300}},    // Shift-Del
               {"\x1B[J", {0x7500}},     // Ctrl-End
               {"\x1B[K", {0x4F00}},     // Shift-End
               {"\x1B[2J", {0x4700}},    // Shift-Home
               {"\x1B[3~", {0x5300}},    // Del with the keypad in application mode
               {"\x1B[1;2P", {0x5400}},  // Shift-F1 keeps its form
               {"\x1BOP", {0x3B00}}},
              TerminalKind::kSt);
  // Elsewhere ESC [ P stays F1.
  expectCases({{"\x1B[P", {0x3B00}}}, TerminalKind::kXterm);

  // PuTTY: Shift-F1/F2 in the place of F11/F12, Ctrl-arrows in the
  // application form while the plain arrows keep the normal one.
  expectCases({{"\x1B[23~", {0x5400}},
               {"\x1B[24~", {0x5500}},
               {"\x1B[25~", {0x5600}},
               {"\x1BOD", {0x7300}},
               {"\x1BOC", {0x7400}},
               {"\x1BOA", {0x8D00}},
               {"\x1BOB", {0x9100}},
               {"\x1B[D", {0x4B00}},
               {"\x1B[C", {0x4D00}},
               {"\x1B[11~", {0x3B00}},
               {"\x1B[[A", {0x3B00}}},
              TerminalKind::kPutty);
  // Eterm is read as rxvt.
  expectCases({{"\x1B[23~", {0x5400}}, {"\x1B[24~", {0x5500}}}, terminalKindFor("Eterm"));

  // The Linux console's Shift-Tab is ESC TAB; other terminals send CSI Z for
  // it, and ESC TAB there stays Alt-Tab.
  expectCases({{"\x1B\t", {0x0F00}}, {"\x1B[Z", {0x0F00}}}, TerminalKind::kLinux);
  expectCases({{"\x1B\t", {0xA500}}}, TerminalKind::kXterm);
}

TEST(KeyDecoder, TerminalRepliesAndJunkAreSwallowed) {
  const std::vector<Case> cases = {
      {"\x1B[12;40Rx", {0x2D78}},      // cursor position report
      {"\x1B[?1;2cx", {0x2D78}},       // primary device attributes
      {"\x1B[>41;351;0cx", {0x2D78}},  // secondary device attributes
      {"\x1B[?2004;1$yx", {0x2D78}},   // mode report
      {"\x1B[Ix\x1B[O", {0x2D78}},     // focus in/out
      {"\x1B[99~x", {0x2D78}},         // unknown key code
      {"\x1B[1;5", {}},                // cut-off sequence
      {"\x1B[1\x03", {0x2E03}},        // a control code ends a broken sequence and counts
      {"\x80\xBFx", {0x2D78}},         // stray UTF-8 continuation bytes
  };
  for (TerminalKind kind : kAllKinds) expectCases(cases, kind);
}

TEST(KeyDecoder, BracketedPasteIsTypedText) {
  expectCases(
      {{"\x1B[200~ab\r\nc\td\xC3\xA9\x1B[201~", {0x1E61, 0x3062, 0x1C0D, 0x2E63, 0x0F09, 0x2064, 0x0082}},
       // keys inside a paste are text, not commands; after it they are keys again
       {"\x1B[200~\x1BOPx\x1B[201~\x1BOP", {0x184F, 0x1950, 0x2D78, 0x3B00}}},
      TerminalKind::kXterm);
}

TEST(KeyDecoder, SequenceSplitOverTwoReads) {
  const std::vector<Case> cases = {
      {"\x1BOP", {0x3B00}},
      {"\x1B[1;5H", {0x7700}},
      {"\x1B\x1BOP", {0x6800}},
      {"\x1B[21;3~", {0x7100}},
      {"\xE2\x95\x94", {0x00C9}},
      {"\x1Bs", {0x1F00}},
      {"\x1B[200~ab\x1B[201~", {0x1E61, 0x3062}},
  };
  for (const Case& c : cases) {
    const std::string bytes = c.bytes;
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
      KeyDecoder d;
      d.feed(bytes.substr(0, cut), 0);
      std::vector<KeyWord> keys;
      while (KeyWord k = d.next(5)) keys.push_back(k);
      d.feed(bytes.substr(cut), 20);  // the rest comes within the Esc delay
      while (KeyWord k = d.next(1000)) keys.push_back(k);
      EXPECT_EQ(keys, c.keys) << testing::PrintToString(bytes) << " cut at " << cut;
    }
  }
}

// A slow line may stop in the middle of a sequence for longer than the Esc
// delay. Only a lone ESC resolves after the delay; a sequence begun beyond
// it waits longer for its rest, so that the marker of a bracketed paste does
// not fall apart into an Esc key and typed text.
TEST(KeyDecoder, SequenceSplitByASlowLineWaitsForItsRest) {
  const std::vector<Case> cases = {
      {"\x1B[1;5H", {0x7700}},
      {"\x1B[21~", {0x4400}},
      {"\x1BOP", {0x3B00}},
      {"\x1B[200~\x1Bs\x1B[201~", {0x1F73}},  // inside a paste even a lone ESC waits
      {"\x1B[200~x\x1B[201~y", {0x2D78, 0x1579}},
  };
  for (const Case& c : cases) {
    const std::string bytes = c.bytes;
    for (size_t cut = 2; cut < bytes.size(); ++cut) {
      KeyDecoder d;
      d.feed(bytes.substr(0, cut), 0);
      std::vector<KeyWord> keys;
      while (KeyWord k = d.next(300)) keys.push_back(k);
      d.feed(bytes.substr(cut), 400);  // well past the Esc delay
      while (KeyWord k = d.next(5000)) keys.push_back(k);
      EXPECT_EQ(keys, c.keys) << testing::PrintToString(bytes) << " cut at " << cut;
    }
  }
  // A cut-off sequence is still given up in the end, and keys go on.
  KeyDecoder d;
  d.feed("\x1B[1;5", 0);
  EXPECT_EQ(d.next(500), 0);
  EXPECT_EQ(d.msUntilResolved(500), KeyDecoder::kSequenceWaitMs - 500);
  EXPECT_EQ(d.next(KeyDecoder::kSequenceWaitMs), 0);
  EXPECT_EQ(d.msUntilResolved(KeyDecoder::kSequenceWaitMs), -1);
  d.feed("a", 1100);
  EXPECT_EQ(d.next(1100), 0x1E61);
}

// Random bytes pasted into the terminal: whatever they hold (ESC, CSI and SS3
// forms, UTF-8, control codes) and however the line splits them, with pauses
// longer than the Esc delay, what comes out is typed characters only, the
// same as from the paste in one piece, and the keys after the paste are keys
// again.
TEST(KeyDecoder, RandomBytesInsideAPasteAreTypedCharactersOnly) {
  std::mt19937 rng(1989);
  std::uniform_int_distribution<int> byte(0, 255), pick(0, 9), len(1, 40), pause(0, 3);
  const char kSequenceBytes[] = "\x1B[O0123456789;~ABCDPQRSsfHhZu";
  for (int round = 0; round < 400; ++round) {
    std::string content;
    const int n = len(rng) * 8;
    for (int i = 0; i < n; ++i) {
      const int p = pick(rng);
      content +=
          p < 4 ? kSequenceBytes[byte(rng) % (sizeof kSequenceBytes - 1)] : static_cast<char>(byte(rng));
    }
    if (content.find("\x1B[201~") != std::string::npos) continue;
    const std::string pasted = "\x1B[200~" + content + "\x1B[201~";

    std::vector<KeyWord> whole;
    {
      KeyDecoder d;
      d.feed(pasted, 0);
      while (KeyWord k = d.next(0)) whole.push_back(k);
      EXPECT_FALSE(d.inPaste());
    }

    KeyDecoder d;
    std::vector<KeyWord> keys;
    int64_t t = 0;
    for (size_t pos = 0; pos < pasted.size();) {
      // The terminal sends the opening ESC with the rest of its marker; any
      // other split may come with a pause of up to 900 ms.
      const size_t cut = pos == 0 ? 2 : std::min<size_t>(static_cast<size_t>(len(rng)), pasted.size() - pos);
      d.feed(pasted.substr(pos, cut), t);
      pos += cut;
      t += pause(rng) == 0 ? 150 + 250 * pause(rng) : 5;
      while (KeyWord k = d.next(t)) keys.push_back(k);
    }
    while (KeyWord k = d.next(t + 10000)) keys.push_back(k);
    for (KeyWord k : keys) {
      ASSERT_NE(k & 0xFF, 0) << "key word " << std::hex << k << " from the paste "
                             << testing::PrintToString(pasted);
    }
    EXPECT_EQ(keys, whole) << testing::PrintToString(pasted);
    d.feed("\x1BOP", t + 10000);
    EXPECT_EQ(d.next(t + 10000), 0x3B00);
  }
}

// A paste whose closing marker never comes (cut off in the middle of it)
// does not keep the keys after it as text for ever.
TEST(KeyDecoder, PasteWithoutItsClosingMarkerEndsWhenIdle) {
  KeyDecoder d;
  d.feed("\x1B[200~ab\x1B[20", 0);
  EXPECT_EQ(d.next(10), 0x1E61);
  EXPECT_EQ(d.next(10), 0x3062);
  EXPECT_EQ(d.next(KeyDecoder::kPasteIdleMs - 1), 0);
  EXPECT_TRUE(d.inPaste());
  EXPECT_EQ(d.next(KeyDecoder::kPasteIdleMs), 0);
  EXPECT_FALSE(d.inPaste());
  d.feed("\x1BOP", 3000);
  EXPECT_EQ(d.next(3000), 0x3B00);
}

TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
  KeyDecoder d;
  d.setEscDelayMs(100);
  d.feed("\x1B", 0);
  EXPECT_EQ(d.next(0), 0);
  EXPECT_EQ(d.next(99), 0);
  EXPECT_EQ(d.msUntilResolved(40), 60);
  EXPECT_EQ(d.next(100), 0x011B);
  EXPECT_EQ(d.msUntilResolved(100), -1);

  // A letter after the delay is a letter of its own, not Alt + letter.
  d.feed("\x1B", 200);
  EXPECT_EQ(d.next(350), 0x011B);
  d.feed("s", 350);
  EXPECT_EQ(d.next(350), 0x1F73);

  // Within the delay it is Alt + letter; a shorter delay is respected.
  d.setEscDelayMs(25);
  d.feed("\x1B", 400);
  EXPECT_EQ(d.next(410), 0);
  d.feed("s", 420);
  EXPECT_EQ(d.next(420), 0x1F00);
  d.feed("\x1B", 500);
  EXPECT_EQ(d.next(525), 0x011B);
}

// Esc typed by hand 200 ms before F1: Alt-F1 on the Linux console (where
// Alt-F1 itself switches consoles), two keys elsewhere.
TEST(KeyDecoder, EscThenFunctionKeyTypedByHand) {
  for (TerminalKind kind : kAllKinds) {
    KeyDecoder d(kind);
    d.feed("\x1B", 0);
    std::vector<KeyWord> keys;
    if (KeyWord k = d.next(200)) keys.push_back(k);
    d.feed(kind == TerminalKind::kLinux ? "\x1B[[A" : "\x1BOP", 200);
    while (KeyWord k = d.next(2000)) keys.push_back(k);
    const std::vector<KeyWord> expected =
        kind == TerminalKind::kLinux ? std::vector<KeyWord>{0x6800} : std::vector<KeyWord>{0x011B, 0x3B00};
    EXPECT_EQ(keys, expected) << kindName(kind);
  }
}

// A terminal the tables do not know, described by its terminfo entry (in the
// form infocmp prints it): its key strings come first.
TEST(KeyDecoder, KeyStringsOfAnUnusualTerminalFromTerminfo) {
  const char* infocmp =
      "#\tReconstructed via infocmp from file: /lib/terminfo/v/vt52\n"
      "vt52|DEC VT52,\n"
      "\tcols#80,\n"
      "\tcuu1=\\EA,\n"  // not a key: ignored
      "\tkbs=^H,\n"     // a single byte: keeps its usual meaning
      "\tkcub1=\\ED,\n"
      "\tkcuu1=\\EA,\n"
      "\tkf1=\\EP,\n"
      "\tkf10=\\033[21\\,~,\n"  // octal ESC and an escaped comma
      "\tkhome=\\E^H,\n";
  const KeyStrings keys = parseTerminfoKeys(infocmp);
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[3].bytes, "\x1B[21,~");
  EXPECT_EQ(keys[3].key, 0x4400);

  struct ExtraCase {
    const char* bytes;
    std::vector<KeyWord> keys;
  };
  const ExtraCase cases[] = {
      {"\x1B"
       "A",
       {0x4800}},  // Up, not Alt-A
      {"\x1B"
       "D",
       {0x4B00}},              // Left
      {"\x1BP", {0x3B00}},     // F1
      {"\x1B\x08", {0x4700}},  // Home
      {"\x1B\x1B"
       "A",
       {0x9800}},               // Alt-Up
      {"\x1B[21,~", {0x4400}},  // F10
      {"\x1B"
       "B",
       {0x3000}},            // not in the entry: Alt-B as usual
      {"\x1BOP", {0x3B00}},  // the built-in forms still work
  };
  for (const ExtraCase& c : cases) {
    KeyDecoder d;
    d.setExtraKeys(keys);
    d.feed(c.bytes, 0);
    std::vector<KeyWord> got;
    while (KeyWord k = d.next(1000)) got.push_back(k);
    EXPECT_EQ(got, c.keys) << testing::PrintToString(std::string(c.bytes));
  }
  // Split over two reads: the first part waits for the rest.
  KeyDecoder d;
  d.setExtraKeys(keys);
  d.feed("\x1B[21", 0);
  EXPECT_EQ(d.next(10), 0);
  d.feed(",~", 20);
  EXPECT_EQ(d.next(20), 0x4400);

  EXPECT_TRUE(isKnownTerminal("xterm-256color"));
  EXPECT_TRUE(isKnownTerminal("tmux-256color"));
  EXPECT_FALSE(isKnownTerminal("vt52"));
}

TEST(KeyDecoder, RandomBytesNeverHangOrLeaveBytesHeld) {
  std::mt19937 rng(437);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> esc(0, 7);
  for (int round = 0; round < 50; ++round) {
    std::string junk;
    for (int i = 0; i < 2000; ++i) junk += static_cast<char>(esc(rng) == 0 ? 0x1B : byte(rng));
    KeyDecoder d;
    size_t keys = 0;
    for (size_t pos = 0; pos < junk.size(); pos += 37) {
      d.feed(junk.substr(pos, 37), static_cast<int64_t>(pos));
      while (d.next(static_cast<int64_t>(pos))) ++keys;
    }
    while (d.next(1000000)) ++keys;
    EXPECT_LE(keys, junk.size());
    EXPECT_GT(keys, 0u);
    EXPECT_EQ(d.msUntilResolved(1000000), -1);
  }
}

}  // namespace
}  // namespace tavo
