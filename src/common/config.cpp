/*
 * Builds the start-up configuration from layered sources, where a later layer overrides an earlier
 * one: built-in defaults, the two short settings files, the COMPANY records, then the command
 * line. readConfiguration drives the sequence and hands each 80-byte record to an apply function
 * that copies fields into the shared Config. Ports are chosen only after the switches, since a
 * switch can change the port suffix. The settings files are opened one after another under a
 * single file number, so each must be closed before the next is opened.
 */
#include "common/config.h"

#include <fstream>
#include <sstream>

#include "common/company_layout.h"
#include "common/file_numbers.h"
#include "common/numbers.h"
#include "common/opener.h"
#include "common/printer.h"
#include "platform/dos_path.h"
#include "platform/text.h"

namespace tavo {

namespace {

// A one-character setting as stored; control characters count as empty.
std::string oneChar(uint8_t c) {
  return c >= 32 ? std::string(1, static_cast<char>(c)) : std::string();
}

bool isEmptyMark(uint8_t c) {
  return c == 0 || c == 26;
}

// A mileage addition that was never filled in (blanks, an end-of-data mark,
// or a record written short that ends in character 0 inside it) is the
// default that the System Control screen shows for it.
double milesOrDefault(const RecordReader& in, const RecordField& field, double defaultMiles) {
  // The first byte catches a field that was never written; the cut at character 0 catches one
  // blank followed by character 0, which is not empty as it stands but holds no digits.
  const std::string text = in.text(field);
  if (text.empty() || isEmptyMark(static_cast<uint8_t>(text[0]))) return defaultMiles;
  if (trimBlanks(text.substr(0, text.find('\0'))).empty()) return defaultMiles;
  return in.number(field);
}

// The text after "word=" up to the next blank or the end of the line, and
// whether the word had an equals sign at all.
bool switchValue(const std::string& line, size_t at, size_t wordLength, std::string& value) {
  // The value is set only when the answer is true. In "/PLAY=A.DMO /CONT" with at 0 and wordLength
  // 5, p is 5 and the blank is at 11, so 11 - 5 - 1 = 5 characters give "A.DMO". "/PLAY=" answers
  // true with an empty value, which callers must test for.
  size_t p = at + wordLength;
  if (p >= line.size() || line[p] != '=') return false;
  size_t end = line.find(' ', p + 1);
  value = line.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1);
  return true;
}

// Reads the first record of a 3-byte-record settings file, upper-cased;
// empty when the file is empty (it is created empty when missing).
std::string readShortSettingsFile(OpenContext& oc, const char* fileName) {
  constexpr int kFile = file_number::kSettings;
  std::string name = fileName, status;
  expectFileNumberFree(oc.files, kFile);
  OPENFILE(oc, "R", kFile, name, 3, 4, status);
  std::string text;
  // The length is in bytes, so even a one-byte file is read; callers compare only the start of the
  // text.
  if (oc.files.length(kFile) >= 1) {
    std::vector<uint8_t> rec = oc.files.getRecord(kFile, 1);
    text = upperAscii(std::string(rec.begin(), rec.end()));
  }
  oc.files.close(kFile);
  return text;
}

}  // namespace

// Starts at 1 to leave out the program name. Upper-casing lets the switch searches match however
// the words were typed, and it also upper-cases file names given to switches.
std::string joinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return upperAscii(line);
}

int printerNumber(std::string_view printerPort) {
  size_t colon = printerPort.find(':');
  char c = 0;
  if (colon != std::string_view::npos) {
    // A colon in first place has no character before it; c then stays 0 and the answer is 1.
    if (colon > 0) c = printerPort[colon - 1];
  } else if (!printerPort.empty()) {
    c = printerPort.back();
  }
  return (c >= '1' && c <= '4') ? c - '0' : 1;
}

namespace {

// r must point at a full 80 bytes, because the span takes its length from the layout and not from
// the data.
RecordReader companyRecord(const uint8_t* r) {
  return RecordReader(std::span<const uint8_t>(r, company::kRecordLength));
}

}  // namespace

