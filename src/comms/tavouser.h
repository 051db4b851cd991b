// TAVOUSER, the workstation call records shared by every workstation of a
// network installation: record n (200 bytes) belongs to workstation n.
//
// Record layout (1-based bytes):
//   1-8      userName   the workstation user's name, blank-padded; a record
//                       whose byte 1 is character 0 or 26 ends the list of
//                       workstations
//   9-102               not used by this system
//   103-180  talkLine   the line this workstation is typing in a conversation:
//                       up to 77 characters, a carriage return after the last
//                       one when the line is complete; 78 blanks when empty
//   181-182  callState  16-bit little-endian: -1 free, 0 not running,
//                       n >= 1 called by or talking with workstation n
//   183-200             not used by this system
//
// The records are prepared outside the system (userName); the programs write
// only talkLine and callState. Nothing is locked, and a record is written by
// its owner, by a workstation calling or answering it (callState) and by its
// conversation partner (talkLine). So every write here changes exactly the
// bytes of one field, at their place in the file: a write of one field never
// undoes another workstation's change to the other. Reads and writes go to
// the file at once (no caching), since another workstation may change any
// record at any moment.
//
// A record beyond the end of the file, or the missing part of a short last
// record, reads as zero bytes: no name (the end of the list) and callState 0.
// Workstation numbers are 1-255 (a sign-on block's byte); other numbers read
// as such an empty record and are never written, so a garbage callState can
// never make the file grow.
//
// The layout is declared once below as field offset, width and kind, in the
// manner of the other record layouts; the fields are read and written only
// through that declaration.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/file_numbers.h"

namespace tavo {

class FileTable;

namespace tavouser {

constexpr int kFileNumber = file_number::kUserCalls;
constexpr int kRecordLength = 200;
constexpr int kMaxWorkstation = 255;
constexpr size_t kTalkLineWidth = 78;  // 77 characters and the carriage return

enum class Kind {
  Text,     // fixed width, blank-padded
  Integer,  // 2-byte little-endian signed
};

struct Field {
  int offset;  // 1-based
  int width;
  Kind kind;
};

constexpr Field userName{1, 8, Kind::Text};
constexpr Field talkLine{103, 78, Kind::Text};
constexpr Field callState{181, 2, Kind::Integer};

// callState values.
constexpr int16_t kFree = -1;
constexpr int16_t kNotRunning = 0;

// True for 1-255.
bool isWorkstation(int number);

// The workstation a callState names (the caller or partner), 0 when it names
// none: free, not running, or a value that is no workstation number.
int callPartner(int16_t state);

// Field reads of workstation `number`'s record in the file open as file
// number `file` (random, 200-byte records).
std::string readUserName(FileTable& files, int number, int file = kFileNumber);  // 8 bytes as stored
// True when the record ends the list of workstations (byte 1 is 0 or 26,
// also beyond the end of the file).
bool endsUserList(FileTable& files, int number, int file = kFileNumber);
std::string readTalkLine(FileTable& files, int number, int file = kFileNumber);  // 78 bytes as stored
int16_t readCallState(FileTable& files, int number, int file = kFileNumber);

// Field writes: only the field's bytes are written. False (nothing written)
// when number is not a workstation number; the call routines pass numbers
// they have taken from the file, so they need not look. Disk errors throw
// FileError.
bool writeTalkLine(FileTable& files, int number, std::string_view line, int file = kFileNumber);
bool writeCallState(FileTable& files, int number, int16_t state, int file = kFileNumber);

}  // namespace tavouser
}  // namespace tavo
