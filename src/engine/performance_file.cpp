/*
 * Turns the 60-byte records of an aircraft's performance file into a PerformanceData in memory and
 * back. On the way in, loadPerformanceFile fetches the bytes, openPerformanceData converts them if
 * they are in the older number format, and readPerformanceData decodes the header, then the
 * matrices, then the takeoff area. Reader and writer both move a record cursor through a flap
 * block, so the two must visit charts in the same order, and they share the field tables below to
 * agree on positions. Failures are collected as text in the record reader or writer, where the
 * first one wins and an empty string means success.
 */
#include "engine/performance_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "engine/conversion.h"
#include "platform/bytes.h"
#include "platform/file_read.h"
#include "platform/file_write.h"

namespace tavo {

namespace {

// Index in the groups array of the pair at axis record 382. Its cells are loaded without the check
// for finite numbers, so a NaN there does not refuse the aircraft.
constexpr int kNineteenthGroup = 10;

// Takeoff area records, relative to the base 404.
constexpr int kCodeRecord = 1;       // 405: data code, temperature unit, weight unit
constexpr int kLimitsRecord = 2;     // 406: maximum elevation, maximum and minimum temperature
constexpr int kFlapListRecord = 3;   // 407: flap count and flap block offsets
// Record 404 + 4 = 408, the first one after the flap list in 407. The reader does not assume it:
// it goes wherever the offsets in the list point.
constexpr int kFirstFlapOffset = 4;  // where the writer puts the first flap block

// Integer fields of the takeoff records, by position in the record (0 is
// bytes 1-2). Reading and writing both go through these declarations.
template <typename T>
struct IntField {
  // Counted in 2-byte integers, so position 2 is bytes 5-6 of the record. The last position in a
  // 60-byte record is 29.
  int position;
  int16_t T::*member;
};
constexpr std::array<IntField<TakeoffArea>, 3> kCodeFields = {{
    {0, &TakeoffArea::code},
    {1, &TakeoffArea::temperatureUnit},
    {2, &TakeoffArea::weightUnit},
}};
// Positions 0 and 1 of record 406 are not decoded, and a written file has zeros there.
constexpr std::array<IntField<TakeoffArea>, 3> kLimitFields = {{
    {2, &TakeoffArea::maxElevation},
    {3, &TakeoffArea::maxTemperature},
    {4, &TakeoffArea::minTemperature},
}};
constexpr int kFlapCountField = 0;  // record 407, followed by the flap block offsets
constexpr std::array<IntField<FlapBlock>, 2> kFlapFields = {{
    {0, &FlapBlock::angle},
    {1, &FlapBlock::elevationLimit},
}};
constexpr std::array<IntField<FlapBlock>, 3> kThresholdFields = {{
    {0, &FlapBlock::thresholdDistance},
    {1, &FlapBlock::thresholdTemperature},
    {2, &FlapBlock::thresholdWeight},
}};
constexpr int kSupplementalOffsetField = 0;  // kind 4, after the speed-increase tables
// Where a chart's count record holds its row and column counts.
struct CountFields {
  // The order differs between charts, so a count record holding 12 then 8 means 12 rows of 8
  // columns for the climb limit, but 12 columns and 8 rows for chart A.
  int rows;
  int columns;
};
constexpr CountFields kClimbCounts = {0, 1};  // climb limit: rows first
constexpr CountFields kChartCounts = {1, 0};  // charts A and B: columns first
constexpr CountFields kSpeedCounts = {1, 0};  // speed increase: columns v, rows w
constexpr CountFields kBandCounts = {0, 1};   // band list: bands (as rows), columns
// Band header: elevation, rows, and in the supplemental chart its own columns.
constexpr int kBandElevationField = 0;
constexpr int kBandRowsField = 1;
constexpr int kBandColumnsField = 2;

// Fields of record 1.
constexpr size_t kTitleOffset = 40;  // bytes 41-60 of axis record X
constexpr size_t kTitleWidth = 20;
constexpr size_t kMarkerOffset = 57;  // bytes 58-60 of record 1
// 30 integers. Where a record starts with its row value, 29 are left for the columns, which is why
// the size checks use this number minus 1.
constexpr int kIntsPerRecord = kApdRecordLength / 2;

using Record = std::array<uint8_t, kApdRecordLength>;

// Does not check k, which must be 0 to 29. Counts taken from the file therefore have to pass a
// size check before they are used to step through a record.
int16_t intAt(const Record& r, int k) {
  return getInt16(r.data() + 2 * k);
}  // k from 0
void putIntAt(Record& r, int k, int16_t v) {
  putInt16(r.data() + 2 * k, v);
}

// The member pointer in each table entry selects the field of `into` to fill, so a field added to
// a table is both read and written without further code.
template <typename T, size_t N>
void readFields(const Record& r, const std::array<IntField<T>, N>& fields, T& into) {
  for (const auto& f : fields) into.*f.member = intAt(r, f.position);
}
template <typename T, size_t N>
void writeFields(Record& r, const std::array<IntField<T>, N>& fields, const T& from) {
  for (const auto& f : fields) putIntAt(r, f.position, from.*f.member);
}

std::string recordText(int record) {
  return std::to_string(record);
}

// Record access over the file's bytes; a partial last record counts as
// missing. The first failure is kept as the reading's error.
class RecordReader {
 public:
  explicit RecordReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // The division drops a partial last record: 24239 bytes are 403 whole records and 59 bytes over,
  // so record 404 counts as missing.
  int count() const { return static_cast<int>(bytes_.size() / kApdRecordLength); }
  bool has(int n) const { return n >= 1 && n <= count(); }
  // Record n, or an all-zero record and the truncation error when missing.
  Record get(int n) {
    // A missing record comes back as zeros, so a caller can go on decoding: counts read from it
    // are 0 and give empty charts, while the kept error makes the whole reading fail at the end.
    Record r{};
    if (!has(n)) {
      fail("PERFORMANCE DATA FILE IS TRUNCATED AT RECORD " + recordText(n));
      return r;
    }
    // Records are numbered from 1, so record 405 starts at byte 404 x 60 = 24240.
    std::memcpy(r.data(), bytes_.data() + static_cast<size_t>(n - 1) * kApdRecordLength, kApdRecordLength);
    return r;
  }
  // Later failures are often only consequences of the first, for example counts taken from a zero
  // record, so they are dropped.
  void fail(std::string why) {
    if (error.empty()) error = std::move(why);
  }
  std::string error;

