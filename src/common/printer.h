// Printer codes and printer readiness.
//
// PRTCODES keeps the seven control codes of the current printer (form feed,
// compressed, normal width, bold on/off, underline on/off) in the
// configuration's printerCodes, with defaults that a per-printer codes file
// ("PRTCODES." for printer 1, "PRTCODES.2" ... for the others; 80-byte
// records, record n = code n) can override. CHKPRT asks "PRINTER READY ?" and
// lets the user switch to another attached printer. LINEPRT prints one report
// line on the current printer port with the readiness checks; a printout
// ends with endPrintout(), which sends a spooler job.
//
// Printer status on this system: a print destination that takes the bytes is
// ready; one that fails is shown as "Check Printer!".
#pragma once

#include <string>
#include <string_view>

#include "common/file_numbers.h"
#include "common/opener.h"

namespace tavo {

// Sets the default codes, then reads the codes file of the current printer
// (created empty when missing, so the defaults stay) on the given file number.
void PRTCODES(OpenContext& oc, int fileNumber);

// The codes file name of a printer number.
std::string printerCodesFileName(int printer);

// Asks whether the printer is ready at (row, 1) with the attribute; returns
// 'Y' or 'N'. A printer digit switches printerPort to that printer, reloads
// its codes (on fileNumber) and counts as 'Y'.
char CHKPRT(OpenContext& oc, int fileNumber, uint8_t attr, int row);

// Prints one line (CR LF added) on printerPort: opens the port, prints, closes.
// While the destination fails, "Check Printer!" is shown and the line is sent
// again after a key; Esc at that notice gives up (false: the caller stops
// printing, nothing of the report file is lost). fileNumber is the number the
// port is opened on.
bool LINEPRT(OpenContext& oc, std::string_view line, int fileNumber = file_number::kLinePrinter);

// Ends the printout on the current printer port (a spooler job is sent). On a
// failing destination, "Check Printer!" and a retry after a key; Esc gives up
// and the job stays pending for the next try (false).
bool endPrintout(OpenContext& oc);

// The readiness notice: a box at rows 10-13, columns 23-57 in colour entry 3
// with the text and "Press any key when ready."; returns the key pressed.
int printerNotice(PromptIo& io, std::string_view text);

}  // namespace tavo
