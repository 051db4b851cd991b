/*
 * Converts between numbers and the text the programs print and read, and rounds values to
 * integers. Number text goes through floatText, which takes its digits from shortestFixed;
 * textValue goes the other way and yields 0 for text without a number. formatUsing walks a report
 * template, hands each numeric field to parseNumberField and then formatNumber, and starts the
 * template again while values remain. The functions keep no state between calls.
 */
#include "common/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tavo {

namespace {

// The shortest fixed-point text that reads back as the same value, without
// sign: "0.5", "2.3", "350".
template <typename T>
std::string shortestFixed(T magnitude) {
  // Room for the longest fixed forms of a double: about 309 digits for the largest, and over 320
  // places for the smallest.
  char buf[512];
  auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
  if (result.ec != std::errc()) return "0";
  return std::string(buf, result.ptr);
}

template <typename T>
std::string floatText(T value) {
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return value < 0 ? "-INF" : " INF";
  if (value == 0) return " 0";  // also negative zero
  std::string digits = shortestFixed(std::fabs(value));
  // The zero before the point is dropped: 0.5 gives " .5" and -0.5 gives "-.5".
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
  return (value < 0 ? "-" : " ") + digits;
}

}  // namespace

// A separate overload, because a single widened to double would show its binary tail: 0.1 would
// print as .10000000149011612.
std::string numText(float value) {
  return floatText(value);
}
std::string numText(double value) {
  return floatText(value);
}
// A value that is not negative gets a space in the place of the sign, as in floatText.
std::string numText(long long value) {
  if (value < 0) return std::to_string(value);
  return " " + std::to_string(value);
}

// Reads the number at the start of the text and ignores what follows it, so "12 pcs" gives 12.
// Leading spaces are skipped.
double textValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  text.remove_prefix(i);
  if (text.size() >= 2 && text[0] == '&') {
    char kind = static_cast<char>(text[1] & ~0x20);
    // "&H" is hexadecimal; "&O" or a bare "&" is octal, so "&17" gives 15.
    int base = kind == 'H' ? 16 : 8;
    size_t j = kind == 'H' || kind == 'O' ? 2 : 1;
    long long v = 0;
    for (; j < text.size(); ++j) {
      char c = text[j];
      int d = c >= '0' && c <= '9'     ? c - '0'
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                       : 99;
      // Stopping once v has passed 65535 also keeps it from overflowing on a long run of digits.
      if (d >= base || v > 0xFFFF) break;
      v = v * base + d;
    }
    // Hex and octal constants are 2-byte integers: &HFFFF is -1.
    if (v <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(v));
    return static_cast<double>(v);
  }
  std::string number;
  size_t j = 0;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) number += text[j++];
  size_t mantissaDigits = 0;
  while (j < text.size() && text[j] >= '0' && text[j] <= '9') number += text[j++], ++mantissaDigits;
  if (j < text.size() && text[j] == '.') {
    number += text[j++];
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') number += text[j++], ++mantissaDigits;
  }
  if (mantissaDigits == 0) return 0;
  // D marks an exponent as E does, but strtod does not know it, so the exponent is rebuilt with
  // "e". Without digits after the mark it is dropped: "5E" gives 5.
  if (j < text.size() && (text[j] == 'E' || text[j] == 'e' || text[j] == 'D' || text[j] == 'd')) {
    std::string exponent = "e";
    size_t k = j + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) exponent += text[k++];
    size_t expDigits = 0;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') exponent += text[k++], ++expDigits;
    if (expDigits > 0) number += exponent;
  }
  double v = std::strtod(number.c_str(), nullptr);
  // A number too large for a double, such as 1E999, gives 0 rather than infinity.
  return std::isfinite(v) ? v : 0;
}

// Rounds a half to the even neighbour: 2.5 gives 2, 3.5 gives 4. Taking the floor first makes it
// work for negatives too: -2.5 has floor -3, which is odd, so it goes up to -2.
double roundEven(double value) {
  if (!std::isfinite(value)) return value;
  double r = std::floor(value);
  double diff = value - r;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  return r;
}

// Values out of range are held at the nearest limit, infinities included. NaN has to be caught
// first, since it would pass both comparisons and its cast is undefined.
int16_t roundInt16(double value) {
  if (std::isnan(value)) return 0;
  double r = roundEven(value);
  if (r > 32767) return 32767;
  if (r < -32768) return -32768;
  return static_cast<int16_t>(r);
}

