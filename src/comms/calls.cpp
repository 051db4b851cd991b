#include "comms/calls.h"

#include <cmath>
#include <deque>
#include <filesystem>
#include <vector>

#include "common/numbers.h"
#include "common/opener.h"
#include "comms/tavouser.h"
#include "platform/dos_path.h"
#include "toolkit/context.h"
#include "toolkit/key_screen.h"
#include "toolkit/startup.h"

namespace tavo {

using namespace tavouser;

namespace {

// The waiting loops of the ringing and the conversation sleep in the console
// this long at most between their looks at TAVOUSER.
constexpr int kPollMs = 100;
// The caller renews its "Phoning" message and beeps this often.
constexpr float kRingSeconds = 3;
// A call not answered in this time ends (the called workstation may have
// ended without signing off).
constexpr float kAnswerSeconds = 60;
// A ringing this old has lost its caller (a living one gives up after a
// minute): it ends by itself.
constexpr float kStaleRingSeconds = 75;
// A completed line waits this long for the partner to take it before the next
// line replaces it.
constexpr float kHandOverSeconds = 2;
constexpr float kDay = 86400;

constexpr int kListNumber = 0;
constexpr int kListTop = 13, kListLeft = 1, kListHeight = 10, kListWidth = 8;

constexpr int kLineWidth = static_cast<int>(kTalkLineWidth);  // 77 characters and the carriage return
constexpr char kCarriageReturn = '\r';
constexpr KeyWord kDelScan = 83;

uint8_t entry(const Context& ctx, int n) {
  return ctx.colours.attr(n);
}

float now(const Context& ctx) {
  return ctx.clock.secondsSinceMidnight();
}

// Seconds from one time of day to a later one, across midnight too.
float secondsSince(float from, float to) {
  const float d = to - from;
  return d < 0 ? d + kDay : d;
}

// The workstation a callState of workstation `own` names: 0 for free, not
// running, a value that is no workstation number, or the own number.
int partnerOf(int16_t state, int own) {
  const int p = callPartner(state);
  return p == own ? 0 : p;
}

int ownNumber(const Context& ctx) {
  return ctx.config.workstationNumber;
}

// A message on row 25, blank-padded to 80, in colour entry 3.
void bottomMessage(Context& ctx, std::string_view text) {
  WRITEAT(ctx, 25, 1, entry(ctx, 3), padTo(text, kScreenCols));
}

std::string rowText(const Context& ctx, int row) {
  std::string s;
  for (int c = 1; c <= kScreenCols; ++c) s += static_cast<char>(ctx.screen.at(row, c).ch);
  return s;
}

// The trimmed name of a workstation's user, as the messages show it.
std::string nameOf(Context& ctx, int number) {
  return trimBlanks(readUserName(ctx.files, number));
}

// A message with the warning beep, answered by any key.
void messageAndKey(Context& ctx, std::string_view text) {
  bottomMessage(ctx, text);
  ERRORBEEP(ctx);
  KBWAIT(ctx);
}

// Marks the station busy while a call routine runs.
class BusyStation {
 public:
  explicit BusyStation(CallStation& s) : s_(s), was_(s.busy) { s_.busy = true; }
  ~BusyStation() { s_.busy = was_; }
  BusyStation(const BusyStation&) = delete;
  BusyStation& operator=(const BusyStation&) = delete;

