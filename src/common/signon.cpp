/*
 * Takes over the sign-on block at start-up and answers questions about the user's rights
 * afterwards. SIGNON reads and decodes the block and copies its values into the configuration,
 * where HASRIGHT looks them up. When no valid block is found, refuseAccess shows the refusal and
 * ends the program by throwing ProgramEnd.
 */
#include "common/signon.h"

#include <algorithm>

#include "common/opener.h"
#include "platform/screen.h"

namespace tavo {

std::optional<SignOn> decodeSignOnBlock(const SignOnBlock& block) {
  if (block[1] != 0) return std::nullopt;
  SignOn s;
  s.workstationNumber = block[0];
  // The length is given explicitly because the rights may contain NUL bytes, which would otherwise
  // end the text early.
  s.accessRights.assign(reinterpret_cast<const char*>(block.data()) + 2, kAccessRightsLength);
  return s;
}

SignOnBlock encodeSignOnBlock(int workstationNumber, std::string_view rights) {
  SignOnBlock block{};
  block[0] = static_cast<uint8_t>(std::clamp(workstationNumber, 0, 255));
  block[1] = 0;
  for (size_t i = 0; i < kAccessRightsLength; ++i)
    block[2 + i] = static_cast<uint8_t>(i < rights.size() ? rights[i] : 'Y');
  return block;
}

bool securityOn(const Config& config) {
  return config.securityMode == "S";
}

bool HASRIGHT(const Config& config, int position) {
  if (!securityOn(config)) return true;
  // Rights that were not loaded are an empty text, so every position then counts as granted.
  if (position < 1 || static_cast<size_t>(position) > config.accessRights.size()) return true;
  // Only a capital "N" denies. Position 13 is element 12 here and byte 14 of the block.
  return config.accessRights[static_cast<size_t>(position - 1)] != 'N';
}

namespace {

// No valid block with security on: the refusal screen, one key, the end.
[[noreturn]] void refuseAccess(const Config& config, PromptIo& io, const std::string& why) {
  TextScreen& s = io.screen();
  s.cells.fill(Cell{' ', 0x07});
  writeAt(s, 1, 1, 0x07, "INVALID TAVO ACCESS!");
  s.cursorRow = 2;
  s.cursorCol = 1;
  if (config.crewProgram) {
    // The crew program waits at the any-key prompt of the screen toolkit.
    std::string prompt = "Press any key to continue...";
    prompt.resize(kScreenCols, ' ');
    writeAt(s, kScreenRows, 1, io.monochrome() ? 0x07 : 0x0E, prompt);
    s.cursorRow = kScreenRows;
    // Just after the prompt's 28 characters.
    s.cursorCol = 29;
  }
  io.present();
  io.waitAnyKey();
  throw ProgramEnd(0, "INVALID TAVO ACCESS!\n(" + why + ")");
}

}  // namespace

void SIGNON(Config& config, PromptIo& io, const std::string& path) {
  // Workstation number 0 stands for "not signed on yet", so a block that itself carries 0 is read
  // again by a later call.
  if (!securityOn(config) || config.workstationNumber != 0) return;
  SignOnBlock block;
  std::string why;
  // refuseAccess does not return, so the lines below can rely on a block that was read.
  if (!readSignOnFile(path, block, why)) refuseAccess(config, io, why);
  std::optional<SignOn> signOn = decodeSignOnBlock(block);
  if (!signOn) refuseAccess(config, io, "the block in " + path + " is not a sign-on block");
  config.workstationNumber = signOn->workstationNumber;
  config.accessRights = signOn->accessRights;
}

}  // namespace tavo
