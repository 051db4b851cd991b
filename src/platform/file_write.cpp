#include "platform/file_write.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tavo {

namespace {

std::string reason() {
  return std::strerror(errno);
}

// The signals that end a program from outside (Ctrl-C, kill, a dropped
// session) are held while a file is being replaced, so that the temporary
// file is always renamed or removed; they arrive right after.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, s);
    ::sigprocmask(SIG_BLOCK, &held, &old_);
  }
  ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t old_;
};

bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file a write to `path` must replace: the path itself, or the file a
// symbolic link there names.
bool targetOf(const std::string& path, std::string& target, std::string& error) {
  struct stat st {};
  target = path;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) {
    error = "is a link that cannot be followed: " + reason();
    return false;
  }
  target = resolved;
  return true;
}

mode_t newFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool replaceFile(const std::string& path, std::string_view bytes, std::string& error,
                 const std::function<void()>& beforeRename) {
  error.clear();
  std::string target;
  if (!targetOf(path, target, error)) return false;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);

  struct stat st {};
  mode_t mode = newFileMode();
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = "is a folder";
      return false;
    }
    mode = st.st_mode & 07777;
  }

  HeldSignals held;
  std::string temp = target + ".new-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot create a file in " + folder + ": " + reason();
    return false;
  }
  auto fail = [&](const std::string& what) {
    error = what + ": " + reason();
    ::unlink(temp.c_str());
    return false;
  };
  if (::fchmod(fd, mode) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return fail("cannot write");
  }
  if (::close(fd) != 0) return fail("cannot write");
  if (beforeRename) beforeRename();
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace the file");
  // The rename itself is on the disk once the folder is synced; a folder
  // that cannot be synced still holds the one file or the other.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace tavo
