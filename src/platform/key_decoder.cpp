#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless_console.h"

namespace tavo {

namespace {

constexpr char kEsc = '\x1B';

// Modifier bits as xterm encodes them in the parameter value minus one.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

// The keys that have no character: the PC scan code plain, with Shift, with
// Ctrl and with Alt. Alt wins over Ctrl and Ctrl over Shift, as on the PC
// keyboard, which has no codes for combinations.
struct ExtKey {
  uint8_t plain, shift, ctrl, alt;
};

// clang-format off
enum Ext : int {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kBegin,
  kExtCount,
};
// clang-format on

constexpr std::array<ExtKey, kExtCount> kExtKeys = {{
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x4C, 0x4C, 0x8F, 0x4C},  // keypad 5 (begin)
}};

KeyWord extWord(int ext, int mods) {
  const ExtKey& k = kExtKeys[ext];
  uint8_t scan = (mods & (kAlt | kMeta)) ? k.alt
                 : (mods & kCtrl)        ? k.ctrl
                 : (mods & kShift)       ? k.shift
                                         : k.plain;
  return static_cast<KeyWord>(scan << 8);
}

// Final letters of CSI and SS3 key sequences (ESC [ A, ESC O P, ESC [ 1;5H).
struct FinalKey {
  char final;
  int ext;
};
constexpr FinalKey kFinalKeys[] = {
    {'A', kUp},    {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome}, {'F', kEnd},
    {'E', kBegin}, {'P', kF1},   {'Q', kF2},    {'R', kF3},   {'S', kF4},
};

// The numbers of ESC [ n ~. Codes 1 and 4 are Home and End on the Linux
// console and in screen/tmux, 7 and 8 on rxvt; xterm's old function keys send
// 11-15. rxvt, Eterm, the Linux console and PuTTY send Shift-F1..F10 as 23-34
// (F11 and F12 are Shift-F1 and Shift-F2 there), xterm and tmux send 23 and
// 24 for F11 and F12 and their modified keys with a parameter instead.
struct TildeKey {
  int code;
  int ext;
  int mods;
};
constexpr TildeKey kTildeKeys[] = {
    {1, kHome, 0},      {2, kIns, 0},      {3, kDel, 0},      {4, kEnd, 0},      {5, kPgUp, 0},
    {6, kPgDn, 0},      {7, kHome, 0},     {8, kEnd, 0},      {11, kF1, 0},      {12, kF2, 0},
    {13, kF3, 0},       {14, kF4, 0},      {15, kF5, 0},      {17, kF6, 0},      {18, kF7, 0},
    {19, kF8, 0},       {20, kF9, 0},      {21, kF10, 0},     {25, kF3, kShift}, {26, kF4, kShift},
    {28, kF5, kShift},  {29, kF6, kShift}, {31, kF7, kShift}, {32, kF8, kShift}, {33, kF9, kShift},
    {34, kF10, kShift},
};

std::optional<TildeKey> tildeKey(int code, TerminalKind kind) {
  const bool shiftedF =
      kind == TerminalKind::kRxvt || kind == TerminalKind::kLinux || kind == TerminalKind::kPutty;
  if (code == 23) return shiftedF ? TildeKey{23, kF1, kShift} : TildeKey{23, kF11, 0};
  if (code == 24) return shiftedF ? TildeKey{24, kF2, kShift} : TildeKey{24, kF12, 0};
  for (const TildeKey& t : kTildeKeys)
    if (t.code == code) return t;
  return std::nullopt;
}

// st's editing keys while the keypad is in its normal mode (the mode this
// system leaves it in): ECMA-48 editing functions instead of ESC [ n ~. A
// parameter of -1 stands for none. Without this, Del would be ESC [ P, F1.
struct StKey {
  char final;
  int param;
  KeyWord key;
};
constexpr StKey kStKeys[] = {
    {'P', -1, 0x5300},  // Del
    {'h', 4, 0x5200},   // Ins
    {'l', 4, 0x5200},   // Shift-Ins
    {'M', -1, 0x9300},  // Ctrl-Del
    {'L', -1, 0x9200},  // Ctrl-Ins
    {'K', 2, 0x5300},   // Shift-Del
    {'J', -1, 0x7500},  // Ctrl-End
    {'K', -1, 0x4F00},  // Shift-End
    {'J', 2, 0x4700},   // Shift-Home
};

// SS3 keys of the application keypad (ESC O p is keypad 0): typed characters.
constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyX";
constexpr std::string_view kKeypadChars = "*+,-./0123456789=";

KeyDecode keyOf(KeyWord w, size_t length) {
  return {KeyDecode::kKey, length, w};
}
KeyDecode swallow(size_t length) {
  return {KeyDecode::kSwallowed, length, 0};
}
KeyDecode needMore() {
  return {KeyDecode::kNeedMore, 0, 0};
}

// The key word of a typed byte 0x00-0x7F (no ESC).
KeyWord charWord(uint8_t b) {
  switch (b) {
    case 0x00:
      return 0x0300;  // Ctrl-@ / Ctrl-Space
    case 0x1C:
      return 0x2B1C;  // Ctrl-backslash
    case 0x1D:
      return 0x1B1D;  // Ctrl-]
    case 0x1E:
      return 0x071E;  // Ctrl-^
    case 0x1F:
      return 0x0C1F;  // Ctrl-_
    case 0x7F:
      return 0x0E08;  // most terminals send DEL for Backspace
    default:
      return keyWordForChar(b);
  }
}

// The key word of Alt with a typed byte (what ESC + byte means).
KeyWord altWord(uint8_t b) {
  if (b >= 'A' && b <= 'Z') b = static_cast<uint8_t>(b - 'A' + 'a');
  if (b >= 1 && b <= 26 && b != 8 && b != 9 && b != 13) b = static_cast<uint8_t>('a' + b - 1);
  switch (b) {
    case 0x0D:
      return 0x1C00;  // Alt-Enter
    case 0x08:
    case 0x7F:
      return 0x0E00;  // Alt-Backspace
    case 0x09:
      return 0xA500;  // Alt-Tab
    case ' ':
      return 0x3920;  // the PC gives Alt-Space as a plain space
    case '-':
      return 0x8200;
    case '=':
      return 0x8300;
    default:
      break;
  }
  if (b >= '1' && b <= '9') return static_cast<KeyWord>((0x78 + b - '1') << 8);
  if (b == '0') return 0x8100;
  KeyWord plain = keyWordForChar(b);
  return static_cast<KeyWord>(plain & 0xFF00 ? plain & 0xFF00 : plain);
}

// A character key reported with modifiers (xterm modifyOtherKeys
// ESC [ 27 ; m ; c ~ and the ESC [ c ; m u form).
KeyWord modifiedCharWord(int code, int mods) {
  if (code < 0 || code > 0x7F) {
    auto b = unicodeToCp437(static_cast<char32_t>(code));
    return b && *b >= 0x80 ? keyWordForChar(*b) : 0;
  }
  auto b = static_cast<uint8_t>(code);
  if (mods & (kAlt | kMeta)) return altWord(b);
  if ((mods & kCtrl) && b >= 0x40 && b < 0x80) return charWord(static_cast<uint8_t>(b & 0x1F));
  if (b == 0x09 && (mods & kShift)) return 0x0F00;
  return charWord(b);
}

// A parsed CSI or SS3 sequence: parameters, private marker, intermediates, final.
struct Sequence {
  std::vector<int> params;
  char marker = 0;
  std::string intermediates;
  char final = 0;
  size_t length = 0;
  int param(size_t i, int dflt) const { return i < params.size() && params[i] >= 0 ? params[i] : dflt; }
  int mods() const {
    // The modifier is the last of two or more parameters (ESC [ 1;5H, ESC [ 5;5~).
    if (params.size() < 2) return 0;
    int m = param(params.size() - 1, 1);
    return m >= 2 && m <= 16 ? m - 1 : 0;
  }
};

enum class ParseStatus { kOk, kNeedMore, kBad };

// Longest sequence we wait for; anything longer is junk and swallowed.
constexpr size_t kMaxSequence = 64;

// Parses a control sequence whose parameters start at offset `start` of bytes.
ParseStatus parseSequence(std::string_view bytes, size_t start, Sequence& seq) {
  size_t i = start;
  if (i < bytes.size() && bytes[i] >= 0x3C && bytes[i] <= 0x3F) seq.marker = bytes[i++];
  int current = -1;
  bool any = false;
  for (; i < bytes.size(); ++i) {
    const auto c = static_cast<uint8_t>(bytes[i]);
    if (i >= kMaxSequence) {
      seq.length = i;
      return ParseStatus::kBad;
    }
    if (c >= '0' && c <= '9' && seq.intermediates.empty()) {
      current = (current < 0 ? 0 : current) * 10 + (c - '0');
      if (current > 99999) current = 99999;
      any = true;
    } else if ((c == ';' || c == ':') && seq.intermediates.empty()) {
      seq.params.push_back(current);
      current = -1;
      any = true;
    } else if (c == '$' && seq.marker == 0 &&
               !(i + 1 < bytes.size() && bytes[i + 1] >= 0x40 && bytes[i + 1] <= 0x7E)) {
      // rxvt ends Shift-modified keys with '$' (ESC [ 2 $ is Shift-Ins),
      // where a standard sequence would have '$' as an intermediate byte
      // before its final (mode reports, which we never ask for).
      if (any) seq.params.push_back(current);
      seq.final = '$';
      seq.length = i + 1;
      return ParseStatus::kOk;
    } else if (c >= 0x20 && c <= 0x2F) {
      seq.intermediates += static_cast<char>(c);
    } else if (c >= 0x40 && c <= 0x7E) {
      if (any) seq.params.push_back(current);
      seq.final = static_cast<char>(c);
      seq.length = i + 1;
      return ParseStatus::kOk;
    } else {
      // A control code or another stray byte inside the sequence: the
      // sequence was cut off; the stray byte is decoded on its own.
      seq.length = i;
      return ParseStatus::kBad;
    }
  }
  return ParseStatus::kNeedMore;
}

// ESC [ ... : keys, paste brackets, and terminal replies to swallow.
KeyDecode decodeCsi(std::string_view bytes, TerminalKind kind, bool final, bool inPaste) {
  // The Linux console's F1-F5: ESC [ [ A ... ESC [ [ E.
  if (!inPaste && bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() < 4) return final ? swallow(3) : needMore();
    if (bytes[3] >= 'A' && bytes[3] <= 'E') return keyOf(extWord(kF1 + (bytes[3] - 'A'), 0), 4);
    return swallow(4);
  }
  Sequence seq;
  ParseStatus ps = parseSequence(bytes, 2, seq);
  if (ps == ParseStatus::kNeedMore) return final ? swallow(bytes.size()) : needMore();
  if (ps == ParseStatus::kBad) return swallow(seq.length);
  if (inPaste) {
    if (seq.final == '~' && seq.param(0, 0) == 201 && seq.marker == 0)
      return {KeyDecode::kPasteEnd, seq.length};
    return swallow(seq.length);
  }
  // Replies to queries (device attributes ESC [ ? 1;2 c, mode reports
  // ESC [ ? 2004;1 $ y), mouse reports (ESC [ < ... M) and focus reports
  // carry no key.
  if (seq.marker != 0) return swallow(seq.length);

