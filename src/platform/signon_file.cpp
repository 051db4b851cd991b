/*
 * Picks the path for a small per-user block file and reads, replaces or deletes it there.
 * signOnFilePath returns an empty string when it finds no folder, and the three file functions
 * turn that into an error text. Reading checks the opened descriptor before taking bytes; writing
 * completes a temporary file before it takes the final name.
 */
#include "platform/signon_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tavo {

namespace {

// An unset variable (null) or a relative path fails here before stat is called, so signOnFilePath
// falls back to the home folder.
bool isFolder(const char* path) {
  struct stat st;
  return path && path[0] == '/' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

std::string withReason(const std::string& path, int err) {
  return path + ": " + std::strerror(err);
}

}  // namespace

std::string signOnFilePath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (isFolder(runtime)) return std::string(runtime) + "/tavo-signon";
  std::string home = homeFolder();
  if (home.empty()) return {};
  return home + "/.tavo-signon";
}

bool readSignOnFile(const std::string& path, SignOnBlock& block, std::string& why) {
  block.fill(0);
  if (path.empty()) {
    why = "no folder for the sign-on file (neither XDG_RUNTIME_DIR nor HOME is set)";
    return false;
  }
  // O_NOFOLLOW refuses a symbolic link in the file's place, O_NONBLOCK keeps
  // a FIFO or a device there from holding the open up.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT)
      why = "no sign-on file " + path;
    else if (err == ELOOP)
      why = path + " is a symbolic link";
    else
      why = withReason(path, err);
    return false;
  }
  // The checks use fstat on the open descriptor, so they describe the very file that is read even
  // if the path is replaced meanwhile.
  struct stat st;
  bool ok = false;
  if (::fstat(fd, &st) != 0) {
    why = withReason(path, errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = path + " is not a regular file";
  } else if (st.st_uid != ::geteuid()) {
    why = path + " belongs to another user";
  } else if ((st.st_mode & 077) != 0) {
    // Mask 077 covers the group and other bits: mode 0600 gives 0 and passes, 0640 gives 040 and
    // is refused.
    why = path + " is open to other users (it must be readable and writable by its owner only)";
  } else if (st.st_size != static_cast<off_t>(kSignOnBlockSize)) {
    why = path + " holds " + std::to_string(st.st_size) + " bytes, not " + std::to_string(kSignOnBlockSize);
  } else {
    size_t got = 0;
    while (got < block.size()) {
      ssize_t n = ::pread(fd, block.data() + got, block.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ok = got == block.size();
    if (!ok) why = path + " could not be read whole";
  }
  ::close(fd);
  // Clears bytes that a read cut short may have left, since the loop fills the caller's block
  // directly.
  if (!ok) block.fill(0);
  return ok;
}

bool writeSignOnFile(const std::string& path, const SignOnBlock& block, std::string& error) {
  if (path.empty()) {
    error = "no folder for the sign-on file (neither XDG_RUNTIME_DIR nor HOME is set)";
    return false;
  }
  // The template shares the target's folder because rename cannot move a file across file systems.
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());  // created readable and writable by the owner only
  if (fd < 0) {
    error = withReason(temp, errno);
    return false;
  }
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  size_t put = 0;
  while (ok && put < block.size()) {
    ssize_t n = ::write(fd, block.data() + put, block.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      put += static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so that the final name does not come to stand for
  // contents not yet on disk.
  if (ok) ok = ::fsync(fd) == 0;
  // errno is saved here because close and unlink below may overwrite it before the message is
  // built.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // rename replaces a symbolic link in the file's place instead of following it.
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = withReason(path, err);
  }
  return ok;
}

bool removeSignOnFile(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no folder for the sign-on file (neither XDG_RUNTIME_DIR nor HOME is set)";
    return false;
  }
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  error = withReason(path, errno);
  return false;
}

}  // namespace tavo
