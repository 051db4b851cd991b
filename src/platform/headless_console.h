// The headless console for tests: key words come from a queue, what the
// program shows is kept as a copy of the text screen that tests read back as
// text lines and attribute rows, and beeps are counted. Needs no terminal.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace tavo {

class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(bool colour = true) : colour_(colour) {}

  void present(const TextScreen& screen) override {
    shown_ = screen;
    ++presents_;
  }
  KeyWord pollKey() override;
  void waitForInput(int /*timeoutMs*/) override {}
  void beep() override { ++beeps_; }
  bool hasColour() const override { return colour_; }
  void setColour(bool colour) override { colour_ = colour; }
  void suspend() override { ++suspends_; }
  void resume() override {}

  // Queues key words to be read in order.
  void pushKeys(std::initializer_list<KeyWord> keys) { keys_.insert(keys_.end(), keys); }
  void pushKey(KeyWord key) { keys_.push_back(key); }
  // Queues each character of text as a typed key (with the PC scan code of
  // that character where it has one, as the terminal backend delivers it).
  void pushText(std::string_view text);
  size_t pendingKeys() const { return keys_.size(); }
  // Reads that find the queue empty (a program waiting for a key nobody will
  // press shows up here in tests).
  int emptyPolls() const { return emptyPolls_; }

  // What the user would see at the last present().
  const TextScreen& shown() const { return shown_; }
  // Row 1-25 of the shown screen as 80 code page 437 characters.
  std::string line(int row) const;
  // The whole shown screen as 25 lines joined by '\n', trailing blanks kept.
  std::string text() const;
  // Attribute bytes of a row as 80 two-digit hex numbers separated by nothing (160 chars).
  std::string attrRow(int row) const;
  int beeps() const { return beeps_; }
  int presents() const { return presents_; }
  int suspends() const { return suspends_; }

 private:
  bool colour_;
  std::deque<KeyWord> keys_;
  TextScreen shown_;
  int beeps_ = 0;
  int presents_ = 0;
  int suspends_ = 0;
  int emptyPolls_ = 0;
};

// The PC key word that a typed character gives (scan code x 256 + character):
// 'a' 0x1E61, 'A' 0x1E41, '1' 0x0231, Enter 0x1C0D, Esc 0x011B, Tab 0x0F09,
// Backspace 0x0E08, space 0x3920. Characters without a key of their own
// (code page 437 letters typed as Unicode) get scan code 0.
KeyWord keyWordForChar(uint8_t ch);

}  // namespace tavo