  if (kind == TerminalKind::kSt && seq.intermediates.empty() && seq.params.size() <= 1) {
    const int p = seq.params.empty() ? -1 : seq.param(0, -1);
    for (const StKey& k : kStKeys)
      if (k.final == seq.final && k.param == p) return keyOf(k.key, seq.length);
  }

  const int mods = seq.mods();
  switch (seq.final) {
    case '~': {
      const int code = seq.param(0, 0);
      if (code == 200) return {KeyDecode::kPasteBegin, seq.length};
      if (code == 201) return swallow(seq.length);
      if (code == 27 && seq.params.size() >= 3) {  // xterm modifyOtherKeys
        const int m = seq.param(1, 1);
        return keyOf(modifiedCharWord(seq.param(2, 0), m >= 2 ? m - 1 : 0), seq.length);
      }
      if (!seq.intermediates.empty()) return swallow(seq.length);
      auto t = tildeKey(code, kind);
      if (!t) return swallow(seq.length);
      return keyOf(extWord(t->ext, t->mods | mods), seq.length);
    }
    // rxvt marks modified editing and function keys by the final byte:
    // ESC [ 7 ^ is Ctrl-Home, ESC [ 8 ^ Ctrl-End, ESC [ 2 $ Shift-Ins,
    // ESC [ 11 @ Ctrl-Shift-F1.
    case '^':
    case '$':
    case '@': {
      if (seq.params.empty()) return swallow(seq.length);  // ESC [ @ is not a key
      auto t = tildeKey(seq.param(0, 0), kind);
      if (!t) return swallow(seq.length);
      const int m = seq.final == '^' ? kCtrl : seq.final == '$' ? kShift : (kCtrl | kShift);
      return keyOf(extWord(t->ext, t->mods | m), seq.length);
    }
    case 'Z':
      if (mods & (kAlt | kMeta)) return keyOf(0xA500, seq.length);
      return keyOf(0x0F00, seq.length);  // Shift-Tab
    case 'u':
      if (!seq.params.empty()) return keyOf(modifiedCharWord(seq.param(0, 0), mods), seq.length);
      return swallow(seq.length);
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      // rxvt's Shift-arrows (ESC [ a ...); a bare "ESC [ c" with parameters
      // is a device attributes reply.
      if (!seq.params.empty()) return swallow(seq.length);
      return keyOf(extWord(kUp + (seq.final - 'a'), kShift), seq.length);
    case 'R':
      // ESC [ row ; col R is a cursor position report; only ESC [ 1 ; m R
      // (xterm's modified F3) is a key.
      if (seq.params.empty()) return keyOf(extWord(kF3, 0), seq.length);
      if (seq.params.size() == 2 && seq.param(0, 0) == 1 && mods)
        return keyOf(extWord(kF3, mods), seq.length);
      return swallow(seq.length);
    default:
      break;
  }
  if (!seq.intermediates.empty()) return swallow(seq.length);
  for (const FinalKey& f : kFinalKeys) {
    if (f.final == seq.final) {
      // Old xterm forms carry the modifier alone: ESC [ 5 H.
      int m = mods;
      if (seq.params.size() == 1 && seq.param(0, 1) >= 2 && seq.param(0, 1) <= 16) m = seq.param(0, 1) - 1;
      return keyOf(extWord(f.ext, m), seq.length);
    }
  }
  return swallow(seq.length);
}