 private:
  CallStation& s_;
  bool was_;
};

// A TAVOUSER that fails under the calls switches them off; other files'
// errors go on to the fatal-error screen as everywhere.
template <class F>
void guarded(Context& ctx, CallStation& station, F&& work) {
  try {
    work();
  } catch (const FileError& e) {
    if (e.fileNumber != kFileNumber) throw;
    station.registered = false;
    ctx.files.close(kFileNumber);
  }
}

// ---- Ringing --------------------------------------------------------------

void stopRinging(Context& ctx, CallStation& st) {
  // What the ringing covered comes back, unless the screen drew row 25 anew
  // meanwhile.
  if (st.ringCounter >= 1 && st.underRing && rowText(ctx, 25) == st.ringLine)
    st.underRing->restore(ctx.screen);
  st.ringCounter = 0;
  st.underRing.reset();
}

void ring(Context& ctx, CallStation& st, int caller) {
  const int own = ownNumber(ctx);
  if (st.ringCounter == 0 || st.ringFrom != caller) {
    st.ringFrom = caller;
    st.ringSince = now(ctx);
  }
  if (secondsSince(st.ringSince, now(ctx)) > kStaleRingSeconds) {
    // The caller is gone without hanging up: the workstation is free again.
    if (readCallState(ctx.files, own) == caller) writeCallState(ctx.files, own, kFree);
    stopRinging(ctx, st);
    return;
  }
  // Rows 24-25 as they are now go under the ringing: on the first ring, and
  // after the screen drew row 25 anew over an earlier one.
  if (st.ringCounter == 0 || !st.underRing || rowText(ctx, 25) != st.ringLine)
    st.underRing.emplace(ctx.screen, 24, 1, 25, kScreenCols);
  ++st.ringCounter;
  const std::string name = nameOf(ctx, caller);
  ERRORBEEP(ctx);
  bottomMessage(ctx, "USER " + name + " Calling you....Press ALT R to answer!");
  st.ringLine = rowText(ctx, 25);
}

// ---- Placing a call -------------------------------------------------------

// Ends the ringing of w from this side: w is free again, unless it has been
// taken by another call meanwhile. An answer that came in the same instant
// is hung up too, so that the partner does not wait in an empty conversation.
void hangUp(Context& ctx, int w) {
  const int own = ownNumber(ctx);
  if (readCallState(ctx.files, w) == own) writeCallState(ctx.files, w, kFree);
  if (readCallState(ctx.files, own) == w) writeCallState(ctx.files, own, kFree);
}

// Rings workstation w until it answers (0), or the user hangs up with F1 or
// nobody answers within a minute (-1).
int phone(Context& ctx, int w) {
  const int own = ownNumber(ctx);
  const std::string name = nameOf(ctx, w);
  // The list was read a moment ago: w may have left or been called since.
  if (readCallState(ctx.files, w) >= 0) {
    messageAndKey(ctx, "USER " + name + " NOT AVAILABLE....Press Any Key to Continue");
    return -1;
  }
  writeCallState(ctx.files, w, static_cast<int16_t>(own));
  const std::string message = "Phoning USER  " + name + "....Press F1 to HANG UP";
  bottomMessage(ctx, message);
  const float start = now(ctx);
  float mark = start;
  for (;;) {
    const KeyWord key = KBHIT(ctx);
    // Answered: w wrote its number into the own record. Another number there
    // is a third workstation calling this one meanwhile, which rings later.
    if (readCallState(ctx.files, own) == w) return 0;
    const float t = now(ctx);
    if (secondsSince(mark, t) > kRingSeconds) {
      mark = t;
      bottomMessage(ctx, "");
      bottomMessage(ctx, message);
      ERRORBEEP(ctx);
    }
    if (keyCode(key) == key::kF1) {
      hangUp(ctx, w);
      return -1;
    }
    if (secondsSince(start, t) > kAnswerSeconds) {
      hangUp(ctx, w);
      messageAndKey(ctx, "USER " + name + " DID NOT ANSWER....Press Any Key to Continue");
      return -1;
    }
    if (key == 0) ctx.console.waitForInput(kPollMs);
  }
}

// ---- Conversation ---------------------------------------------------------

// A box of the conversation screen: rows top-bottom, single frame, the title
// " USER: name " centred, the text area blanked.
class TalkBox {
 public:
  TalkBox(Context& ctx, int top, int bottom, const std::string& name)
      : window_(ctx, entry(ctx, 1), top, 1, bottom, kScreenCols, titleColumn(name), entry(ctx, 1),
                title(name)) {
    for (int row = top + 1; row <= bottom - 1; ++row)
      WRITEAT(ctx, row, 2, entry(ctx, 1), std::string(78, ' '));
  }

