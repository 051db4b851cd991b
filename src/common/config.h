// Program-wide configuration read at start-up: COMPANY, BCLOCK.SYS,
// NETPRINT.SYS and the command-line words (dateStyle, networkMode,
// printerPort, tempUnit, playback and recording, ...).
//
// (Filled in by the configuration module.)
#pragma once

namespace tavo {

struct Config {};

}  // namespace tavo