// ESC O ... : the SS3 forms (application cursor keys, F1-F4, the keypad,
// rxvt's Ctrl-arrows ESC O a ... ESC O d, PuTTY's ESC O A ... ESC O D).
KeyDecode decodeSs3(std::string_view bytes, TerminalKind kind, bool final) {
  Sequence seq;
  ParseStatus ps = parseSequence(bytes, 2, seq);
  if (ps == ParseStatus::kNeedMore) return final ? swallow(bytes.size()) : needMore();
  if (ps == ParseStatus::kBad) return swallow(seq.length);
  // The modifier may come alone (ESC O 5 P) or after a 1 (ESC O 1;5P).
  int mods = seq.mods();
  if (seq.params.size() == 1 && seq.param(0, 1) >= 2 && seq.param(0, 1) <= 16) mods = seq.param(0, 1) - 1;
  // PuTTY sends the arrows as ESC [ A ... and, with Ctrl, switches them to
  // their application form.
  if (kind == TerminalKind::kPutty && seq.params.empty() && seq.final >= 'A' && seq.final <= 'D')
    mods |= kCtrl;
  for (const FinalKey& f : kFinalKeys)
    if (f.final == seq.final) return keyOf(extWord(f.ext, mods), seq.length);
  if (seq.final >= 'a' && seq.final <= 'd') return keyOf(extWord(kUp + (seq.final - 'a'), kCtrl), seq.length);
  if (seq.final == 'M') return keyOf(0x1C0D, seq.length);  // keypad Enter
  if (size_t p = kKeypadFinals.find(seq.final); p != std::string_view::npos)
    return keyOf(keyWordForChar(static_cast<uint8_t>(kKeypadChars[p])), seq.length);
  return swallow(seq.length);
}

