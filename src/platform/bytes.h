// Little-endian field access for record files.
//
// Every numeric field of the system's files is stored little-endian: 2-byte
// integer, 4-byte long, 4-byte single, 8-byte double. Record layouts read and
// write their fields only through these helpers, so the byte order lives in
// one place.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tavo {

inline int16_t getInt16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
inline uint16_t getUint16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int32_t getInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
inline float getSingle(const uint8_t* p) {
  uint32_t bits = static_cast<uint32_t>(getInt32(p));
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
inline double getDouble(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

inline void putInt16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}
inline void putUint16(uint8_t* p, uint16_t v) { putInt16(p, static_cast<int16_t>(v)); }
inline void putInt32(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}
inline void putSingle(uint8_t* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  putInt32(p, static_cast<int32_t>(bits));
}
inline void putDouble(uint8_t* p, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
}

// A fixed-width text field: the bytes as stored (no trimming).
inline std::string getText(const uint8_t* p, size_t width) {
  return std::string(reinterpret_cast<const char*>(p), width);
}
// Writes text into a fixed-width field, blank-padded on the right, cut at the width.
inline void putText(uint8_t* p, size_t width, std::string_view text) {
  size_t n = text.size() < width ? text.size() : width;
  std::memcpy(p, text.data(), n);
  std::memset(p + n, ' ', width - n);
}

}  // namespace tavo
