/*
 * Drives the printer routines end to end: loading control codes, asking whether the printer is
 * ready, printing lines with a retry notice, and handing a printout to a spooler. LINEPRT sends
 * its text to a port held by the file table, which either writes to a file or collects a job until
 * endPrintout or a close sends it. Tests steer a run by changing that port's destination or
 * spooler program between calls. Keys must be pushed before a call that asks for one, because the
 * fixture's prompt throws when none is waiting.
 */
#include "common/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/keys.h"
#include "services_fixture.h"
#include "support/temp_dir.h"

namespace tavo {
namespace {

using testing_support::readFile;
using testing_support::Services;
using testing_support::TempDir;
using testing_support::writeFile;

// Blanks fill the code up to a fixed 80 bytes, so records can be joined without separators; a
// longer code would be cut.
std::string codesRecord(const std::string& code) {
  std::string r = code;
  r.resize(80, ' ');
  return r;
}

TEST(PrinterCodes, DefaultsAndOverrides) {
  TempDir dir;
  Services s;
  PRTCODES(s.oc, 5);  // missing file: created empty, defaults stay
  EXPECT_TRUE(FileTable::exists("PRTCODES"));
  EXPECT_EQ(s.config.printerCodes,
            (std::array<std::string, 7>{"\x0c", "\x0f", "\x12", "\033E", "\033F", "\033-1", "\033-0"}));
  EXPECT_FALSE(s.files.isOpen(5));

  // Five records, 400 bytes in all. The explicit lengths matter because a plain literal ends at
  // its first character 0: the 7 keeps ESC, P, the 0 and "junk" together.
  std::string file = codesRecord(std::string(1, '\0')) + codesRecord("\x1bM") +
                     codesRecord(std::string("\x1bP\0junk", 7)) + std::string(80, '\0') + codesRecord("");
  writeFile("PRTCODES", file);
  PRTCODES(s.oc, 5);
  EXPECT_EQ(s.config.printerCodes[0], "\x0c");    // first byte 0 keeps the default
  EXPECT_EQ(s.config.printerCodes[1], "\x1bM");   // trailing blanks removed
  EXPECT_EQ(s.config.printerCodes[2], "\x1bP");   // a character 0 ends the code
  EXPECT_EQ(s.config.printerCodes[3], "\033E");   // a record of NUL bytes
  EXPECT_EQ(s.config.printerCodes[4], "");        // a record of blanks is an empty code
  EXPECT_EQ(s.config.printerCodes[6], "\x1b-0");  // not in the file

  EXPECT_EQ(printerCodesFileName(1), "PRTCODES.");
  EXPECT_EQ(printerCodesFileName(3), "PRTCODES.3");
}

TEST(PrinterReady, OffersOtherPrintersAndSwitches) {
  TempDir dir;
  // The second record differs from the default code, so finding it in printerCodes[1] afterwards
  // proves that switching to LPT2 loaded this file.
  writeFile("PRTCODES.2", codesRecord("") + codesRecord("\x1b!"));
  Services s;
  s.config.deviceMap = "D1      ";
  s.config.printerPort = "LPT1";
  // The x is not among the offered answers. The 2 switches to LPT2 and counts as ready, so the
  // call returns Y and not the key itself.
  s.keys("x2");
  EXPECT_EQ(CHKPRT(s.oc, 7, 0x1F, 24), 'Y');
  std::string prompt = "PRINTER READY ? (Enter Y=Yes, N=No, 2=LPT2) : ";
  // The prompt has 46 characters and the answer replaces its final blank at index 45, so only the
  // first 45 are compared as text.
  EXPECT_EQ(s.row(24).substr(0, prompt.size() - 1), prompt.substr(0, prompt.size() - 1));
  EXPECT_EQ(s.row(24)[prompt.size() - 1], '2');  // the answer shown where it was read
  EXPECT_EQ(s.screen.at(24, 80).attr, 0x1F);
  EXPECT_EQ(s.console.beeps(), 1);
  EXPECT_EQ(s.config.printerPort, "LPT2");
  EXPECT_EQ(s.config.printerCodes[1], "\x1b!");

  // A colon after the port name must not hide which printer is current: the one offered is now
  // LPT1.
  s.config.printerPort = "LPT2:";
  s.keys("n");
  EXPECT_EQ(CHKPRT(s.oc, 7, 0x1F, 24), 'N');
  EXPECT_EQ(s.row(24).substr(0, 46), "PRINTER READY ? (Enter Y=Yes, N=No, 1=LPT1) :N");
}

// Points LPT1 at a file inside the data folder.
void printToFile(Services& s, const std::string& name) {
  s.files.printerPort(1).setDestination(PrintDestination{PrintDestination::Kind::File, {}, name});
}

TEST(LinePrinting, EveryByteReachesTheFileDestination) {
  TempDir dir;
  Services s;
  printToFile(s, "PRINTOUT.PRN");
  ASSERT_TRUE(LINEPRT(s.oc, s.config.printerCodes[1] + "COMPRESSED"));
  ASSERT_TRUE(LINEPRT(s.oc, "\x0c"));
  EXPECT_FALSE(s.files.isOpen(254));
  // The literal is split because the C after \x0f is itself a hex digit and would be read as part
  // of the escape.
  EXPECT_EQ(readFile("PRINTOUT.PRN"),
            "\x0f"
            "COMPRESSED\r\n\x0c\r\n");

  s.config.networkPrint = true;  // through the printer services: CR, LF and a character 0
  ASSERT_TRUE(LINEPRT(s.oc, "NET"));
  // The earlier lines take 16 bytes: 1 + 10 + 2 for the first and 1 + 2 for the second. The length
  // 6 keeps the final character 0 in the comparison.
  EXPECT_EQ(readFile("PRINTOUT.PRN").substr(16), std::string("NET\r\n\0", 6));
}

TEST(LinePrinting, FailingDestinationShowsCheckPrinterAndRetriesOrGivesUp) {
  TempDir dir;
  std::filesystem::create_directory("BROKEN.PRN");  // a folder cannot be printed to
  Services s;
  printToFile(s, "BROKEN.PRN");
  s.console.pushKeys({0x1C0D, 0x1C0D});
  // Runs before each key is handed over. Attempt 1 fails and takes key 1, attempt 2 fails and the
  // destination changes during key 2, so attempt 3 prints the line, once.
  s.io.onKey = [&](int n) {
    EXPECT_EQ(s.row(11).substr(26, 14), "Check Printer!");
    EXPECT_EQ(s.row(12).substr(26, 25), "Press any key when ready.");
    EXPECT_EQ(s.screen.at(11, 27).attr, 0x4F);
    if (n == 2) printToFile(s, "FIXED.PRN");  // the user fixes the printer
  };
  EXPECT_TRUE(LINEPRT(s.oc, "REPORT LINE"));
  EXPECT_EQ(s.io.keysRead, 2);
  EXPECT_EQ(readFile("FIXED.PRN"), "REPORT LINE\r\n");
  EXPECT_EQ(s.row(11), std::string(80, ' '));  // the notice is taken down

  printToFile(s, "BROKEN.PRN");
  s.io.onKey = nullptr;
  // Unlike the keys pushed earlier, this one gives up, so LINEPRT returns false without another
  // attempt.
  s.console.pushKeys({0x011B});
  EXPECT_FALSE(LINEPRT(s.oc, "NEXT LINE"));
}

TEST(LinePrinting, SpoolerGetsOnePrintoutAsOneJob) {
  TempDir dir;
  std::string script = (dir.path() / "fake-lp").string();
  // Each run overwrites args.txt but appends its input and an END to jobs.txt, so the END marks
  // show where one job stops and the next begins.
  writeFile(script, "#!/bin/sh\necho \"$@\" > args.txt\ncat >> jobs.txt\necho END >> jobs.txt\n");
  ::chmod(script.c_str(), 0755);
  Services s;
  s.files.printerPort(1).setDestination(PrintDestination{PrintDestination::Kind::Spooler, "office", {}});
  s.files.printerPort(1).setSpoolerProgram(script);
  ASSERT_TRUE(LINEPRT(s.oc, "ONE"));
  ASSERT_TRUE(LINEPRT(s.oc, "TWO"));
  EXPECT_FALSE(FileTable::exists("jobs.txt"));  // nothing sent before the printout ends
  ASSERT_TRUE(endPrintout(s.oc));
  EXPECT_EQ(readFile("jobs.txt"), "ONE\r\nTWO\r\nEND\n");
  EXPECT_EQ(readFile("args.txt"), "-d office\n");

  // /bin/false exits with a failure status. LINEPRT still succeeds because it only collects the
  // line; the failure appears when endPrintout runs the program.
  s.files.printerPort(1).setSpoolerProgram("/bin/false");
  ASSERT_TRUE(LINEPRT(s.oc, "THREE"));
  s.console.pushKeys({0x011B});
  EXPECT_FALSE(endPrintout(s.oc));
  EXPECT_TRUE(s.files.printerPort(1).hasPendingJob());  // kept for another try
  s.files.printerPort(1).setSpoolerProgram(script);
  ASSERT_TRUE(endPrintout(s.oc));
  EXPECT_EQ(readFile("jobs.txt"), "ONE\r\nTWO\r\nEND\nTHREE\r\nEND\n");

  // A report printed through one open of the port is one job when it is closed.
  s.files.open(9, "lpt1:", FileMode::Output);
  s.files.print(9, "A");
  s.files.print(9, "B");
  s.files.close(9);
  EXPECT_EQ(readFile("jobs.txt"), "ONE\r\nTWO\r\nEND\nTHREE\r\nEND\nA\r\nB\r\nEND\n");
  s.files.printerPort(1).setSpoolerProgram("/bin/false");
  s.files.open(9, "PRN", FileMode::Output);
  s.files.print(9, "C");
  // Closing a unit reports the failed job by throwing and asks no question, so no key is pushed
  // here.
  try {
    s.files.close(9);
    ADD_FAILURE() << "a failing spooler reported as printed";
  } catch (const FileError& e) {
    EXPECT_EQ(e.code, file_error::kDeviceFault);
  }
  EXPECT_TRUE(s.files.printerPort(1).hasPendingJob());
  s.files.printerPort(1).setSpoolerProgram(script);
}

TEST(PrintDestinations, SpoolerThatReadsNothingIsAFailureNotASignal) {
  TempDir dir;
  PrinterPort port;
  port.setSpoolerProgram("/bin/true");  // ends at once without reading the job
  // A mebibyte is more than a Linux pipe holds by default, so the writer is still busy when the
  // program ends. Writing to a pipe without a reader raises SIGPIPE, which by default would end
  // the whole test process.
  ASSERT_EQ(port.write(std::string(1 << 20, 'x')), 0);
  EXPECT_NE(port.endPrintout(), 0);
  EXPECT_TRUE(port.hasPendingJob());
  port.setSpoolerProgram("/bin/cat");
  EXPECT_EQ(port.endPrintout(), 0);
}

// A queue needs a name without blanks, semicolons or a leading dash, since it becomes an argument
// of the spooler program; the bare word spooler needs none. A file must be a plain relative name,
// so a parent folder, an absolute path and a backslash are refused.
TEST(PrintDestinations, ParseRefusesCommandsAndOutsidePaths) {
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {"queue:office", true}, {"file:PRINT.PRN", true}, {"spooler", true},         {"queue:", false},
      {"queue:a b", false},   {"queue:-o", false},      {"file:../x", false},      {"file:/tmp/x", false},
      {"file:sub\\x", false}, {"|lp", false},           {"queue:x;reboot", false},
  };
  for (const Case& k : cases) {
    PrintDestination d;
    std::string error;
    EXPECT_EQ(PrintDestination::parse(k.text, d, error), k.ok) << k.text;
  }
}

}  // namespace
}  // namespace tavo