// A typed character that is not ESC: a control code, ASCII or UTF-8.
KeyDecode decodeChar(std::string_view bytes, bool final) {
  const auto b = static_cast<uint8_t>(bytes[0]);
  if (b < 0x80) return keyOf(charWord(b), 1);
  Utf8Decode d = decodeUtf8(bytes);
  if (d.status == Utf8Decode::kIncomplete) return final ? swallow(bytes.size()) : needMore();
  if (d.status == Utf8Decode::kInvalid) return swallow(d.length);
  // Only characters of the upper half of the code page can be typed this
  // way; the pictures of the control codes (U+263A for 0x01) are no keys.
  auto ch = unicodeToCp437(d.cp);
  if (!ch || *ch < 0x80) return swallow(d.length);
  return keyOf(keyWordForChar(*ch), d.length);
}

// Inside a bracketed paste: text up to ESC [ 201 ~. Line ends become Enter.
KeyDecode decodePaste(std::string_view bytes, TerminalKind kind, bool final) {
  const auto b = static_cast<uint8_t>(bytes[0]);
  if (b == kEsc) {
    if (bytes.size() < 2) return final ? swallow(1) : needMore();
    if (bytes[1] == '[') return decodeCsi(bytes, kind, final, true);
    return swallow(1);
  }
  if (b == '\r') {
    if (bytes.size() >= 2 && bytes[1] == '\n') return keyOf(0x1C0D, 2);
    return keyOf(0x1C0D, 1);
  }
  if (b == '\n') return keyOf(0x1C0D, 1);
  if (b == '\t') return keyOf(0x0F09, 1);
  if (b < 0x20 || b == 0x7F) return swallow(1);
  return decodeChar(bytes, final);
}

}  // namespace

