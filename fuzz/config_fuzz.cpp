// Fuzz target: the configuration read at start-up. The input's parts are the
// files BCLOCK.SYS, NETPRINT.SYS, COMPANY, DEVICES.SYS and the printer codes
// file (written under the names of all four printers), then the command line;
// a seventh part, when present, runs the crew program's variant.
#include <cstdint>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/file_table.h"
#include "common/opener.h"
#include "common/printer.h"
#include "common/prompt_io.h"
#include "fuzz_support.h"
#include "platform/dos_path.h"
#include "platform/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  fuzz::enterPrivateFolder();
  std::vector<std::string> parts = fuzz::splitParts(data, size, 7);
  const char* names[] = {"BCLOCK.SYS", "NETPRINT.SYS", "COMPANY", "DEVICES.SYS"};
  for (int i = 0; i < 4; ++i) {
    if (parts[i].empty())
      fuzz::removeFile(names[i]);
    else
      fuzz::writeFile(names[i], parts[i]);
  }
  for (int printer = 1; printer <= 4; ++printer) fuzz::writeFile(printerCodesFileName(printer), parts[4]);

  fuzz::FuzzConsole console;
  fuzz::SteppingClock clock;
  TextScreen screen;
  FileTable files;
  Config config;
  ConsolePromptIo io(screen, console);
  OpenContext oc{files, config, io};
  config.commandLine = upperAscii(parts[5]);
  config.crewProgram = !parts[6].empty();
  try {
    readConfiguration(oc, clock);
  } catch (const fuzz::NoMoreKeys&) {
  } catch (const ProgramEnd&) {
  }
  files.closeAll();
  (void)serialDevice(config);
  (void)printerNumber(config.printerPort);
  return 0;
}