 private:
  std::span<const uint8_t> bytes_;
};

bool finite(float v) {
  return std::isfinite(v);
}

// Ten singles fill bytes 1-40 of record 1. A value that is not finite is still stored, but the
// error it raises makes the decoded data unusable.
void readHeader(RecordReader& in, PerformanceData& out) {
  Record r = in.get(1);
  for (int k = 0; k < kApdHeaderValues; ++k) {
    out.header[k] = getSingle(r.data() + 4 * k);
    if (!finite(out.header[k])) in.fail("PERFORMANCE DATA FILE HAS AN INVALID VALUE IN RECORD 1");
  }
}

// Loads one axis pair and the matrices behind it. The full 15 by 20 cells are copied whatever the
// axes say, so unused cells survive a read and a write.
void readGroup(RecordReader& in, MatrixGroup& g, bool checkValues) {
  Record x = in.get(g.axisRecord);
  Record y = in.get(g.axisRecord + 1);
  int nx = 0, ny = 0;
  for (int k = 0; k < kMatrixColumns; ++k) {
    g.weights[k] = intAt(x, k);
    // The count in use ends at the last nonzero slot, not at the first zero: weights 1500, 0, 1200
    // followed by zeros give nx = 3, and the cells of the empty middle column are checked too.
    if (g.weights[k] != 0) nx = k + 1;
  }
  for (int k = 0; k < kMatrixRows; ++k) {
    g.altitudes[k] = intAt(y, k);
    if (g.altitudes[k] != 0) ny = k + 1;
  }
  g.title = getText(x.data() + kTitleOffset, kTitleWidth);
  for (size_t m = 0; m < g.matrices.size(); ++m) {
    for (int i = 0; i < kMatrixRows; ++i) {
      // Matrices of a group follow one another in steps of 20 records: for axis record 2 the rows
      // start at 4, 24 and 44.
      int recordNo = g.firstRowRecord(static_cast<int>(m)) + i;
      Record row = in.get(recordNo);
      for (int k = 0; k < kMatrixColumns; ++k) {
        float v = getSingle(row.data() + 4 * k);
        g.matrices[m][i][k] = v;
        // Only the cells a lookup can read must hold numbers.
        if (checkValues && i < ny && k < nx && !finite(v))
          in.fail("PERFORMANCE DATA FILE HAS AN INVALID VALUE IN RECORD " + recordText(recordNo));
      }
    }
  }
}

// Reads the takeoff flap blocks record by record, in the order the takeoff
// computation reads them.
class TakeoffReader {
 public:
  TakeoffReader(RecordReader& in, int kind, int tables) : in_(in), kind_(kind), tables_(tables) {}

