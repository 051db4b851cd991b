// Fuzz target for the settings readers: the bytes are taken as COMPANY
// records 1, 3, 11 and 14, and written as DEVICES.SYS and as the printer
// codes file, which are then read as at start-up.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/company_layout.h"
#include "common/config.h"
#include "common/file_table.h"
#include "common/opener.h"
#include "common/printer.h"
#include "common/prompt_io.h"
#include "platform/headless_console.h"

namespace {

// The static is initialised once, so the folder is made and entered on the first call only; later
// inputs overwrite the files there.
const std::string& workFolder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavo-fuzz-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) std::abort();
    std::filesystem::current_path(pattern);
    return pattern;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  workFolder();
  constexpr size_t kLength = company::kRecordLength;
  uint8_t record[kLength];
  Config config;
  for (size_t offset = 0; offset < 4 * kLength; offset += kLength) {
    // Blanks stand for bytes the input does not reach: kLength + 1 bytes fill the first record,
    // give the second one byte and leave the last two blank. Each record goes through all four
    // readers, into the same config.
    std::memset(record, ' ', sizeof record);
    if (offset < size) std::memcpy(record, data + offset, std::min<size_t>(kLength, size - offset));
    applyGeneralSettings(config, record);
    applyFlightSettings(config, record);
    applyDialSettings(config, record);
    applyNumberFormat(config, record);
  }
  choosePorts(config);
  (void)serialDevice(config);

  // Each temporary stream ends with its statement, which closes the file before it is read below.
  std::ofstream("DEVICES.SYS", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  std::ofstream("PRTCODES", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  FileTable files;
  readDevices(config, files);
  HeadlessConsole console;
  TextScreen screen;
  ConsolePromptIo io(screen, console);
  OpenContext oc{files, config, io};
  config.printerPort = "LPT1";
  PRTCODES(oc, 1);
  return 0;
}
