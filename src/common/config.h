// Program-wide configuration read at start-up from BCLOCK.SYS, NETPRINT.SYS,
// the shared settings file COMPANY (records 1, 3, 11, 14, 15), DEVICES.SYS and
// the command-line words. Every other module reads these values under their
// names; afterwards only Alt-O (clockOn) and the printer question (the digit of
// printerPort) change them.
//
// readConfiguration() runs the steps that need only files; the start-up
// sequence that also touches the screen, the colours and the key file lives in
// toolkit/startup.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace tavo {

// The printer control codes that hold until a codes file overrides them: form
// feed, compressed print, normal width, bold on, bold off, underline on,
// underline off.
inline std::array<std::string, 7> defaultPrinterCodes() {
  return {"\x0c", "\x0f", "\x12", "\033E", "\033F", "\033-1", "\033-0"};
}

struct Config {
  // BCLOCK.SYS, NETPRINT.SYS
  bool clockOn = true;
  bool networkPrint = false;
  std::string portSuffix;  // "" or ":"

  // COMPANY record 14: number format
  std::string currencySymbol = "$";
  std::string decimalPoint = ".";
  int decimals = 2;  // negated when the amount formatter must not fill in decimals

  // COMPANY record 1: general settings
  std::string companyName;
  std::string deviceMap;          // 8 characters: LPT1-LPT4, COM1-COM4
  std::string securityMode;       // "S" or as stored
  std::string networkMode;        // "N" or empty
  std::string logAirportChanges;  // "Y" logs airport changes
  uint8_t fieldMarkLeft = 221;
  uint8_t fieldMarkRight = 222;
  uint8_t fieldAttr = 0x70;
  std::string dateStyle;  // "E" European day-month order

  // Ports
  std::string printerPort = "LPT1";  // LPTn, with portSuffix
  std::string serialPort = "COM1";

  // Sign-on (common/signon.h): the workstation number and the signed-on
  // user's access rights, taken from the sign-on block when security is on.
  int workstationNumber = 0;  // 0: none
  std::string accessRights;   // 39 characters as handed over; "N" denies a right

  // COMPANY record 11: modem dialling, 30 characters each as stored
  std::string dialPrefix;
  std::string dialSuffix;

  // COMPANY record 3: flight analysis settings (flight program)
  double addMilesShort = 25;
  double addMilesLong = 40;
  std::string winds50;
  std::string tempUnit = "F";
  std::string defaultPower = "2";

  // Command line
  std::string commandLine;  // the words joined by blanks, upper-cased
  bool mono = false;        // MONO: monochrome scheme whatever the display
  bool playback = false;
  bool recording = false;
  std::string playFile;  // key file of /PLAY or /RECORD (DEMO.DMO by default)
  bool playLoop = false;
  double playDelay = 0;

  // Printer control codes of the current printer (PRTCODES): form feed,
  // compressed print, normal width, bold on, bold off, underline on, underline off.
  std::array<std::string, 7> printerCodes = defaultPrinterCodes();

  // Today's date, taken at start-up.
  CalendarDate today;

  // The crew program (it runs the start-up without /PLAY and /RECORD and
  // names 20 files in its configuration advice).
  bool crewProgram = false;

  // DEVICES.SYS: where the serial ports go (COM1-COM4); the printer ports'
  // destinations are kept by the file table.
  std::array<std::string, 4> serialDevices{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
  // Lines of DEVICES.SYS that could not be used, each reported once.
  std::vector<std::string> deviceProblems;

  // True when the command line holds the word anywhere (it is examined in
  // upper case, as a plain search).
  bool hasSwitch(std::string_view word) const { return commandLine.find(word) != std::string::npos; }
};

// The command line as the configuration keeps it: the arguments joined by
// blanks and upper-cased.
std::string joinCommandLine(int argc, const char* const* argv);

// The printer number of a printer port: the character before the colon when
// there is one, else the last character ("LPT2" and "LPT2:" give 2); 1 when
// that is not a digit 1-4.
int printerNumber(std::string_view printerPort);

class FileTable;
struct OpenContext;

// Start-up steps that read files (through OPENFILE, so missing files are
// created empty and failures get the retry questions): BCLOCK.SYS,
// NETPRINT.SYS, number format defaults, COMPANY records 1, 11, 14, 15 (and 3
// in the flight program), the command-line switches, the printer and serial
// ports and DEVICES.SYS. config.commandLine must be set first.
void readConfiguration(OpenContext& oc, const Clock& clock);

// COMPANY record 3 (flight analysis settings) into the configuration; a
// mileage field never filled in gives its default (25 and 40 miles). Each
// of these takes the 80 bytes of its record, laid out as
// common/company_layout.h declares.
void applyFlightSettings(Config& config, const uint8_t* record3);
// COMPANY record 1, record 11, record 14 into the configuration.
void applyGeneralSettings(Config& config, const uint8_t* record1);
void applyDialSettings(Config& config, const uint8_t* record11);
void applyNumberFormat(Config& config, const uint8_t* record14);

// The command-line switches EURO, NETPRINT, /DEV=:, MONO and, in the flight
// program, /PLAY, /CONT, /DELAY, /RECORD.
void applySwitches(Config& config);

// The printer and serial ports from the device map and the port suffix.
void choosePorts(Config& config);

// The serial device of serialPort (COM1-COM4 as DEVICES.SYS maps them, by
// default /dev/ttyS0 ...).
std::string serialDevice(const Config& config);

// Reads DEVICES.SYS (NAME=destination a line) when it exists: printer
// destinations go to the file table, serial devices to the configuration;
// a line that cannot be used is added to deviceProblems and ignored.
void readDevices(Config& config, FileTable& files);

}  // namespace tavo
