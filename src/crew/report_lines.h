// Report lines of the crew reports: texts placed at print columns, numbers
// right-aligned in their column widths, centred titles.
//
// A number too wide for its column is never cut to its last characters
// (that would print 100:00 hours in a five-character column as "00:00"):
// it is written whole with "%" in front, as the flight reports mark theirs,
// into the blanks before its column where there are enough, else further
// right on the line. A text never overwrites what the line already holds,
// and a number never touches it: when the line has reached a column, what
// goes there follows after one blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavo::crew {

class PrintLine {
 public:
  // The text from print column `column` (1-based).
  PrintLine& at(int column, std::string_view text);
  // The text right-aligned in the `width` columns from `column`, or marked
  // with "%" when wider.
  PrintLine& right(int column, int width, std::string_view text);
  const std::string& text() const { return text_; }

 private:
  size_t end() const;  // the length without trailing blanks
  std::string text_;
};

// The text right-aligned in `width` characters, or "%" and the whole text
// when it is wider.
std::string fitRight(std::string_view text, int width);

// Hours and minutes of a number of minutes: "12:05", "0:00", "-0:30".
std::string hoursText(int64_t minutes);

// The line holding the text centred in a report of that width: from column
// (width - length) / 2 rounded, halves to even (column 1 at least).
std::string centred(int width, std::string_view text);

}  // namespace tavo::crew
