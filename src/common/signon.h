// Security sign-on and access rights.
//
// With security on (COMPANY record 1 byte 68 "S", `securityMode`), both
// programs take over the sign-on block that the suite's sign-on program left
// for them (platform/signon_file.h), as the last step of the start-up
// configuration, and refuse to run without a valid one. The block gives the
// workstation number, which names the workstation for workstation calls, and
// the signed-on user's access rights, which decide which sibling programs the
// crew program may start.
//
// Sign-on block (41 bytes):
//   byte 0     workstation number, 0-255
//   byte 1     must be 0
//   bytes 2-40 access rights, 39 characters; byte 2 is right 1. "N" in a
//              position denies that right. Rights tested by the system:
//              13 start TAVOFLOG (recordkeeping), 14 start TAVOREPT
//              (operational reports).
//
// The values land in the configuration: `workstationNumber` and
// `accessRights`; they do not change during the run.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/config.h"
#include "common/prompt_io.h"
#include "platform/signon_file.h"

namespace tavo {

// The rights positions the system tests.
constexpr int kRightRecordkeeping = 13;  // TAVOFLOG
constexpr int kRightReports = 14;        // TAVOREPT
constexpr size_t kAccessRightsLength = 39;

struct SignOn {
  int workstationNumber = 0;
  std::string accessRights;  // 39 characters as stored, NUL bytes included
};

// The block's meaning: nothing when byte 1 is not 0 (not a sign-on block).
std::optional<SignOn> decodeSignOnBlock(const SignOnBlock& block);

// A block for a workstation number (0-255) and up to 39 rights characters;
// positions not given are filled with "Y" (granted).
SignOnBlock encodeSignOnBlock(int workstationNumber, std::string_view rights);

// True when security is on ("S" only: a lower-case "s" is off).
bool securityOn(const Config& config);

// True unless security is on and character `position` (1-based) of
// `accessRights` is "N". A position beyond the rights counts as granted.
bool HASRIGHT(const Config& config, int position);

// The sign-on step of the start-up. Does nothing when security is off or a
// workstation number is already set. Otherwise reads the hand-over file at
// path: a valid block sets `workstationNumber` and `accessRights`; no valid
// block clears the screen, shows "INVALID TAVO ACCESS!" on the first line,
// waits for one key (the crew program shows the any-key prompt first) and
// ends the program with status 0 (throws ProgramEnd, whose farewell repeats
// the message and says why the block was refused).
void SIGNON(Config& config, PromptIo& io, const std::string& path = signOnFilePath());

}  // namespace tavo