  // Decodes one flap setting with n as the cursor, which the chart methods take by reference and
  // leave on the record after their chart. The order of the calls is therefore the file layout;
  // swapping two of them would make the later charts read the wrong records.
  void flapBlock(int offset, int setting, FlapBlock& f) {
    int n = kTakeoffBase + offset;
    // Offsets count from 404, so the smallest accepted one, 1, is record 405. Checking the start
    // here names the flap setting in the error instead of reporting only a truncated record.
    if (offset < 1 || !in_.has(n)) {
      in_.fail("FLAP SETTING " + std::to_string(setting) +
               " STARTS BEYOND THE END OF THE PERFORMANCE DATA FILE");
      return;
    }
    Record first = in_.get(n++);
    readFields(first, kFlapFields, f);
    climbLimit(n, f.climbLimit);
    // The number of tables comes from the tens digit of the data code: code 23 is kind 3 with two
    // tables.
    f.speedIncrease.resize(tables_);
    for (auto& t : f.speedIncrease) speedTable(n, t);
    int supplementalOffset = 0;
    // Kind 4 has one extra record here holding only the offset of the supplemental chart. It must
    // be consumed even though it is used later, or the band chart would start one record early.
    if (kind_ == 4) supplementalOffset = intAt(in_.get(n++), kSupplementalOffsetField);
    if (kind_ == 1 || kind_ == 4) {
      bandChart(n, f.bands, false);
    } else {
      rowChart(n, f.chartA);
      rowChart(n, f.chartB);
      if (kind_ == 3) {
        // The three thresholds have a record of their own between chart B and the supplemental
        // chart B.
        Record t = in_.get(n++);
        readFields(t, kThresholdFields, f);
        rowChart(n, f.supplementalB);
      }
    }
    if (kind_ == 4) {
      // The supplemental chart is found through its own offset and cursor, so it need not follow
      // the band chart directly.
      int s = kTakeoffBase + supplementalOffset;
      if (supplementalOffset < 1 || !in_.has(s)) {
        in_.fail("SUPPLEMENTAL CHART OF FLAP SETTING " + std::to_string(setting) +
                 " STARTS BEYOND THE END OF THE PERFORMANCE DATA FILE");
        return;
      }
      bandChart(s, f.supplemental, true);
    }
  }

