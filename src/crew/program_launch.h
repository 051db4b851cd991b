// Starting another program of the suite in place of this one.
//
// The crew program hands menu choices over to its sibling programs (the
// recordkeeping program TAVOFLOG and the operational reports program
// TAVOREPT), and they hand back to it, by starting each other as a new
// process image in place of their own (exec): nothing of the old program
// survives but its parameter file.
//
// A sibling program is an executable file named after it in any letter case
// ("tavoflog", "TAVOFLOG", ...): first in the folder of the running program's
// own executable, then in the folders of PATH. Never in the data folder: it is
// shared by every workstation and writable by all of them, so a file planted
// there would run on someone else's account. For the same reason a relative
// folder of PATH (".", an empty entry) is passed over, and so is any folder
// that is the data folder under another name, and a link that leads into
// the data folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// The folder of the running program's own executable (/proc/self/exe), empty
// when it cannot be told.
std::string ownExecutableFolder();

// The folders a sibling program is looked for in, in order: the executable's
// own folder, then the absolute folders of the PATH value, each once.
std::vector<std::string> programFolders(const std::string& ownFolder, const std::string& pathValue);

// The path of the executable named `name` (any letter case) in the first of
// the folders that holds one: a regular file, not empty, that this user may
// execute. A folder that is dataFolder (the same folder under any name) is
// passed over. Nothing when none is found.
std::optional<std::string> findProgramIn(const std::vector<std::string>& folders, std::string_view name,
                                         const std::string& dataFolder);

// findProgramIn over programFolders of this process, with the working
// directory as the data folder.
std::optional<std::string> findSiblingProgram(std::string_view name);

// Replaces this process with the program at path, argv[0] its file name and
// no further arguments, the environment as it is. Before the exec every file
// descriptor above 2 is marked close-on-exec and the signal mask is emptied,
// so the new program starts with the terminal and nothing else of ours.
// Returns only when the exec failed, with its errno.
int execProgram(const std::string& path);

}  // namespace tavo
