// Conversion of performance data files from the older real format.
//
// Older performance data files hold their reals in a four-byte decimal
// format (sign, exponent, six decimal digits). The first time the flight
// program opens such a file it rewrites every real of the header record and
// of the 19 matrices as an IEEE single, in place, and puts the "MBF" marker
// into bytes 58-60 of record 1 so that the file is never converted again.
// Axis records and the takeoff area hold integers and stay as they are.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/engine_sink.h"

namespace tavo {

// Decodes one real of the older format: byte 1 holds the sign (bit 7), the
// exponent sign (bit 6) and the exponent (bits 0-4); bytes 2-4 six decimal
// digits, two per byte, high half first. Value = +-0.d1..d6 x 10^exponent.
float FCVS(const uint8_t bytes[4]);

// Converts the file's bytes in place when record 1 is neither all zero nor
// marked "MBF". Records missing from a short file are skipped. The sink
// shows the progress row. Returns true when it converted. Nothing here checks
// that the bytes are a performance data file: openPerformanceData
// (performance_file.h) does, before it converts.
bool APDCONVERT(std::vector<uint8_t>& fileBytes, EngineSink& sink);

// True when record 1 is complete, not all zero bytes and not marked "MBF":
// the reals are still in the older format, or the file is no performance
// data file at all.
bool needsConversion(std::span<const uint8_t> fileBytes);

// Whether unmarked bytes can be a performance data file of the older
// format, before anything is converted: records 1 to 403 are there, every
// real a computation reads (the ten header values and the cells inside each
// matrix's axes) holds six decimal digits, the axes are plausible (weights
// not negative, altitudes from -2,000 to 100,000 feet) and at least one matrix
// is in use. Returns "" or the refusal: "PERFORMANCE DATA FILE IS TRUNCATED
// AT RECORD n" for the start of such a file, otherwise "NOT A PERFORMANCE
// DATA FILE".
std::string checkOlderFormat(std::span<const uint8_t> fileBytes);

// The other way, for tools and tests that need a file in the older format:
// the value to six significant digits. False (and zero bytes) when the value
// is beyond the format's exponent range (10^-32 .. 10^31) or not a number.
bool encodeOlderReal(float value, uint8_t bytes[4]);

// An IEEE performance data file turned back into the older format: the
// header reals and every real of the 19 matrices re-encoded, the marker
// removed. Returns "" or why a value cannot be written in the older format.
std::string toOlderFormat(std::vector<uint8_t>& fileBytes);

}  // namespace tavo