int32_t roundInt32(double value) {
  if (std::isnan(value)) return 0;
  double r = roundEven(value);
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// Rounds downwards, not towards zero: -2.5 gives -3.
double intPart(double value) {
  return std::floor(value);
}

// ---------------------------------------------------------------------------
// Report templates

namespace {

// A numeric field of a template, as parsed.
struct NumberField {
  int intPositions = 0;  // positions before the point, sign, "$" and commas included
  int decimals = 0;
  bool point = false;
  bool comma = false;
  bool asterisks = false;
  bool dollar = false;
  bool leadingPlus = false;
  char trailingSign = 0;  // '+', '-' or 0
  bool exponent = false;
};

bool isDigitMark(char c) {
  return c == '#';
}

// Does a numeric field start at position i?
bool numberFieldStarts(std::string_view t, size_t i) {
  auto at = [&](size_t k) { return k < t.size() ? t[k] : '\0'; };
  char c = at(i);
  if (c == '#') return true;
  if (c == '.' && at(i + 1) == '#') return true;
  if (c == '*' && at(i + 1) == '*') return true;
  if (c == '$' && at(i + 1) == '$') return true;
  // One plus may lead a field. In "++#" the first is plain text and the second starts the field.
  if (c == '+') return numberFieldStarts(t, i + 1) && at(i + 1) != '+';
  return false;
}

// Expects numberFieldStarts to hold at i, and leaves i just after the field. "**$##.##" gives 5
// integer positions and 2 decimals.
NumberField parseNumberField(std::string_view t, size_t& i) {
  NumberField f;
  auto at = [&](size_t k) { return k < t.size() ? t[k] : '\0'; };
  if (at(i) == '+') f.leadingPlus = true, f.intPositions++, i++;
  if (at(i) == '*' && at(i + 1) == '*') {
    f.asterisks = true;
    f.intPositions += 2;
    i += 2;
    if (at(i) == '$') f.dollar = true, f.intPositions++, i++;
  } else if (at(i) == '$' && at(i + 1) == '$') {
    f.dollar = true;
    f.intPositions += 2;
    i += 2;
  }
  while (isDigitMark(at(i)) || at(i) == ',') {
    if (at(i) == ',') f.comma = true;
    f.intPositions++;
    i++;
  }
  if (at(i) == '.') {
    f.point = true;
    i++;
    while (isDigitMark(at(i))) f.decimals++, i++;
  }
  if (t.substr(i, 4) == "^^^^") {
    f.exponent = true;
    i += 4;
    if (at(i) == '^') i++;
  }
  // After a leading plus, a sign behind the field is left in the template as plain text.
  if (!f.leadingPlus && (at(i) == '+' || at(i) == '-')) f.trailingSign = at(i++);
  return f;
}

// The value's decimal digits rounded to the given number of decimals, half
// away from zero on the decimal form: a single is taken in its shortest
// decimal form (2.675 as a single stays 2.675 and rounds to 2.68).
void roundedDigits(double magnitude, int decimals, std::string& whole, std::string& fraction) {
  // A value that survives the trip through float is treated as a single. Its digits as a double
  // would be 2.67499995..., which would round to 2.67.
  float asSingle = static_cast<float>(magnitude);
  std::string text =
      static_cast<double>(asSingle) == magnitude ? shortestFixed(asSingle) : shortestFixed(magnitude);
  size_t dot = text.find('.');
  whole = text.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : text.substr(dot + 1);
  bool carry = false;
  if (static_cast<int>(frac.size()) > decimals) {
    // The first dropped digit decides alone. 9.996 to 2 decimals carries through "99" and "9",
    // leaving "00" and "0", and the final carry puts a 1 in front: "10" and "00".
    carry = frac[decimals] >= '5';
    frac.resize(decimals);
  }
  while (static_cast<int>(frac.size()) < decimals) frac += '0';
  for (int k = static_cast<int>(frac.size()) - 1; carry && k >= 0; --k) {
    if (frac[k] == '9') {
      frac[k] = '0';
    } else {
      frac[k]++;
      carry = false;
    }
  }
  for (int k = static_cast<int>(whole.size()) - 1; carry && k >= 0; --k) {
    if (whole[k] == '9') {
      whole[k] = '0';
    } else {
      whole[k]++;
      carry = false;
    }
  }
  if (carry) whole.insert(whole.begin(), '1');
  size_t nz = whole.find_first_not_of('0');
  // An integer part of zero becomes empty; formatNumber decides whether a "0" is shown.
  whole = nz == std::string::npos ? "" : whole.substr(nz);
  fraction = frac;
}

std::string withCommas(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int k = 0; k < n; ++k) {
    out += digits[k];
    // A comma follows a digit when a multiple of three digits remains: "1234567" gives
    // "1,234,567".
    if ((n - k - 1) % 3 == 0 && k != n - 1) out += ',';
  }
  return out;
}

std::string exponentNumber(const NumberField& f, double value) {
  bool negative = value < 0;
  double m = std::fabs(value);
  // One integer position is kept for the sign unless the sign trails the field, so "##.##^^^^" has
  // one digit before the point.
  int digitsBefore = f.intPositions - (f.leadingPlus || f.trailingSign ? (f.leadingPlus ? 1 : 0) : 1);
  if (digitsBefore < 0) digitsBefore = 0;
  int significant = digitsBefore + f.decimals;
  if (significant < 1) significant = 1;
  int exp = 0;
  // Zero keeps exponent 0, as its logarithm is not finite. With one digit before the point, 234.56
  // gets exponent 2 and prints as " 2.35E+02"; with none, exponent 3 and " .23E+03".
  if (m != 0) exp = static_cast<int>(std::floor(std::log10(m))) - (digitsBefore > 0 ? digitsBefore - 1 : -1);
  double mant = m / std::pow(10.0, exp);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", f.decimals, mant);
  std::string body = buf;
  if (body.size() > 1 && body[0] == '0' && digitsBefore == 0) body.erase(0, 1);
  char ebuf[16];
  std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
  std::string sign = negative ? "-" : (f.leadingPlus ? "+" : (f.trailingSign ? "" : " "));
  std::string out = (f.trailingSign ? "" : sign) + body + ebuf;
  if (f.trailingSign == '+') out += negative ? '-' : '+';
  if (f.trailingSign == '-') out += negative ? '-' : ' ';
  return out;
}

std::string formatNumber(const NumberField& f, double value) {
  if (!std::isfinite(value)) return "%" + numText(value);
  if (f.exponent) return exponentNumber(f, value);
  std::string whole, fraction;
  roundedDigits(std::fabs(value), f.decimals, whole, fraction);
  // A value that rounds to zero loses its minus: -0.001 in "#.##" prints "0.00".
  bool negative = value < 0 && (!whole.empty() || fraction.find_first_not_of('0') != std::string::npos);
  if (f.comma) whole = withCommas(whole);
  std::string sign;
  if (f.leadingPlus)
    sign = negative ? "-" : "+";
  else if (negative && !f.trailingSign)
    sign = "-";
  std::string body = sign + (f.dollar ? "$" : "") + whole;
  // A zero integer part shows as "0" where the field has a position left for it.
  if (whole.empty() && static_cast<int>(body.size()) < f.intPositions) body += '0';
  std::string out;
  // Too wide a number is printed in full behind "%", not cut: 1234 in "##" gives "%1234". Sign,
  // "$" and commas count towards the width.
  if (static_cast<int>(body.size()) > f.intPositions) {
    out = "%" + body;
  } else {
    out = std::string(f.intPositions - body.size(), f.asterisks ? '*' : ' ') + body;
  }
  if (f.point) out += "." + fraction;
  if (f.trailingSign == '+') out += negative ? '-' : '+';
  // The space for a value that is not negative keeps columns aligned.
  if (f.trailingSign == '-') out += negative ? '-' : ' ';
  return out;
}

std::string valueAsText(const UsingValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return numText(std::get<double>(v));
}

}  // namespace