 private:
  // Must run before the counts are used: a negative count would otherwise reach a vector size, and
  // one above 29 columns would read past the end of a row record. Its n only serves the error
  // text.
  bool sizeOk(int n, int rows, int columns, int maxRows, int maxColumns) {
    if (rows < 0 || columns < 0 || rows > maxRows || columns > maxColumns) {
      in_.fail("TAKEOFF CHART AT RECORD " + recordText(n) + " IS LARGER THAN THE TAKEOFF MATRIX");
      return false;
    }
    return true;
  }
  // Requires from + count to be at most 30, and count not negative; the callers' size checks see
  // to both.
  std::vector<int16_t> values(const Record& r, int from, int count) {
    std::vector<int16_t> v(count);
    for (int k = 0; k < count; ++k) v[k] = intAt(r, from + k);
    return v;
  }
  // Rows of (row value, values...) after a column record.
  void rows(int& n, TakeoffChart& c, int rowCount, int columns) {
    // The column record has no row value in front, so its values start at position 0, while those
    // of the row records start at position 1.
    c.columns = values(in_.get(n++), 0, columns);
    // Stopping at the first error keeps a truncated chart from being filled up with zero rows.
    for (int i = 0; i < rowCount && in_.error.empty(); ++i) {
      Record r = in_.get(n++);
      c.rowValues.push_back(intAt(r, 0));
      c.values.push_back(values(r, 1, columns));
    }
  }
  // Climb limit: rows at bytes 1-2, columns at 3-4. Its rows become the
  // columns of the matrix in maximum-temperature mode, hence the row limit.
  void climbLimit(int& n, TakeoffChart& c) {
    Record count = in_.get(n);
    int q = intAt(count, kClimbCounts.rows), r = intAt(count, kClimbCounts.columns);
    // The post-increment hands the count record's own number to the error text and moves the
    // cursor past it in one step.
    if (!sizeOk(n++, q, r, kTakeoffColumns, kIntsPerRecord - 1)) return;
    rows(n, c, q, r);
  }
  // Chart A, chart B: columns at bytes 1-2, rows at 3-4.
  void rowChart(int& n, TakeoffChart& c) {
    Record count = in_.get(n);
    int cols = intAt(count, kChartCounts.columns), q = intAt(count, kChartCounts.rows);
    if (!sizeOk(n++, q, cols, kTakeoffRows, kIntsPerRecord - 1)) return;
    rows(n, c, q, cols);
  }
  // Speed-increase table: columns v at bytes 1-2, rows w at 3-4, then one
  // record per column: the increase and the column's w values.
  void speedTable(int& n, TakeoffChart& c) {
    Record count = in_.get(n);
    int v = intAt(count, kSpeedCounts.columns), w = intAt(count, kSpeedCounts.rows);
    // The limits are the other way round from the row charts: w is held to 29 because the increase
    // takes position 0 of each record, and v to 30 columns of the matrix.
    if (!sizeOk(n++, w, v, kIntsPerRecord - 1, kTakeoffColumns)) return;
    c.values.assign(w, std::vector<int16_t>(v));
    for (int j = 0; j < v && in_.error.empty(); ++j) {
      Record r = in_.get(n++);
      c.columns.push_back(intAt(r, 0));
      for (int i = 0; i < w; ++i) c.values[i][j] = intAt(r, 1 + i);
    }
    // A table with rows but no columns has no first column to copy, so its row values become 0.
    for (int i = 0; i < w; ++i) c.rowValues.push_back(v > 0 ? c.values[i][0] : 0);
  }
  // Distance by elevation bands: bands at bytes 1-2, columns at 3-4, the
  // column weights, then per band a header (elevation, rows, and in the
  // supplemental chart its own column count) and its rows.
  void bandChart(int& n, BandChart& b, bool ownColumns) {
    b.firstRecord = n;
    Record count = in_.get(n);
    int bands = intAt(count, kBandCounts.rows), cols = intAt(count, kBandCounts.columns);
    if (bands < 0 || bands > kTakeoffRows) {
      in_.fail("TAKEOFF CHART AT RECORD " + recordText(n) + " HAS TOO MANY ELEVATION BANDS");
      return;
    }
    // Only the column count is tested here, since the bands were limited just above and each
    // band's rows are tested with its header.
    if (!sizeOk(n++, 0, cols, 0, kIntsPerRecord - 1)) return;
    // This record is present in the supplemental chart as well and has to be consumed there,
    // although its bands bring their own columns.
    b.weights = values(in_.get(n++), 0, cols);
    for (int i = 0; i < bands && in_.error.empty(); ++i) {
      Record h = in_.get(n);
      DistanceBand band;
      band.elevation = intAt(h, kBandElevationField);
      int q = intAt(h, kBandRowsField);
      int bandCols = ownColumns ? intAt(h, kBandColumnsField) : cols;
      if (!sizeOk(n++, q, bandCols, kTakeoffRows, kIntsPerRecord - 1)) return;
      if (ownColumns) {
        rows(n, band.chart, q, bandCols);
      } else {
        // The shared weights are copied into the band, so a band's chart is complete by itself in
        // both layouts.
        band.chart.columns = b.weights;
        for (int k = 0; k < q && in_.error.empty(); ++k) {
          Record r = in_.get(n++);
          band.chart.rowValues.push_back(intAt(r, 0));
          band.chart.values.push_back(values(r, 1, cols));
        }
      }
      b.bands.push_back(std::move(band));
    }
  }