void applyGeneralSettings(Config& config, const uint8_t* r) {
  using namespace company::general;
  const RecordReader in = companyRecord(r);
  if (!isEmptyMark(in.byte(companyName))) {
    // The name ends at a character 0, as in a record written short.
    const std::string name = in.text(companyName);
    // Without a character 0, find answers npos and substr keeps the whole field. When byte 1 is an
    // empty mark, companyName keeps the value it had.
    config.companyName = trimBlanks(std::string_view(name).substr(0, name.find('\0')));
  }
  config.deviceMap = in.text(deviceMap);
  config.securityMode = oneChar(in.byte(securityMode));
  config.networkMode = in.byte(networkMode) == 'N' ? "N" : "";
  config.logAirportChanges = oneChar(in.byte(logAirportChanges));
  const uint8_t left = in.byte(fieldMarkLeft), right = in.byte(fieldMarkRight), attr = in.byte(fieldAttr);
  // Three equal bytes of blank, 0 or 26 mean that nothing was ever saved here, so the defaults
  // stay. Otherwise each byte is judged alone: blank, blank and 112 are not all equal, so both
  // marks become blanks and the attribute 112. A zero mark or an attribute outside 1 to 142 leaves
  // just that one setting unchanged.
  bool allSame = left == right && right == attr;
  bool unset = allSame && (left == ' ' || left == 0 || left == 26);
  if (!unset) {
    if (left != 0) config.fieldMarkLeft = left;
    if (right != 0) config.fieldMarkRight = right;
    if (attr >= 1 && attr <= 142) config.fieldAttr = attr;
  }
  config.dateStyle = in.byte(dateStyle) == 'E' ? "E" : "";
}

void applyFlightSettings(Config& config, const uint8_t* r) {
  using namespace company::flight;
  const RecordReader in = companyRecord(r);
  // The first byte of the short-trip field decides for both fields; past this test each field can
  // still fall back by itself.
  if (isEmptyMark(in.byte(addMilesShort))) {
    config.addMilesShort = 25;
    config.addMilesLong = 40;
  } else {
    config.addMilesShort = milesOrDefault(in, addMilesShort, 25);
    config.addMilesLong = milesOrDefault(in, addMilesLong, 40);
  }
  config.winds50 = oneChar(in.byte(winds50));
  config.tempUnit = in.byte(tempUnit) == 'C' ? "C" : "F";
  const uint8_t power = in.byte(defaultPower);
  config.defaultPower = (power >= '1' && power <= '3') ? std::string(1, static_cast<char>(power)) : "2";
}

void applyDialSettings(Config& config, const uint8_t* r) {
  using namespace company::dialing;
  const RecordReader in = companyRecord(r);
  config.dialPrefix = in.text(dialPrefix);
  config.dialSuffix = in.text(dialSuffix);
}

void applyNumberFormat(Config& config, const uint8_t* r) {
  using namespace company::number_format;
  const RecordReader in = companyRecord(r);
  // An unfilled record changes nothing, so the caller must have set the number format defaults
  // beforehand.
  if (in.byte(filled) != kFilledMark) return;
  const uint8_t digit = in.byte(decimals);
  // A byte that is not a digit 0 to 5 counts as 2. With "N" a stored "3" becomes -3, while 0 stays
  // 0 because it has no negative form.
  int count = (digit >= '0' && digit <= '5') ? digit - '0' : 2;
  if (in.byte(negateDecimals) == 'N' && count >= 1) count = -count;
  config.decimals = count;
  // A blank (or a control character, which no one types as a decimal point)
  // gives the point.
  const uint8_t point = in.byte(decimalPoint);
  config.decimalPoint = point > ' ' ? std::string(1, static_cast<char>(point)) : ".";
  std::string symbol = trimBlanks(in.text(currencySymbol));
  config.currencySymbol = symbol.empty() ? "$" : symbol;
}