 private:
  static std::string title(const std::string& name) { return " USER: " + name + " "; }
  static int titleColumn(const std::string& name) {
    return static_cast<int>(roundEven((80.0 - static_cast<double>(title(name).size())) / 2.0));
  }
  keyscreen::Window window_;
};

// The line this workstation types: kept here (the record is only where the
// partner reads it), written to the own talkLine after every change.
struct OwnLine {
  std::string text = std::string(kTalkLineWidth, ' ');
  int t = 1;                   // typing position 1-78
  bool awaitingTaker = false;  // a completed line the partner has not taken yet
  float completedAt = 0;
};

void showOwn(Context& ctx, const OwnLine& line) {
  TALKLINE(ctx, 2, line.text);
  ctx.screen.cursorRow = 23;
  ctx.screen.cursorCol = line.t + 1;
}

// A new line replaces the completed one only once the partner took it (blanked
// the talkLine after showing it), or after a while when it does not.
bool mayStartLine(Context& ctx, OwnLine& line) {
  if (!line.awaitingTaker) return true;
  if (readTalkLine(ctx.files, ownNumber(ctx)).find(kCarriageReturn) == std::string::npos ||
      secondsSince(line.completedAt, now(ctx)) > kHandOverSeconds)
    line.awaitingTaker = false;
  return !line.awaitingTaker;
}

// One typed character (Backspace as 8) into the own line; false when it must
// wait for the partner to take the completed line first.
bool typeInto(Context& ctx, OwnLine& line, char ch) {
  const int own = ownNumber(ctx);
  if (ch == 8) {
    if (line.t >= 2) {
      --line.t;
      line.text[static_cast<size_t>(line.t - 1)] = ' ';
      writeTalkLine(ctx.files, own, line.text);
      showOwn(ctx, line);
    }
    return true;
  }
  if (line.t == 1) {
    if (!mayStartLine(ctx, line)) return false;
    line.text.assign(kTalkLineWidth, ' ');
  }
  line.text[static_cast<size_t>(line.t - 1)] = ch;
  if (line.t >= kLineWidth - 1) {
    // The 77th character completes the line.
    line.text[kTalkLineWidth - 1] = kCarriageReturn;
    ch = kCarriageReturn;
  }
  ++line.t;
  writeTalkLine(ctx.files, own, line.text);
  TALKLINE(ctx, 2, line.text);
  if (ch == kCarriageReturn) {
    line.t = 1;
    line.awaitingTaker = true;
    line.completedAt = now(ctx);
  }
  ctx.screen.cursorRow = 23;
  ctx.screen.cursorCol = line.t + 1;
  return true;
}

// Shows the partner's line; a completed one is taken (its talkLine blanked),
// unless the partner changed it in the meantime.
void showPartner(Context& ctx, int p) {
  const std::string theirs = readTalkLine(ctx.files, p);
  TALKLINE(ctx, 1, theirs);
  if (theirs.find(kCarriageReturn) != std::string::npos && readTalkLine(ctx.files, p) == theirs)
    writeTalkLine(ctx.files, p, "");
}

// The conversation holds while each record names the other.
bool stillTalking(Context& ctx, int p) {
  const int own = ownNumber(ctx);
  return readCallState(ctx.files, own) == p && readCallState(ctx.files, p) == own;
}

// The cursor's place and shape, put back when the conversation ends.
class CursorKept {
 public:
  explicit CursorKept(Context& ctx)
      : ctx_(ctx),
        row_(ctx.screen.cursorRow),
        col_(ctx.screen.cursorCol),
        start_(ctx.screen.cursorStart),
        end_(ctx.screen.cursorEnd) {}
  ~CursorKept() {
    ctx_.screen.cursorRow = row_;
    ctx_.screen.cursorCol = col_;
    ctx_.screen.cursorStart = start_;
    ctx_.screen.cursorEnd = end_;
  }
  CursorKept(const CursorKept&) = delete;
  CursorKept& operator=(const CursorKept&) = delete;

