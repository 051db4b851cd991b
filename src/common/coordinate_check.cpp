#include "common/coordinate_check.h"

#include <string_view>

#include "common/numbers.h"
#include "platform/text.h"

namespace tavo {

namespace {

std::string rightAligned(std::string_view s, size_t width) {
  if (s.size() >= width) return std::string(s);
  return std::string(width - s.size(), ' ') + std::string(s);
}

// The check shared by latitudes and longitudes. degreeDigits is 2 for a
// latitude, 3 for a longitude: a number typed without a decimal point of up to
// degreeDigits + 2 digits is whole tenths-less minutes, a longer one has its
// tenths digit after the minutes. Either way the digits before the point are
// right-aligned in 5 characters, so the stored text is always 8 characters.
bool checkCoordinate(std::string& text, char positive, char negative, int degreeDigits, double highest) {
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
  double number = textValue(std::string_view(text).substr(1));
  return number < 1 || number > highest;
}

}  // namespace

bool LATCHECK(std::string& text) {
  return checkCoordinate(text, 'N', 'S', 2, 9999);
}

bool LONCHECK(std::string& text) {
  return checkCoordinate(text, 'E', 'W', 3, 18999);
}

}  // namespace tavo
