// The layout of a key file (DEMO.DMO or the file named by /PLAY or /RECORD):
// 30-byte records, record 1 the first key. The key layer (toolkit/getkey.h)
// records every key read into it and plays it back.
#pragma once

#include "common/record_layout.h"

namespace tavo::key_file {

constexpr int kRecordLength = 30;

// The key word; for the two bottom-line prompts 32 (any key), 1 or 10 (F1
// or F10).
constexpr RecordField keyWord{1, 2, FieldKind::Word};
// Seconds since the previous key.
constexpr RecordField pause{3, 4, FieldKind::Single};
// Bytes 7-30 are not used: zeros as recorded, not read.
static_assert(layoutFits({keyWord, pause}, kRecordLength));

}  // namespace tavo::key_file
