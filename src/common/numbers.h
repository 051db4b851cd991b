// The system's number conventions, one function for each, used by every
// subsystem:
//   - number to text: the shortest decimal form with a leading blank when the
//     number is not negative (" 5", "-2.5", " .5", "-.25"); a single is
//     written with the fewest digits that read back as the same single;
//   - text to number: the leading numeric part of a text, 0 when there is none
//     (leading blanks skipped, "12AB" is 12, "ABC" is 0);
//   - rounding to an integer: to the nearest, halves to the even neighbour;
//   - integer part: rounding down (-2.5 gives -3);
//   - report templates: the formatted printing of report lines ("#", ".",
//     ",", "+", "-", "**", "$$", "^^^^", "%" on overflow, "!", "\ \", "&",
//     "_" for a literal character).
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavo {

// Number to text. The float overload writes the shortest text that reads back
// as the same single; the double overload the shortest that reads back as the
// same double. Never in exponent form; NaN is written " NaN" and infinities
// " INF" / "-INF" so that a bad value shows instead of crashing.
std::string numText(float value);
std::string numText(double value);
std::string numText(long long value);
// Every other integer type (int16_t, int, size_t, ...) as a long long.
template <std::integral T>
requires(!std::same_as<T, long long> && !std::same_as<T, bool>) std::string numText(T value) {
  return numText(static_cast<long long>(value));
}

// Text to number: the leading numeric part (optional sign, digits, ".",
// digits, exponent "E" or "D" with optional sign and digits; "&H" hex and
// "&O" octal integers), after leading blanks. 0 when there is none.
double textValue(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2). The result is a double holding a whole number.
double roundEven(double value);
// The same, as a 2-byte integer: values beyond the range saturate at
// -32768 / 32767 and NaN gives 0, so a bad value never wraps round.
int16_t roundInt16(double value);
// The same, as a 4-byte integer, saturating likewise.
int32_t roundInt32(double value);

// Integer part: the largest whole number not above the value.
double intPart(double value);

// One value for a report template: a number or a text.
using UsingValue = std::variant<double, std::string>;

// Formats values through a report template. Fields:
//   numeric: "#" digit positions, "." decimal point, "," (before the point)
//            thousands separators, a leading "+" or a trailing "+" / "-" for
//            the sign, "**" leading asterisks, "$$" floating dollar sign,
//            "**$" both, "^^^^" exponent form;
//   text:    "!" first character, "\  \" as many characters as the field is
//            wide (the backslashes included), "&" the whole text;
//   "_"      writes the next template character literally.
// Every other character is written as it stands. A number too wide for its
// field is written in full with "%" in front. When there are more values than
// fields the template starts again; output ends at the first field without a
// value. A number given to a text field (or a text to a numeric field) is
// written as the number text / the text itself, so nothing is lost.
std::string formatUsing(std::string_view templ, const std::vector<UsingValue>& values);

}  // namespace tavo
