// Writing a whole file so that it is never seen half written.
//
// A performance data file being converted, a file a tool builds, the profile
// results: each is replaced as a whole. The new bytes go to a file of a
// unique name in the same folder, are synced to the disk, and that file is
// renamed over the old one. A reader, a second writer or a kill at any moment
// therefore finds either the old file or the new one, never a part of one,
// and two processes writing the same file at once leave one of their files
// whole. A kill before the rename can leave the temporary file behind (named
// after the target, "NAME.new-XXXXXX"); every other failure removes it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tavo {

// Replaces the file at `path` with `bytes` (or creates it). The new file keeps
// the permission bits of the file it replaces; a file that did not exist gets
// 0666 less the umask. A symbolic link at `path` stays: the file it names is
// replaced. `beforeRename`, when given, runs once the new file is complete
// and synced, right before it takes the old one's place. Returns false with
// the reason in `error` (the old file is then as it was).
[[nodiscard]] bool replaceFile(const std::string& path, std::string_view bytes, std::string& error,
                               const std::function<void()>& beforeRename = nullptr);

}  // namespace tavo