 private:
  Context& ctx_;
  int row_, col_, start_, end_;
};

// A folder, device or link loop under the name of TAVOUSER: the calls stay
// off rather than the program asking to retry or ending over it.
bool unusableCallFile() {
  std::error_code ec;
  const std::filesystem::path path = resolveDosName("TAVOUSER");
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return false;
  return ec || status.type() != std::filesystem::file_type::regular;
}

}  // namespace

// ---- Public ---------------------------------------------------------------

bool callsPossible(const Context& ctx) {
  return ctx.config.securityMode == "S" && ctx.config.networkMode == "N" && isWorkstation(ownNumber(ctx));
}

void CALLREGISTER(Context& ctx, CallStation& station) {
  if (!callsPossible(ctx) || unusableCallFile()) return;
  ContextPromptIo io(ctx);
  OpenContext oc{ctx.files, ctx.config, io};
  std::string name = "TAVOUSER", drive;
  guarded(ctx, station, [&] {
    OPENFILE(oc, "R", kFileNumber, name, kRecordLength, 3, drive);
    station.registered = true;
    const int own = ownNumber(ctx);
    writeTalkLine(ctx.files, own, "");
    writeCallState(ctx.files, own, kFree);
  });
}

void CALLUNREGISTER(Context& ctx, CallStation& station) {
  if (!callsPossible(ctx) || !station.registered) return;
  guarded(ctx, station, [&] {
    const int own = ownNumber(ctx);
    writeTalkLine(ctx.files, own, "");
    writeCallState(ctx.files, own, kNotRunning);
  });
  ctx.files.close(kFileNumber);
  station.registered = false;
}

void CALLCHECK(Context& ctx, CallStation& station) {
  if (!station.registered) return;
  guarded(ctx, station, [&] {
    const int own = ownNumber(ctx);
    const int caller = partnerOf(readCallState(ctx.files, own), own);
    if (caller >= 1)
      ring(ctx, station, caller);
    else
      stopRinging(ctx, station);
  });
}

int CALLUSER(Context& ctx, CallStation& station) {
  if (!station.registered) return -1;
  BusyStation busy(station);
  int result = -1;
  guarded(ctx, station, [&] {
    // The free workstations but this one, up to the end of the list or
    // as many as the list window holds.
    const int own = ownNumber(ctx);
    ListTable& lists = station.lists;
    std::vector<int> numbers;
    for (int n = 1; isWorkstation(n) && !endsUserList(ctx.files, n); ++n) {
      if (static_cast<int>(numbers.size()) >= lists.maxEntries) break;
      if (n == own || readCallState(ctx.files, n) >= 0) continue;
      numbers.push_back(n);
      lists.at(kListNumber, static_cast<int>(numbers.size())) = readUserName(ctx.files, n);
    }
    // Nobody to call.
    if (numbers.empty()) {
      messageAndKey(ctx, "No USERS Available to call....Press Any Key to Continue");
      return;
    }
    // The list.
    lists.control[kListNumber] = "356789><TLTR";
    std::string help = "F1/10=Quit" + std::string(5, ' ') + "F2/Return=Select User to Call";
    int key = 0, chosen = 0;
    MEMWIND(ctx, lists, kListTop, kListLeft, kListHeight, kListWidth, static_cast<int>(numbers.size()),
            " USER ", help, key, chosen, 0, kListNumber, 1);
    // Enter or F2 on an entry places the call; Esc, F1 and F10 none.
    if (chosen < 1 || (key != key::kEnter && key != key::kF2)) return;
    result = phone(ctx, numbers[static_cast<size_t>(chosen - 1)]);
  });
  return station.registered ? result : -1;
}

void CALLANSWER(Context& ctx, CallStation& station) {
  if (!station.registered) return;
  BusyStation busy(station);
  guarded(ctx, station, [&] {
    const int own = ownNumber(ctx);
    const int caller = partnerOf(readCallState(ctx.files, own), own);
    if (caller < 1) return;
    if (readCallState(ctx.files, caller) == kNotRunning) {
      // The caller has left its program since: nobody to answer.
      writeCallState(ctx.files, own, kFree);
      stopRinging(ctx, station);
      return;
    }
    const int row = ctx.screen.cursorRow, col = ctx.screen.cursorCol;
    // Rows 24-25 as they were before the ringing (or now, when it has not
    // shown yet): the conversation writes row 25.
    if (station.ringCounter == 0 || !station.underRing || rowText(ctx, 25) != station.ringLine)
      station.underRing.emplace(ctx.screen, 24, 1, 25, kScreenCols);
    const SavedCells under = *station.underRing;
    station.ringCounter = 0;
    station.underRing.reset();
    writeCallState(ctx.files, caller, static_cast<int16_t>(own));
    CALLTALK(ctx, station);
    ctx.screen.cursorRow = row;
    ctx.screen.cursorCol = col;
    under.restore(ctx.screen);
  });
}

void CALLTALK(Context& ctx, CallStation& station) {
  const int own = ownNumber(ctx);
  if (!isWorkstation(own) || !station.registered) return;
  const int p = partnerOf(readCallState(ctx.files, own), own);
  if (p < 1) return;

  // The conversation screen: the partner above, this workstation below.
  CursorKept cursor(ctx);
  CURSORON(ctx);
  TalkBox upper(ctx, 1, 12, trimBlanks(readUserName(ctx.files, p)));
  TalkBox lower(ctx, 13, 24, trimBlanks(readUserName(ctx.files, own)));
  // A line left over from an earlier conversation is not this one's.
  writeTalkLine(ctx.files, own, "");

  // Typing starts at column 2 of row 23.
  OwnLine line;
  ctx.screen.cursorRow = 23;
  ctx.screen.cursorCol = 2;
  bottomMessage(ctx, "Press F1 to HANG UP");

  // Keys typed wait here while a completed line waits for the partner.
  std::deque<char> typed;
  bool hungUp = false;
  for (;;) {
    const KeyWord key = KBHIT(ctx);
    const int ch = key & 0xFF, scan = key >> 8;
    if (keyCode(key) == key::kF1) {
      hungUp = true;
      break;
    }
    if (ch == 8 || (ch == 0 && scan == kDelScan))
      typed.push_back(8);
    else if (ch >= 1)
      typed.push_back(static_cast<char>(ch));
    while (!typed.empty() && typeInto(ctx, line, typed.front())) typed.pop_front();

    if (!stillTalking(ctx, p)) break;
    showPartner(ctx, p);
    if (key == 0) ctx.console.waitForInput(kPollMs);
  }

  // Hung up here, or by the partner.
  if (!hungUp) {
    ERRORBEEP(ctx);
    bottomMessage(ctx, "USER HUNG UP, PRESS ANY KEY TO CONTINUE");
    KBWAIT(ctx);
  }
  writeCallState(ctx.files, own, kFree);
  // The boxes go (lower, then upper) and the cursor comes back.
}

void TALKLINE(Context& ctx, int side, std::string_view text) {
  const size_t cr = text.find(kCarriageReturn);
  const bool complete = cr != std::string_view::npos;
  const std::string shown = padTo(complete ? text.substr(0, cr) : text, kTalkLineWidth);
  if (side == 1) {
    WRITEAT(ctx, 11, 2, entry(ctx, 9), shown);
    if (complete) SCROLLWIN(ctx, 1, 2, 2, 11, 79, entry(ctx, 1));
  } else {
    WRITEAT(ctx, 23, 2, entry(ctx, 1), shown);
    if (complete) SCROLLWIN(ctx, 1, 14, 2, 23, 79, entry(ctx, 1));
  }
}

void installCallKeys(Context& ctx, const std::shared_ptr<CallStation>& station) {
  KeyLayer& k = ctx.keys;
  k.callRegistered = [station](Context&) { return station->registered && !station->busy; };
  k.callCheck = [station](Context& c) { CALLCHECK(c, *station); };
  k.callUser = [station](Context& c) { return CALLUSER(c, *station); };
  k.callTalk = [station](Context& c) {
    BusyStation busy(*station);
    guarded(c, *station, [&] { CALLTALK(c, *station); });
  };
  k.callAnswer = [station](Context& c) { CALLANSWER(c, *station); };
}

void signOnForCalls(Context& ctx, const std::shared_ptr<CallStation>& station) {
  *station = CallStation(ctx.config.crewProgram);
  installCallKeys(ctx, station);
  CALLREGISTER(ctx, *station);
}

}  // namespace tavo
