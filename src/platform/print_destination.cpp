/*
 * Turns the text of a printer setting into a destination and moves printed bytes to it.
 * PrinterPort either appends bytes to a file straight away or gathers them in pending_, which
 * endPrintout hands to runSpooler as one job. Both routes push bytes through writeAll and report
 * failure as an errno value. pending_ is emptied only after the spooler has exited with status 0.
 */
#include "platform/print_destination.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos_path.h"

extern char** environ;

namespace tavo {

namespace {

// The name becomes the argument after -d, so a leading dash, which could be read as an option, is
// refused: lab-2 passes, -lab does not.
bool safeQueueName(std::string_view q) {
  if (q.empty()) return false;
  for (char c : q) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.';
    if (!ok) return false;
  }
  return q[0] != '-';
}

bool safeFileName(std::string_view f) {
  if (f.empty() || f == "." || f == "..") return false;
  for (char c : f)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

int writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return 0;
}

// Runs the spooler with the job on its standard input; 0 when it took the job.
int runSpooler(const std::string& program, const std::string& queue, const std::string& job) {
  std::vector<std::string> args{program};
  if (!queue.empty()) {
    args.push_back("-d");
    args.push_back(queue);
  }
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not grow or change from here until the
  // spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  // Close-on-exec keeps the write end out of the spooler; if it inherited that end, it would never
  // see the end of its input. The dup2 copy on descriptor 0 does not carry the flag.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return errno;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[0]);
  if (rc != 0) {
    ::close(pipeFds[1]);
    return rc;
  }
  // A spooler that ends without reading its input must not end this program
  // with SIGPIPE: the signal is blocked while the job is written, and one
  // raised by the write is taken away before it is unblocked.
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  int werr = writeAll(pipeFds[1], job.data(), job.size());
  ::close(pipeFds[1]);
  if (werr == EPIPE) {
    timespec none{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A write error takes precedence over the exit status. A spooler killed by a signal or ending
  // with a nonzero status gives EIO.
  if (werr != 0) return werr;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return EIO;
  return 0;
}

}  // namespace

bool PrintDestination::parse(std::string_view text, PrintDestination& out, std::string& error) {
  std::string lower;
  // Only the keyword is matched in lower case; the name is cut from the original text, so
  // QUEUE:Lab-2 gives the queue Lab-2.
  for (char c : text) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == "spooler") {
    out = PrintDestination{};
    return true;
  }
  if (lower.rfind("queue:", 0) == 0) {
    std::string_view q = text.substr(6);
    if (!safeQueueName(q)) {
      error = "bad queue name";
      return false;
    }
    out = PrintDestination{Kind::Spooler, std::string(q), {}};
    return true;
  }
  if (lower.rfind("file:", 0) == 0) {
    std::string_view f = text.substr(5);
    if (!safeFileName(f)) {
      error = "file must be a plain name inside the data folder";
      return false;
    }
    out = PrintDestination{Kind::File, {}, std::string(f)};
    return true;
  }
  error = "unknown destination";
  return false;
}

PrinterPort::~PrinterPort() {
  // A printout still pending at the end of the run is sent rather than lost.
  if (!pending_.empty()) endPrintout();
}

void PrinterPort::setDestination(PrintDestination destination) {
  // The pending job is sent first because endPrintout reads the queue from destination_, which
  // still holds the old one here.
  if (!pending_.empty()) endPrintout();
  destination_ = std::move(destination);
}

int PrinterPort::write(std::string_view bytes) {
  if (destination_.kind == PrintDestination::Kind::Spooler) {
    pending_.append(bytes);
    return 0;
  }
  std::string path = resolveDosName(destination_.file);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int err = writeAll(fd, bytes.data(), bytes.size());
  // A close failure counts only when the write succeeded, so the first error is the one reported.
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

int PrinterPort::endPrintout() {
  if (pending_.empty()) return 0;
  int err = runSpooler(spooler_, destination_.queue, pending_);
  if (err == 0) pending_.clear();
  return err;
}

}  // namespace tavo
