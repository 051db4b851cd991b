#include "crew/report_lines.h"

#include <algorithm>

#include "common/numbers.h"

namespace tavo::crew {

size_t PrintLine::end() const {
  size_t last = text_.find_last_not_of(' ');
  return last == std::string::npos ? 0 : last + 1;
}

PrintLine& PrintLine::at(int column, std::string_view text) {
  size_t from = static_cast<size_t>(column > 1 ? column - 1 : 0);
  size_t lead = text.find_first_not_of(' ');
  if (lead == std::string_view::npos) {
    if (text_.size() < from + text.size()) text_.resize(from + text.size(), ' ');
    return *this;
  }
  // Leading blanks are no content: the text proper starts after them.
  from += lead;
  text.remove_prefix(lead);
  size_t used = end();
  if (used > from) from = used + 1;
  if (text_.size() < from) text_.resize(from, ' ');
  text_.replace(from, std::min(text.size(), text_.size() - from), text);
  return *this;
}

PrintLine& PrintLine::right(int column, int width, std::string_view text) {
  const std::string shown =
      static_cast<int>(text.size()) > width ? "%" + std::string(text) : std::string(text);
  // Right-aligned on the column's last position: a marked number reaches
  // into the blanks before its column. A value never touches what the line
  // holds before it: it moves right, one blank after it.
  int start = std::max(1, column + width - static_cast<int>(shown.size()));
  const int used = static_cast<int>(end());
  if (used > 0 && used >= start - 1) start = used + 2;
  return at(start, shown);
}

std::string fitRight(std::string_view text, int width) {
  if (static_cast<int>(text.size()) > width) return "%" + std::string(text);
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + std::string(text);
}

std::string hoursText(int64_t minutes) {
  const int64_t a = minutes < 0 ? -minutes : minutes;
  std::string mm = std::to_string(a % 60);
  if (mm.size() < 2) mm.insert(0, "0");
  return (minutes < 0 ? "-" : "") + std::to_string(a / 60) + ":" + mm;
}

std::string centred(int width, std::string_view text) {
  int column = static_cast<int>(roundEven((width - static_cast<double>(text.size())) / 2));
  return PrintLine().at(column, text).text();
}

}  // namespace tavo::crew
