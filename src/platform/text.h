// The small text helpers every layer uses, in one place: trimming blanks,
// upper-casing, padding to a width.
//
// Texts are code page 437 bytes. Only the blank (character 32) counts as a
// blank: tabs and other control characters stay in a text. Upper-casing
// changes the ASCII letters a-z only; the national letters above 127 keep
// their code (the field editor's own case rule for them is in the toolkit).
#pragma once

#include <string>
#include <string_view>

namespace tavo {

// The text without its leading and trailing blanks.
std::string trimBlanks(std::string_view text);
// The text without its trailing blanks.
std::string withoutTrailingBlanks(std::string_view text);
// True when the text holds nothing but blanks (or nothing).
bool isBlank(std::string_view text);

// The character, a-z upper-cased; every other byte as it is.
constexpr char upperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
// The text with its ASCII letters upper-cased.
std::string upperAscii(std::string_view text);

// The text cut to width, or padded with blanks to it.
std::string padTo(std::string_view text, size_t width);

}  // namespace tavo
