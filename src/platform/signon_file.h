// The sign-on hand-over file: where the suite's sign-on program leaves the
// 41-byte sign-on block for both programs, and the checks that decide whether
// the file may be believed.
//
// The file lives in the user's own runtime folder ($XDG_RUNTIME_DIR when that
// names a folder, else the home folder). It is believed only when it is a
// regular file of exactly 41 bytes, owned by the user running the program and
// with no permission bits for the group or others, reached without following
// a symbolic link. Anything else counts as no block: another user could have
// placed it, read the rights in it, or changed them.
//
// What the 41 bytes mean is the business of common/signon.h; this module only
// finds, reads, writes and removes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tavo {

constexpr size_t kSignOnBlockSize = 41;
using SignOnBlock = std::array<uint8_t, kSignOnBlockSize>;

// The path of the hand-over file: $XDG_RUNTIME_DIR/tavo-signon when
// XDG_RUNTIME_DIR is an absolute path naming a folder, else
// ~/.tavo-signon (HOME, else the home folder of the user's account). Empty
// when neither folder can be found.
std::string signOnFilePath();

// Reads the block from the file at path. False with the reason in `why`
// ("there is no sign-on file ...", "... is a symbolic link", "... can be read
// by others", ...) when there is no file or it fails one of the checks; the
// block is then all zero. Never waits: a FIFO or device in its place is
// refused without being read.
[[nodiscard]] bool readSignOnFile(const std::string& path, SignOnBlock& block, std::string& why);

// Writes the block as the file at path, readable and writable by the user
// only: a new file beside the old one, renamed over it, so that a reader
// never sees half a block. False with the reason in `error`.
[[nodiscard]] bool writeSignOnFile(const std::string& path, const SignOnBlock& block, std::string& error);

// Removes the file at path (a symbolic link in its place is removed, not
// followed). True when there is no file afterwards; a missing file is fine.
[[nodiscard]] bool removeSignOnFile(const std::string& path, std::string& error);

}  // namespace tavo
