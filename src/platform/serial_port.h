// A serial port for the modem: a device under /dev opened with termios at
// 1200 bit/s, 8 data bits, no parity, 1 stop bit, raw output (nothing added
// to or taken from what is sent), no flow control that could stop the
// program, and nothing read back.
//
// No step waits for ever. The open does not wait for a carrier; where the
// port reports its modem lines, the open waits up to the time-out for the
// modem to show data-set-ready or clear-to-send (a port without a modem
// answers neither) and fails when neither comes; every line sent must have
// left the port within the time-out, or the send fails and the rest is
// thrown away, so that closing does not wait for a modem that takes nothing.
#pragma once

#include <string>
#include <string_view>

namespace tavo {

class SerialPort {
 public:
  // How long the modem may take to be ready and to take a line.
  static constexpr int kDefaultTimeoutMs = 5000;

  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the device (closing what was open). False with the reason in
  // `error` when the device is missing, is not a serial device, cannot be set
  // to 1200 8N1 or shows no ready modem within timeoutMs.
  [[nodiscard]] bool open(const std::string& device, std::string& error, int timeoutMs = kDefaultTimeoutMs);
  // Sends text and a carriage return. False with the reason in `error` when
  // the port is not open or the line has not gone out within the time-out.
  [[nodiscard]] bool sendLine(std::string_view text, std::string& error);
  void close();
  bool isOpen() const { return fd_ >= 0; }

 private:
  bool writeAll(std::string_view bytes, std::string& error);
  bool drain(std::string& error);

  int fd_ = -1;
  int timeoutMs_ = kDefaultTimeoutMs;
  std::string device_;
  bool unsent_ = false;  // output may be left in the port's buffer
};

}  // namespace tavo