  RecordReader& in_;
  int kind_;
  int tables_;
};

void readTakeoff(RecordReader& in, TakeoffArea& t) {
  // A file that ends with the matrices is accepted: the area keeps its zero values and the data
  // code stays 0.
  if (!in.has(kTakeoffBase + kCodeRecord)) return;  // no takeoff area: code 0
  Record code = in.get(kTakeoffBase + kCodeRecord);
  readFields(code, kCodeFields, t);
  // A code outside 1..29, or one of no takeoff data kind, is a file without
  // takeoff data: the aircraft is refused for flight analysis, and its flap
  // blocks are not read.
  bool usable = t.code >= 1 && t.code <= 29 && t.kind() >= 1 && t.kind() <= 6;
  // With an unusable code, missing limits or flap list are no error. With a usable code the
  // reading goes on and reports them as a truncation.
  if (!usable && !in.has(kTakeoffBase + kFlapListRecord)) return;
  Record limits = in.get(kTakeoffBase + kLimitsRecord);
  readFields(limits, kLimitFields, t);
  Record list = in.get(kTakeoffBase + kFlapListRecord);
  // By now the code, units and limits are filled in even for an unusable code; only the flap
  // blocks are left out.
  if (!usable) return;
  int n = intAt(list, kFlapCountField);
  // The limit also keeps the offsets inside record 407, where they take positions 1 to 10 behind
  // the count.
  if (n < 0 || n > kMaxFlapSettings) {
    in.fail("PERFORMANCE DATA FILE HAS " + std::to_string(n) + " FLAP SETTINGS (AT MOST 10)");
    return;
  }
  TakeoffReader reader(in, t.kind(), t.speedTables());
  t.flaps.resize(n);
  for (int k = 0; k < n && in.error.empty(); ++k)
    reader.flapBlock(intAt(list, kFlapCountField + 1 + k), k + 1, t.flaps[k]);
}

// ---- writing ----

class RecordWriter {
 public:
  Record& at(int n) {
    // Asking for a record beyond the end creates it and the gap before it as zeros, so records can
    // be written in any order and fields nobody sets are zero. n must be at least 1.
    if (static_cast<int>(records_.size()) < n) records_.resize(n, Record{});
    return records_[n - 1];
  }
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out;
    out.reserve(records_.size() * kApdRecordLength);
    for (const Record& r : records_) out.insert(out.end(), r.begin(), r.end());
    return out;
  }
  void fail(std::string why) {
    if (error.empty()) error = std::move(why);
  }
  std::string error;

 private:
  std::deque<Record> records_;  // a deque keeps references to records valid as it grows
};

class TakeoffWriter {
 public:
  TakeoffWriter(RecordWriter& out, int kind, int tables) : out_(out), kind_(kind), tables_(tables) {}

  // Writes flap block f from record 404 + offset; returns the next free offset.
  int flapBlock(int offset, int setting, const FlapBlock& f) {
    setting_ = setting;
    int n = kTakeoffBase + offset;
    Record& first = out_.at(n++);
    writeFields(first, kFlapFields, f);
    rows(n, f.climbLimit, kClimbCounts, kTakeoffColumns);
    // The reader takes the number of tables from the data code alone, so one table more or less
    // would shift the charts behind it.
    if (static_cast<int>(f.speedIncrease.size()) != tables_)
      out_.fail("FLAP SETTING " + std::to_string(setting) + " NEEDS " + std::to_string(tables_) +
                " SPEED-INCREASE TABLES");
    for (int k = 0; k < tables_ && k < static_cast<int>(f.speedIncrease.size()); ++k)
      speedTable(n, f.speedIncrease[k]);
    int supplementalRecord = 0;
    // Reserves the record for the supplemental offset, which is known only after the band chart
    // has been laid out and is filled in further down.
    if (kind_ == 4) supplementalRecord = n++;
    if (kind_ == 1 || kind_ == 4) {
      bandChart(n, f.bands, false);
    } else {
      rows(n, f.chartA, kChartCounts, kTakeoffRows);
      rows(n, f.chartB, kChartCounts, kTakeoffRows);
      if (kind_ == 3) {
        Record& t = out_.at(n++);
        writeFields(t, kThresholdFields, f);
        rows(n, f.supplementalB, kChartCounts, kTakeoffRows);
      }
    }
    if (kind_ == 4) {
      // An offset too large for 16 bits would be cut by this cast, but such a block also ends
      // beyond record 32767, and the caller then refuses the file.
      putIntAt(out_.at(supplementalRecord), kSupplementalOffsetField, static_cast<int16_t>(n - kTakeoffBase));
      bandChart(n, f.supplemental, true);
    }
    return n - kTakeoffBase;
  }

