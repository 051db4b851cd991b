// A pseudo-terminal standing in for a modem on a serial port: the program
// opens the slave side by its device name, the test reads on the master side
// what the "modem" received and looks at the line settings the program made.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace tavo::testing_support {

class ModemPty {
 public:
  ModemPty() {
    EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    char name[128] = {};
    EXPECT_EQ(::ttyname_r(slave_, name, sizeof name), 0);
    device_ = name;
  }
  ~ModemPty() {
    ::close(master_);
    ::close(slave_);
  }
  ModemPty(const ModemPty&) = delete;
  ModemPty& operator=(const ModemPty&) = delete;

  // The device a program opens (/dev/pts/N).
  const std::string& device() const { return device_; }
  int slave() const { return slave_; }

  // What the modem received, read until the line has been quiet for quietMs.
  std::string received(int quietMs = 50) {
    std::string got;
    char buf[512];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, quietMs) > 0 && (p.revents & POLLIN)) {
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }

  // The line settings as the program left them.
  termios settings() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  // True when the line runs at 1200 bit/s with 8 data bits, no parity, one
  // stop bit and no output processing (what is sent arrives as sent).
  bool is1200EightNoneOne() const {
    const termios t = settings();
    return ::cfgetospeed(&t) == B1200 && (t.c_cflag & CSIZE) == CS8 && (t.c_cflag & PARENB) == 0 &&
           (t.c_cflag & CSTOPB) == 0 && (t.c_oflag & OPOST) == 0;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string device_;
};

}  // namespace tavo::testing_support
