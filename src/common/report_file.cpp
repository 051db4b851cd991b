/*
 * Collects report lines in memory and replaces the report on disk in one step. Both ways of saving
 * write a temporary file beside the target and rename it only after the write and the close have
 * succeeded; on failure they remove it. save() works on a system path and returns the reason for a
 * failure, while saveReportFile() goes through the program's file numbers and ends in FATALERROR.
 */
#include "common/report_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/opener.h"
#include "platform/dos_path.h"

namespace tavo {

namespace {

// Holds the signals that end the program (interrupt, terminate, hang-up,
// quit) while a file is written and renamed; one that arrives meanwhile is
// taken when the hold ends.
class SignalHold {
 public:
  // The earlier mask is kept and put back by the destructor, so signals that were already blocked
  // stay blocked. The mask belongs to the calling thread only.
  SignalHold() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalHold() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t previous_;
};

// Returns 0 or the errno value. write() may take only part of the bytes, so the loop goes on from
// where it stopped, and a call interrupted by a signal is repeated.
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

}  // namespace

void ReportWorkFile::line(std::string_view text) {
  // With width 80, a 100-character line whose text ends at column 60 is cut to 80, while one whose
  // text ends at column 85 keeps 85.
  if (width_ > 0 && static_cast<int>(text.size()) > width_) {
    size_t last = text.find_last_not_of(' ');
    size_t keep = last == std::string_view::npos ? 0 : last + 1;
    text = text.substr(0, keep > static_cast<size_t>(width_) ? keep : static_cast<size_t>(width_));
  }
  bytes_.append(text);
  bytes_.append("\r\n");
  ++lines_;
}

void ReportWorkFile::blanks(int count) {
  line(std::string(count > 0 ? static_cast<size_t>(count) : 0, ' '));
}

std::string withoutTrailingBlanks(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  return std::string(last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1));
}

std::string besideName(std::string_view name) {
  char host[64] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string tag;
  // At most 12 letters and digits of the host name are used: TEMP.CRP on host "crew-room.local" in
  // process 4711 becomes "TEMP.CRP.crewroomloca-4711".
  for (const char* c = host; *c && tag.size() < 12; ++c)
    if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')) tag += *c;
  return std::string(name) + "." + tag + "-" + std::to_string(::getpid());
}

std::string ReportWorkFile::save(const std::string& path) const {
  const std::string temp = besideName(path);
  SignalHold hold;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return "cannot create " + temp + ": " + std::strerror(errno);
  int err = writeAll(fd, bytes_.data(), bytes_.size());
  // close() can report a write error that came late, so it is checked too, but it does not replace
  // an earlier error.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return "cannot write " + path + ": " + std::strerror(err);
  }
  return "";
}

void saveReportFile(OpenContext& oc, int fileNumber, std::string_view name, const ReportWorkFile& report) {
  const std::string finalName = shortenDosName(name);
  std::string temp = besideName(finalName), status;
  OPENFILE(oc, "O", fileNumber, temp, 0, 20, status);
  int failure = 0;
  {
    // The hold starts after OPENFILE and ends before FATALERROR, so the signals are not blocked
    // while either of them waits for the user.
    SignalHold hold;
    try {
      oc.files.print(fileNumber, report.bytes(), false);
      oc.files.close(fileNumber);
    } catch (const FileError& e) {
      failure = e.code;
    }
    if (failure == 0) {
      // The final name as it exists, in whatever letter case, is replaced.
      const std::string from = resolveDosName(temp), to = resolveDosName(finalName);
      if (::rename(from.c_str(), to.c_str()) != 0) failure = errorForErrno(errno);
    }
    if (failure != 0) {
      // The file may still be open after a failed print. An error from this close is dropped so
      // that the first failure is the one reported.
      try {
        oc.files.close(fileNumber);
      } catch (const FileError&) {
      }
      ::unlink(resolveDosName(temp).c_str());
    }
  }
  if (failure != 0) FATALERROR(oc.io, failure, finalName, fileNumber);
}

}  // namespace tavo
