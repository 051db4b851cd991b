/*
 * Converts performance data to an editable JSON text and back. Reading parses the whole text, then
 * walks the header, the chart groups and the takeoff area; each reader gets a JSON value together
 * with the path to it, and the first bad value throws a SourceError that apdFromSource turns into
 * its answer. Writing builds a JSON tree with the same member names and prints it with a renderer
 * of its own. Readers and writers come in pairs, so a new member needs a line in both or it is
 * lost on the way round.
 */
#include "engine/apd_source.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/cp437.h"

namespace tavo {

namespace {

using Json = nlohmann::ordered_json;

// Source names of the 11 matrix groups, in file order.
constexpr std::array<const char*, kMatrixGroups> kGroupNames = {
    "climb1",      "climb2",      "cruiseSpeed1", "cruiseSpeed2", "cruiseSpeed3", "cruiseFuel1",
    "cruiseFuel2", "cruiseFuel3", "descent1",     "descent2",     "matrix19"};
// Keys of the matrices in a group that has three of them, by matrix index; a group of another size
// uses the key "values".
constexpr std::array<const char*, 3> kScheduleNames = {"time", "fuel", "distance"};
// Indexed like PerformanceData::header, so the order here fixes which slot a key fills. After a
// rename, a text with the old key would still load, but its value would be skipped without a
// message.
constexpr std::array<const char*, kApdHeaderValues> kHeaderNames = {"value1",
                                                                    "maxTakeoffWeight",
                                                                    "maxLandingWeight",
                                                                    "maxZeroFuelWeight",
                                                                    "maxFuelCapacity",
                                                                    "basicOperatingWeight",
                                                                    "value7",
                                                                    "value8",
                                                                    "takeoffFuelAllowance",
                                                                    "taxiFuel"};

// A failed read: the message carries the path of the bad value.
struct SourceError {
  std::string message;
};

// List positions in the path count from 0: "climb1.time[2][3]: must be a number" means the fourth
// value of the third row.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw SourceError{where + ": " + what};
}

// A missing member and one set to null both answer nullptr, so callers treat them alike and keep
// their default. The pointer leads into `j` and is good only while `j` lives unchanged.
const Json* member(const Json& j, const std::string& where, const char* key) {
  if (!j.is_object()) fail(where, "must be an object");
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

// Answers its own argument, so that a caller can check and use a list in one expression.
const Json& array(const Json& j, const std::string& where) {
  if (!j.is_array()) fail(where, "must be a list");
  return j;
}

float single(const Json& j, const std::string& where) {
  if (!j.is_number()) fail(where, "must be a number");
  double v = j.get<double>();
  // The range is tested on the double, before narrowing, because converting a double beyond a
  // float's range is undefined behaviour.
  if (!std::isfinite(v) || std::fabs(v) > 3.4e38) fail(where, "does not fit a single");
  return static_cast<float>(v);
}

// A whole number that fits a 2-byte integer. `weight` adds the advice for
// chart weights in pounds.
int16_t integer(const Json& j, const std::string& where, bool weight = false) {
  if (!j.is_number()) fail(where, "must be a number");
  double v = j.get<double>();
  // Judged by value and not by JSON type: 12.0 passes as 12, 12.5 is refused.
  if (v != std::floor(v)) fail(where, "must be a whole number");
  if (v < -32768 || v > 32767) {
    // 45000 pounds ends up here, for example, while the same weight in tens of pounds, 4500, fits.
    if (weight)
      fail(where, j.dump() +
                      " does not fit a 2-byte integer; give the takeoff weights in tens of pounds "
                      "(\"weightUnit\": 10)");
    fail(where, j.dump() + " does not fit a 2-byte integer");
  }
  return static_cast<int16_t>(v);
}

std::vector<int16_t> integers(const Json& j, const std::string& where, size_t max, bool weight = false) {
  array(j, where);
  // Only an upper limit: a shorter list, even an empty one, is accepted. readGroup copies the
  // result into fixed arrays and relies on this check to stay inside them.
  if (j.size() > max) fail(where, "more than " + std::to_string(max) + " entries");
  std::vector<int16_t> out;
  for (size_t k = 0; k < j.size(); ++k)
    out.push_back(integer(j[k], where + "[" + std::to_string(k) + "]", weight));
  return out;
}

// ---- source to data ----

void readGroup(const Json& j, const std::string& where, MatrixGroup& g) {
  if (const Json* t = member(j, where, "title")) {
    if (!t->is_string()) fail(where + ".title", "must be a text");
    // Converted before it is measured, so the limit counts code page bytes: an é takes two bytes
    // in UTF-8 but one in code page 437.
    std::string title = utf8ToCp437(t->get<std::string>());
    if (title.size() > 20) fail(where + ".title", "longer than 20 characters");
    for (char ch : title)
      if (ch == 0) fail(where + ".title", "must not hold NUL characters");
    g.title = title;
    // The title is held at a fixed 20 bytes, filled up with spaces; trimTitle takes them off again
    // when writing.
    g.title.resize(20, ' ');
  }
  if (const Json* w = member(j, where, "weights")) {
    auto v = integers(*w, where + ".weights", kMatrixColumns);
    // A short list fills the first slots only; the others keep what the fresh PerformanceData of
    // apdFromSource holds.
    std::copy(v.begin(), v.end(), g.weights.begin());
  }
  if (const Json* a = member(j, where, "altitudes")) {
    auto v = integers(*a, where + ".altitudes", kMatrixRows);
    std::copy(v.begin(), v.end(), g.altitudes.begin());
  }
  for (size_t m = 0; m < g.matrices.size(); ++m) {
    const char* key = g.matrices.size() == 3 ? kScheduleNames[m] : "values";
    const Json* rows = member(j, where, key);
    if (rows == nullptr) continue;
    std::string at = where + "." + key;
    array(*rows, at);
    // The limits in these messages are written out as text, so they must be changed together with
    // the constants.
    if (rows->size() > kMatrixRows) fail(at, "more than 20 rows");
    for (size_t i = 0; i < rows->size(); ++i) {
      std::string rowAt = at + "[" + std::to_string(i) + "]";
      // Rows may differ in length and are not compared with the axes; only the matrix size bounds
      // them. Cells not given keep their initial value.
      const Json& row = array((*rows)[i], rowAt);
      if (row.size() > kMatrixColumns) fail(rowAt, "more than 15 values");
      for (size_t k = 0; k < row.size(); ++k)
        g.matrices[m][i][k] = single(row[k], rowAt + "[" + std::to_string(k) + "]");
    }
  }
}

// {"columns": [...], "rows": [[row value, values...], ...]}
TakeoffChart readRowChart(const Json& j, const std::string& where, bool weightValues, bool weightRows) {
  // With columns [0, 2000], the row [15, 5200, 5100] gives the row value 15 and the values 5200
  // and 5100. The two flags only choose whether an oversized number gets the tens-of-pounds
  // advice; they do not change what is stored.
  TakeoffChart c;
  if (const Json* cols = member(j, where, "columns")) c.columns = integers(*cols, where + ".columns", 29);
  if (const Json* rows = member(j, where, "rows")) {
    array(*rows, where + ".rows");
    if (rows->size() > kTakeoffRows) fail(where + ".rows", "more than 35 rows");
    for (size_t i = 0; i < rows->size(); ++i) {
      std::string at = where + ".rows[" + std::to_string(i) + "]";
      const Json& row = array((*rows)[i], at);
      // Needs the columns read first. It keeps every row of `values` as long as `columns`, which
      // code indexing both with one index depends on. Without columns, a row may hold its row
      // value only.
      if (row.size() != c.columns.size() + 1)
        fail(at, "must hold the row value and " + std::to_string(c.columns.size()) + " values");
      c.rowValues.push_back(integer(row[0], at + "[0]", weightRows));
      std::vector<int16_t> values;
      for (size_t k = 1; k < row.size(); ++k)
        values.push_back(integer(row[k], at + "[" + std::to_string(k) + "]", weightValues));
      c.values.push_back(std::move(values));
    }
  }
  return c;
}

// {"columns": [[increase, values...], ...]}: stored column by column.
TakeoffChart readSpeedTable(const Json& j, const std::string& where, bool weights) {
  // The source lists columns but the chart stores rows, so the table is turned: [[2, 100, 110],
  // [4, 120, 130]] gives columns 2 and 4 and the rows {100, 120} and {110, 130}.
  TakeoffChart c;
  const Json* cols = member(j, where, "columns");
  if (cols == nullptr) return c;
  array(*cols, where + ".columns");
  if (cols->size() > kTakeoffColumns) fail(where + ".columns", "more than 30 columns");
  size_t rows = 0;
  for (size_t k = 0; k < cols->size(); ++k) {
    std::string at = where + ".columns[" + std::to_string(k) + "]";
    const Json& col = array((*cols)[k], at);
    // Must come before the size is used: the unsigned size() - 1 of an empty column would wrap to
    // a huge row count.
    if (col.empty()) fail(at, "must hold the speed increase and the values");
    if (k == 0) {
      rows = col.size() - 1;
      if (rows > 29) fail(at, "more than 29 values");
      // The first column fixes the number of rows. Each later column must match it, because every
      // column appends one value to each row made here.
      c.values.assign(rows, {});
    }
    if (col.size() != rows + 1)
      fail(at, "must hold the speed increase and " + std::to_string(rows) + " values");
    c.columns.push_back(integer(col[0], at + "[0]"));
    for (size_t i = 0; i < rows; ++i)
      c.values[i].push_back(integer(col[i + 1], at + "[" + std::to_string(i + 1) + "]", weights));
  }
  // The source has no row values of its own for this table; they are the values of the first
  // column, 100 and 110 in the example above. That is why writeSpeedTable does not write them.
  for (auto& row : c.values) c.rowValues.push_back(row.empty() ? 0 : row[0]);
  return c;
}

BandChart readBands(const Json& j, const std::string& where, bool ownColumns) {
  BandChart b;
  // These weights become the columns of every band unless `ownColumns` is set; in that case they
  // are only stored with the chart.
  if (const Json* w = member(j, where, "weights")) b.weights = integers(*w, where + ".weights", 29, true);
  const Json* bands = member(j, where, "bands");
  if (bands == nullptr) return b;
  array(*bands, where + ".bands");
  if (bands->size() > kTakeoffRows) fail(where + ".bands", "more than 35 bands");
  for (size_t i = 0; i < bands->size(); ++i) {
    std::string at = where + ".bands[" + std::to_string(i) + "]";
    const Json& band = (*bands)[i];
    DistanceBand d;
    const Json* e = member(band, at, "elevation");
    // Unlike most members, the elevation has no default: a band without one is refused.
    if (e == nullptr) fail(at, "needs an elevation");
    d.elevation = integer(*e, at + ".elevation");
    // The band's rows read as a chart over the shared (or, in the
    // supplemental chart, the band's own) column weights.
    Json chart = {{"columns", Json(b.weights)}, {"rows", Json::array()}};
    if (const Json* rows = member(band, at, "rows")) chart["rows"] = *rows;
    if (ownColumns) {
      const Json* w = member(band, at, "weights");
      // A band without weights of its own gets no columns, not the shared ones, so a row with
      // values in it then fails the length check of readRowChart.
      chart["columns"] = w ? Json(integers(*w, at + ".weights", 29, true)) : Json::array();
    }
    // Going through readRowChart gives bands the same row limit and length check as other charts,
    // with the band's own path in the messages.
    d.chart = readRowChart(chart, at, false, false);
    b.bands.push_back(std::move(d));
  }
  return b;
}

FlapBlock readFlap(const Json& j, const std::string& where, int kind, int tables) {
  FlapBlock f;
  if (const Json* a = member(j, where, "angle")) f.angle = integer(*a, where + ".angle");
  if (const Json* e = member(j, where, "elevationLimit"))
    f.elevationLimit = integer(*e, where + ".elevationLimit");
  if (const Json* c = member(j, where, "climbLimit"))
    f.climbLimit = readRowChart(*c, where + ".climbLimit", true, false);
  // readRowChart allows 35 rows, but this chart holds fewer, so the tighter limit is checked after
  // the read.
  if (f.climbLimit.rowValues.size() > kTakeoffColumns) fail(where + ".climbLimit.rows", "more than 30 rows");
  const Json* si = member(j, where, "speedIncrease");
  size_t given = si ? array(*si, where + ".speedIncrease").size() : 0;
  // The count must match exactly. A missing list counts as 0 tables, which is right only when the
  // code asks for none.
  if (static_cast<int>(given) != tables)
    fail(where + ".speedIncrease", "the takeoff data code asks for " + std::to_string(tables) + " tables");
  // Only the first table holds weights, hence the tens-of-pounds advice for k == 0 alone.
  for (size_t k = 0; k < given; ++k)
    f.speedIncrease.push_back(
        readSpeedTable((*si)[k], where + ".speedIncrease[" + std::to_string(k) + "]", k == 0));
  // The kind decides which charts are looked for. Members that belong to another kind are passed
  // over without a message, so changing the code of a source can silently drop charts.
  if (kind == 1 || kind == 4) {
    if (const Json* b = member(j, where, "bands")) f.bands = readBands(*b, where + ".bands", false);
    if (kind == 4)
      if (const Json* s = member(j, where, "supplemental"))
        f.supplemental = readBands(*s, where + ".supplemental", true);
  } else {
    if (const Json* a = member(j, where, "chartA"))
      f.chartA = readRowChart(*a, where + ".chartA", false, false);
    if (const Json* b = member(j, where, "chartB"))
      f.chartB = readRowChart(*b, where + ".chartB", false, true);
    if (kind == 3) {
      if (const Json* t = member(j, where, "threshold")) {
        std::string at = where + ".threshold";
        if (const Json* v = member(*t, at, "distance")) f.thresholdDistance = integer(*v, at + ".distance");
        if (const Json* v = member(*t, at, "temperature"))
          f.thresholdTemperature = integer(*v, at + ".temperature");
        // The one threshold value that is a weight, so the only one with the weight advice.
        if (const Json* v = member(*t, at, "weight")) f.thresholdWeight = integer(*v, at + ".weight", true);
      }
      if (const Json* s = member(j, where, "supplementalB"))
        f.supplementalB = readRowChart(*s, where + ".supplementalB", false, true);
    }
  }
  return f;
}

void readTakeoff(const Json& j, TakeoffArea& t) {
  const std::string where = "takeoff";
  if (const Json* v = member(j, where, "code")) t.code = integer(*v, where + ".code");
  if (const Json* v = member(j, where, "temperatureUnit"))
    t.temperatureUnit = integer(*v, where + ".temperatureUnit");
  if (const Json* v = member(j, where, "weightUnit")) t.weightUnit = integer(*v, where + ".weightUnit");
  if (const Json* v = member(j, where, "maxElevation")) t.maxElevation = integer(*v, where + ".maxElevation");
  if (const Json* v = member(j, where, "maxTemperature"))
    t.maxTemperature = integer(*v, where + ".maxTemperature");
  if (const Json* v = member(j, where, "minTemperature"))
    t.minTemperature = integer(*v, where + ".minTemperature");
  const Json* flaps = member(j, where, "flaps");
  if (flaps == nullptr) return;
  array(*flaps, where + ".flaps");
  if (flaps->size() > kMaxFlapSettings) fail(where + ".flaps", "more than 10 flap settings");
  // The code is read above because it decides the charts and the number of speed tables of each
  // flap setting. It is checked only when there are flap settings: a source with none loads with
  // any code that fits the integer.
  if (!flaps->empty() && (t.kind() < 1 || t.kind() > 6 || t.speedTables() > 2))
    fail(where + ".code", "must be 1 to 6 plus 10 for each speed-increase table (at most 2)");
  for (size_t k = 0; k < flaps->size(); ++k)
    t.flaps.push_back(
        readFlap((*flaps)[k], where + ".flaps[" + std::to_string(k) + "]", t.kind(), t.speedTables()));
}

// ---- data to source ----

// A single as the shortest decimal that reads back as the same single.
Json number(float v) {
  // Whole numbers read best without a decimal point (negative zero keeps its sign).
  if (v == std::floor(v) && std::fabs(v) < 1e15f && !(v == 0 && std::signbit(v)))
    return Json(static_cast<int64_t>(v));
  // to_chars is given the float itself, so 0.1f becomes "0.1". Converting it straight to a double
  // would print as 0.10000000149011612.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return Json(std::strtod(std::string(buf, r.ptr).c_str(), nullptr));
}

Json integersJson(const int16_t* v, size_t n) {
  Json a = Json::array();
  for (size_t k = 0; k < n; ++k) a.push_back(v[k]);
  return a;
}

std::string trimTitle(const std::string& title) {
  // The length 2 is needed: without it the string would end at the NUL and only spaces would be
  // trimmed.
  size_t end = title.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? "" : title.substr(0, end + 1);
}

Json writeGroup(const MatrixGroup& g) {
  Json j;
  j["title"] = cp437ToUtf8(trimTitle(g.title));
  // Counts up to the last non-zero slot, so a zero inside an axis is kept: weights 300, 0, 200
  // give nx = 3. Only trailing zeros are left out.
  size_t nx = 0, ny = 0;
  for (size_t k = 0; k < kMatrixColumns; ++k)
    if (g.weights[k] != 0) nx = k + 1;
  for (size_t k = 0; k < kMatrixRows; ++k)
    if (g.altitudes[k] != 0) ny = k + 1;
  j["weights"] = integersJson(g.weights.data(), nx);
  j["altitudes"] = integersJson(g.altitudes.data(), ny);
  for (size_t m = 0; m < g.matrices.size(); ++m) {
    // Rows and columns beyond the axes are kept when they hold values, so
    // the dump builds the same file.
    size_t rows = ny, cols = nx;
    for (size_t i = 0; i < kMatrixRows; ++i)
      for (size_t k = 0; k < kMatrixColumns; ++k)
        if (g.matrices[m][i][k] != 0 || std::signbit(g.matrices[m][i][k])) {
          // With 5 weights in use, a value in the seventh column (k = 6) widens the list to 7
          // columns. The sign test also catches a negative zero, which compares equal to 0.
          rows = std::max(rows, i + 1);
          cols = std::max(cols, k + 1);
        }
    Json a = Json::array();
    for (size_t i = 0; i < rows; ++i) {
      Json row = Json::array();
      for (size_t k = 0; k < cols; ++k) row.push_back(number(g.matrices[m][i][k]));
      a.push_back(row);
    }
    j[g.matrices.size() == 3 ? kScheduleNames[m] : "values"] = a;
  }
  return j;
}

Json writeRowChart(const TakeoffChart& c) {
  // Expects a row of `values` for every row value, as readRowChart builds them.
  Json rows = Json::array();
  for (size_t i = 0; i < c.rowValues.size(); ++i) {
    Json row = Json::array({c.rowValues[i]});
    for (int16_t v : c.values[i]) row.push_back(v);
    rows.push_back(row);
  }
  return Json{{"columns", Json(c.columns)}, {"rows", rows}};
}

Json writeSpeedTable(const TakeoffChart& c) {
  Json cols = Json::array();
  for (size_t k = 0; k < c.columns.size(); ++k) {
    Json col = Json::array({c.columns[k]});
    // Turns the table back into columns; each row must hold at least as many values as there are
    // columns.
    for (const auto& row : c.values) col.push_back(row[k]);
    cols.push_back(col);
  }
  return Json{{"columns", cols}};
}

Json writeBands(const BandChart& b, bool ownColumns) {
  Json bands = Json::array();
  for (const DistanceBand& band : b.bands) {
    Json j;
    j["elevation"] = band.elevation;
    // Without `ownColumns` a band's columns are not written, since readBands takes them from the
    // shared weights. Columns that differed from those would be lost.
    if (ownColumns) j["weights"] = band.chart.columns;
    j["rows"] = writeRowChart(band.chart)["rows"];
    bands.push_back(j);
  }
  return Json{{"weights", Json(b.weights)}, {"bands", bands}};
}

Json writeFlap(const FlapBlock& f, int kind) {
  Json j;
  j["angle"] = f.angle;
  j["elevationLimit"] = f.elevationLimit;
  j["climbLimit"] = writeRowChart(f.climbLimit);
  // Left out when empty, which readFlap takes as 0 tables.
  if (!f.speedIncrease.empty()) {
    Json si = Json::array();
    for (const TakeoffChart& c : f.speedIncrease) si.push_back(writeSpeedTable(c));
    j["speedIncrease"] = si;
  }
  if (kind == 1 || kind == 4) {
    j["bands"] = writeBands(f.bands, false);
    if (kind == 4) j["supplemental"] = writeBands(f.supplemental, true);
  } else {
    j["chartA"] = writeRowChart(f.chartA);
    j["chartB"] = writeRowChart(f.chartB);
    if (kind == 3) {
      j["threshold"] = {{"distance", f.thresholdDistance},
                        {"temperature", f.thresholdTemperature},
                        {"weight", f.thresholdWeight}};
      j["supplementalB"] = writeRowChart(f.supplementalB);
    }
  }
  return j;
}

// True for an empty list too, so render writes that as "[]" on one line.
bool scalarList(const Json& j) {
  for (const Json& e : j)
    if (e.is_structured()) return false;
  return true;
}

// Objects one member a line; a list of numbers on one line, so that a chart
// reads as its rows.
void render(const Json& j, int indent, std::string& out) {
  // `indent` is the depth of the line the value starts on. The caller has already written that
  // line's beginning, so only members and the closing bracket are indented here.
  const std::string pad(indent + 2, ' ');
  if (j.is_object()) {
    if (j.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    size_t k = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++k) {
      // The key goes through dump() to get its quotes and escapes.
      out += pad + Json(it.key()).dump() + ": ";
      render(it.value(), indent + 2, out);
      out += k + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "}";
  } else if (j.is_array() && !scalarList(j)) {
    out += "[\n";
    for (size_t k = 0; k < j.size(); ++k) {
      out += pad;
      render(j[k], indent + 2, out);
      out += k + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "]";
  } else if (j.is_array()) {
    out += "[";
    for (size_t k = 0; k < j.size(); ++k) out += (k ? ", " : "") + j[k].dump();
    out += "]";
  } else {
    out += j.dump();
  }
}

}  // namespace

std::string apdFromSource(std::string_view text, PerformanceData& out) {
  // Cleared first, so nothing of an earlier load remains. After a failure it holds whatever was
  // read before the bad value, so a caller should use it only when the answer is empty.
  out = PerformanceData{};
  // The last argument turns parse exceptions off; a syntax error then gives a discarded value,
  // tested on the next line.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) return "the source is not valid JSON";
  try {
    if (!j.is_object()) fail("source", "must be an object");
    if (const Json* h = member(j, "source", "header"))
      for (int k = 0; k < kApdHeaderValues; ++k)
        if (const Json* v = member(*h, "header", kHeaderNames[k]))
          out.header[k] = single(*v, std::string("header.") + kHeaderNames[k]);
    // Groups are looked up by name, so their order in the text does not matter, a missing group
    // keeps its defaults and an unknown name is ignored.
    for (int g = 0; g < kMatrixGroups; ++g)
      if (const Json* m = member(j, "source", kGroupNames[g])) readGroup(*m, kGroupNames[g], out.groups[g]);
    if (const Json* t = member(j, "source", "takeoff")) readTakeoff(*t, out.takeoff);
  } catch (const SourceError& e) {
    return e.message;
  } catch (const nlohmann::json::exception& e) {
    // An error raised by the JSON library itself is answered in the library's words, without the
    // path that SourceError messages carry.
    return e.what();
  }
  return "";
}

std::string apdToSource(const PerformanceData& data) {
  // ordered_json keeps members in the order they are added, so the assignments below set the
  // layout of the text.
  Json j;
  Json header;
  for (int k = 0; k < kApdHeaderValues; ++k) header[kHeaderNames[k]] = number(data.header[k]);
  j["header"] = header;
  for (int g = 0; g < kMatrixGroups; ++g) j[kGroupNames[g]] = writeGroup(data.groups[g]);
  const TakeoffArea& t = data.takeoff;
  Json takeoff;
  takeoff["code"] = t.code;
  takeoff["temperatureUnit"] = t.temperatureUnit;
  takeoff["weightUnit"] = t.weightUnit;
  takeoff["maxElevation"] = t.maxElevation;
  takeoff["maxTemperature"] = t.maxTemperature;
  takeoff["minTemperature"] = t.minTemperature;
  Json flaps = Json::array();
  // The kind goes along because a FlapBlock does not tell by itself which of its charts are in
  // use.
  for (const FlapBlock& f : t.flaps) flaps.push_back(writeFlap(f, t.kind()));
  takeoff["flaps"] = flaps;
  j["takeoff"] = takeoff;
  std::string out;
  render(j, 0, out);
  return out + "\n";
}

}  // namespace tavo
