// Reading a whole input file for the tools and the engine's callers.
//
// A name given on a command line or stored in a data file may stand for a
// folder, a symlink loop, a FIFO or a device. Opening such a thing the ordinary
// way blocks for ever (a FIFO with no writer) or throws deep inside a stream.
// This reads only regular files and says in plain words why anything else is
// refused, so a tool can print the message and end with status 1.
#pragma once

#include <string>

namespace tavo {

// Reads the whole regular file at `path` into `bytes`. Returns false with a
// message in `error` ("is a folder", "is not a regular file", or the system's
// reason) when the file cannot be read; `bytes` is then empty.
[[nodiscard]] bool readRegularFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace tavo