namespace {

// Decodes a terminfo string value: \E and \e ESC, ^X control codes,
// backslash escapes and octal numbers.
std::string terminfoString(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (c == '^' && i + 1 < v.size()) {
      const char n = v[++i];
      out += n == '?' ? '\x7F' : static_cast<char>(n & 0x1F);
    } else if (c == '\\' && i + 1 < v.size()) {
      const char n = v[++i];
      switch (n) {
        case 'E':
        case 'e':
          out += kEsc;
          break;
        case 'n':
        case 'l':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 's':
          out += ' ';
          break;
        default:
          if (n >= '0' && n <= '7') {
            int value = n - '0';
            for (int d = 0; d < 2 && i + 1 < v.size() && v[i + 1] >= '0' && v[i + 1] <= '7'; ++d)
              value = value * 8 + (v[++i] - '0');
            out += static_cast<char>(value == 0 ? 0x80 : value);
          } else {
            out += n;  // \\ \^ \, \: stand for themselves
          }
      }
    } else {
      out += c;
    }
  }
  return out;
}

struct TerminfoKey {
  std::string_view name;
  KeyWord key;
};
constexpr TerminfoKey kTerminfoKeys[] = {
    {"kcuu1", 0x4800}, {"kcud1", 0x5000}, {"kcuf1", 0x4D00}, {"kcub1", 0x4B00}, {"khome", 0x4700},
    {"kend", 0x4F00},  {"kich1", 0x5200}, {"kdch1", 0x5300}, {"kpp", 0x4900},   {"knp", 0x5100},
    {"kcbt", 0x0F00},  {"kf1", 0x3B00},   {"kf2", 0x3C00},   {"kf3", 0x3D00},   {"kf4", 0x3E00},
    {"kf5", 0x3F00},   {"kf6", 0x4000},   {"kf7", 0x4100},   {"kf8", 0x4200},   {"kf9", 0x4300},
    {"kf10", 0x4400},  {"kHOM5", 0x7700}, {"kEND5", 0x7500},
};

}  // namespace