 private:
  void tooLarge() {
    out_.fail("A TAKEOFF CHART OF FLAP SETTING " + std::to_string(setting_) +
              " IS LARGER THAN THE TAKEOFF MATRIX OR ITS RECORDS");
  }
  // Besides the size, requires one row of values per row value and one value per column. A ragged
  // chart is refused with the same text, before rowsBody or speedTable index into it.
  bool shapeOk(const TakeoffChart& c, int maxRows, int maxColumns) {
    int cols = static_cast<int>(c.columns.size()), q = static_cast<int>(c.rowValues.size());
    bool ok = cols <= maxColumns && cols <= kIntsPerRecord - 1 && q <= maxRows &&
              static_cast<int>(c.values.size()) == q;
    for (const auto& row : c.values) ok = ok && static_cast<int>(row.size()) == cols;
    if (!ok) tooLarge();
    return ok;
  }
  void putValues(Record& r, int from, const std::vector<int16_t>& v) {
    for (size_t k = 0; k < v.size(); ++k) putIntAt(r, from + static_cast<int>(k), v[k]);
  }
  // Writes no count record, because a band with its own columns has its counts in the band header;
  // rows() puts one in front for the other charts.
  void rowsBody(int& n, const TakeoffChart& c) {
    putValues(out_.at(n++), 0, c.columns);
    for (size_t i = 0; i < c.rowValues.size(); ++i) {
      Record& r = out_.at(n++);
      putIntAt(r, 0, c.rowValues[i]);
      putValues(r, 1, c.values[i]);
    }
  }
  // A count record then the chart.
  void rows(int& n, const TakeoffChart& c, CountFields counts, int maxRows) {
    // Returning here leaves the cursor where it was, so the charts behind would be misplaced; that
    // does no harm because the recorded error discards the output.
    if (!shapeOk(c, maxRows, kTakeoffColumns)) return;
    Record& count = out_.at(n++);
    putIntAt(count, counts.columns, static_cast<int16_t>(c.columns.size()));
    putIntAt(count, counts.rows, static_cast<int16_t>(c.rowValues.size()));
    rowsBody(n, c);
  }
  void speedTable(int& n, const TakeoffChart& c) {
    if (!shapeOk(c, kIntsPerRecord - 1, kTakeoffColumns)) return;
    Record& count = out_.at(n++);
    putIntAt(count, kSpeedCounts.columns, static_cast<int16_t>(c.columns.size()));
    putIntAt(count, kSpeedCounts.rows, static_cast<int16_t>(c.values.size()));
    for (size_t j = 0; j < c.columns.size(); ++j) {
      Record& r = out_.at(n++);
      putIntAt(r, 0, c.columns[j]);
      // Turns the table back to one record per column. Only the cells are written: the row values
      // are not stored, and a reader rebuilds them from the first column, so a change to them
      // alone is lost.
      for (size_t i = 0; i < c.values.size(); ++i) putIntAt(r, 1 + static_cast<int>(i), c.values[i][j]);
    }
  }
  void bandChart(int& n, const BandChart& b, bool ownColumns) {
    if (static_cast<int>(b.bands.size()) > kTakeoffRows ||
        static_cast<int>(b.weights.size()) > kIntsPerRecord - 1) {
      tooLarge();
      return;
    }
    Record& count = out_.at(n++);
    putIntAt(count, kBandCounts.rows, static_cast<int16_t>(b.bands.size()));
    putIntAt(count, kBandCounts.columns, static_cast<int16_t>(b.weights.size()));
    putValues(out_.at(n++), 0, b.weights);
    for (const DistanceBand& band : b.bands) {
      if (!shapeOk(band.chart, kTakeoffRows, kTakeoffColumns)) return;
      // The file has room for one common set of weights in this layout, so a band with different
      // ones could not be read back as it was.
      if (!ownColumns && band.chart.columns != b.weights) {
        out_.fail("THE BANDS OF FLAP SETTING " + std::to_string(setting_) +
                  " MUST SHARE THEIR COLUMN WEIGHTS");
        return;
      }
      Record& h = out_.at(n++);
      putIntAt(h, kBandElevationField, band.elevation);
      putIntAt(h, kBandRowsField, static_cast<int16_t>(band.chart.rowValues.size()));
      if (ownColumns) {
        putIntAt(h, kBandColumnsField, static_cast<int16_t>(band.chart.columns.size()));
        rowsBody(n, band.chart);
      } else {
        for (size_t i = 0; i < band.chart.rowValues.size(); ++i) {
          Record& r = out_.at(n++);
          putIntAt(r, 0, band.chart.rowValues[i]);
          putValues(r, 1, band.chart.values[i]);
        }
      }
    }
  }

  RecordWriter& out_;
  int kind_;
  int tables_;
  // Number of the flap setting being written, kept for the error texts of the methods that are not
  // passed it.
  int setting_ = 0;
};

}  // namespace

// Gives a new object the fixed file layout, so even empty data can be written with each matrix at
// its own records. Code that fills the groups must not change their axis records or matrix counts.
PerformanceData::PerformanceData() {
  for (int g = 0; g < kMatrixGroups; ++g) {
    groups[g].axisRecord = kMatrixGroupLayout[g].axisRecord;
    groups[g].title = std::string(kTitleWidth, ' ');
    groups[g].matrices.resize(kMatrixGroupLayout[g].matrices);
  }
}

