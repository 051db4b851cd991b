/*
 * Turns aircraft logs into extract records for the crew reports and puts them in order.
 * extractLegs goes through the chosen aircraft; for each, extractAircraft reads the log, narrows
 * it to the date range, lets extractSheets append records to Extract::bytes and writes the new
 * tail to TEMP.EXT. Memory and file thus hold the same records at the same offsets, and
 * sortExtract restores that after reordering them. An ExtractFile must exist before extractLegs
 * and outlive sortExtract, as both write under the file number it opened.
 */
#include "crew/extract.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "common/file_table.h"
#include "common/sort.h"
#include "crew/aircraft_log.h"
#include "crew/crew_record.h"
#include "crew/crew_tables.h"
#include "crew/log_dates.h"
#include "crew/report_lines.h"
#include "platform/text.h"
#include "tables/aircraft.h"

namespace tavo::crew {

namespace {

// "N401TV.DAT record 12 (logsheet 4103 of 12/04/89)": where a note points.
std::string sheetPlace(const AircraftLog& log, int32_t h) {
  RecordReader in(log.record(h));
  return log.name + " record " + std::to_string(h) + " (logsheet " + trimBlanks(in.text(log_header::sheet)) +
         " of " + trimBlanks(in.text(log_header::dateText)) + ")";
}

// Copies a field of a log record into the extract record field of the same
// width, byte for byte.
void copyField(std::span<uint8_t> to, const RecordField& toField, std::span<const uint8_t> from,
               const RecordField& fromField) {
  // Field offsets count from 1, hence the - 1. Only the narrower width is copied: further bytes of
  // a wider target keep what they held, which is why extractSheets blanks the buffer first.
  std::memcpy(to.data() + toField.offset - 1, from.data() + fromField.offset - 1,
              static_cast<size_t>(std::min(toField.width, fromField.width)));
}

// What one aircraft gives the extract.
struct AircraftRun {
  const CrewTables& tables;
  const CrewSelection& selection;
  bool dutyReport;
  Extract& extract;
  ReportStatus& status;
};

// A list entry is the ID, a blank and the name, so only its first id.size() characters are
// compared. With allCrew, an ID that the CREW table lacks passes too.
bool chosen(const CrewSelection& selection, const std::string& id) {
  if (selection.allCrew) return true;
  for (const std::string& entry : selection.crew)
    if (entry.compare(0, id.size(), id) == 0) return true;
  return false;
}

// The extraction proper over headers first..last of the log; answers the
// number of records written.
int32_t extractSheets(AircraftRun& run, const AircraftLog& log, int32_t first, int32_t last,
                      const std::string& aircraftId8, const std::string& faaText, char engineCount) {
  using namespace extract_field;
  const int32_t n = log.count();
  if (last < 1 || last > n) last = n;
  if (first < 1) first = 1;
  std::vector<std::string>& notes = run.extract.notes;
  int32_t written = 0;
  // One buffer serves all records: the logsheet and crew part is filled once per crewmember, and
  // the leg loop overwrites only the leg fields before each append.
  std::array<uint8_t, kExtractRecordLength> buf;
  auto append = [&] {
    run.extract.bytes.insert(run.extract.bytes.end(), buf.begin(), buf.end());
    ++written;
  };
  int32_t h = first;
  while (h <= last) {
    if (!isHeaderRecord(log.record(h))) {
      // A run of stray records gives one note: for records 5 to 7, from is 5, h stops at 8 and the
      // note says "records 5-7". Legs beyond a header's leg count end up here too.
      int32_t from = h;
      while (h <= last && !isHeaderRecord(log.record(h))) ++h;
      notes.push_back(log.name +
                      (h - from > 1 ? " records " + std::to_string(from) + "-" + std::to_string(h - 1)
                                    : " record " + std::to_string(from)) +
                      ": not under a logsheet header; not read");
      continue;
    }
    std::span<const uint8_t> header = log.record(h);
    RecordReader head(header);
    int u = head.integer(log_header::legCount);
    if (u < 0 || u > kMaxLegs) {
      notes.push_back(sheetPlace(log, h) + ": its leg count " + std::to_string(u) +
                      " is not 0 to 20; taken as 0");
      u = 0;
    }
    // The legs the log really holds: up to its end or the next header.
    int avail = 0;
    while (avail < u && h + avail + 1 <= n && !isHeaderRecord(log.record(h + avail + 1))) ++avail;
    // If header 10 says 4 legs and record 13 is the next header, avail stops at 2 and u drops to
    // 2. The search is bounded by n, not by last, so legs of the last logsheet count even where
    // they lie past last.
    if (avail < u) {
      notes.push_back(sheetPlace(log, h) + ": says " + std::to_string(u) + " legs, but " +
                      (h + avail + 1 > n ? "the log ends" : "the next header comes") + " after " +
                      std::to_string(avail) + "; those are read");
      u = avail;
    }
    // This check waits until u is settled, because the skip must pass the logsheet's legs as well;
    // otherwise they would be noted again as stray records.
    if (!headerDateIsDigits(header)) {
      notes.push_back(sheetPlace(log, h) + ": its date is not six digits; not read");
      h += u + 1;
      continue;
    }
    const uint8_t format = head.byte(log_header::format);
    std::set<std::string> done;
    for (int k = 1; k <= kCrewSlots; ++k) {
      std::string c = head.text(slotField(k, crew_slot::id));
      if (c == "   " || !chosen(run.selection, c) || done.count(c)) continue;
      done.insert(c);
      // The highest slot with the same ID wins: with one ID in slots 1, 3 and 5, s ends at 5 and
      // the slot data below come from slot 5. The set done keeps slots 3 and 5 from being
      // extracted again.
      int s = k;
      for (int j = k + 1; j <= kCrewSlots; ++j)
        if (head.text(slotField(j, crew_slot::id)) == c) s = j;
      if (s != k)
        notes.push_back(sheetPlace(log, h) + ": names " + c + " in crew slots " + std::to_string(k) +
                        " and " + std::to_string(s) + "; counted once, as slot " + std::to_string(s));
      // Blanks bytes 1 to 61; the FAA type and engine count in 62 to 70 are written right after.
      // The leg fields of a duty-only record stay blank this way.
      std::fill(buf.begin(), buf.begin() + 61, ' ');
      RecordWriter out(buf);
      out.text(faaType, faaText);
      out.byte(engines, static_cast<uint8_t>(engineCount));
      out.text(crew, c);
      out.byte(extract_field::format, format);
      out.text(aircraft, aircraftId8);
      copyField(buf, date, header, log_header::date);
      copyField(buf, sheet, header, log_header::sheet);
      copyField(buf, slotFirst, header, slotField(s, crew_slot::first));
      copyField(buf, slotSecond, header, slotField(s, crew_slot::second));
      copyField(buf, duty, header, slotField(s, crew_slot::duty));
      copyField(buf, nightsAway, header, slotField(s, crew_slot::nightsAway));  // and a blank after it
      out.byte(slot, static_cast<uint8_t>('0' + s));
      if (u == 0 && run.dutyReport) {
        // Four blank bytes read as an integer are not zero, so without this the mask of a record
        // without legs would carry set bits.
        if (format == kCreditMaskForm) out.longInteger(creditMask, 0);
        append();
      }
      for (int j = 1; j <= u; ++j) {
        std::span<const uint8_t> leg = log.record(h + j);
        // The leg number is right-aligned: 7 becomes " 7", 12 becomes "12". The field offset
        // counts from 1, so used as an index into buf it hits the field's second byte.
        out.byte(extract_field::leg, j < 10 ? ' ' : static_cast<uint8_t>('0' + j / 10));
        buf[extract_field::leg.offset] = static_cast<uint8_t>('0' + j % 10);
        copyField(buf, departure, leg, log_leg::departure);
        copyField(buf, arrival, leg, log_leg::arrival);
        copyField(buf, flight, leg, log_leg::flight);
        copyField(buf, alternate, leg, log_leg::alternate);
        copyField(buf, night, leg, log_leg::night);
        copyField(buf, instrument, leg, log_leg::instrument);
        copyField(buf, credit, leg, log_leg::credit);
        copyField(buf, nightTakeoff, leg, log_leg::nightTakeoff);
        copyField(buf, nightLanding, leg, log_leg::nightLanding);
        copyField(buf, approach, leg, log_leg::approach);
        append();
      }
    }
    h += u + 1;
  }
  return written;
}

// EXTRACTACFT for one AIRCRAFT record: true when it gave extract records.
bool extractAircraft(AircraftRun& run, FileTable& files, const std::string& aircraftRecord) {
  std::string id8 = aircraftField(aircraftRecord, aircraft_field::kRegistration);
  std::string id = trimBlanks(id8);
  if (id.empty()) return false;
  run.status.line("Extracting Crew Member Data from Aircraft " + id);
  AircraftLog log;
  switch (readAircraftLog(files, crew_file_no::kLog, id, log)) {
    case LogOpen::BadName:
      run.extract.notes.push_back("Aircraft " + id + ": the registration cannot name a log file; not read");
      return false;
    case LogOpen::Missing:
      run.extract.notes.push_back("Aircraft " + id + ": no log file " + id + ".DAT");
      return false;
    case LogOpen::Read:
      break;
  }
  if (log.partBytes > 0)
    run.extract.notes.push_back(log.name + ": the last " + std::to_string(log.partBytes) +
                                " bytes are not a whole 175-byte record; not read");
  if (log.count() < 1) return false;
  run.status.line("Searching File");
  // A result below 1 from either search ends the aircraft without records and without a note. An
  // end date of 0 leaves the range open to the end of the log.
  int32_t first = FIRSTSHEET(log, run.selection.startDate);
  if (first < 1) return false;
  int32_t last = log.count();
  if (run.selection.endDate > 0) {
    last = LASTSHEET(log, run.selection.endDate);
    if (last < 1) return false;
  }
  // An aircraft whose performance code has no type entry is still extracted, with a blank FAA type
  // and engine count.
  std::string faa(8, ' ');
  char engines = ' ';
  if (const std::string* type =
          run.tables.typeByCode(aircraftField(aircraftRecord, aircraft_field::kPerformance))) {
    faa = typeField(*type, atypes_field::kFaaType);
    engines = typeField(*type, atypes_field::kEngines)[0];
  }
  run.status.line("Records Found, Extracting Records");
  // Byte position where this aircraft's records begin, in memory and in TEMP.EXT alike; with 3
  // records present it is 210. Only the tail from there is written.
  size_t before = run.extract.bytes.size();
  int32_t written = extractSheets(run, log, first, last, id8, faa, engines);
  if (written > 0)
    files.writeAt(crew_file_no::kExtract, static_cast<int64_t>(before), run.extract.bytes.data() + before,
                  run.extract.bytes.size() - before);
  return written > 0;
}

// Also called from ~ExtractFile, where an escaping exception would end the program, so a FileError
// is swallowed.
void removeQuietly(std::string_view name) {
  try {
    if (FileTable::exists(name)) FileTable::remove(name);
  } catch (const FileError&) {
    // A work file that cannot be removed is replaced by the next run.
  }
}

}  // namespace

std::string crewListEntry(const std::string& crewRecord) {
  return padTo(crewRecord.substr(0, 3), 3) + " " +
         padTo(crewRecord.size() > 3 ? crewRecord.substr(3, 25) : "", 25);
}

std::string aircraftListEntry(const std::string& aircraftRecord) {
  // The registration stays in front because extractLegs takes it back out of the entry with
  // padTo(entry, 8).
  return padTo(aircraftField(aircraftRecord, aircraft_field::kRegistration) + " " +
                   aircraftField(aircraftRecord, aircraft_field::kType),
               24);
}

std::vector<std::string> reportCrewIds(const CrewSelection& selection, const CrewTables& tables) {
  std::vector<std::string> ids;
  if (selection.allCrew) {
    for (const std::string& r : tables.crew) {
      std::string id = padTo(r.substr(0, 3), 3);
      if (id != "   ") ids.push_back(id);
    }
  } else {
    for (const std::string& entry : selection.crew) ids.push_back(padTo(entry.substr(0, 3), 3));
  }
  return ids;
}

void openEmptyWorkFile(FileTable& files, int fileNumber, std::string_view name, int recordLength) {
  // The scratch number keeps the file open until the second open has succeeded, so there is no gap
  // between the two. If the second open fails, the scratch number is freed before the error goes
  // on.
  files.open(crew_file_no::kScratch, name, FileMode::Output);
  try {
    files.open(fileNumber, name, FileMode::Random, recordLength, Share::Exclusive);
  } catch (...) {
    files.close(crew_file_no::kScratch);
    throw;
  }
  files.close(crew_file_no::kScratch);
}

ExtractFile::ExtractFile(FileTable& files) : files_(files) {
  // If this throws, the object never came into being and its destructor does not run, so a
  // TEMP.EXT held by another run is not removed by this one.
  openEmptyWorkFile(files, crew_file_no::kExtract, "TEMP.EXT", kExtractRecordLength);
}

ExtractFile::~ExtractFile() {
  // Both numbers are closed before the files are removed. After a completed sort the tag file is
  // already gone; handling it here covers a sort that ended with an exception.
  files_.close(crew_file_no::kTags);
  files_.close(crew_file_no::kExtract);
  removeQuietly("TEMP2.EXT");
  removeQuietly("TEMP.EXT");
}

Extract extractLegs(ExtractFile& file, const CrewTables& tables, const CrewSelection& selection,
                    CrewReportKind kind, ReportStatus& status) {
  Extract extract;
  AircraftRun run{tables, selection, kind == CrewReportKind::DutyTime, extract, status};
  FileTable& files = file.files();
  if (selection.allAircraft) {
    for (const std::string& record : tables.aircraft)
      if (extractAircraft(run, files, record)) extract.found = true;
    return extract;
  }
  for (const std::string& entry : selection.aircraft) {
    std::string id8 = padTo(entry, 8);
    // A blank entry ends the list; entries after it are not read.
    if (id8 == std::string(8, ' ')) break;
    const std::string* record = tables.aircraftRecord(id8);
    if (!record) {
      extract.notes.push_back("Aircraft " + trimBlanks(id8) +
                              " is no longer in the aircraft table; not read");
      continue;
    }
    if (extractAircraft(run, files, *record)) extract.found = true;
  }
  return extract;
}

bool logbookSortsExtract(const CrewSelection& selection) {
  if (selection.allAircraft) return true;
  int listed = 0;
  for (const std::string& entry : selection.aircraft)
    if (padTo(entry, 8) != std::string(8, ' ')) ++listed;
  return listed >= 2;
}

void sortExtract(ExtractFile& file, SortContext& sort, Extract& extract, bool sextract,
                 ReportStatus& status) {
  FileTable& files = file.files();
  const int32_t count = extract.count();
  status.line("Sorting Extract File By Date and Aircraft");
  if (count < 2) return;
  std::vector<uint8_t>& bytes = extract.bytes;
  auto eachRecord = [&](std::vector<uint8_t>& b, int length, void (*f)(uint8_t*)) {
    for (size_t at = 0; at + static_cast<size_t>(length) <= b.size(); at += static_cast<size_t>(length))
      f(b.data() + at);
  };
  // At 70 bytes a record, 914 records (63980 bytes) still sort in one piece, while 915 (64050
  // bytes) go through the tags.
  if (static_cast<int64_t>(bytes.size()) <= kInPlaceSortLimit && !sextract) {
    // The dates take their sortable form for the sort only.
    eachRecord(bytes, kExtractRecordLength, sortableDateDigits);
    files.writeAt(crew_file_no::kExtract, 0, bytes.data(), bytes.size());
    // SORT orders the file, not the vector, so the records are written before it and read back
    // after it; the last write puts the restored dates into the file too.
    SORT(sort, crew_file_no::kExtract, count, kExtractRecordLength, 1, extract_field::sortKey.width);
    files.readAt(crew_file_no::kExtract, 0, bytes.data(), bytes.size());
    eachRecord(bytes, kExtractRecordLength, restoreDateDigits);
    files.writeAt(crew_file_no::kExtract, 0, bytes.data(), bytes.size());
    return;
  }
  status.line("Reading Extract File");
  openEmptyWorkFile(files, crew_file_no::kTags, "TEMP2.EXT", kTagRecordLength);
  std::vector<uint8_t> tags(static_cast<size_t>(count) * kTagRecordLength);
  for (int32_t r = 1; r <= count; ++r) {
    std::span<uint8_t> tag(tags.data() + static_cast<size_t>(r - 1) * kTagRecordLength, kTagRecordLength);
    RecordWriter out(tag);
    // Only the tag's copy of the key gets the sortable date, so the extract records need no
    // restoring afterwards.
    std::memcpy(tag.data(), extract.record(r).data(), static_cast<size_t>(tag_field::key.width));
    sortableDateDigits(tag.data());
    out.longInteger(tag_field::record, r);
  }
  files.writeAt(crew_file_no::kTags, 0, tags.data(), tags.size());
  SORT(sort, crew_file_no::kTags, count, kTagRecordLength, 1, tag_field::key.width);
  files.readAt(crew_file_no::kTags, 0, tags.data(), tags.size());
  status.line("Writing Extract File");
  std::vector<uint8_t> sorted;
  sorted.reserve(bytes.size());
  for (int32_t r = 1; r <= count; ++r) {
    // n is the record's place before the sort: if the first tag holds 37, record 37 comes out
    // first.
    int32_t n =
        RecordReader(std::span<const uint8_t>(tags.data() + static_cast<size_t>(r - 1) * kTagRecordLength,
                                              kTagRecordLength))
            .longInteger(tag_field::record);
    // A number outside 1..count would read beyond the extract, so it is skipped. record(n) still
    // sees the old order, because bytes is replaced only after the loop.
    if (n >= 1 && n <= count) {
      std::span<const uint8_t> rec = extract.record(n);
      sorted.insert(sorted.end(), rec.begin(), rec.end());
    }
  }
  // The sorted records go back into TEMP.EXT itself, which stays under this
  // run's lock; the tag file is done with.
  bytes.swap(sorted);
  files.writeAt(crew_file_no::kExtract, 0, bytes.data(), bytes.size());
  files.close(crew_file_no::kTags);
  removeQuietly("TEMP2.EXT");
}

}  // namespace tavo::crew