// Output stops at the first field that has no value left, after the plain text before it: "## and
// ##" with just 12 gives "12 and ".
std::string formatUsing(std::string_view t, const std::vector<UsingValue>& values) {
  std::string out;
  size_t next = 0;
  bool anyField = false;
  while (true) {
    for (size_t i = 0; i < t.size();) {
      char c = t[i];
      // An underscore makes the next character plain text; at the very end of the template it
      // prints as itself.
      if (c == '_' && i + 1 < t.size()) {
        out += t[i + 1];
        i += 2;
        continue;
      }
      // A backslash opens a text field when a second one follows with nothing but spaces, or
      // nothing at all, between them; otherwise it is plain text.
      bool textField = c == '!' || c == '&' ||
                       (c == '\\' && t.find('\\', i + 1) != std::string_view::npos &&
                        t.find_first_not_of(' ', i + 1) == t.find('\\', i + 1));
      bool numberField = !textField && numberFieldStarts(t, i);
      if (!textField && !numberField) {
        out += c;
        ++i;
        continue;
      }
      anyField = true;
      if (next >= values.size()) return out;
      const UsingValue& v = values[next++];
      if (numberField) {
        NumberField f = parseNumberField(t, i);
        if (const auto* d = std::get_if<double>(&v)) {
          out += formatNumber(f, *d);
        } else {
          // Text given to a numeric field is put in whole, without regard to the field's width.
          out += std::get<std::string>(v);
        }
        continue;
      }
      // A number in a text field carries its sign position along, so "!" prints a space for 5.
      std::string s = valueAsText(v);
      if (c == '!') {
        out += s.empty() ? ' ' : s[0];
        ++i;
      } else if (c == '&') {
        out += s;
        ++i;
      } else {
        size_t close = t.find('\\', i + 1);
        // Both backslashes count: a pair with two spaces between is 4 wide, cutting "ABCDEF" to
        // "ABCD" and padding "AB" with two spaces.
        size_t width = close - i + 1;
        s.resize(width, ' ');
        out += s;
        i = close + 1;
      }
    }
    // Without the anyField test, a template with no fields would repeat for ever, since no pass
    // would use up a value.
    if (!anyField || next >= values.size()) return out;
  }
}

}  // namespace tavo