// Matches only the axis record X itself: 2 finds the first climb schedule, while 3 (its altitude
// record) or 24 (a row record) gives nullptr.
const MatrixGroup* PerformanceData::groupAt(int axisRecord) const {
  for (const MatrixGroup& g : groups)
    if (g.axisRecord == axisRecord) return &g;
  return nullptr;
}

MatrixGroup* PerformanceData::groupAt(int axisRecord) {
  for (MatrixGroup& g : groups)
    if (g.axisRecord == axisRecord) return &g;
  return nullptr;
}

std::string readPerformanceData(std::span<const uint8_t> bytes, PerformanceData& out) {
  out = PerformanceData{};
  if (bytes.empty()) return "";  // a new, empty file
  RecordReader in(bytes);
  Record first = in.get(1);
  // Data whose first record is all zeros needs no marker, but a nonempty file must still reach
  // record 403 below.
  bool allZero = true;
  for (uint8_t b : first) allZero = allZero && b == 0;
  if (!allZero && std::memcmp(first.data() + kMarkerOffset, "MBF", 3) != 0)
    return "PERFORMANCE DATA FILE IS NOT CONVERTED";
  // The record named is the first missing one: a file of 100 whole records is reported as
  // truncated at 101.
  if (!in.has(kLastMatrixRecord))
    return "PERFORMANCE DATA FILE IS TRUNCATED AT RECORD " + recordText(in.count() + 1);
  readHeader(in, out);
  // Matrix errors are collected over all groups, and the takeoff area is decoded only if there
  // were none.
  for (int g = 0; g < kMatrixGroups; ++g) readGroup(in, out.groups[g], g != kNineteenthGroup);
  if (in.error.empty()) readTakeoff(in, out.takeoff);
  return in.error;
}

std::string openPerformanceData(std::vector<uint8_t>& bytes, PerformanceData& out, EngineSink& sink,
                                bool& converted) {
  converted = false;
  out = PerformanceData{};
  if (!needsConversion(bytes)) {
    // Marked, new (record 1 all zero bytes) or shorter than one record.
    auto zero = [](uint8_t b) { return b == 0; };
    // Too short to hold even record 1. An empty file passes and reads as empty; a few zero bytes
    // pass this test but are then refused as truncated at record 1.
    if (bytes.size() < static_cast<size_t>(kApdRecordLength) &&
        !std::all_of(bytes.begin(), bytes.end(), zero))
      return "NOT A PERFORMANCE DATA FILE";
    return readPerformanceData(bytes, out);
  }
  std::string error = checkOlderFormat(bytes);
  if (!error.empty()) return error;
  // The conversion works on a copy, and the swap comes only after the result has been decoded, so
  // a refusal at either stage leaves the caller's bytes untouched.
  std::vector<uint8_t> newer = bytes;
  APDCONVERT(newer, sink);
  error = readPerformanceData(newer, out);
  if (!error.empty()) {
    out = PerformanceData{};
    return error;
  }
  bytes.swap(newer);
  converted = true;
  return "";
}

namespace {

// The conversion's status row stays up until the converted file has been
// written: it is cleared right before the new file replaces the old one.
class HeldStatusSink : public EngineSink {
 public:
  explicit HeldStatusSink(EngineSink& to) : to_(to) {}
  void showLine(std::string_view text) override { to_.showLine(text); }
  void showStatus(std::string_view text) override {
    to_.showStatus(text);
    shown_ = true;
  }
  // A clear request is dropped on purpose; release() passes it on later, so the row is not cleared
  // before the file has been written.
  void clearStatus() override {}
  // Can be called repeatedly: the flag is reset, so a second call clears nothing, and neither does
  // a call when no status was shown.
  void release() {
    if (shown_) to_.clearStatus();
    shown_ = false;
  }

 private:
  EngineSink& to_;
  bool shown_ = false;
};

}  // namespace

std::string loadPerformanceFile(const std::filesystem::path& path, PerformanceData& out, EngineSink& sink) {
  out = PerformanceData{};
  const std::string name = path.filename().string();
  std::error_code ec;
  // The link itself is examined, not its target, so a link pointing nowhere is not taken for a
  // missing file but goes on to the read and its error text.
  if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
    return "";  // a file that does not exist reads as an empty file
  std::string text, why;
  if (!readRegularFile(path.string(), text, why)) return "CANNOT READ " + name + ": " + why;
  std::vector<uint8_t> bytes(text.begin(), text.end());
  HeldStatusSink held(sink);
  bool converted = false;
  std::string error = openPerformanceData(bytes, out, held, converted);
  if (error.empty() && converted) {
    std::string_view newer(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!replaceFile(path.string(), newer, why, [&] { held.release(); }))
      error = "CANNOT WRITE " + name + ": " + why;
  }
  // Clears the row when the callback did not run, as after a refused conversion or a write that
  // failed early.
  held.release();
  // A failed write also empties the data, although it was decoded: the caller gets either usable
  // data or an error, not both.
  if (!error.empty()) out = PerformanceData{};
  return error;
}

