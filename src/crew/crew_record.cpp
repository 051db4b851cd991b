/*
 * Converts member-times records between fixed-width bytes and text fields, and reads or replaces a
 * crewmember's whole file of them. Reading and writing both derive the file name from the ID first
 * and return false before touching a file if the ID cannot serve. Reading goes through the
 * caller's file table and file number, while writing builds all the records in memory and hands
 * them to replaceFile in one piece.
 */
#include "crew/crew_record.h"

#include "common/file_table.h"
#include "crew/report_lines.h"
#include "platform/dos_path.h"
#include "platform/file_write.h"
#include "platform/text.h"

namespace tavo::crew {

namespace {

// Tests the base before the suffix is added, since a suffix would make an empty ID look like a
// usable name. The message quotes the ID as it was passed in, and success clears `problem`.
std::string fileNameOf(const std::string& base, std::string_view crewId, const char* suffix,
                       std::string& problem) {
  if (base.empty() || !isPlainFileName(base)) {
    problem = "The crewmember ID \"" + std::string(crewId) + "\" cannot name a file";
    return {};
  }
  problem.clear();
  return base + suffix;
}

}  // namespace

MemberTimes decodeMemberTimes(std::span<const uint8_t> record) {
  using namespace member_times_field;
  RecordReader in(record);
  return {in.text(type),  in.text(instrument),  in.text(pic),
          in.text(total), in.text(description), in.text(unused)};
}

std::string encodeMemberTimes(const MemberTimes& t) {
  using namespace member_times_field;
  std::string bytes(kMemberTimesRecordLength, ' ');
  RecordWriter out(std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  out.text(type, t.type);
  out.text(instrument, t.instrument);
  out.text(pic, t.pic);
  out.text(total, t.total);
  out.text(description, t.description);
  out.text(unused, t.unused);
  return bytes;
}

std::string memberTimesFileName(std::string_view crewId, std::string& problem) {
  // An ID of " 7 " gives the base "7" here, but " 7" in adminTimesFileName, so the two trims are
  // not interchangeable.
  return fileNameOf(trimBlanks(crewId), crewId, "TYP2.DAT", problem);
}

std::string adminTimesFileName(std::string_view crewId, std::string& problem) {
  return fileNameOf(withoutTrailingBlanks(crewId), crewId, ".adm", problem);
}

bool readMemberTimes(FileTable& files, int fileNumber, std::string_view crewId, std::vector<MemberTimes>& out,
                     std::string& note) {
  out.clear();
  note.clear();
  std::string name = memberTimesFileName(crewId, note);
  if (name.empty()) return false;
  if (!FileTable::exists(name)) return true;
  files.open(fileNumber, name, FileMode::Random, kMemberTimesRecordLength, Share::Shared);
  int64_t length = files.length(fileNumber);
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  size_t got = length > 0 ? files.readAt(fileNumber, 0, bytes.data(), bytes.size()) : 0;
  files.close(fileNumber);
  // Only the bytes actually read are decoded: 150 bytes give 2 whole records and a remainder of 10
  // for the note.
  bytes.resize(got);
  size_t whole = got / kMemberTimesRecordLength;
  for (size_t r = 0; r < whole; ++r)
    out.push_back(decodeMemberTimes(
        std::span<const uint8_t>(bytes.data() + r * kMemberTimesRecordLength, kMemberTimesRecordLength)));
  if (got % kMemberTimesRecordLength != 0)
    note = name + " ends in a part record of " + std::to_string(got % kMemberTimesRecordLength) +
           " bytes, which is not read";
  return true;
}

bool writeMemberTimes(std::string_view crewId, const std::vector<MemberTimes>& records, std::string& error) {
  std::string name = memberTimesFileName(crewId, error);
  if (name.empty()) return false;
  std::string bytes;
  // An empty list leaves `bytes` empty, so the file's old records are still replaced, with
  // nothing.
  for (const MemberTimes& t : records) bytes += encodeMemberTimes(t);
  return replaceFile(resolveDosName(name), bytes, error);
}

}  // namespace tavo::crew
