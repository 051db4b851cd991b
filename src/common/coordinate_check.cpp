#include "common/coordinate_check.h"

#include <cmath>
#include <string_view>

#include "common/numbers.h"
#include "platform/text.h"

namespace tavo {

namespace {

std::string rightAligned(std::string_view s, size_t width) {
  if (s.size() >= width) return std::string(s);
  return std::string(width - s.size(), ' ') + std::string(s);
}

// Characters 2-8 of a normalised coordinate hold a number: blanks, then
// digits, a point and digits, and nothing else ("N 39AB.0" and "N 39 5.0"
// would be stored and read back as another position).
bool isCoordinateNumber(std::string_view number) {
  const size_t first = number.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::string_view digits = number.substr(first);
  const size_t point = digits.find('.');
  if (point == 0 || point == std::string_view::npos || point + 1 == digits.size()) return false;
  auto allDigits = [](std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return allDigits(digits.substr(0, point)) && allDigits(digits.substr(point + 1));
}

// The check shared by latitudes and longitudes. degreeDigits is 2 for a
// latitude, 3 for a longitude: a number typed without a decimal point of up to
// degreeDigits + 2 digits is whole tenths-less minutes, a longer one has its
// tenths digit after the minutes. Either way the digits before the point are
// right-aligned in 5 characters, so the stored text is always 8 characters.
bool checkCoordinate(std::string& text, char positive, char negative, int degreeDigits, bool longitude) {
  bool allBlank = text.find_first_not_of(' ') == std::string::npos;
  char h = text.empty() ? ' ' : text[0];
  if (!allBlank && h != positive && h != negative) return true;
  std::string r = trimBlanks(text.size() > 1 ? std::string_view(text).substr(1) : std::string_view());
  size_t wholeDigits = static_cast<size_t>(degreeDigits + 2);
  if (r.find('.') == std::string::npos) {
    if (r.size() < wholeDigits + 1) {
      r = rightAligned(r, 5) + ".0";
    } else {
      r = rightAligned(r.substr(0, wholeDigits), 5) + "." + r.substr(wholeDigits, 1);
    }
  }
  if (!r.empty() && r.back() == '.') r += "0";
  if (r.size() >= 8) return true;
  text = std::string(1, h) + rightAligned(r, 7);
  const std::string_view digits = std::string_view(text).substr(1);
  if (!isCoordinateNumber(digits)) return true;
  const double number = textValue(digits);
  return number < 1 || !onTheEarth(number, longitude);
}

}  // namespace

bool onTheEarth(double degreesAndMinutes, bool longitude) {
  const double size = std::fabs(degreesAndMinutes);
  if (!std::isfinite(size)) return false;
  const double degrees = std::floor(size / 100);
  const double minutes = size - 100 * degrees;
  return minutes < 60 && degrees + minutes / 60 <= (longitude ? 180 : 90);
}

bool LATCHECK(std::string& text) {
  return checkCoordinate(text, 'N', 'S', 2, false);
}

bool LONCHECK(std::string& text) {
  return checkCoordinate(text, 'E', 'W', 3, true);
}

}  // namespace tavo