KeyStrings parseTerminfoKeys(std::string_view text) {
  KeyStrings keys;
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, eq);
    std::string_view value = line.substr(eq + 1);
    // The value ends at the first comma that no backslash escapes.
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\') {
        ++i;
      } else if (value[i] == ',') {
        value = value.substr(0, i);
        break;
      }
    }
    for (const TerminfoKey& k : kTerminfoKeys) {
      if (k.name != name) continue;
      std::string bytes = terminfoString(value);
      if (bytes.size() >= 2 && bytes[0] == kEsc) keys.push_back({std::move(bytes), k.key});
    }
  }
  return keys;
}

bool isKnownTerminal(std::string_view term) {
  static constexpr std::string_view kFamilies[] = {
      "xterm", "screen", "tmux",  "rxvt",      "urxvt", "Eterm",   "eterm", "linux", "putty", "konsole",
      "gnome", "vte",    "kitty", "alacritty", "foot",  "wezterm", "st-",   "iterm", "ansi",  "cygwin"};
  for (std::string_view f : kFamilies)
    if (term.substr(0, f.size()) == f) return true;
  return term == "st";
}

TerminalKind terminalKindFor(std::string_view term) {
  auto starts = [&](std::string_view p) { return term.substr(0, p.size()) == p; };
  if (starts("screen") || starts("tmux")) return TerminalKind::kScreen;
  // Eterm sends rxvt's key strings.
  if (starts("rxvt") || starts("urxvt") || starts("Eterm") || starts("eterm")) return TerminalKind::kRxvt;
  if (starts("linux") || starts("con80x25")) return TerminalKind::kLinux;
  if (starts("putty")) return TerminalKind::kPutty;
  if (term == "st" || starts("st-") || starts("stterm")) return TerminalKind::kSt;
  return TerminalKind::kXterm;
}

// An exact match among the terminal's own key strings (the longest wins),
// or "need more" when bytes so far are the start of one of them.
std::optional<KeyDecode> matchExtra(std::string_view bytes, bool final, const KeyStrings* extra) {
  if (!extra) return std::nullopt;
  const KeyString* best = nullptr;
  bool prefix = false;
  for (const KeyString& k : *extra) {
    if (bytes.substr(0, k.bytes.size()) == k.bytes) {
      if (!best || k.bytes.size() > best->bytes.size()) best = &k;
    } else if (k.bytes.size() > bytes.size() && std::string_view(k.bytes).substr(0, bytes.size()) == bytes) {
      prefix = true;
    }
  }
  if (prefix && !final) return needMore();
  if (best) return keyOf(best->key, best->bytes.size());
  return std::nullopt;
}

KeyDecode decodeKey(std::string_view bytes, TerminalKind kind, bool final, bool inPaste,
                    const KeyStrings* extra) {
  if (bytes.empty()) return needMore();
  if (inPaste) return decodePaste(bytes, kind, final);
  if (bytes[0] != kEsc) return decodeChar(bytes, final);
  if (auto m = matchExtra(bytes, final, extra)) return *m;

  if (bytes.size() < 2) return final ? keyOf(0x011B, 1) : needMore();
  const auto b1 = static_cast<uint8_t>(bytes[1]);
  if (b1 == '[') {
    if (bytes.size() < 3) return final ? keyOf(altWord('['), 2) : needMore();
    return decodeCsi(bytes, kind, final, false);
  }
  if (b1 == 'O') {
    if (bytes.size() < 3) return final ? keyOf(altWord('O'), 2) : needMore();
    return decodeSs3(bytes, kind, final);
  }
  if (b1 == kEsc) {
    // ESC ESC + sequence: Alt + that key (terminals that send Alt as an ESC
    // prefix do so for function keys too, and the Esc key typed just before
    // F1 gives Alt-F1 where the terminal keeps Alt-F1 for itself).
    if (bytes.size() < 3) return final ? keyOf(0x011B, 1) : needMore();
    const bool ownString = matchExtra(bytes.substr(1), final, extra).has_value();
    if (!ownString && bytes[2] != '[' && bytes[2] != 'O') return keyOf(0x011B, 1);
    KeyDecode inner = decodeKey(bytes.substr(1), kind, final, false, extra);
    if (inner.status == KeyDecode::kNeedMore) return inner;
    if (inner.status != KeyDecode::kKey) return {inner.status, inner.length + 1, 0};
    KeyWord w = inner.key;
    // Re-derive the Alt form of an extended key from its plain scan code.
    const auto scan = static_cast<uint8_t>(w >> 8);
    for (const ExtKey& k : kExtKeys) {
      if (k.plain == scan || k.shift == scan || k.ctrl == scan) {
        w = static_cast<KeyWord>(k.alt << 8);
        break;
      }
    }
    if (scan == 0x0F && (inner.key & 0xFF) == 0) w = 0xA500;  // Alt-Shift-Tab
    return keyOf(w, inner.length + 1);
  }
  if (b1 >= 0x80) {
    // ESC + a UTF-8 character: the PC has no Alt form of it; the character.
    KeyDecode inner = decodeChar(bytes.substr(1), final);
    if (inner.status == KeyDecode::kNeedMore) return inner;
    return {inner.status, inner.length + 1, inner.key};
  }
  // The Linux console's keymap sends Shift-Tab as ESC TAB (its Alt-Tab).
  if (kind == TerminalKind::kLinux && b1 == '\t') return keyOf(0x0F00, 2);
  return keyOf(altWord(b1), 2);
}

