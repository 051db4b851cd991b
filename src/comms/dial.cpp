/*
 * Draws a small box over the current screen, sends one dialling line to the serial port and waits
 * for a key that either hangs up or leaves the modem alone. DIAL runs the sequence, and one flag
 * carries success from opening the port through dialling to the optional hang-up, so a failure
 * skips the steps after it. The screen is saved before the box is drawn and restored last.
 */
#include "comms/dial.h"

#include "common/numbers.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"

namespace tavo {

namespace {

constexpr std::string_view kHangUpLegend =
    "PRESS  'H' or 'SPACE BAR' to hang up      -      ANY OTHER KEY TO EXIT";

uint8_t entry(Context& ctx, int n) {
  return ctx.colours.attr(n);
}

void dialerBox(Context& ctx) {
  SCREENSAVE(ctx);
  WRITEAT(ctx, 11, 20, entry(ctx, 1), std::string(40, ' '));
  WRITEAT(ctx, 12, 20, entry(ctx, 1), std::string(40, ' '));
  WRITEAT(ctx, 13, 20, entry(ctx, 1), std::string(40, ' '));
  BOXSINGLE(ctx, 11, 20, 13, 60, entry(ctx, 9));
  WRITEAT(ctx, 11, 35, entry(ctx, 1), "TAVO DIALER");
}

void hangUpLegend(Context& ctx) {
  ERRORBEEP(ctx);
  WRITEAT(ctx, 25, 1, entry(ctx, 9), std::string(80, ' '));
  WRITEAT(ctx, 24, 1, entry(ctx, 9), std::string(80, ' '));
  // The legend has 70 characters, so (77 - 70) / 2 = 3.5 is rounded to column 4.
  const int col = static_cast<int>(roundEven((77.0 - static_cast<double>(kHangUpLegend.size())) / 2.0));
  WRITEAT(ctx, 25, col, entry(ctx, 9), kHangUpLegend);
}

// The modem could not be reached or took nothing: the message in the box,
// the warning beep and the any-key prompt.
void modemNotAvailable(Context& ctx) {
  WRITEAT(ctx, 12, 22, entry(ctx, 3), padTo("Modem not available for " + ctx.config.serialPort, 37));
  ERRORBEEP(ctx);
  KBANYKEY(ctx);
}

}  // namespace

std::string dialCharacters(std::string_view text) {
  std::string kept;
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == ',' || c == 'W') kept += c;
  return kept;
}

// Prefix "9,", number "555-1234" and an empty suffix give "AT L3S8=2D9,5551234,,,,M0H0": the
// hyphen is dropped, the fixed text is not filtered.
std::string dialCommand(std::string_view prefix, std::string_view number, std::string_view suffix) {
  return "AT L3S8=2D" + dialCharacters(prefix) + dialCharacters(number) + dialCharacters(suffix) + ",,,,M0H0";
}

void DIAL(Context& ctx, const std::string& number, int& status, int timeoutMs) {
  status = -1;
  // Leaves before dialerBox saves the screen, so no SCREENRESTORE is owed here.
  if (ctx.config.crewProgram) return;
  dialerBox(ctx);
  const std::string trimmed = trimBlanks(number);
  if (!trimmed.empty()) {
    // Reaching the modem may take a moment: the box shows meanwhile.
    ctx.console.present(ctx.screen);
    SerialPort port;
    std::string error;
    bool ok = port.open(serialDevice(ctx.config), error, timeoutMs);
    if (ok) {
      WRITEAT(ctx, 12, 22, entry(ctx, 8), "DIALING: ");
      // The number as typed, as far as it fits in the box.
      WRITEAT(ctx, 12, 32, entry(ctx, 1), trimmed.substr(0, 28));
      ctx.console.present(ctx.screen);
      ok = port.sendLine(dialCommand(ctx.config.dialPrefix, trimmed, ctx.config.dialSuffix), error);
    }
    if (ok) {
      hangUpLegend(ctx);
      std::string keyText;
      GETKEY(ctx, keyText);
      // Any other key sends nothing and counts as success. A hang-up that cannot be sent ends like
      // a failed dial, with status still -1.
      if (keyText == "h" || keyText == "H" || keyText == " ") ok = port.sendLine("AT H0", error);
    }
    if (ok)
      status = 0;
    else
      modemNotAvailable(ctx);
  }
  SCREENRESTORE(ctx);
}

void dialFromField(Context& ctx, const std::string& number) {
  int status = 0;
  DIAL(ctx, number, status);
}

}  // namespace tavo
