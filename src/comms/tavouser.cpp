/*
 * Reads and writes single fields of the workstation call records directly in the shared file. The
 * public functions pick a field declaration and go through readField or writeField, which check
 * the workstation number and turn record number and field into a file position. Nothing is kept
 * between calls, so each read shows what the file holds at that moment.
 */
#include "comms/tavouser.h"

#include <array>

#include "common/file_table.h"
#include "platform/bytes.h"

namespace tavo::tavouser {

namespace {

constexpr size_t kWidest = kTalkLineWidth;
using FieldBytes = std::array<uint8_t, kWidest>;

// The code below relies on these: FieldBytes must hold the widest field, callState is handled as a
// 16-bit integer, and no field may run into the next record.
static_assert(userName.kind == Kind::Text && talkLine.kind == Kind::Text && callState.kind == Kind::Integer);
static_assert(talkLine.width == static_cast<int>(kTalkLineWidth) && callState.width == 2);
static_assert(callState.offset + callState.width - 1 <= kRecordLength);

// Gives a 0-based position from 1-based record and field numbers: callState of record 3 is at 2 *
// 200 + 180 = 580.
int64_t fieldPosition(int number, const Field& f) {
  return static_cast<int64_t>(number - 1) * kRecordLength + (f.offset - 1);
}

// The field's bytes of the record; what the file does not hold reads as zero.
FieldBytes readField(FileTable& files, int file, int number, const Field& f) {
  FieldBytes bytes{};
  if (!isWorkstation(number)) return bytes;
  files.readAt(file, fieldPosition(number, f), bytes.data(), static_cast<size_t>(f.width));
  return bytes;
}

bool writeField(FileTable& files, int file, int number, const Field& f, const FieldBytes& bytes) {
  if (!isWorkstation(number)) return false;
  files.writeAt(file, fieldPosition(number, f), bytes.data(), static_cast<size_t>(f.width));
  return true;
}

std::string text(FileTable& files, int file, int number, const Field& f) {
  return getText(readField(files, file, number, f).data(), static_cast<size_t>(f.width));
}

bool putTextField(FileTable& files, int file, int number, const Field& f, std::string_view value) {
  FieldBytes bytes{};
  putText(bytes.data(), static_cast<size_t>(f.width), value);
  return writeField(files, file, number, f, bytes);
}

}  // namespace

bool isWorkstation(int number) {
  return number >= 1 && number <= kMaxWorkstation;
}

// 7 gives 7, while -1, 0 and 300 all give 0, so a result above 0 can be used as a record number.
int callPartner(int16_t state) {
  return isWorkstation(state) ? state : 0;
}

std::string readUserName(FileTable& files, int number, int file) {
  return text(files, file, number, userName);
}

// A number outside 1-255 also ends the list, because readField hands back zero bytes for it.
bool endsUserList(FileTable& files, int number, int file) {
  const uint8_t first = readField(files, file, number, userName)[0];
  return first == 0 || first == 26;
}

std::string readTalkLine(FileTable& files, int number, int file) {
  return text(files, file, number, talkLine);
}

int16_t readCallState(FileTable& files, int number, int file) {
  return getInt16(readField(files, file, number, callState).data());
}

// The full 78 bytes are written even for a short line, so nothing of a longer earlier line stays
// behind.
bool writeTalkLine(FileTable& files, int number, std::string_view line, int file) {
  return putTextField(files, file, number, talkLine, line);
}

bool writeCallState(FileTable& files, int number, int16_t state, int file) {
  FieldBytes bytes{};
  putInt16(bytes.data(), state);
  return writeField(files, file, number, callState, bytes);
}

}  // namespace tavo::tavouser
