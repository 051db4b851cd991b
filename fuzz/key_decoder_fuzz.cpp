// Fuzz target: terminal input bytes to key words. Every terminal family
// decodes the input key by key (each step must use at least one byte and no
// more than there are); the stream decoder is fed the same bytes in pieces
// at advancing times; and the input, read as infocmp output, gives key
// strings that the decoder then uses.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  std::string_view all(reinterpret_cast<const char*>(data), size);
  KeyStrings extra = parseTerminfoKeys(all);
  for (const KeyString& k : extra)
    if (k.bytes.empty()) fuzz::fail("an empty key string from the terminfo entry");

  for (TerminalKind kind :
       {TerminalKind::kXterm, TerminalKind::kScreen, TerminalKind::kRxvt, TerminalKind::kLinux}) {
    for (const KeyStrings* keys :
         {static_cast<const KeyStrings*>(nullptr), static_cast<const KeyStrings*>(&extra)}) {
      std::string_view rest = all;
      bool inPaste = false;
      while (!rest.empty()) {
        KeyDecode d = decodeKey(rest, kind, false, inPaste, keys);
        if (d.status == KeyDecode::kNeedMore) d = decodeKey(rest, kind, true, inPaste, keys);
        if (d.status == KeyDecode::kNeedMore) fuzz::fail("more bytes wanted after the Esc delay");
        if (d.length == 0 || d.length > rest.size()) fuzz::fail("a decoding step used no bytes or too many");
        if (d.status == KeyDecode::kPasteBegin) inPaste = true;
        if (d.status == KeyDecode::kPasteEnd) inPaste = false;
        rest.remove_prefix(d.length);
      }
    }

    KeyDecoder decoder(kind);
    decoder.setExtraKeys(extra);
    int64_t now = 0;
    size_t at = 0;
    for (size_t i = 0; at < all.size(); ++i) {
      size_t piece = 1 + (static_cast<uint8_t>(all[at]) % 5);
      decoder.feed(all.substr(at, piece), now);
      at += piece;
      now += (i % 3 == 0) ? 300 : 5;
      while (decoder.next(now) != 0) {
      }
    }
    // Past the longest wait (a paste that lost its closing marker ends after
    // kPasteIdleMs) nothing may be held any more.
    now += KeyDecoder::kPasteIdleMs + KeyDecoder::kSequenceWaitMs;
    while (decoder.next(now) != 0) {
    }
    if (decoder.msUntilResolved(now) > 0) fuzz::fail("bytes still held long after the longest wait");
  }
  return 0;
}
