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
#include <filesystem>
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
// shows the progress row. Returns true when it converted.
bool APDCONVERT(std::vector<uint8_t>& fileBytes, EngineSink& sink);

// The same on a file; returns "" or the file error. `converted` tells
// whether the file was rewritten.
std::string APDCONVERT(const std::filesystem::path& path, EngineSink& sink, bool& converted);

// The other way, for tools and tests that need a file in the older format:
// the value to six significant digits. False (and zero bytes) when the value
// is beyond the format's exponent range (10^-32 .. 10^31) or not a number.
bool encodeOlderReal(float value, uint8_t bytes[4]);

// An IEEE performance data file turned back into the older format: the
// header reals and every real of the 19 matrices re-encoded, the marker
// removed. Returns "" or why a value cannot be written in the older format.
std::string toOlderFormat(std::vector<uint8_t>& fileBytes);

}  // namespace tavo
