#include "common/config.h"

#include <fstream>
#include <sstream>

#include "common/numbers.h"
#include "common/opener.h"
#include "common/printer.h"
#include "platform/dos_path.h"

namespace tavo {

namespace {

std::string trimBlanks(std::string_view t) {
  size_t b = t.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = t.find_last_not_of(' ');
  return std::string(t.substr(b, e - b + 1));
}

// A one-character setting as stored; control characters count as empty.
std::string oneChar(uint8_t c) {
  return c >= 32 ? std::string(1, static_cast<char>(c)) : std::string();
}

bool isEmptyMark(uint8_t c) {
  return c == 0 || c == 26;
}

// The text after "word=" up to the next blank or the end of the line, and
// whether the word had an equals sign at all.
bool switchValue(const std::string& line, size_t at, size_t wordLength, std::string& value) {
  size_t p = at + wordLength;
  if (p >= line.size() || line[p] != '=') return false;
  size_t end = line.find(' ', p + 1);
  value = line.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1);
  return true;
}

// Reads the first record of a 3-byte-record settings file, upper-cased;
// empty when the file is empty (it is created empty when missing).
std::string readShortSettingsFile(OpenContext& oc, const char* fileName) {
  std::string name = fileName, status;
  OPENFILE(oc, "R", 1, name, 3, 4, status);
  std::string text;
  if (oc.files.length(1) >= 1) {
    std::vector<uint8_t> rec = oc.files.getRecord(1, 1);
    text = upperAscii(std::string(rec.begin(), rec.end()));
  }
  oc.files.close(1);
  return text;
}

}  // namespace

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
    if (colon > 0) c = printerPort[colon - 1];
  } else if (!printerPort.empty()) {
    c = printerPort.back();
  }
  return (c >= '1' && c <= '4') ? c - '0' : 1;
}

void applyGeneralSettings(Config& config, const uint8_t* r) {
  if (!isEmptyMark(r[0])) {
    // The name ends at a character 0, as in a record written short.
    std::string_view name(reinterpret_cast<const char*>(r), 50);
    config.companyName = trimBlanks(name.substr(0, name.find('\0')));
  }
  config.deviceMap.assign(reinterpret_cast<const char*>(r + 59), 8);
  config.securityMode = oneChar(r[67]);
  config.networkMode = r[68] == 'N' ? "N" : "";
  config.logAirportChanges = oneChar(r[69]);
  const uint8_t* marks = r + 76;
  bool allSame = marks[0] == marks[1] && marks[1] == marks[2];
  bool unset = allSame && (marks[0] == ' ' || marks[0] == 0 || marks[0] == 26);
  if (!unset) {
    if (marks[0] != 0) config.fieldMarkLeft = marks[0];
    if (marks[1] != 0) config.fieldMarkRight = marks[1];
    if (marks[2] >= 1 && marks[2] <= 142) config.fieldAttr = marks[2];
  }
  config.dateStyle = r[79] == 'E' ? "E" : "";
}

void applyFlightSettings(Config& config, const uint8_t* r) {
  if (isEmptyMark(r[0])) {
    config.addMilesShort = 25;
    config.addMilesLong = 40;
  } else {
    config.addMilesShort = textValue(std::string_view(reinterpret_cast<const char*>(r), 3));
    config.addMilesLong = textValue(std::string_view(reinterpret_cast<const char*>(r + 3), 3));
  }
  config.winds50 = oneChar(r[6]);
  config.tempUnit = r[8] == 'C' ? "C" : "F";
  config.defaultPower = (r[9] >= '1' && r[9] <= '3') ? std::string(1, static_cast<char>(r[9])) : "2";
}

void applyDialSettings(Config& config, const uint8_t* r) {
  config.dialPrefix.assign(reinterpret_cast<const char*>(r), 30);
  config.dialSuffix.assign(reinterpret_cast<const char*>(r + 30), 30);
}

void applyNumberFormat(Config& config, const uint8_t* r) {
  if (r[0] != 255) return;
  int decimals = (r[76] >= '0' && r[76] <= '5') ? r[76] - '0' : 2;
  if (r[75] == 'N' && decimals >= 1) decimals = -decimals;
  config.decimals = decimals;
  // A blank (or a control character, which no one types as a decimal point)
  // gives the point.
  config.decimalPoint = r[77] > ' ' ? std::string(1, static_cast<char>(r[77])) : ".";
  std::string symbol = trimBlanks(std::string_view(reinterpret_cast<const char*>(r + 78), 2));
  config.currencySymbol = symbol.empty() ? "$" : symbol;
}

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
    config.playFile = switchValue(line, play, 5, file) && !file.empty() ? file : "DEMO.DMO";
    if (config.hasSwitch("/CONT")) config.playLoop = true;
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
    config.playback = false;
    config.playFile = switchValue(line, record, 7, file) && !file.empty() ? file : "DEMO.DMO";
  }
}

void choosePorts(Config& config) {
  std::string map = config.deviceMap;
  map.resize(8, ' ');
  size_t lpt = map.substr(0, 4).find('D');
  config.printerPort = "LPT" + std::to_string(lpt == std::string::npos ? 1 : lpt + 1) + config.portSuffix;
  size_t com = map.substr(4, 4).find('D');
  config.serialPort = "COM" + std::to_string(com == std::string::npos ? 1 : com + 1);
}

namespace {

// A serial device must be a plain path under /dev.
bool safeDevicePath(const std::string& path) {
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
  int n = (dev.number >= 1 && !dev.isPrinter) ? dev.number : 1;
  return config.serialDevices[static_cast<size_t>(n - 1)];
}

void readDevices(Config& config, FileTable& files) {
  if (!FileTable::exists("DEVICES.SYS")) return;
  std::ifstream in(resolveDosName("DEVICES.SYS"), std::ios::binary);
  std::string line;
  int number = 0;
  constexpr int kMaxLines = 1000;
  while (number < kMaxLines && std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text = trimBlanks(line);
    if (text.empty() || text[0] == '#' || text[0] == ';') continue;
    auto problem = [&](const std::string& why) {
      config.deviceProblems.push_back("DEVICES.SYS line " + std::to_string(number) + " ignored: " + why);
    };
    size_t eq = text.find('=');
    if (eq == std::string::npos) {
      problem("no NAME=destination");
      continue;
    }
    DeviceName dev = parseDeviceName(trimBlanks(text.substr(0, eq)));
    std::string target = trimBlanks(text.substr(eq + 1));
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

  config.currencySymbol = "$";
  config.decimalPoint = ".";
  config.decimals = 2;

  std::string name = "COMPANY", status;
  OPENFILE(oc, "R", 1, name, 80, 4, status);
  applyGeneralSettings(config, files.getRecord(1, 1).data());
  if (!config.crewProgram) applyFlightSettings(config, files.getRecord(1, 3).data());
  // A record is read only when the file holds it (a partly present last
  // record reads with zero bytes for the missing part).
  double records = static_cast<double>(files.length(1)) / 80.0;
  if (records > 10) applyDialSettings(config, files.getRecord(1, 11).data());
  if (records > 13) applyNumberFormat(config, files.getRecord(1, 14).data());
  if (records > 14 && files.getRecord(1, 15)[79] == 'Y') config.networkPrint = true;
  files.close(1);

  config.today = clock.today();
  applySwitches(config);
  choosePorts(config);
  readDevices(config, files);
  PRTCODES(oc, 1);
}

}  // namespace tavo
