/*
 * Converts typed or clock text into date and time numbers, and those numbers back into text. The
 * entry checks first cut the input into numbers, then judge the ranges, and return a result whose
 * status stays or becomes -1 on refusal. TODAY sends the clock's values through the same checks as
 * typed input, so both give the same forms. DAT2JUL and JUL2DAT are inverses built on one offset
 * and one year layout, so a change to either needs the matching change in the other. TIMEDEC
 * rewrites its argument to the rounded time, and TIMESTR relies on that.
 */
#include "common/dates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/text.h"

namespace tavo {

namespace {

// Digit runs typed into a field stop growing here, so that junk input of any
// length cannot overflow the arithmetic (such values are refused anyway).
constexpr long long kDigitCap = 1'000'000'000'000LL;

constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                                          "MAY",       "JUNE",     "JULY",     "AUGUST",
                                                          "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// February has 29 here because the table only limits the day; validDate refuses 29 February
// separately in years that are not leap years.
constexpr std::array<int, 12> kMonthDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Capping after each digit keeps n * 10 at 10^13 at most, well inside a long long, however many
// digits follow.
long long appendDigit(long long n, char c) {
  return std::min(n * 10 + (c - '0'), kDigitCap);
}

// The leading numeric part of a text (blanks skipped, optional sign, digits,
// decimal point, digits); 0 when there is none.
double leadingNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  // The sign is consumed in the same step that tests it; a plus sign is skipped and leaves the
  // number positive.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  double v = 0;
  for (; i < s.size() && isDigit(s[i]); ++i) v = v * 10 + (s[i] - '0');
  if (i < s.size() && s[i] == '.') {
    double scale = 0.1;
    for (++i; i < s.size() && isDigit(s[i]); ++i, scale /= 10) v += (s[i] - '0') * scale;
  }
  return negative ? -v : v;
}

// The comparison is made in int because ADDTIME passes the field width less 3, which is negative
// for a field shorter than 3; such a text comes back unpadded.
std::string rightAligned(const std::string& s, int width) {
  if (static_cast<int>(s.size()) >= width) return s;
  return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

// snprintf limits the text to the buffer, so an hours value with more than 47 digits is cut
// instead of overrunning it.
std::string wholeText(double n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.0f", std::floor(n));
  return buf;
}

// Only the last two digits count, and a negative remainder is lifted into 0-99. TIMEDEC and
// ADDTIME use this to drop the 100 they add to their minutes: 130 gives "30".
std::string twoDigits(long long n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02lld", ((n % 100) + 100) % 100);
  return buf;
}

// Up to maxParts numbers from a typed date: blanks are ignored, digits build
// the current number and any other character ends it.
struct DateParts {
  std::array<long long, 3> part{};
  int count = 0;
};

DateParts scanParts(std::string_view input, int maxParts) {
  DateParts p;
  long long current = 0;
  bool building = false;
  for (char c : input) {
    if (c == ' ') continue;
    if (isDigit(c)) {
      // Digits after the last allowed part are ignored and never set building, so neither store
      // below can write past maxParts entries. "12/31/89" gives 12, 31 and 89; a blank does not
      // end a number, so "1 2/5" gives 12 and 5.
      if (p.count < maxParts) {
        current = appendDigit(current, c);
        building = true;
      }
    } else if (building) {
      p.part[p.count++] = current;
      current = 0;
      building = false;
    }
  }
  if (building) p.part[p.count++] = current;
  return p;
}

bool validDate(long long month, long long day, long long year) {
  if (month < 1 || month > 12) return false;
  if (day < 1 || day > kMonthDays[month - 1]) return false;
  // The plain rule of four is enough for two-digit years: 00 stands for 2000, which is a leap
  // year, and fullYear() maps no two-digit year to another century year.
  if (month == 2 && day == 29 && year % 4 != 0) return false;
  return true;
}

}  // namespace

void showEntryMessage(TextScreen& screen, Console& console, uint8_t attr, const EntryMessage& message) {
  if (message.blankRowFirst) {
    for (int c = 1; c <= kScreenCols; ++c) screen.at(kScreenRows, c) = Cell{' ', attr};
  }
  // Screen columns count from 1 and text positions from 0. Cells beyond the text keep what they
  // showed unless the row was blanked first.
  for (size_t i = 0; i < message.text.size() && i < static_cast<size_t>(kScreenCols); ++i) {
    screen.at(kScreenRows, static_cast<int>(i) + 1) = Cell{static_cast<uint8_t>(message.text[i]), attr};
  }
  if (message.beep) console.beep();
}

int fullYear(int year) {
  if (year >= 100) return year;
  if (year >= 80) return 1900 + year;
  if (year >= 0) return 2000 + year;
  return 1900 + year;
}

std::string_view dayName(int index) {
  return index >= 0 && index < 7 ? kDayNames[index] : std::string_view{};
}

std::string MONSTR(int month) {
  return month >= 1 && month <= 12 ? std::string(kMonthNames[month - 1]) : std::string{};
}

int daysInMonthLimit(int month) {
  return month >= 1 && month <= 12 ? kMonthDays[month - 1] : 0;
}

// The year is counted from March, so the leap day falls at its end and the month lengths follow (m
// * 153 + 2) / 5. For 1 January 1980, y is 1979 and m is 10: 693960 + 28854 + 306 + 1 - 723119 =
// 2.
double DAT2JUL(int month, int day, int year) {
  double y = fullYear(year);
  double m = month;
  if (m > 2) {
    m -= 3;
  } else {
    y -= 1;
    m += 9;
  }
  double c = std::floor(y / 100);
  double ya = y - 100 * c;
  return std::floor(c * 146097 / 4) + std::floor(ya * 1461 / 4) + std::floor((m * 153 + 2) / 5) + day -
         723119;
}

CalendarDate JUL2DAT(double dayNumber) {
  // Day numbers beyond some hundred thousand years are junk; keep them where
  // the year still fits an int.
  double n = std::isfinite(dayNumber) ? std::clamp(std::floor(dayNumber), -3.0e8, 3.0e8) : 0.0;
  // Undoes DAT2JUL step by step: century, year in the century, day in the March-based year, then
  // month. Day 2 gives a = 723121, c = 19, yy = 79, dd = 307, mm = 10 and day 1.
  double a = n + 723119;
  double c = std::floor((4 * a - 1) / 146097);
  a = std::floor((4 * a - 1 - 146097 * c) / 4);
  double yy = std::floor((4 * a + 3) / 1461);
  double dd = std::floor((4 * a + 3 - 1461 * yy + 4) / 4);
  double mm = std::floor((5 * dd - 3) / 153);
  double day = std::floor((5 * dd - 3 - 153 * mm + 5) / 5);
  double year = 100 * c + yy;
  int month;
  // Months 10 and 11 of the March-based year are January and February of the next calendar year,
  // so 1979 with mm 10 becomes January 1980.
  if (mm >= 10) {
    month = static_cast<int>(mm) - 9;
    year += 1;
  } else {
    month = static_cast<int>(mm) + 3;
  }
  return {static_cast<int>(year), month, static_cast<int>(day)};
}

int DOW(double dayNumber, std::string& name) {
  double n = std::isfinite(dayNumber) ? std::floor(dayNumber) : 0.0;
  int i = static_cast<int>(std::fmod(n, 7.0));
  // fmod keeps the sign of its argument, so days before day 0 give a negative remainder: -1
  // becomes 6, Saturday. Day 0 itself is a Sunday.
  if (i < 0) i += 7;
  name = std::string(kDayNames[i]);
  return i;
}

std::string twoChars(long long n) {
  // The blank in front ensures at least two characters for a one-digit number, which the substr
  // below needs. A minus sign already provides the second one.
  std::string s = n < 0 ? std::to_string(n) : " " + std::to_string(n);
  return s.substr(s.size() - 2);
}

// The number of parts and their size decide how the digits are split; the order of day and month
// matters only afterwards. The returned text therefore keeps the typed order, while dateNumber is
// always year, month, day: "31-12-89" in European style gives "31/12/89" and 891231.
DateEntry DATESTR(std::string_view input, bool european, const CalendarDate& today) {
  DateParts p = scanParts(input, 3);
  DateEntry r;
  long long first = 0, second = 0, third = 0;
  auto splitSix = [&](long long n) {  // MMDDYY
    first = n / 10000;
    long long rest = n % 10000;
    second = rest / 100;
    third = rest % 100;
  };
  if (p.count >= 3) {
    first = p.part[0];
    second = p.part[1];
    third = p.part[2];
  } else if (p.count == 1 && p.part[0] > 10000) {
    // A single run above 10000 must contain a year, since month and day alone reach only 1231.
    // "010189" is read as 10189 and still splits into 1, 1 and 89.
    splitSix(p.part[0]);
  } else if (p.count == 2 && p.part[1] > 100) {
    first = p.part[0];
    second = p.part[1] / 100;
    third = p.part[1] % 100;
  } else {
    // No year typed: it comes from today's date.
    long long year = ((today.year % 100) + 100) % 100;
    if (p.count == 2) {
      first = p.part[0];
      second = p.part[1];
      third = year;
    } else {
      // Today's year is appended as the last two digits, so "1231" in 1989 becomes 123189. With
      // nothing typed the month and day are 0, and validDate refuses them.
      splitSix((p.count == 1 ? p.part[0] : 0) * 100 + year);
    }
  }
  // A four-digit year is cut here, so "12/31/1989" gives 89, the form validDate and the date
  // number expect.
  third %= 100;
  r.text = twoChars(first) + "/" + twoChars(second) + "/" + twoChars(third);
  long long month = european ? second : first;
  long long day = european ? first : second;
  // The parts can be as large as kDigitCap, so they are limited before the cast to int; a value
  // that large is refused below in any case.
  r.month = static_cast<int>(std::min(month, 99999LL));
  r.day = static_cast<int>(std::min(day, 99999LL));
  r.year = static_cast<int>(third);
  r.dateNumber = static_cast<float>(third * 10000 + month * 100 + day);
  if (validDate(month, day, third)) {
    r.status = p.count;
  } else {
    r.status = -1;
    r.message = {"INVALID DATE = " + r.text + " (Press ESC to re-enter date or F10 to Quit)", true, true};
  }
  return r;
}

CalendarDate STR2DAT(std::string_view text, bool european) {
  auto number = [&](size_t from, size_t count) -> int {
    if (from >= text.size()) return 0;
    return static_cast<int>(std::clamp(leadingNumber(text.substr(from, count)), -99.0, 99.0));
  };
  // The parts are read by position, not by separator: columns 1-2, columns 4-5 and the last two
  // characters. The year is therefore also found in a ten-character date such as "12-31-1989".
  int month = number(0, 2);
  int day = number(3, 2);
  int year = text.size() >= 2 ? number(text.size() - 2, 2) : number(0, 2);
  if (european) std::swap(month, day);
  return {fullYear(year), month, day};
}

std::string DAT2STR(int year, int month, int day, bool european) {
  std::string y = twoChars(((year % 100) + 100) % 100);
  if (european) return twoChars(day) + "/" + twoChars(month) + "/" + y;
  return twoChars(month) + "/" + twoChars(day) + "/" + y;
}

MonthEntry MMYYSTR(std::string_view input) {
  DateParts p = scanParts(input, 2);
  long long month = p.part[0];
  long long year = p.part[1];
  // A single run above 99 holds both month and year: "1289" splits into 12 and 89. A month typed
  // alone gets year 0.
  if (p.count == 1 && month > 99) {
    year = month % 100;
    month /= 100;
  }
  year %= 100;
  MonthEntry r;
  if (month >= 1 && month <= 12) {
    r.monthNumber = static_cast<float>(year * 100 + month);
    r.text = twoChars(month) + "/" + twoChars(year);
    r.status = p.count;
  } else {
    // The trailing blanks overwrite what an earlier, longer message left on the row, since this
    // message does not ask for the row to be blanked.
    r.message = {"INVALID DATE = " + std::string(input) + std::string(59, ' '), false, true};
  }
  return r;
}

TimeEntry TIMESTR(std::string_view input) {
  long long hours = 0, minutes = 0;
  std::string minuteDigits;
  char separator = 0;
  char halfDay = 0;
  bool badCharacter = false;
  for (char c : input) {
    if (c == ' ') continue;
    if (isDigit(c)) {
      if (separator == 0) {
        hours = appendDigit(hours, c);
      } else {
        minutes = appendDigit(minutes, c);
        // The digits are also kept as text because leading zeros count in a decimal fraction:
        // "9.05" has minutes 5 but must give .05 of an hour.
        if (minuteDigits.size() < 18) minuteDigits += c;
      }
    } else if ((c == ':' || c == '.') && separator == 0) {
      separator = c;
    } else if (c == 'A' || c == 'P') {
      halfDay = c;
      // Widening 9 to 900 lets the HHMM split below handle it like "900". Reading stops at the
      // letter, so the M of "930PM" is never examined.
      if (separator == 0 && hours < 100) hours *= 100;  // 9A means 9:00
      break;
    } else {
      badCharacter = true;
      break;
    }
  }
  TimeEntry r;
  if (badCharacter) {
    r.message = {"INVALID CHARACTER IN " + std::string(input) + " PLEASE RE-ENTER." + std::string(36, ' '),
                 false, true};
    return r;
  }
  if (separator == 0) {  // HHMM
    minutes = hours % 100;
    hours /= 100;
  }
  // Noon and midnight are the special cases: "12P" stays 12 and "12A" becomes 0, while "930P"
  // becomes 21:30.
  if (halfDay == 'P' && hours < 12) hours += 12;
  if (halfDay == 'A' && hours == 12) hours = 0;
  // Typed minutes (after ":" or as the last two digits of HHMM) must be a
  // minute of the hour; after "." they are a fraction of an hour.
  if (hours < 0 || hours > 23 || (separator != '.' && minutes > 59)) {
    r.message = {"INVALID TIME = " + std::string(input) + " (Press ESC to re-enter time or F10 to Quit)",
                 true, false};
    return r;
  }
  double h = separator == '.' ? hours + leadingNumber("." + minuteDigits) : hours + minutes / 60.0;
  std::string text = TIMEDEC(h);
  // Decimal hours just short of midnight ("23.996") round up to 24:00, a time
  // of day that does not exist: refused as 24:00 itself is.
  if (h >= 24) {
    r.message = {"INVALID TIME = " + std::string(input) + " (Press ESC to re-enter time or F10 to Quit)",
                 true, false};
    return r;
  }
  r.text = text;
  r.hours = static_cast<float>(h);
  r.status = 0;
  return r;
}

std::string TIMEDEC(double& h) {
  if (!std::isfinite(h) || std::fabs(h) > 1.0e9) h = std::isfinite(h) ? std::fmod(h, 24.0) : 0.0;
  if (h < 0) h += 24 * std::ceil(-h / 24);  // whole days added until the time is not negative
  // The small addition counts a value just under a whole hour, such as 8.999995, as that hour. The
  // 100 added to the minutes keeps them positive when h - hours is then slightly below zero.
  double hours = std::floor(h + 0.00001);
  double m = std::nearbyint((h - hours) * 60 + 100);
  // Minutes that round up to 60 carry into the hour: 9.996 gives 59.76 minutes, hence 160, and
  // becomes 10:00.
  if (m == 160) {
    m = 100;
    hours += 1;
  }
  h = hours + (m - 100) / 60;
  return twoChars(static_cast<long long>(hours)) + ":" + twoDigits(static_cast<long long>(m));
}

std::string TIMEDEC(float& hours) {
  double h = hours;
  std::string text = TIMEDEC(h);
  hours = static_cast<float>(h);
  return text;
}

std::string systemDateText(const CalendarDate& date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", date.month % 100, date.day % 100, date.year % 10000);
  return buf;
}

std::string systemTimeText(float secondsSinceMidnight) {
  // The clamp keeps the result between "00:00:00" and "23:59:59"; a value that is not finite
  // counts as midnight.
  double s = std::isfinite(secondsSinceMidnight) ? std::clamp<double>(secondsSinceMidnight, 0, 86399) : 0;
  int total = static_cast<int>(s);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
  return buf;
}

TodayValues TODAY(const Clock& clock, bool european) {
  CalendarDate date = clock.today();
  TodayValues t;
  std::string mm = twoDigits(date.month), dd = twoDigits(date.day);
  std::string first = european ? dd : mm, second = european ? mm : dd;
  t.longDate = first + "-" + second + "-" + std::to_string(date.year);
  DateEntry e = DATESTR(first + "-" + second + "-" + twoDigits(date.year), european, date);
  t.shortDate = e.text;
  t.dateNumber = e.dateNumber;
  t.dateNumberText = " " + std::to_string(static_cast<long>(e.dateNumber));
  // Only "HH:MM" is passed on, so the seconds are dropped and the time is not rounded up to the
  // next minute.
  TimeEntry time = TIMESTR(systemTimeText(clock.secondsSinceMidnight()).substr(0, 5));
  t.hours = time.hours;
  t.timeText = time.text;
  return t;
}

LongTimeEntry ADDLTIME(std::string_view input) {
  LongTimeEntry r;
  std::string s = trimBlanks(input);
  if (leadingNumber(s) < 0) return r;
  // The width comes from the untrimmed input, so the result lines up with the field it was typed
  // in; at least 5 leaves two columns for the hours.
  int width = std::max(static_cast<int>(input.size()), 5);
  double hours = 0, minutes = 0;
  if (size_t colon = s.find(':'); colon != std::string::npos) {
    // 1:5 means 1:05 (and a trailing colon 0 minutes).
    while (s.size() - colon - 1 < 2) s.insert(colon + 1, "0");
    hours = std::floor(leadingNumber(s.substr(0, colon)));
    minutes = std::floor(leadingNumber(s.substr(s.size() - 2)));
  } else if (size_t dot = s.find('.'); dot != std::string::npos) {
    hours = std::floor(leadingNumber(s.substr(0, dot)));
    // Decimal hours are rounded to a whole minute, which may give 60: "1.995" becomes 60 minutes
    // and then 2:00 through the carry below.
    minutes = std::nearbyint(leadingNumber(s.substr(dot)) * 60);
  } else {
    while (s.size() < 3) s.insert(0, "0");
    hours = std::floor(leadingNumber(s.substr(0, s.size() - 2)));
    minutes = std::floor(leadingNumber(s.substr(s.size() - 2)));
  }
  // Minutes of 60 or more carry into the hours, so the text reads as a time.
  hours += std::floor(minutes / 60);
  minutes = std::fmod(minutes, 60);
  double total = hours * 60 + minutes;
  // Tested before the cast, because a double outside the int32_t range cannot be converted; the
  // entry is refused with its defaults.
  if (total > std::numeric_limits<int32_t>::max()) return r;
  r.minutes = static_cast<int32_t>(total);
  r.hours = std::nearbyint((hours + minutes / 60) * 100) / 100;
  r.text = rightAligned(wholeText(hours), width - 3) + ":" + twoDigits(static_cast<long long>(minutes));
  r.status = 0;
  return r;
}

LongTimeTexts TIMELONG(int32_t minutes) {
  // Widened first, so that negating the lowest int32_t value cannot overflow.
  long long t = minutes;
  std::string sign = t < 0 ? "-" : "";
  long long a = t < 0 ? -t : t;
  long long hours = a / 60, rest = a % 60;
  LongTimeTexts r;
  // The sign is a separate text because zero hours would lose it: -5 minutes gives "-0:05".
  r.hoursMinutes = sign + std::to_string(hours) + ":" + twoDigits(rest);
  // Tenths are cut, not rounded: 59 minutes gives 590 / 60 = 9.
  r.hoursTenths = sign + std::to_string(hours) + "." + std::to_string(rest * 10 / 60);
  r.hours = (t < 0 ? -1.0 : 1.0) * (static_cast<double>(hours) + rest / 60.0);
  return r;
}

// Reads the three forms as ADDLTIME does, but keeps the fraction unrounded and writes the trimmed,
// zero-padded text back to input: " 1:5" becomes "1:05". A negative entry is trimmed and refused.
HoursEntry ADDTIME(std::string& input) {
  HoursEntry r;
  int width = static_cast<int>(input.size());
  std::string s = trimBlanks(input);
  if (leadingNumber(s) < 0) {
    input = s;
    return r;
  }
  double hours = 0, fraction = 0;
  if (size_t colon = s.find(':'); colon != std::string::npos) {
    while (s.size() - colon - 1 < 2) s.insert(colon + 1, "0");
    hours = std::floor(leadingNumber(s.substr(0, colon)));
    fraction = std::floor(leadingNumber(s.substr(s.size() - 2))) / 60;
  } else if (size_t dot = s.find('.'); dot != std::string::npos) {
    hours = std::floor(leadingNumber(s.substr(0, dot)));
    fraction = leadingNumber(s.substr(dot));
  } else {
    while (s.size() < 3) s.insert(0, "0");
    hours = std::floor(leadingNumber(s.substr(0, s.size() - 2)));
    fraction = std::floor(leadingNumber(s.substr(s.size() - 2))) / 60;
  }
  // One carry is enough, as two digits of minutes reach at most 99 / 60 = 1.65. "1:75" becomes
  // 2.25 hours.
  if (fraction >= 1) {
    fraction -= 1;
    hours += 1;
  }
  input = s;
  r.hours = hours + fraction;
  // The cast cuts the minutes instead of rounding them, so .0006 is added to keep a product such
  // as 19.9999999 from showing as 19. "1.995" shows 59 minutes here, where ADDLTIME gives 2:00.
  r.text = rightAligned(wholeText(hours), width - 3) + ":" +
           twoDigits(static_cast<long long>(fraction * 60 + 100.0006));
  r.status = 0;
  return r;
}

}  // namespace tavo
