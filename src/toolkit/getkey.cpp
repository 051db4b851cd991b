#include "toolkit/getkey.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "common/dates.h"
#include "common/file_numbers.h"
#include "platform/bytes.h"
#include "toolkit/context.h"
#include "toolkit/dos_command.h"
#include "toolkit/key_screen.h"
#include "toolkit/memory_status.h"

namespace tavo {

namespace {

// Waiting loops sleep in the console this long at most, so that the clock
// still ticks each second while nothing else uses the processor.
constexpr int kPollMs = 100;
// The time of day is a single: late in the day it moves in steps of about
// 8 ms, so shorter waits could not be told apart.
constexpr float kShortestWaitMs = 10.0f;
constexpr float kDay = 86400.0f;
// A recorded pause longer than this is taken as this (a damaged key file must
// not stall a demonstration for hours).
constexpr float kLongestPause = 3600.0f;

constexpr KeyWord kCtrlEndWord = 0x7500;

float now(const Context& ctx) {
  return ctx.clock.secondsSinceMidnight();
}

// Seconds from one time of day to a later one; a wait that spans midnight
// (the time of day restarts at 0) still counts forward.
float secondsSince(float from, float to) {
  float d = to - from;
  return d < 0 ? d + kDay : d;
}

// ---- Key file -------------------------------------------------------------

bool keyFileOpen(Context& ctx) {
  if (!ctx.files.isOpen(file_number::kKeyFile)) return false;
  // Opened without telling the key layer: start at record 1 now.
  if (ctx.keys.filePosition <= 0) keyFileOpened(ctx);
  return true;
}

// Whole records in the key file; a short last record is left out.
int32_t keyRecords(Context& ctx) {
  return static_cast<int32_t>(ctx.files.length(file_number::kKeyFile) / kKeyRecordLength);
}

struct KeyRecord {
  KeyWord word = 0;
  float seconds = 0;
};

void endPlayback(Context& ctx) {
  ctx.config.playback = false;
}

// The record at the file position, looping or ending as the configuration
// says; nothing when the file is used up (playback has then ended).
std::optional<KeyRecord> nextRecord(Context& ctx) {
  KeyLayer& k = ctx.keys;
  int32_t count = keyRecords(ctx);
  if (k.filePosition == count && ctx.config.playLoop) k.filePosition = 1;
  if (k.filePosition > count || count == 0) {
    endPlayback(ctx);
    return std::nullopt;
  }
  uint8_t buf[kKeyRecordLength];
  ctx.files.getRecord(file_number::kKeyFile, k.filePosition, buf);
  KeyRecord r;
  const RecordReader in(buf);
  r.word = in.word(key_file::keyWord);
  r.seconds = in.single(key_file::pause);
  if (!std::isfinite(r.seconds) || r.seconds < 0) r.seconds = 0;
  r.seconds = std::min(r.seconds, kLongestPause);
  return r;
}

// Plays the next key: waits out its recorded pause (plus the configured
// delay) from the start of this poll. Ctrl-End on the keyboard ends playback
// at once, also during the pause, and answers 0. When the file is used up,
// playback ends without reading the keyboard and nothing is answered, so that
// the caller reads the keyboard itself.
std::optional<KeyWord> playNext(Context& ctx) {
  const float start = now(ctx);
  std::optional<KeyRecord> r = nextRecord(ctx);
  if (!r) return std::nullopt;
  if (KEYPOLL(ctx) == kCtrlEndWord) {
    endPlayback(ctx);
    return 0;
  }
  double delay = ctx.config.playDelay;
  const float pause =
      r->seconds + static_cast<float>(std::isfinite(delay) ? std::clamp(delay, 0.0, 3600.0) : 0.0);
  for (float passed = 0; passed <= pause; passed = secondsSince(start, now(ctx))) {
    int ms = static_cast<int>(
        std::clamp((pause - passed) * 1000.0f, kShortestWaitMs, static_cast<float>(kPollMs)));
    ctx.console.waitForInput(ms);
    if (KEYPOLL(ctx) == kCtrlEndWord) {
      endPlayback(ctx);
      return 0;
    }
  }
  ++ctx.keys.filePosition;
  return r->word;
}

void recordKey(Context& ctx, KeyWord word) {
  KeyLayer& k = ctx.keys;
  uint8_t buf[kKeyRecordLength] = {};
  const float t = now(ctx);
  RecordWriter out(buf);
  out.word(key_file::keyWord, word);
  out.single(key_file::pause, secondsSince(k.lastKeyTime, t));
  ctx.files.putRecord(file_number::kKeyFile, k.filePosition, buf);
  k.lastKeyTime = t;
  ++k.filePosition;
}

bool playing(Context& ctx) {
  return ctx.config.playback && keyFileOpen(ctx);
}
bool recording(Context& ctx) {
  return ctx.config.recording && !ctx.config.playback && keyFileOpen(ctx);
}

// ---- Shared keys ----------------------------------------------------------

bool callsActive(Context& ctx) {
  return ctx.config.securityMode == "S" && ctx.config.networkMode == "N" && ctx.keys.callRegistered &&
         ctx.keys.callRegistered(ctx);
}

// Ctrl-Home: the memory and disk status in a box at the lower right.
void statusWindow(Context& ctx) {
  static const std::string kTitle = "Press Any Key to Continue";
  const int titleCol = static_cast<int>(std::nearbyint((40.0 - static_cast<double>(kTitle.size())) / 2 + 39));
  keyscreen::Window box(ctx, ctx.colours.attr(10), 19, 39, 25, 80, titleCol, ctx.colours.attr(8), kTitle);
  for (int row = 20; row <= 24; ++row) WRITEAT(ctx, row, 40, ctx.colours.attr(10), std::string(20, ' '));
  SHOWMEMORY(ctx, true);
  KBWAIT(ctx);
  box.close();
}

// Alt-T: place a call, and talk unless none was placed.
void placeCall(Context& ctx) {
  const int row = ctx.screen.cursorRow, col = ctx.screen.cursorCol;
  keyscreen::Window bottomRows(ctx, 24, 1, 25, 80);
  int placed = ctx.keys.callUser ? ctx.keys.callUser(ctx) : -1;
  if (placed != -1 && ctx.keys.callTalk) ctx.keys.callTalk(ctx);
  ctx.screen.cursorRow = row;
  ctx.screen.cursorCol = col;
  bottomRows.close();
}

std::array<Cell, kClockWidth> clockCells(const Context& ctx) {
  std::array<Cell, kClockWidth> cells{};
  const KeyLayer& k = ctx.keys;
  for (int i = 0; i < kClockWidth && k.clockCol + i <= kScreenCols; ++i)
    cells[static_cast<size_t>(i)] = ctx.screen.at(k.clockRow, k.clockCol + i);
  return cells;
}

// Alt-O off: what the clock covered comes back, unless the screen under it
// was drawn anew since.
void hideClock(Context& ctx) {
  const KeyLayer& k = ctx.keys;
  if (k.clockRow < 1 || k.clockRow > kScreenRows || k.clockCol < 1 || k.clockCol > kScreenCols) return;
  if (clockCells(ctx) != k.drawnClock) return;
  for (int i = 0; i < kClockWidth && k.clockCol + i <= kScreenCols; ++i)
    ctx.screen.at(k.clockRow, k.clockCol + i) = k.underClock[static_cast<size_t>(i)];
}

}  // namespace

// ---- Public ---------------------------------------------------------------

bool europeanDates(const Context& ctx) {
  return isEuropean(ctx.config.dateStyle);
}

void keyFileOpened(Context& ctx) {
  ctx.keys.filePosition = 1;
  ctx.keys.lastKeyTime = now(ctx);
}

void keyFileClosed(Context& ctx) {
  ctx.files.close(file_number::kKeyFile);
  ctx.keys.filePosition = 0;
}

KeyWord KBHIT(Context& ctx) {
  if (playing(ctx)) {
    if (std::optional<KeyWord> played = playNext(ctx)) return *played;
  }
  KeyWord w = KEYPOLL(ctx);
  if (w != 0 && recording(ctx)) recordKey(ctx, w);
  return w;
}

KeyWord KBWAIT(Context& ctx) {
  KeyWord w;
  while ((w = KBHIT(ctx)) == 0) ctx.console.waitForInput(kPollMs);
  return w;
}

void KBANYKEY(Context& ctx) {
  if (playing(ctx)) {
    // Any played record answers the prompt; Ctrl-End or the end of the file
    // ends playback and the keyboard answers it.
    keyscreen::paintAnyKeyPrompt(ctx);
    if (playNext(ctx) && playing(ctx)) return;
  }
  // Live: the prompt reads the key itself; a recording notes the prompt as 32.
  const bool rec = recording(ctx);
  ANYKEYPROMPT(ctx);
  if (rec) recordKey(ctx, 32);
}

void anyKeyAnsweredElsewhere(Context& ctx) {
  if (recording(ctx)) recordKey(ctx, 32);
}

bool playingBack(Context& ctx) {
  return playing(ctx);
}

int KBF1F10(Context& ctx) {
  while (playing(ctx)) {
    keyscreen::paintF1F10Prompt(ctx);
    std::optional<KeyWord> played = playNext(ctx);
    if (!played) break;
    KeyWord w = *played;
    if (w == 1 || w == 0x3B00) return 1;
    if (w == 10 || w == 0x4400) return 10;
    // Any other record is out of step with the prompt and passed over.
  }
  const bool rec = recording(ctx);
  int answer = F1F10PROMPT(ctx);
  if (rec) recordKey(ctx, static_cast<KeyWord>(answer));
  return answer;
}

void updateClock(Context& ctx) {
  KeyLayer& k = ctx.keys;
  if (!ctx.config.clockOn || k.clockRow < 1 || k.clockRow > kScreenRows || k.clockCol < 1 ||
      k.clockCol > kScreenCols)
    return;
  const std::string date = TODAY(ctx.clock, europeanDates(ctx)).shortDate;
  const std::string time = systemTimeText(now(ctx));
  if (date == k.shownDate && time == k.shownTime) return;
  // Cells that are not the clock's own were drawn by the program since:
  // they are what the clock now covers.
  if (clockCells(ctx) != k.drawnClock) k.underClock = clockCells(ctx);
  if (date != k.shownDate) WRITEAT(ctx, k.clockRow, k.clockCol, k.clockAttr, date + " ");
  if (time != k.shownTime) WRITEAT(ctx, k.clockRow, k.clockCol + 9, k.clockAttr, time);
  k.shownDate = date;
  k.shownTime = time;
  k.drawnClock = clockCells(ctx);
}

int GETKEY(Context& ctx, std::string& keyText) {
  KeyLayer& k = ctx.keys;
  for (;;) {
    keyText.clear();
    k.shownDate.clear();
    k.shownTime.clear();
    float periodicMark = now(ctx);
    const bool calls = callsActive(ctx);
    if (calls && k.lastCallCheck < 0) k.lastCallCheck = periodicMark;

    KeyWord w = 0;
    for (;;) {
      updateClock(ctx);
      w = KBHIT(ctx);
      if (w != 0) break;
      const float t = now(ctx);
      if (calls && secondsSince(k.lastCallCheck, t) > 3) {
        if (k.callCheck) k.callCheck(ctx);
        if (k.callCheckRoutine) k.callCheckRoutine(ctx);
        k.lastCallCheck = t;
      }
      if (k.periodicInterval >= 1 && secondsSince(periodicMark, t) > static_cast<float>(k.periodicInterval)) {
        if (k.periodicRoutine) k.periodicRoutine(ctx);
        periodicMark = t;
      }
      ctx.console.waitForInput(kPollMs);
    }

    const int code = keyCode(w);
    if (code > 0) keyText = std::string(1, static_cast<char>(w & 0xFF));

    if (code == key::kAltS) {
      const int row = ctx.screen.cursorRow, col = ctx.screen.cursorCol;
      DOSCOMMAND(ctx);
      ctx.screen.cursorRow = row;
      ctx.screen.cursorCol = col;
      keyText.clear();
      return 0;
    }
    if (code <= key::kAltF1 && code >= key::kAltF10) {
      if (k.altFRoutine) k.altFRoutine(ctx, code);
      continue;
    }
    if (code == key::kCtrlHome) {
      statusWindow(ctx);
      continue;
    }
    if (code == key::kAltO) {
      ctx.config.clockOn = !ctx.config.clockOn;
      if (!ctx.config.clockOn) hideClock(ctx);
      return code;
    }
    if (code == key::kAltT && calls) {
      placeCall(ctx);
      continue;
    }
    if (code == key::kAltR && calls) {
      if (k.callAnswer) k.callAnswer(ctx);
      continue;
    }
    return code;
  }
}

int waitKey(Context& ctx) {
  std::string keyText;
  return GETKEY(ctx, keyText);
}

}  // namespace tavo
