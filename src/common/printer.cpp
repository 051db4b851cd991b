/*
 * Prints report lines on the configured printer port and loads the control codes of the printer
 * attached to it. CHKPRT asks whether the printer is ready and may switch the port, which makes
 * PRTCODES reload the codes. LINEPRT then sends one line at a time, and endPrintout finishes the
 * printout those lines built up. When the device fails, both show printerNotice and try again
 * until the user presses Esc. The port and the codes live in the shared Config, so a switch
 * affects later printing.
 */
#include "common/printer.h"

#include <array>
#include <vector>

#include "platform/dos_path.h"
#include "platform/keys.h"

namespace tavo {

namespace {

// Errors LINEPRT answers with the notice and a retry; it passes any other on to its caller.
bool isPrinterDeviceError(int code) {
  using namespace file_error;
  return code == kDeviceTimeout || code == kDeviceFault || code == kOutOfPaper || code == kDeviceIo ||
         code == kDeviceUnavailable;
}

}  // namespace

// Printer 1 gives "PRTCODES." and printer 2 gives "PRTCODES.2".
std::string printerCodesFileName(int printer) {
  return printer == 1 ? std::string("PRTCODES.") : "PRTCODES." + std::to_string(printer);
}

void PRTCODES(OpenContext& oc, int fileNumber) {
  Config& config = oc.config;
  // Defaults go in first, so a code without a usable record keeps its default.
  config.printerCodes = defaultPrinterCodes();
  std::string name = printerCodesFileName(printerNumber(config.printerPort)), status;
  expectFileNumberFree(oc.files, fileNumber);
  OPENFILE(oc, "R", fileNumber, name, 80, 4, status);
  // Whole records only: 200 bytes count as 2, and an empty file leaves all the defaults.
  int64_t records = oc.files.length(fileNumber) / 80;
  for (int n = 1; n <= 7 && n <= records; ++n) {
    std::vector<uint8_t> rec = oc.files.getRecord(fileNumber, n);
    // A record starting with 0 keeps the default, whereas an all-blank one sets an empty code.
    if (rec[0] == 0) continue;
    std::string code(rec.begin(), rec.end());
    size_t nul = code.find('\0');
    if (nul != std::string::npos) code.resize(nul);
    size_t last = code.find_last_not_of(' ');
    code.resize(last == std::string::npos ? 0 : last + 1);
    config.printerCodes[n - 1] = code;
  }
  oc.files.close(fileNumber);
}

char CHKPRT(OpenContext& oc, int fileNumber, uint8_t attr, int row) {
  Config& config = oc.config;
  std::string prompt = "PRINTER READY ? (Enter Y=Yes, N=No";
  std::string allowed = "YN";
  int current = printerNumber(config.printerPort);
  for (int n = 1; n <= 4; ++n) {
    char c = n <= static_cast<int>(config.deviceMap.size()) ? config.deviceMap[n - 1] : ' ';
    // The current port is not offered, since Y already stands for it.
    if ((c == 'D' || c == '1') && n != current) {
      prompt += ", " + std::to_string(n) + "=LPT" + std::to_string(n);
      allowed += static_cast<char>('0' + n);
    }
  }
  prompt += ") : ";
  std::string shown = prompt;
  if (shown.size() < 80) shown.append(80 - shown.size(), ' ');
  writeAt(oc.io.screen(), row, 1, attr, shown);
  // The prompt ends in a blank, and its length is that blank's column, so the answer appears
  // there.
  char answer = INCHAR(oc.io, row, static_cast<int>(prompt.size()), allowed);
  if (answer >= '1' && answer <= '4') {
    // Only the digit changes: "LPT1:" with answer 2 becomes "LPT2:".
    if (config.printerPort.size() >= 4) config.printerPort[3] = answer;
    PRTCODES(oc, fileNumber);
    answer = 'Y';
  }
  return answer;
}

int printerNotice(PromptIo& io, std::string_view text) {
  TextScreen& s = io.screen();
  constexpr int top = 10, left = 23, bottom = 13, right = 57;
  std::vector<Cell> saved;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) saved.push_back(s.at(r, c));
  uint8_t attr = io.colour(3);
  io.errorBeep();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      bool edgeRow = r == top || r == bottom, edgeCol = c == left || c == right;
      uint8_t ch = ' ';
      if (edgeRow && edgeCol)
        ch = r == top ? (c == left ? 218 : 191) : (c == left ? 192 : 217);
      else if (edgeRow)
        ch = 196;
      else if (edgeCol)
        ch = 179;
      s.at(r, c) = Cell{ch, attr};
    }
  writeAt(s, 11, 27, attr, text);
  writeAt(s, 12, 27, attr, "Press any key when ready.");
  io.present();
  int key = io.getKey();
  // Cells go back in the order they were saved, row by row.
  size_t i = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) s.at(r, c) = saved[i++];
  io.present();
  return key;
}

bool LINEPRT(OpenContext& oc, std::string_view line, int fileNumber) {
  Config& config = oc.config;
  FileTable& files = oc.files;
  if (config.networkPrint) {
    // Printing through the printer services: the port is the first of 1-5
    // whose digit is in printerPort; the line goes out with CR, LF and a
    // character 0, and is sent again whole while the printer is not ready.
    int port = 1;
    for (int n = 1; n <= 5; ++n)
      if (config.printerPort.find(static_cast<char>('0' + n)) != std::string::npos) {
        port = n;
        break;
      }
    if (port > 4) port = 4;
    std::string bytes(line);
    bytes += "\r\n";
    // Appended as a single character, because a string literal would end at the 0.
    bytes += '\0';
    for (;;) {
      if (files.printerPort(port).write(bytes) == 0) return true;
      if (printerNotice(oc.io, "Check Printer!") == key::kEsc) return false;
    }
  }
  for (;;) {
    // Copied anew each round: OPENFILE may shorten the name in place, and its recovery may add a
    // colon to printerPort.
    std::string name = config.printerPort, status;
    expectFileNumberFree(files, fileNumber);
    OPENFILE(oc, "O", fileNumber, name, 0, 0, status);
    files.keepPrintoutOpen(fileNumber);  // the report's lines make one printout
    try {
      files.print(fileNumber, line);
      files.close(fileNumber);
      return true;
    } catch (const FileError& e) {
      try {
        // A second failure while closing is dropped, so the first error decides what happens next.
        files.close(fileNumber);
      } catch (const FileError&) {
      }
      if (!isPrinterDeviceError(e.code)) throw;
      if (printerNotice(oc.io, "Check Printer!") == key::kEsc) return false;
    }
  }
}

bool endPrintout(OpenContext& oc) {
  int port = printerNumber(oc.config.printerPort);
  for (;;) {
    // Here every file error leads to the notice, not just the device errors.
    try {
      oc.files.endPrintout(port);
      return true;
    } catch (const FileError&) {
      if (printerNotice(oc.io, "Check Printer!") == key::kEsc) return false;
    }
  }
}

}  // namespace tavo
