// Workstation calls: on a network installation with security sign-on, the
// users of different workstations call each other from any screen and
// exchange typed lines. The only channel between the workstations is their
// records of TAVOUSER (comms/tavouser.h): record n belongs to workstation n,
// its callState says whether the workstation is free (-1), not running (0) or
// called by / talking with workstation n, its talkLine holds the line being
// typed there.
//
// Calls are possible when `securityMode` is "S", `networkMode` is "N" and the
// sign-on gave a workstation number. The program's start registers the
// workstation (CALLREGISTER: callState -1), its end signs it off
// (CALLUNREGISTER: callState 0). In between the key layer (toolkit/getkey.h)
// runs the rest through the hooks installCallKeys puts into it:
//   - in every key wait, at most every 3 seconds, CALLCHECK: an incoming call
//     rings (a beep and "USER name Calling you....Press ALT R to answer!" on
//     row 25) until it is answered or the caller hangs up;
//   - Alt-T, CALLUSER: the list of free workstations; the chosen one is rung
//     until it answers (then CALLTALK), F1 hangs up;
//   - Alt-R, CALLANSWER: answers the waiting call and runs CALLTALK.
// CALLTALK is the conversation screen: the partner's lines in the upper box,
// this workstation's in the lower one; F1 on either side hangs up, and both
// return to the screen they were on.
//
// Nothing is locked: every write changes the bytes of one field of one record
// (tavouser's positioned field writes), so no write undoes another
// workstation's change to the other field.
//
// A workstation that ended without signing off (killed, power lost) still
// reads as free. A call it does not answer within a minute ends with "USER
// name DID NOT ANSWER....Press Any Key to Continue" and its record is free
// again; a ringing whose caller stopped without hanging up ends by itself
// after 75 seconds (a living caller gives up after a minute). A TAVOUSER that
// cannot be read or written any more switches the calls off for the rest of
// the run, without a message.
//
// CallStation keeps the program-wide call state: the registered flag, the
// ring counter with the rows 24-25 the ringing covers, and the call list.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "toolkit/field_editor.h"
#include "toolkit/memwind.h"

namespace tavo {

struct Context;

struct CallStation {
  explicit CallStation(bool crewProgram = false) : lists(crewProgram) {}

  bool registered = false;
  // Set while a call routine runs, so that the key waits inside it (the call
  // list) neither ring nor take the call keys.
  bool busy = false;

  // Checks during which an incoming call was shown; while it is 1 or more
  // rows 24-25 as they were are kept here, and row 25 as the ringing drew it.
  int ringCounter = 0;
  std::optional<SavedCells> underRing;
  std::string ringLine;
  int ringFrom = 0;     // the calling workstation
  float ringSince = 0;  // when its ringing was first shown (seconds since midnight)

  // The call list: list 0 of the program's list window capacity.
  ListTable lists;
};

// True when calls are possible: `securityMode` "S", `networkMode` "N" and a
// workstation number 1-255.
bool callsPossible(const Context& ctx);

// Registers the workstation for calls when they are possible: TAVOUSER open
// (shared) as file 255, the own record free (callState -1) with a blank
// talkLine. A TAVOUSER that cannot be used leaves the calls off.
void CALLREGISTER(Context& ctx, CallStation& station);
// Signs a registered workstation off: callState 0, talkLine blank, file 255
// closed.
void CALLUNREGISTER(Context& ctx, CallStation& station);

// Shows, renews or removes the ringing of an incoming call.
void CALLCHECK(Context& ctx, CallStation& station);
// The call list and the ringing of the chosen workstation. Answers -1 when no
// call is running (nobody free, nobody chosen, hung up, no answer), 0 when
// the called workstation answered.
int CALLUSER(Context& ctx, CallStation& station);
// Answers a waiting call and runs the conversation.
void CALLANSWER(Context& ctx, CallStation& station);
// The conversation, when the own callState names a partner.
void CALLTALK(Context& ctx, CallStation& station);
// Shows one conversation line: side 1 the partner's (row 11), side 2 the own
// (row 23). A carriage return completes the line: what stands before it is
// shown and the side's area scrolls up by one line.
void TALKLINE(Context& ctx, int side, std::string_view text);

// Puts the call routines into the key layer's call hooks.
void installCallKeys(Context& ctx, const std::shared_ptr<CallStation>& station);

// The start-up step of a program: the station made ready for this program
// (the crew program's call list holds more entries), the call keys
// installed and the workstation registered.
void signOnForCalls(Context& ctx, const std::shared_ptr<CallStation>& station);

// Installs the workstation calls in a program's routines (their callsSignOn
// and callsSignOff slots): installWorkstationCalls(program.routines).
template <class Routines>
void installWorkstationCalls(Routines& routines) {
  auto station = std::make_shared<CallStation>();
  routines.callsSignOn = [station](Context& ctx) { signOnForCalls(ctx, station); };
  routines.callsSignOff = [station](Context& ctx) { CALLUNREGISTER(ctx, *station); };
}

}  // namespace tavo