// These switches only turn settings on, so a word missing from the line leaves what the files
// gave.
void applySwitches(Config& config) {
  const std::string& line = config.commandLine;
  if (config.hasSwitch("EURO")) config.dateStyle = "E";
  if (config.hasSwitch("NETPRINT")) config.networkPrint = true;
  if (config.hasSwitch("/DEV=:")) config.portSuffix = ":";
  if (config.hasSwitch("MONO")) config.mono = true;
  if (config.crewProgram) return;

  size_t play = line.find("/PLAY");
  if (play != std::string::npos) {
    std::string file;
    config.playback = true;
    // switchValue runs first and fills file before file.empty() is tested. A bare "/PLAY" and
    // "/PLAY=" both give DEMO.DMO.
    config.playFile = switchValue(line, play, 5, file) && !file.empty() ? file : "DEMO.DMO";
    if (config.hasSwitch("/CONT")) config.playLoop = true;
    // Looked at only inside /PLAY. The word without a value means 1.0; without the word playDelay
    // is left alone.
    size_t delay = line.find("/DELAY");
    if (delay != std::string::npos) {
      std::string value;
      // A value is taken wherever it stands, also at the very end of the line.
      config.playDelay = switchValue(line, delay, 6, value) && !value.empty() ? textValue(value) : 1.0;
    }
  }
  size_t record = line.find("/RECORD");
  if (record != std::string::npos) {
    std::string file;
    config.recording = true;
    // Recording wins when both switches are given: playback goes off and the file name of /PLAY is
    // replaced.
    config.playback = false;
    config.playFile = switchValue(line, record, 7, file) && !file.empty() ? file : "DEMO.DMO";
  }
}

void choosePorts(Config& config) {
  std::string map = config.deviceMap;
  // Padding to 8 keeps substr(4, 4) from throwing on a short map. The map "-D----D-" has its first
  // "D" at 1 in the printer half and at 2 in the serial half, giving LPT2 and COM3; a half without
  // "D" gives port 1.
  map.resize(8, ' ');
  size_t lpt = map.substr(0, 4).find('D');
  config.printerPort = "LPT" + std::to_string(lpt == std::string::npos ? 1 : lpt + 1) + config.portSuffix;
  size_t com = map.substr(4, 4).find('D');
  config.serialPort = "COM" + std::to_string(com == std::string::npos ? 1 : com + 1);
}

namespace {

// A serial device must be a plain path under /dev.
bool safeDevicePath(const std::string& path) {
  // The size test refuses "/dev/" with nothing after it. The next two refuse steps such as
  // "/dev/../tmp/x" that would lead out of the directory. The cast below keeps bytes above 127
  // from counting as negative and so as control characters.
  if (path.rfind("/dev/", 0) != 0 || path.size() <= 5) return false;
  if (path.find("/../") != std::string::npos || path.find("/./") != std::string::npos) return false;
  if (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0) return false;
  for (char c : path)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  return true;
}

}  // namespace

std::string serialDevice(const Config& config) {
  DeviceName dev = parseDeviceName(config.serialPort);
  // A printer name or an unknown one falls back to the first serial port. The array has four
  // entries and is indexed unchecked, so n must stay within 1 to 4.
  int n = (dev.number >= 1 && !dev.isPrinter) ? dev.number : 1;
  return config.serialDevices[static_cast<size_t>(n - 1)];
}

