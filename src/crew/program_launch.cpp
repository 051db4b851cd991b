#include "crew/program_launch.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/dos_path.h"

namespace tavo {

namespace fs = std::filesystem;

namespace {

bool sameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

// A regular file (after symbolic links), not empty, that this user may run.
bool runnable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && st.st_size > 0 && ::access(path.c_str(), X_OK) == 0;
}

// True when the file a path leads to (after symbolic links) lies in the
// data folder.
bool liesIn(const std::string& path, const std::string& dataFolder) {
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  return ec || sameFolder(real.parent_path().string(), dataFolder);
}

// The entry of the folder named `name` in any letter case: the exact
// spelling first, then the others in name order so that the choice is the
// same on every run. A link to a file of the data folder does not count.
std::optional<std::string> findInFolder(const std::string& folder, std::string_view name,
                                        const std::string& dataFolder) {
  auto usable = [&dataFolder](const std::string& path) {
    return runnable(path) && !liesIn(path, dataFolder);
  };
  const std::string exact = folder + "/" + std::string(name);
  if (usable(exact)) return exact;
  std::vector<std::string> matches;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  const std::string wanted = upperAscii(name);
  while (const dirent* e = ::readdir(dir)) {
    if (upperAscii(e->d_name) == wanted) matches.push_back(e->d_name);
  }
  ::closedir(dir);
  std::sort(matches.begin(), matches.end());
  for (const std::string& m : matches) {
    const std::string path = folder + "/" + m;
    if (usable(path)) return path;
  }
  return std::nullopt;
}

}  // namespace

std::string ownExecutableFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  return self.parent_path().string();
}

std::vector<std::string> programFolders(const std::string& ownFolder, const std::string& pathValue) {
  std::vector<std::string> folders;
  auto add = [&folders](const std::string& folder) {
    // Only absolute folders: a relative one names the working directory,
    // which is the data folder.
    if (folder.empty() || folder[0] != '/') return;
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  };
  add(ownFolder);
  size_t from = 0;
  for (;;) {
    const size_t colon = pathValue.find(':', from);
    add(pathValue.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  return folders;
}

std::optional<std::string> findProgramIn(const std::vector<std::string>& folders, std::string_view name,
                                         const std::string& dataFolder) {
  if (!isPlainFileName(name)) return std::nullopt;
  for (const std::string& folder : folders) {
    if (sameFolder(folder, dataFolder)) continue;
    if (std::optional<std::string> found = findInFolder(folder, name, dataFolder)) return found;
  }
  return std::nullopt;
}

std::optional<std::string> findSiblingProgram(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  return findProgramIn(programFolders(ownExecutableFolder(), path ? path : ""), name,
                       ec ? std::string(".") : cwd.string());
}

int execProgram(const std::string& path) {
  // Descriptors opened without close-on-exec (by a library, or inherited)
  // would reach the new program: every one above the standard three is
  // marked, which takes effect only if the exec succeeds.
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
      const int fd = std::atoi(e->d_name);
      if (fd > 2 && fd != own) ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
    ::closedir(dir);
  }
  sigset_t none, previous;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, &previous);
  const std::string argv0 = fs::path(path).filename().string();
  char* const argv[] = {const_cast<char*>(argv0.c_str()), nullptr};
  ::execv(path.c_str(), argv);
  const int err = errno;
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  return err;
}

}  // namespace tavo