// Builds the whole file in memory and assigns `out` only at the end, so after an error it is empty
// rather than partly written.
std::string writePerformanceData(const PerformanceData& data, std::vector<uint8_t>& out) {
  out.clear();
  RecordWriter w;
  Record& first = w.at(1);
  for (int k = 0; k < kApdHeaderValues; ++k) putSingle(first.data() + 4 * k, data.header[k]);
  std::memcpy(first.data() + kMarkerOffset, "MBF", 3);
  for (const MatrixGroup& g : data.groups) {
    Record& x = w.at(g.axisRecord);
    for (int k = 0; k < kMatrixColumns; ++k) putIntAt(x, k, g.weights[k]);
    // The title starts at byte 41, clear of the 15 weights, which end at byte 30.
    putText(x.data() + kTitleOffset, kTitleWidth, g.title);
    Record& y = w.at(g.axisRecord + 1);
    for (int k = 0; k < kMatrixRows; ++k) putIntAt(y, k, g.altitudes[k]);
    for (size_t m = 0; m < g.matrices.size(); ++m)
      for (int i = 0; i < kMatrixRows; ++i) {
        Record& row = w.at(g.firstRowRecord(static_cast<int>(m)) + i);
        for (int k = 0; k < kMatrixColumns; ++k) putSingle(row.data() + 4 * k, g.matrices[m][i][k]);
      }
  }
  const TakeoffArea& t = data.takeoff;
  Record& code = w.at(kTakeoffBase + kCodeRecord);
  writeFields(code, kCodeFields, t);
  Record& limits = w.at(kTakeoffBase + kLimitsRecord);
  writeFields(limits, kLimitFields, t);
  w.at(kTakeoffBase + kFlapListRecord);
  if (static_cast<int>(t.flaps.size()) > kMaxFlapSettings) return "AT MOST 10 FLAP SETTINGS";
  // The code is checked only when there are flap settings, so data without a takeoff area, with
  // code 0, can still be written.
  if (!t.flaps.empty() && (t.kind() < 1 || t.kind() > 6 || t.speedTables() > 2))
    return "TAKEOFF DATA CODE " + std::to_string(t.code) + " IS NOT KNOWN";
  putIntAt(w.at(kTakeoffBase + kFlapListRecord), kFlapCountField, static_cast<int16_t>(t.flaps.size()));
  TakeoffWriter tw(w, t.kind(), t.speedTables());
  int offset = kFirstFlapOffset;
  // Each block starts where the one before ended. A kind 2 block without speed tables, with 2
  // climb, 3 chart A and 4 chart B rows, takes 1 + 4 + 5 + 6 = 16 records, so from offset 4
  // (record 408) the next starts at offset 20 (record 424).
  for (size_t k = 0; k < t.flaps.size() && w.error.empty(); ++k) {
    putIntAt(w.at(kTakeoffBase + kFlapListRecord), kFlapCountField + 1 + static_cast<int>(k),
             static_cast<int16_t>(offset));
    offset = tw.flapBlock(offset, static_cast<int>(k) + 1, t.flaps[k]);
    // Checked after each block, and an error ends the loop, so the next offset fits the 16-bit
    // field of the flap list. An end at offset 32363 just passes.
    if (kTakeoffBase + offset > 32767) w.fail("THE TAKEOFF TABLES DO NOT FIT THE FILE");
  }
  if (!w.error.empty()) return w.error;
  out = w.bytes();
  return "";
}

// Encoding comes first, so data that cannot be written leaves the existing file as it was.
std::string savePerformanceFile(const std::filesystem::path& path, const PerformanceData& data) {
  std::vector<uint8_t> bytes;
  std::string error = writePerformanceData(data, bytes);
  if (!error.empty()) return error;
  std::string why;
  if (!replaceFile(path.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                   why))
    return "CANNOT WRITE " + path.filename().string() + ": " + why;
  return "";
}

}  // namespace tavo
