#include "platform/serial_port.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>

#include <filesystem>
#include <fstream>

#include "platform/modem_pty.h"

namespace tavo {
namespace {

using testing_support::ModemPty;

TEST(SerialPort, SendsEachLineWithACarriageReturnAt1200EightNoneOne) {
  ModemPty modem;
  SerialPort port;
  std::string error;
  ASSERT_TRUE(port.open(modem.device(), error, 500)) << error;
  EXPECT_TRUE(modem.is1200EightNoneOne());
  EXPECT_EQ(modem.settings().c_cflag & CRTSCTS, 0u);  // no handshake can hold a line up
  ASSERT_TRUE(port.sendLine("AT L3S8=2D123,,,,M0H0", error)) << error;
  ASSERT_TRUE(port.sendLine("AT H0", error)) << error;
  EXPECT_EQ(modem.received(), "AT L3S8=2D123,,,,M0H0\rAT H0\r");
  port.close();
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(port.sendLine("AT", error));
}

TEST(SerialPort, RefusesWhatIsNoSerialDeviceAtOnce) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavo-serial-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const std::string plainFile = (dir / "tavo-serial-plain-file").string();
  std::ofstream(plainFile) << "x";
  const std::string fifo = (dir / "tavo-serial-fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    std::string device;
    const char* reasonHas;
  };
  const Case cases[] = {
      {"/dev/tavo-no-such-port", "No such file"},
      {plainFile, "is not a serial device"},
      {fifo, "is not a serial device"},  // a FIFO nobody reads must not hold the open up
      {"/dev/null", "is not a serial device"},
  };
  for (const Case& c : cases) {
    SerialPort port;
    std::string error;
    EXPECT_FALSE(port.open(c.device, error, 200)) << c.device;
    EXPECT_NE(error.find(c.reasonHas), std::string::npos) << c.device << ": " << error;
    EXPECT_FALSE(port.isOpen());
  }
  std::filesystem::remove_all(dir);
}

// A port whose output is held (the modem takes nothing): the line fails
// after the time-out and the port closes without waiting for it.
TEST(SerialPort, ALineTheModemDoesNotTakeFailsAfterTheTimeOut) {
  ModemPty modem;
  SerialPort port;
  std::string error;
  ASSERT_TRUE(port.open(modem.device(), error, 300)) << error;
  ASSERT_EQ(::tcflow(modem.slave(), TCOOFF), 0);
  // More than the line's buffer holds, so that the writes must wait.
  const std::string longLine(64 * 1024, '1');
  EXPECT_FALSE(port.sendLine(longLine, error));
  EXPECT_NE(error.find("time-out"), std::string::npos) << error;
  port.close();
  EXPECT_FALSE(port.isOpen());
  ::tcflow(modem.slave(), TCOON);
}

}  // namespace
}  // namespace tavo
