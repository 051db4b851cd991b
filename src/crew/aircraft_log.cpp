/*
 * Reads an aircraft's whole log into memory and finds the records that bound a date range.
 * readAircraftLog fills the AircraftLog; FIRSTSHEET and LASTSHEET then walk it backwards without
 * touching the file, judging dates on header records only. Both rely on the headers standing in
 * ascending date order.
 */
#include "crew/aircraft_log.h"

#include "common/file_table.h"
#include "common/numbers.h"
#include "crew/log_dates.h"
#include "crew/report_lines.h"
#include "platform/dos_path.h"
#include "platform/text.h"

namespace tavo::crew {

bool isHeaderRecord(std::span<const uint8_t> record) {
  return record[8] == '/' && record[11] == '/';
}

int32_t headerDate(std::span<const uint8_t> record) {
  double v = textValue(RecordReader(record).text(log_header::date));
  return v > 0 && v < 1e7 ? static_cast<int32_t>(v) : 0;
}

bool headerDateIsDigits(std::span<const uint8_t> record) {
  for (int i = 0; i < 6; ++i)
    if (record[static_cast<size_t>(i)] < '0' || record[static_cast<size_t>(i)] > '9') return false;
  return true;
}

LogOpen readAircraftLog(FileTable& files, int fileNumber, std::string_view aircraftId, AircraftLog& log) {
  log = AircraftLog{};
  std::string id = trimBlanks(aircraftId);
  if (id.empty() || !isPlainFileName(id)) return LogOpen::BadName;
  log.name = id + ".DAT";
  if (!FileTable::exists(log.name)) return LogOpen::Missing;
  files.open(fileNumber, log.name, FileMode::Random, kLogRecordLength, Share::Shared);
  int64_t length = files.length(fileNumber);
  log.bytes.resize(static_cast<size_t>(length > 0 ? length : 0));
  size_t got = log.bytes.empty() ? 0 : files.readAt(fileNumber, 0, log.bytes.data(), log.bytes.size());
  files.close(fileNumber);
  // The buffer shrinks first to the bytes really read and then to whole records: 360 bytes leave
  // two records and a partBytes of 10.
  log.bytes.resize(got);
  log.partBytes = got % kLogRecordLength;
  log.bytes.resize(got - log.partBytes);
  return LogOpen::Read;
}

int32_t FIRSTSHEET(const AircraftLog& log, int32_t start) {
  const int32_t n = log.count();
  if (n <= 0) return -1;
  const int32_t from = fullDate(start);
  int32_t candidate = -1;
  for (int32_t r = n; r >= 1; --r) {
    std::span<const uint8_t> rec = log.record(r);
    if (!isHeaderRecord(rec)) continue;
    if (start == 0 || fullDate(headerDate(rec)) >= from) {
      candidate = r;
    } else {
      // Dates ascend, so the first header before start ends the walk: headers of the 5th, 8th and
      // 9th with a start of the 7th give the one of the 8th.
      return candidate;
    }
  }
  return 1;
}

int32_t LASTSHEET(const AircraftLog& log, int32_t end) {
  const int32_t to = fullDate(end);
  for (int32_t r = log.count(); r >= 1; --r) {
    std::span<const uint8_t> rec = log.record(r);
    if (isHeaderRecord(rec) && fullDate(headerDate(rec)) <= to) return r;
  }
  return -1;
}

}  // namespace tavo::crew
