/*
 * Checks how settings are gathered from COMPANY, BCLOCK.SYS, NETPRINT.SYS, DEVICES.SYS and the
 * command line, and what stands when a source is absent, short or junk. Tests of whole files write
 * them into a TempDir and run the complete read through configure. Tests of a single rule hand an
 * 80-byte record or a Config straight to the function that applies it, with no file involved.
 * Records and bytes are counted from 1, so byte n of a record is index n - 1 of the array.
 */
#include "common/config.h"

#include <gtest/gtest.h>

#include <random>

#include "services_fixture.h"
#include "support/temp_dir.h"

namespace tavo {
namespace {

using testing_support::readFile;
using testing_support::Services;
using testing_support::TempDir;
using testing_support::writeFile;

// 36000 is seconds since midnight, 10:00. The fixed date is what lets a test expect the year 1989.
const FixedClock kClock({1989, 6, 15}, 36000);

// Overwrites in place, so the data keeps its length only while the text fits. Record 14, byte 76
// is offset 13 * 80 + 75 = 1115. An offset past the end makes replace throw, so the string must be
// sized first.
void putText(std::string& data, int record, int byte, const std::string& text) {
  data.replace(static_cast<size_t>((record - 1) * 80 + byte - 1), text.size(), text);
}

// The command line has to be set before the read, because switches such as /DEV=: take part in it.
// The result is a copy, so a test may alter it without touching s.config.
Config configure(Services& s, const std::string& commandLine) {
  s.config.commandLine = commandLine;
  readConfiguration(s.oc, kClock);
  return s.config;
}

// Nothing exists at the start, so the read itself must leave the three settings files behind. The
// directory is declared before Services and therefore outlives it.
TEST(Configuration, MissingFilesAreCreatedAndDefaultsStay) {
  TempDir dir;
  Services s;
  Config c = configure(s, "");
  EXPECT_TRUE(FileTable::exists("COMPANY"));
  EXPECT_TRUE(FileTable::exists("BCLOCK.SYS"));
  EXPECT_TRUE(FileTable::exists("NETPRINT.SYS"));
  EXPECT_TRUE(c.clockOn);
  EXPECT_FALSE(c.networkPrint);
  EXPECT_EQ(c.printerPort, "LPT1");
  EXPECT_EQ(c.serialPort, "COM1");
  EXPECT_EQ(c.networkMode, "");
  EXPECT_EQ(c.dateStyle, "");
  EXPECT_EQ(c.companyName, "");
  EXPECT_EQ(c.fieldMarkLeft, 221);
  EXPECT_EQ(c.fieldMarkRight, 222);
  EXPECT_EQ(c.fieldAttr, 0x70);
  EXPECT_EQ(c.decimals, 2);
  EXPECT_EQ(c.currencySymbol, "$");
  EXPECT_EQ(c.addMilesShort, 25);
  EXPECT_EQ(c.addMilesLong, 40);
  EXPECT_EQ(c.tempUnit, "F");
  EXPECT_EQ(c.defaultPower, "2");
  EXPECT_EQ(c.today.year, 1989);
  EXPECT_EQ(c.printerCodes[1], "\x0f");
  EXPECT_FALSE(s.files.isOpen(1));  // every settings file is closed again
}

// The file name bclock.sys and the word off are both in lower case and must still be recognised.
// In NETPRINT.SYS, /d: gives a suffix that is joined to the port, while NET turns network printing
// on.
TEST(Configuration, ClockAndNetworkPrintFiles) {
  TempDir dir;
  writeFile("bclock.sys", "off");
  writeFile("NETPRINT.SYS", "/d:");
  Services s;
  Config c = configure(s, "");
  EXPECT_FALSE(c.clockOn);
  EXPECT_EQ(c.portSuffix, ":");
  EXPECT_EQ(c.printerPort, "LPT1:");
  writeFile("NETPRINT.SYS", "NET");
  Services s2;
  EXPECT_TRUE(configure(s2, "").networkPrint);
}

TEST(Configuration, GeneralSettingsOfRecordOne) {
  TempDir dir;
  std::string data(80, ' ');
  putText(data, 1, 1, "ACME AVIATION");
  // Bytes 60-67 are the device map. Its third byte is a D, which gives LPT3; its sixth, the second
  // of the four serial places, gives COM2.
  putText(data, 1, 60, "  D  D  ");
  putText(data, 1, 68, "SNY");
  // The literal is split because E is a hex digit: written together, \x1fE would be read as one
  // escape.
  putText(data, 1, 77,
          "[]\x1f"
          "E");
  writeFile("COMPANY", data);
  Services s;
  Config c = configure(s, "");
  EXPECT_EQ(c.companyName, "ACME AVIATION");
  EXPECT_EQ(c.printerPort, "LPT3");
  EXPECT_EQ(c.serialPort, "COM2");
  EXPECT_EQ(c.securityMode, "S");
  EXPECT_EQ(c.networkMode, "N");
  EXPECT_EQ(c.logAirportChanges, "Y");
  EXPECT_EQ(c.fieldMarkLeft, '[');
  EXPECT_EQ(c.fieldMarkRight, ']');
  EXPECT_EQ(c.fieldAttr, 0x1f);
  EXPECT_EQ(c.dateStyle, "E");

  Services s2;
  // The suffix is added to the port chosen by the device map and does not replace it.
  EXPECT_EQ(configure(s2, "/DEV=:").printerPort, "LPT3:");
}

TEST(Configuration, FieldMarkers) {
  struct Case {
    std::string bytes;  // bytes 77-79
    uint8_t left, right, attr;
  };
  // Rows with an embedded zero pass a length of 3, since a string built from a plain literal would
  // end at the zero. Each byte is judged on its own: in the fourth row the left marker falls back
  // to 221 while > is kept. 0x8e still counts as an attribute, 0x8f does not.
  const Case cases[] = {
      {"   ", 221, 222, 0x70},                 // three blanks: defaults
      {std::string(3, '\0'), 221, 222, 0x70},  // three zeros
      {std::string(3, '\x1a'), 221, 222, 0x70},
      {std::string("\0>\x8f", 3), 221, '>', 0x70},  // 0 keeps the left default; 143 is no attribute
      {std::string("<\0\x8e", 3), '<', 222, 0x8e},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bytes);
    uint8_t rec[80];
    std::fill(rec, rec + 80, ' ');
    std::copy(k.bytes.begin(), k.bytes.end(), rec + 76);
    Config c;
    applyGeneralSettings(c, rec);
    EXPECT_EQ(c.fieldMarkLeft, k.left);
    EXPECT_EQ(c.fieldMarkRight, k.right);
    EXPECT_EQ(c.fieldAttr, k.attr);
  }
}

TEST(Configuration, NumberFormatOfRecordFourteen) {
  struct Case {
    std::string bytes76to80;
    int decimals;
    std::string point, symbol;
  };
  // Byte 76 is N for a negative count, byte 77 the digit, byte 78 the decimal point and bytes
  // 79-80 the symbol. "N3,EU" gives -3, a comma and EU. A blank point becomes a full stop, a blank
  // symbol becomes $, and blanks around a one-byte symbol are dropped.
  const Case cases[] = {
      {"N3,EU", -3, ",", "EU"},     {" 7.  ", 2, ".", "$"},   {"N0.  ", 0, ".", "$"},
      {" 4 \xa3 ", 4, ".", "\xa3"}, {"N5 DM", -5, ".", "DM"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bytes76to80);
    uint8_t rec[80];
    std::fill(rec, rec + 80, ' ');
    // Byte 1 must be 255 for the record to be read at all; the unmarked record below shows the
    // other case.
    rec[0] = 255;
    std::copy(k.bytes76to80.begin(), k.bytes76to80.end(), rec + 75);
    Config c;
    applyNumberFormat(c, rec);
    EXPECT_EQ(c.decimals, k.decimals);
    EXPECT_EQ(c.decimalPoint, k.point);
    EXPECT_EQ(c.currencySymbol, k.symbol);
  }
  uint8_t unmarked[80];
  std::fill(unmarked, unmarked + 80, ' ');
  unmarked[76] = '4';
  Config c;
  applyNumberFormat(c, unmarked);  // byte 1 is not 255: not read
  EXPECT_EQ(c.decimals, 2);
}

TEST(Configuration, RecordsAreReadOnlyWhenTheFileHoldsThem) {
  TempDir dir;
  std::string data(15 * 80, ' ');
  putText(data, 11, 1, "1-");
  putText(data, 14, 1, "\xff");
  putText(data, 14, 76, "N3,EU");
  putText(data, 15, 80, "Y");
  // Cut to 10 * 80 = 800 bytes, the file ends just before record 11, so nothing placed in records
  // 11, 14 and 15 may show.
  writeFile("COMPANY", data.substr(0, 10 * 80));
  {
    Services s;
    Config c = configure(s, "");
    EXPECT_EQ(c.dialPrefix, "");
    EXPECT_EQ(c.decimals, 2);
    EXPECT_FALSE(c.networkPrint);
  }
  writeFile("COMPANY", data);
  Services s;
  Config c = configure(s, "");
  // The prefix is a field of 30 bytes that keeps its trailing blanks, unlike the company name,
  // which is trimmed.
  EXPECT_EQ(c.dialPrefix, "1-" + std::string(28, ' '));
  EXPECT_EQ(c.decimals, -3);
  EXPECT_EQ(c.currencySymbol, "EU");
  EXPECT_TRUE(c.networkPrint);
}

TEST(Configuration, FlightSettingsOfRecordThree) {
  struct Case {
    std::string bytes;  // bytes 1-10
    double shortMiles, longMiles;
    std::string tempUnit, power, winds;
  };
  // Bytes 1-3 and 4-6 are the two mileages, byte 7 the winds, byte 9 the unit and byte 10 the
  // power. A typed 0 stays 0; only an unfilled field takes 25 or 40. With 0x1a in byte 1 both
  // mileages fall back, although bytes 4-6 hold digits. A lower-case c is not taken as C, and the
  // powers X and 0 become 2.
  const Case cases[] = {
      {" 30 45Y CX", 30, 45, "C", "2", "Y"},
      {"  0100N F3", 0, 100, "F", "3", "N"},
      {std::string(10, '\0'), 25, 40, "F", "2", ""},
      {"\x1a"
       "3045   c0",
       25, 40, "F", "2", " "},
      // Mileage fields never filled in take the defaults the System
      // Control screen shows for them, each on its own.
      {std::string(10, ' '), 25, 40, "F", "2", " "},
      {"     7N C1", 25, 7, "C", "1", "N"},
      {" 12   Y F3", 12, 40, "F", "3", "Y"},
      {std::string(" 12\0\0\0N F3", 10), 12, 40, "F", "3", "N"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bytes);
    uint8_t rec[80];
    std::fill(rec, rec + 80, ' ');
    std::copy(k.bytes.begin(), k.bytes.end(), rec);
    Config c;
    applyFlightSettings(c, rec);
    EXPECT_EQ(c.addMilesShort, k.shortMiles);
    EXPECT_EQ(c.addMilesLong, k.longMiles);
    EXPECT_EQ(c.tempUnit, k.tempUnit);
    EXPECT_EQ(c.defaultPower, k.power);
    EXPECT_EQ(c.winds50, k.winds);
  }
}

TEST(Configuration, CommandLineSwitches) {
  struct Case {
    std::string line;
    bool crew;
    bool playback, recording, loop;
    std::string file;
    double delay;
  };
  // /CONT and /DELAY count only together with playback, and the order of the switches does not
  // matter. /DELAY without a value means 1. /RECORD overrides /PLAY and does not borrow its file
  // name. In the last row the crew program ignores the same switches that the first row obeys.
  const Case cases[] = {
      {"/PLAY=TEST.DMO /CONT", false, true, false, true, "TEST.DMO", 0},
      {"/CONT", false, false, false, false, "", 0},
      {"/PLAY", false, true, false, false, "DEMO.DMO", 0},
      {"/PLAY /DELAY", false, true, false, false, "DEMO.DMO", 1.0},
      {"/PLAY=A.DMO /DELAY=2.5", false, true, false, false, "A.DMO", 2.5},
      {"/DELAY=3 /PLAY", false, true, false, false, "DEMO.DMO", 3},
      {"/DELAY=3", false, false, false, false, "", 0},
      {"/PLAY=A.DMO /RECORD", false, false, true, false, "DEMO.DMO", 0},
      {"/RECORD=KEYS.DMO", false, false, true, false, "KEYS.DMO", 0},
      {"/PLAY=TEST.DMO /CONT", true, false, false, false, "", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    Config c;
    c.crewProgram = k.crew;
    c.commandLine = k.line;
    applySwitches(c);
    EXPECT_EQ(c.playback, k.playback);
    EXPECT_EQ(c.recording, k.recording);
    EXPECT_EQ(c.playLoop, k.loop);
    EXPECT_EQ(c.playFile, k.file);
    EXPECT_DOUBLE_EQ(c.playDelay, k.delay);
  }
  // Joining drops the program name and turns the words to upper case, the form in which
  // applySwitches then finds them without a slash.
  const char* argv[] = {"tavoflap", "euro", "mono", "netprint"};
  Config c;
  c.commandLine = joinCommandLine(4, argv);
  EXPECT_EQ(c.commandLine, "EURO MONO NETPRINT");
  applySwitches(c);
  EXPECT_EQ(c.dateStyle, "E");
  EXPECT_TRUE(c.mono);
  EXPECT_TRUE(c.networkPrint);
}

TEST(Configuration, PortsAndPrinterNumbers) {
  struct Case {
    std::string map, suffix, printer, serial;
  };
  // The first D among places 1-4 picks the printer and the first among places 5-8 the serial port.
  // "1D1D   D" has its first at 2 and then one at 8, hence LPT2 and COM4. Without any D, port 1 of
  // each kind stands.
  const Case cases[] = {
      {"  D  D  ", "", "LPT3", "COM2"}, {"  D  D  ", ":", "LPT3:", "COM2"}, {"", "", "LPT1", "COM1"},
      {"1D1D   D", "", "LPT2", "COM4"}, {"DDDDDDDD", "", "LPT1", "COM1"},
  };
  for (const Case& k : cases) {
    Config c;
    c.deviceMap = k.map;
    c.portSuffix = k.suffix;
    choosePorts(c);
    EXPECT_EQ(c.printerPort, k.printer) << k.map;
    EXPECT_EQ(c.serialPort, k.serial) << k.map;
  }
  EXPECT_EQ(printerNumber("LPT2"), 2);
  EXPECT_EQ(printerNumber("LPT2:"), 2);
  EXPECT_EQ(printerNumber("LPT4:"), 4);
  EXPECT_EQ(printerNumber(""), 1);
}

TEST(Configuration, ShortOrGarbageCompanyFile) {
  TempDir dir;
  writeFile("COMPANY", "SHORT CO");  // less than one record
  {
    Services s;
    Config c = configure(s, "");
    EXPECT_EQ(c.companyName, "SHORT CO");
    EXPECT_EQ(c.printerPort, "LPT1");
    EXPECT_EQ(c.fieldAttr, 0x70);
  }
  // The fixed seed repeats the same junk on each run. Lengths run from 0 to 1999 bytes, so records
  // may be absent or cut short, and only the permitted range of each setting can be checked.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    std::string junk(static_cast<size_t>(rng() % 2000), '\0');
    for (char& ch : junk) ch = static_cast<char>(rng());
    writeFile("COMPANY", junk);
    Services s;
    Config c = configure(s, "");
    EXPECT_TRUE(c.networkMode.empty() || c.networkMode == "N");
    EXPECT_GE(c.decimals, -5);
    EXPECT_LE(c.decimals, 5);
    EXPECT_FALSE(c.currencySymbol.empty());
    EXPECT_EQ(c.printerPort.substr(0, 3), "LPT");
    EXPECT_TRUE(c.tempUnit == "C" || c.tempUnit == "F");
  }
}

TEST(Configuration, DevicesFile) {
  TempDir dir;
  writeFile("DEVICES.SYS",
            "# printers of the office\r\n"
            "LPT1=file:PRINTOUT.PRN\r\n"
            "LPT2=queue:office\r\n"
            "COM1=/dev/ttyUSB0\r\n"
            "LPT3=file:../outside.prn\r\n"
            "LPT4=queue:office;rm -rf /\r\n"
            "COM2=/etc/passwd\r\n"
            "COM3=/dev/../etc/shadow\r\n"
            "LPT1=|lp\r\n"
            "garbage\r\n");
  Services s;
  Config c = configure(s, "");
  const PrintDestination& p1 = s.files.printerPort(1).destination();
  EXPECT_EQ(p1.kind, PrintDestination::Kind::File);
  EXPECT_EQ(p1.file, "PRINTOUT.PRN");
  EXPECT_EQ(s.files.printerPort(2).destination().queue, "office");
  EXPECT_EQ(s.files.printerPort(3).destination().kind, PrintDestination::Kind::Spooler);
  EXPECT_EQ(s.files.printerPort(4).destination().queue, "");
  EXPECT_EQ(c.serialDevices[0], "/dev/ttyUSB0");
  EXPECT_EQ(serialDevice(c), "/dev/ttyUSB0");
  // serialDevice follows the port name in the Config it is given: COM3 is entry 2 of
  // serialDevices, which keeps /dev/ttyS2 because its line was refused.
  c.serialPort = "COM3";
  EXPECT_EQ(serialDevice(c), "/dev/ttyS2");
  EXPECT_EQ(c.serialDevices[1], "/dev/ttyS1");
  EXPECT_EQ(c.serialDevices[2], "/dev/ttyS2");
  // Asserted, not just expected, because the next line reads element 0.
  ASSERT_EQ(c.deviceProblems.size(), 6u);
  EXPECT_EQ(c.deviceProblems[0].substr(0, 26), "DEVICES.SYS line 5 ignored");
}

}  // namespace
}  // namespace tavo
