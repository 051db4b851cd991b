/*
 * Plays the keyboard and the screen for tests. Characters are turned into key words and queued,
 * and pollKey takes them out in the same order, counting the polls that find nothing. The
 * read-back methods take rows and columns from 1 and return the cells of shown_ as raw code page
 * bytes or as hex attributes.
 */
#include "platform/headless_console.h"

#include <cstdio>

namespace tavo {

KeyWord HeadlessConsole::pollKey() {
  if (keys_.empty()) {
    ++emptyPolls_;
    return 0;
  }
  KeyWord k = keys_.front();
  keys_.pop_front();
  return k;
}

// A carriage return queues Enter (0x1C0D), while a line feed queues Ctrl-J (0x240A).
void HeadlessConsole::pushText(std::string_view text) {
  for (char c : text) keys_.push_back(keyWordForChar(static_cast<uint8_t>(c)));
}

std::string HeadlessConsole::line(int row) const {
  std::string s(kScreenCols, ' ');
  for (int c = 1; c <= kScreenCols; ++c) s[c - 1] = static_cast<char>(shown_.at(row, c).ch);
  return s;
}

std::string HeadlessConsole::text() const {
  std::string s;
  for (int r = 1; r <= kScreenRows; ++r) {
    if (r > 1) s += '\n';
    s += line(r);
  }
  return s;
}

// Two hex digits a cell, so column c starts at index 2 * (c - 1).
std::string HeadlessConsole::attrRow(int row) const {
  std::string s;
  char buf[3];
  for (int c = 1; c <= kScreenCols; ++c) {
    std::snprintf(buf, sizeof buf, "%02X", shown_.at(row, c).attr);
    s += buf;
  }
  return s;
}

KeyWord keyWordForChar(uint8_t ch) {
  // Scan codes of the US PC keyboard for the unshifted and shifted characters.
  static const char* const kRows[] = {
      // scan 0x02-0x0D
      "1234567890-=", "!@#$%^&*()_+",
      // scan 0x10-0x1B
      "qwertyuiop[]", "QWERTYUIOP{}",
      // scan 0x1E-0x29
      "asdfghjkl;'`", "ASDFGHJKL:\"~",
      // scan 0x2B-0x35
      "\\zxcvbnm,./", "|ZXCVBNM<>?",
  };
  // Runs parallel to kRows; an unshifted row and its shifted partner share a start, so 'a' gives
  // 0x1E61 and 'A' 0x1E41.
  static const int kFirstScan[] = {0x02, 0x02, 0x10, 0x10, 0x1E, 0x1E, 0x2B, 0x2B};
  switch (ch) {
    case 13: return 0x1C0D;
    case 27: return 0x011B;
    case 9: return 0x0F09;
    case 8: return 0x0E08;
    case ' ': return 0x3920;
    default: break;
  }
  for (int r = 0; r < 8; ++r) {
    for (int i = 0; kRows[r][i]; ++i) {
      if (static_cast<uint8_t>(kRows[r][i]) == ch) return static_cast<KeyWord>(((kFirstScan[r] + i) << 8) | ch);
    }
  }
  // Ctrl-C (3) looks up 'c', 0x2E63, and becomes 0x2E03. Codes 8, 9 and 13 never get here.
  if (ch >= 1 && ch <= 26) {
    // Ctrl-letter: the letter's scan code with the control character.
    return static_cast<KeyWord>((keyWordForChar(static_cast<uint8_t>('a' + ch - 1)) & 0xFF00) | ch);
  }
  return ch;
}

}  // namespace tavo
