// The modem dialer DIAL of the flight analysis program: Alt-D in a telephone
// field (type 11) of a form sends the field's number to a Hayes-command modem
// on the serial port `serialPort` (the device DEVICES.SYS names for it, see
// common/config.h), framed by the installation's dial prefix and suffix from
// COMPANY record 11, and then lets the user hang the modem up or leave it.
//
// Modem commands, each one line ended by a carriage return:
//   dialling     "AT L3S8=2D" + dial string + ",,,,M0H0"
//   hanging up   "AT H0"
// The dial string is prefix + number + suffix, each reduced to the digits,
// commas and capital W letters in it. Nothing is read from the modem.
#pragma once

#include <string>
#include <string_view>

#include "platform/serial_port.h"

namespace tavo {

struct Context;

// The characters of text a modem dials: digits, commas and capital W.
std::string dialCharacters(std::string_view text);

// The dialling command for a number with the installation's prefix and suffix.
std::string dialCommand(std::string_view prefix, std::string_view number, std::string_view suffix);

// Dials number (the field's text) and waits for the key that hangs up ("H",
// "h" or the space bar) or leaves. status: 0 after dialling, -1 when there
// was nothing to dial, the modem could not be reached or the program is the
// crew program (where Alt-D does nothing). The screen is as it was afterwards.
// timeoutMs bounds every wait for the modem.
void DIAL(Context& ctx, const std::string& number, int& status,
          int timeoutMs = SerialPort::kDefaultTimeoutMs);

// DIAL as a form's dial hook (FormHooks::dial), which does not look at the
// status: ctx.fields.hooks.dial = dialFromField.
void dialFromField(Context& ctx, const std::string& number);

}  // namespace tavo