void readDevices(Config& config, FileTable& files) {
  // Unlike the files opened through OPENFILE, a missing DEVICES.SYS is not created; the default
  // devices stay.
  if (!FileTable::exists("DEVICES.SYS")) return;
  std::ifstream in(resolveDosName("DEVICES.SYS"), std::ios::binary);
  std::string line;
  int number = 0;
  constexpr int kMaxLines = 1000;
  while (number < kMaxLines && std::getline(in, line)) {
    // Counted before blank and remark lines are skipped, so that the number in a message matches
    // the line in the file.
    ++number;
    // Binary reading leaves the carriage return of a DOS line end in the text, where it would
    // become part of the destination.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text = trimBlanks(line);
    if (text.empty() || text[0] == '#' || text[0] == ';') continue;
    auto problem = [&](const std::string& why) {
      config.deviceProblems.push_back("DEVICES.SYS line " + std::to_string(number) + " ignored: " + why);
    };
    // Splits at the first equals sign; any later one belongs to the destination.
    size_t eq = text.find('=');
    if (eq == std::string::npos) {
      problem("no NAME=destination");
      continue;
    }
    DeviceName dev = parseDeviceName(trimBlanks(text.substr(0, eq)));
    std::string target = trimBlanks(text.substr(eq + 1));
    // PRN is refused by its name in either case, whatever number parseDeviceName gives it.
    if (dev.number == 0 || upperAscii(trimBlanks(text.substr(0, eq))) == "PRN") {
      problem("unknown device " + trimBlanks(text.substr(0, eq)));
      continue;
    }
    if (dev.isPrinter) {
      PrintDestination destination;
      std::string error;
      if (!PrintDestination::parse(target, destination, error)) {
        problem(error);
        continue;
      }
      files.printerPort(dev.number).setDestination(destination);
    } else {
      if (!safeDevicePath(target)) {
        problem("a serial port must be a device under /dev");
        continue;
      }
      // A later line for the same serial port replaces an earlier one.
      config.serialDevices[dev.number - 1] = target;
    }
  }
}

void readConfiguration(OpenContext& oc, const Clock& clock) {
  Config& config = oc.config;
  FileTable& files = oc.files;

  config.clockOn = true;
  if (readShortSettingsFile(oc, "BCLOCK.SYS").rfind("OFF", 0) == 0) config.clockOn = false;

  config.portSuffix.clear();
  config.networkPrint = false;
  std::string net = readShortSettingsFile(oc, "NETPRINT.SYS");
  if (net.rfind("NET", 0) == 0) config.networkPrint = true;
  if (net.rfind("/D:", 0) == 0) config.portSuffix = ":";

  // Set again here because applyNumberFormat may not run, or may return without touching them.
  config.currencySymbol = "$";
  config.decimalPoint = ".";
  config.decimals = 2;

  constexpr int kFile = file_number::kSettings;
  std::string name = "COMPANY", status;
  expectFileNumberFree(files, kFile);
  OPENFILE(oc, "R", kFile, name, company::kRecordLength, 4, status);
  // Records 1 and 3 are read without the holdsRecord test that guards the later ones; the apply
  // functions treat empty marks as never saved.
  applyGeneralSettings(config, files.getRecord(kFile, company::general::kRecord).data());
  if (!config.crewProgram)
    applyFlightSettings(config, files.getRecord(kFile, company::flight::kRecord).data());
  // A record is read only when the file holds it (a partly present last
  // record reads with zero bytes for the missing part).
  const double records = static_cast<double>(files.length(kFile)) / company::kRecordLength;
  // The division keeps fractions so that a partly present record counts: 1160 bytes give 14.5,
  // which exceeds 14, so record 15 is read; 1120 bytes give exactly 14 and it is not.
  if (company::holdsRecord(records, company::dialing::kRecord))
    applyDialSettings(config, files.getRecord(kFile, company::dialing::kRecord).data());
  if (company::holdsRecord(records, company::number_format::kRecord))
    applyNumberFormat(config, files.getRecord(kFile, company::number_format::kRecord).data());
  if (company::holdsRecord(records, company::printing::kRecord)) {
    const std::vector<uint8_t> record15 = files.getRecord(kFile, company::printing::kRecord);
    // Only turns network printing on, so another value here does not undo NETPRINT.SYS.
    if (RecordReader(record15).byte(company::printing::networkPrint) == 'Y') config.networkPrint = true;
  }
  // Frees the file number, which PRTCODES is handed again below.
  files.close(kFile);

  config.today = clock.today();
  // Must follow the COMPANY records, since applyGeneralSettings overwrites dateStyle and would
  // undo EURO.
  applySwitches(config);
  choosePorts(config);
  readDevices(config, files);
  PRTCODES(oc, file_number::kSettings);
}

}  // namespace tavo