std::optional<int> KeyDecoder::escDelayFromEnvironment(const char* value) {
  if (value == nullptr || *value == '\0') return std::nullopt;
  int ms = 0;
  for (const char* p = value; *p; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    ms = std::min(ms * 10 + (*p - '0'), 100000);
  }
  return std::min(ms, 10000);
}

void KeyDecoder::feed(std::string_view bytes, int64_t nowMs) {
  if (bytes.empty()) return;
  // What waited for these bytes and ran out of time first is decoded as it
  // stood (a lone ESC typed long before a letter is Esc, not Alt).
  decodeHeld(nowMs);
  if (inPaste_ && held_.empty() && nowMs - lastFeedMs_ >= kPasteIdleMs) inPaste_ = false;
  held_.append(bytes);
  lastFeedMs_ = nowMs;
  decodeHeld(nowMs);
}

int KeyDecoder::heldWaitMs() const {
  if (inPaste_) return kPasteIdleMs;
  // A lone ESC, or two, is what a person types: the Esc key after the delay.
  if (held_ == "\x1B" || held_ == "\x1B\x1B") return escDelayMs_;
  return std::max(escDelayMs_, kSequenceWaitMs);
}

void KeyDecoder::decodeHeld(int64_t nowMs) {
  while (!held_.empty()) {
    const KeyStrings* extra = extra_.empty() ? nullptr : &extra_;
    KeyDecode d = decodeKey(held_, kind_, false, inPaste_, extra);
    if (d.status == KeyDecode::kNeedMore) {
      if (nowMs - lastFeedMs_ < heldWaitMs()) break;
      if (inPaste_) {
        // The paste stopped in the middle of its closing marker (or of a
        // character) and sent nothing more: what is held is dropped and the
        // paste is over.
        held_.clear();
        inPaste_ = false;
        break;
      }
      d = decodeKey(held_, kind_, true, inPaste_, extra);
      if (d.status == KeyDecode::kNeedMore) break;
    }
    if (d.length == 0) d.length = 1;  // never loop without progress
    held_.erase(0, d.length);
    switch (d.status) {
      case KeyDecode::kKey:
        // Pasted text is characters only, whatever the bytes were.
        if (d.key != 0 && !(inPaste_ && (d.key & 0xFF) == 0)) keys_.push_back(d.key);
        break;
      case KeyDecode::kPasteBegin:
        inPaste_ = true;
        break;
      case KeyDecode::kPasteEnd:
        inPaste_ = false;
        break;
      default:
        break;
    }
  }
}

KeyWord KeyDecoder::next(int64_t nowMs) {
  decodeHeld(nowMs);
  if (keys_.empty()) return 0;
  KeyWord k = keys_.front();
  keys_.pop_front();
  return k;
}

bool KeyDecoder::ready(int64_t nowMs) {
  decodeHeld(nowMs);
  return !keys_.empty();
}

int KeyDecoder::msUntilResolved(int64_t nowMs) const {
  if (held_.empty()) return -1;
  int64_t left = lastFeedMs_ + heldWaitMs() - nowMs;
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace tavo
