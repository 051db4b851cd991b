#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace tavo {

namespace {

using SteadyClock = std::chrono::steady_clock;

int msLeft(SteadyClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

void pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// 1200 bit/s, 8 data bits, no parity, 1 stop bit; raw in both directions;
// the modem's carrier and the RTS/CTS and XON/XOFF handshakes ignored, so
// that nothing the modem does can hold a write up for ever.
bool setLine(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  ::cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::cfsetispeed(&t, B1200) != 0 || ::cfsetospeed(&t, B1200) != 0) return false;
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return false;
  // tcsetattr succeeds when any of the settings took: check the ones that matter.
  termios now{};
  if (::tcgetattr(fd, &now) != 0) return false;
  return ::cfgetospeed(&now) == B1200 && (now.c_cflag & CSIZE) == CS8 &&
         (now.c_cflag & (PARENB | CSTOPB)) == 0;
}

}  // namespace

SerialPort::~SerialPort() {
  close();
}

bool SerialPort::open(const std::string& device, std::string& error, int timeoutMs) {
  close();
  timeoutMs_ = timeoutMs;
  struct stat st;
  if (::stat(device.c_str(), &st) != 0) {
    error = device + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISCHR(st.st_mode)) {
    error = device + " is not a serial device";
    return false;
  }
  // O_NONBLOCK: the open does not wait for a carrier, and writes never block.
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = device + ": " + std::strerror(errno);
    return false;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    error = device + " is not a serial device";
    return false;
  }
  if (!setLine(fd)) {
    ::close(fd);
    error = device + " cannot be set to 1200 bit/s, 8 data bits, no parity, 1 stop bit";
    return false;
  }
  // A port that reports its modem lines: raise DTR and RTS and wait for the
  // modem to answer with DSR or CTS. A port that cannot tell (a
  // pseudo-terminal, some adapters) is taken as ready.
  int lines = 0;
  if (::ioctl(fd, TIOCMGET, &lines) == 0) {
    int raise = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &raise);
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs_);
    while ((lines & (TIOCM_DSR | TIOCM_CTS)) == 0) {
      if (msLeft(deadline) == 0) {
        ::close(fd);
        error = device + ": no modem answers (no data-set-ready or clear-to-send)";
        return false;
      }
      pause(std::min(50, msLeft(deadline) + 1));
      if (::ioctl(fd, TIOCMGET, &lines) != 0) break;
    }
  }
  fd_ = fd;
  device_ = device;
  unsent_ = false;
  return true;
}

bool SerialPort::sendLine(std::string_view text, std::string& error) {
  if (fd_ < 0) {
    error = "the serial port is not open";
    return false;
  }
  std::string line(text);
  line += '\r';
  return writeAll(line, error) && drain(error);
}

bool SerialPort::writeAll(std::string_view bytes, std::string& error) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs_);
  size_t put = 0;
  while (put < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + put, bytes.size() - put);
    if (n > 0) {
      put += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      unsent_ = true;
      error = device_ + ": " + std::strerror(errno);
      return false;
    }
    pollfd p{fd_, POLLOUT, 0};
    const int left = msLeft(deadline);
    if (left == 0 || ::poll(&p, 1, left) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      unsent_ = true;
      error = device_ + ": the modem takes nothing (time-out)";
      return false;
    }
  }
  return true;
}

// Waits until what was written has left the port (tcdrain could wait for
// ever on a port whose output is held).
bool SerialPort::drain(std::string& error) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs_);
  for (;;) {
    int queued = 0;
    if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
    if (msLeft(deadline) == 0) {
      unsent_ = true;
      error = device_ + ": the modem takes nothing (time-out)";
      return false;
    }
    pause(std::min(20, msLeft(deadline) + 1));
  }
}

void SerialPort::close() {
  if (fd_ < 0) return;
  // Output left over would make close() wait (up to half a minute on a real
  // serial port) for a modem that takes nothing.
  if (unsent_) ::tcflush(fd_, TCOFLUSH);
  ::close(fd_);
  fd_ = -1;
  unsent_ = false;
}

}  // namespace tavo
