// The file side of the report editor, without a screen: the working copy of
// the edited file's lines, how a file becomes lines and lines a file again,
// and the save that replaces the file only when it is still the one that was
// opened.
//
// EditLines is the working copy: every line exactly `length` characters, line
// k numbered from 1. Lines past the last read as blanks; writing one adds the
// blank lines up to it. A line whose first byte is character 0 or 26 ends the
// text for the display (a record file's empty records).
//
// Two forms of edited file:
//   Records: a record file, record n = line n (the report buffer). A short
//     last record is completed with blanks.
//   Text: text lines ended by CR LF or LF (an aircraft's log text). The last
//     line may lack its line end; character 26 at the end of the file (the
//     DOS end-of-file mark) is dropped; NUL bytes and other character 26s
//     become blanks, so that nothing hides the lines after them; a line
//     longer than the line length is cut into lines of that length, so that
//     nothing of it is lost. Saved as lines without their trailing blanks,
//     each ended by CR LF.
//
// Saving (saveEditedFile): under an exclusive lock on the file as it is now,
// the file is compared with what was opened (size, modification time and a
// hash of its bytes); when another workstation saved it meanwhile the save is
// refused, unless the user says to overwrite. The new file is written beside
// the old one and renamed over it (platform/file_write.h), so a kill, a full
// disk or a hang-up during the save leaves the old file whole. A second
// workstation saving at the same moment waits for the lock and then finds
// the file changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class EditLines {
 public:
  explicit EditLines(int length = 80);

  int length() const { return length_; }
  int count() const { return static_cast<int>(lines_.size()); }  // n

  // Line k (1 ... ); past the last line: blanks.
  const std::string& line(int k) const;
  // Replaces line k with text, blank-padded or cut to the length; a line past
  // the last adds blank lines up to it.
  void put(int k, std::string_view text);
  // A blank line before line k (1 ... count + 1).
  void insertBlank(int k);
  // Removes line k (1 ... count).
  void remove(int k);

  // True when line k ends the text for the display.
  bool endsText(int k) const;
  // The last line that does not end the text, counted back from the end
  // (LASTREC: the records after it are empty).
  int lastUsed() const;

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  int length_;
  std::string blank_;
  std::vector<std::string> lines_;
};

enum class LineForm { Records, Text };

// What loading a text file changed so that it could be edited.
struct TextLoadNotes {
  int cutLines = 0;      // lines longer than the line length, cut into several
  int blankedBytes = 0;  // NUL bytes and character 26s shown as blanks
};

EditLines linesFromBytes(std::string_view bytes, int length, LineForm form, TextLoadNotes* notes = nullptr);
std::string bytesFromLines(const EditLines& lines, LineForm form);

// What a file was when it was opened: compared before it is replaced.
struct FileFingerprint {
  bool exists = false;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  uint64_t hash = 0;
  bool operator==(const FileFingerprint&) const = default;
};
// 64-bit FNV-1a of the bytes.
uint64_t bytesHash(std::string_view bytes);
// The fingerprint of the file at path holding `bytes` (read from it just now).
FileFingerprint fingerprintOf(const std::string& path, std::string_view bytes);

enum class SaveOutcome {
  Saved,
  Changed,  // the file is not what was opened: nothing written
  InUse,    // another program holds the file open: nothing written
  Failed,   // could not be written (error says why): the old file is whole
};

struct SaveOptions {
  bool overwriteChanged = false;  // save even when the file changed
  int lockWaitMs = 2000;          // how long another holder of the file is waited for
  // Runs once the new file is complete and synced, right before the rename.
  std::function<void()> beforeRename;
};

// Replaces the file at path (a path of this system) with bytes when it is
// still as `opened` says.
[[nodiscard]] SaveOutcome saveEditedFile(const std::string& path, std::string_view bytes,
                                         const FileFingerprint& opened, const SaveOptions& options,
                                         std::string& error);

}  // namespace tavo
