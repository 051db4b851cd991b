#include "toolkit/help.h"

#include <algorithm>
#include <array>

#include "common/file_table.h"
#include "platform/text.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/getkey.h"
#include "toolkit/help_layout.h"
#include "toolkit/screen_file.h"
#include "toolkit/startup.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

namespace layout = help_library;
constexpr int kRecordLength = layout::kRecordLength;
constexpr int kNameLength = layout::entry::name.width;
constexpr size_t kBlockBytes = 500;

// Opens through OPENFILE; answers the name as opened (shortened where it was over-long).
std::string openWithRecovery(Context& ctx, int fileNumber, std::string name, int recordLength, int kind) {
  std::string drive;
  OPENFILE(ctx, "R", fileNumber, name, recordLength, kind, drive);
  return name;
}

// A zero-length file is how a missing one shows after a random-access open
// (which creates it): close it and take the empty file away again.
void dropEmptyFile(Context& ctx, int fileNumber, const std::string& name) {
  ctx.files.close(fileNumber);
  try {
    FileTable::remove(name);
  } catch (const FileError&) {
    // Another workstation may hold it; an empty file does no harm.
  }
}

int freeFileNumber(const Context& ctx) {
  for (int n = 1; n <= FileTable::kMaxFileNumber; ++n)
    if (!ctx.files.isOpen(n)) return n;
  return 0;
}

// The name as typed, upper case and cut at a NUL from the second character on.
std::string shownName(std::string_view name) {
  std::string s(name);
  const size_t nul = s.find('\0', 1);
  if (nul != std::string::npos) s.resize(nul);
  return upperAscii(s);
}

// The 12-character directory key: the shown name blank-padded, cut at 12.
std::string screenKey(std::string_view name) {
  std::string s = shownName(name);
  s.resize(kNameLength, ' ');
  return s;
}

// Decodes the stream that starts at the 1-based byte position of an open
// file, reading it block by block. A position outside the file paints nothing.
bool paintFrom(Context& ctx, int fileNumber, int64_t position) {
  const int64_t length = ctx.files.length(fileNumber);
  if (position < 1 || position > length) return false;
  const bool mono = ctx.video.promptAttr != 0x1F;
  ScreenDecoder decoder(ctx.screen.cells, mono);
  std::array<uint8_t, kBlockBytes> block;
  for (int64_t at = position - 1; at < length && !decoder.done();) {
    const size_t got = ctx.files.readAt(fileNumber, at, block.data(), block.size());
    if (got == 0) break;
    decoder.feed(std::span<const uint8_t>(block.data(), got));
    at += static_cast<int64_t>(got);
  }
  return true;
}

// The directory entry of a key, or -1.
int findEntry(const HelpLibrary& help, const std::string& key) {
  auto it = std::find(help.names.begin(), help.names.end(), key);
  return it == help.names.end() ? -1 : static_cast<int>(it - help.names.begin());
}

// Paints the screen file of that name; false when there is none.
bool paintScreenFile(Context& ctx, const std::string& name) {
  const int number = freeFileNumber(ctx);
  // A name that still holds a NUL names no file on this system.
  if (number == 0 || name.find('\0') != std::string::npos) return false;
  const std::string opened = openWithRecovery(ctx, number, name, 1, 3);
  if (ctx.files.length(number) == 0) {
    dropEmptyFile(ctx, number, opened);
    return false;
  }
  paintFrom(ctx, number, 1);
  ctx.files.close(number);
  return true;
}

}  // namespace

void missingHelpWarning(Context& ctx, std::string_view name) {
  if (ctx.help.warningShown) return;
  ctx.help.warningShown = true;
  const uint8_t attr = ctx.colours.attr(3);
  DRAWBOX(ctx, box::kSaveDraw, {10, 10, 15, 70},
          {.fill = box::kFillBlank, .attr = attr, .frame = box::kFrameSingle});
  std::string text = "WARNING -- The Help file ";
  text += name;
  text += " cannot be found!";
  WRITEAT(ctx, 12, 14, attr, text);
  WRITEAT(ctx, 13, 29, attr, "Press any key to continue.");
  std::string keyText;
  GETKEY(ctx, keyText);
  DRAWBOX(ctx, box::kRestore);
}

void HELPINIT(Context& ctx, std::string_view fileName, int fileNumber) {
  HelpLibrary& help = ctx.help;
  help.filesFirst = fileNumber < 0;
  const int number = fileNumber < 0 ? -fileNumber : fileNumber;
  // A library opened before is closed: its directory is replaced.
  if (help.fileNumber != 0) ctx.files.close(help.fileNumber);
  help.fileNumber = 0;
  help.fileName = std::string(fileName);
  help.names.clear();
  help.positions.clear();

  const std::string opened = openWithRecovery(ctx, number, std::string(fileName), kRecordLength, 4);
  const int64_t length = ctx.files.length(number);
  if (length == 0) {
    dropEmptyFile(ctx, number, opened);
    missingHelpWarning(ctx, fileName);
    return;
  }
  help.fileNumber = number;

  uint8_t record[kRecordLength];
  const RecordReader in(record);
  ctx.files.getRecord(number, layout::header::kRecord, record);
  // The entry count cannot exceed the directory records the file holds.
  const int64_t stored = length / kRecordLength - 1;
  const int32_t count = static_cast<int32_t>(
      std::clamp<int64_t>(in.longInteger(layout::header::entryCount), 0, std::max<int64_t>(stored, 0)));
  const std::string blank(kNameLength, ' ');
  for (int32_t i = 0; i < count; ++i) {
    ctx.files.getRecord(number, layout::entry::kFirstRecord + i, record);
    std::string name = in.text(layout::entry::name);
    // The flight program leaves empty entries out; the crew program keeps all.
    if (!ctx.config.crewProgram && name == blank) continue;
    help.names.push_back(std::move(name));
    help.positions.push_back(in.longInteger(layout::entry::position));
  }
}

bool LOADSCREEN(Context& ctx, std::string_view name) {
  VIDEOINIT(ctx);
  HelpLibrary& help = ctx.help;
  const std::string shown = shownName(name);
  if (shown.empty()) return false;
  const std::string key = screenKey(name);

  auto fromLibrary = [&]() -> bool {
    if (help.fileNumber == 0 || !ctx.files.isOpen(help.fileNumber)) return false;
    const int entry = findEntry(help, key);
    if (entry < 0) return false;
    paintFrom(ctx, help.fileNumber, help.positions[static_cast<size_t>(entry)]);
    return true;
  };

  const bool found = help.filesFirst ? paintScreenFile(ctx, shown) || fromLibrary()
                                     : fromLibrary() || paintScreenFile(ctx, shown);
  if (found) return true;
  missingHelpWarning(ctx, shown);
  return false;
}

}  // namespace tavo
