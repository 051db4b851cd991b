/*
 * Trimming, upper-casing and padding on string views; the functions that build a text return a new
 * string and leave their input unchanged.
 */
#include "platform/text.h"

namespace tavo {

std::string trimBlanks(std::string_view text) {
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const size_t e = text.find_last_not_of(' ');
  return std::string(text.substr(b, e - b + 1));
}

std::string withoutTrailingBlanks(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return std::string(last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1));
}

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperChar(c);
  return out;
}

bool isBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// "abc" becomes "abc  " at width 5 and "ab" at width 2: substr does the cutting, so resize only
// adds blanks.
std::string padTo(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

}  // namespace tavo
