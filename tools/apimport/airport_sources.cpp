/*
 * Turns airport data from two CSV texts or an SQLite file into AirportInput values. The CSV path
 * splits each text into rows, finds columns by header name, reduces the runways to one longest
 * length per airport and then joins that onto the airport rows. The SQLite path leaves the same
 * reduction and join to a query and converts each result row. Values that do not parse as numbers
 * stay empty and their airport is still passed on. Fatal problems come back as nullopt with the
 * error text set, while CSV rows left out are tallied in the statistics.
 */
#include "airport_sources.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <map>

namespace tavo::apimport {

void ImportStats::add(const std::string& reason, int n) {
  // A linear search instead of a map keeps the reasons in the order they first occurred, which
  // all() hands out.
  for (auto& [r, c] : counts_)
    if (r == reason) {
      c += n;
      return;
    }
  counts_.emplace_back(reason, n);
}

int ImportStats::get(const std::string& reason) const {
  for (const auto& [r, c] : counts_)
    if (r == reason) return c;
  return 0;
}

// One pass over the characters with a single state, inside or outside quotes. A quote may open
// anywhere in a field, and the quote marks themselves are not stored: a,"b ""c""" gives the fields
// a and b "c".
std::vector<std::vector<std::string>> parseCsv(const std::string& text, int* malformed) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, anyInRow = false;
  int bad = 0;
  size_t i = 0;
  // Pushes the pending field even when it is empty, so "a," gives two fields. A blank line has no
  // field, no row and no anyInRow, so it adds nothing.
  auto endRow = [&] {
    if (anyInRow || !field.empty() || !row.empty()) {
      row.push_back(field);
      rows.push_back(std::move(row));
    }
    row.clear();
    field.clear();
    anyInRow = false;
  };
  while (i < text.size()) {
    char c = text[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote is looked for before the closing one, and both characters are consumed.
        // Otherwise the first would end the quoted part.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          i += 2;
          continue;
        }
        quoted = false;
      } else {
        field += c;
      }
      ++i;
      continue;
    }
    if (c == '"') {
      quoted = true;
      // Marks the row as used, so that a line holding only "" still counts as a row with one empty
      // field.
      anyInRow = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
      anyInRow = true;
    } else if (c == '\n' || c == '\r') {
      endRow();
      // Steps over the LF of a CR LF pair; the ++i below covers the CR.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      field += c;
      anyInRow = true;
    }
    ++i;
  }
  if (quoted) {
    ++bad;  // the last row never closed its quote
    // Everything after the open quote has gone into this one field, later lines included, so the
    // whole row is discarded. With a,b on the first line and "c,d on the second, one row is
    // returned and the count is 1. Clearing the state makes endRow() below add nothing.
    row.clear();
    field.clear();
    anyInRow = false;
  }
  // Stores a last row that has no line break after it.
  endRow();
  if (malformed) *malformed = bad;
  return rows;
}

std::optional<double> parseNumber(const std::string& text) {
  // Trimming is needed at the end too, because strtod stops at a trailing blank and the
  // full-length test below would then fail. " 3500 " gives 3500; "3500ft", an empty field and
  // "inf" give nullopt.
  size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return std::nullopt;
  size_t e = text.find_last_not_of(" \t");
  std::string t = text.substr(b, e - b + 1);
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

namespace {

// Column positions of a CSV header by name.
struct Columns {
  std::map<std::string, size_t> index;
  explicit Columns(const std::vector<std::string>& header) {
    for (size_t i = 0; i < header.size(); ++i) {
      std::string h = header[i];
      if (i == 0 && h.size() >= 3 && h.compare(0, 3, "\xEF\xBB\xBF") == 0)
        h = h.substr(3);  // byte order mark
      // emplace keeps the first position when a column name occurs twice.
      index.emplace(h, i);
    }
  }
  bool has(const std::string& name) const { return index.count(name) != 0; }
  // The field, or "" when the column is missing.
  std::string get(const std::vector<std::string>& row, const std::string& name) const {
    auto it = index.find(name);
    if (it == index.end() || it->second >= row.size()) return "";
    return row[it->second];
  }
};

std::string missingColumns(const Columns& cols, const std::vector<std::string>& required) {
  std::string missing;
  for (const auto& r : required)
    if (!cols.has(r)) missing += (missing.empty() ? "" : ", ") + r;
  return missing;
}

}  // namespace

std::optional<std::vector<AirportInput>> readOurAirportsCsv(const std::string& airportsCsv,
                                                            const std::string& runwaysCsv, ImportStats& stats,
                                                            std::string& error) {
  int bad = 0;
  auto arows = parseCsv(airportsCsv, &bad);
  if (bad) stats.add("airports.csv rows with an open quote (skipped)", bad);
  if (arows.empty()) {
    error = "airports.csv is empty";
    return std::nullopt;
  }
  Columns ac(arows[0]);
  std::string missing = missingColumns(ac, {"ident", "name", "latitude_deg", "longitude_deg"});
  if (!missing.empty()) {
    error = "airports.csv has no column " + missing;
    return std::nullopt;
  }

  // parseCsv sets the count afresh, so reusing the variable does not carry over the airports'
  // figure.
  auto rrows = parseCsv(runwaysCsv, &bad);
  if (bad) stats.add("runways.csv rows with an open quote (skipped)", bad);
  if (rrows.empty()) {
    error = "runways.csv is empty";
    return std::nullopt;
  }
  Columns rc(rrows[0]);
  missing = missingColumns(rc, {"length_ft"});
  if (!missing.empty() || (!rc.has("airport_ref") && !rc.has("airport_ident"))) {
    error = "runways.csv has no column " +
            (missing.empty() ? std::string("airport_ref or airport_ident") : missing);
    return std::nullopt;
  }
  // Longest open runway per airport, by airport id and by code.
  bool byRef = rc.has("airport_ref") && ac.has("id");
  std::map<std::string, int> longest;
  for (size_t i = 1; i < rrows.size(); ++i) {
    const auto& r = rrows[i];
    // A missing or extra comma shifts the fields behind it, so such a row could put values under
    // the wrong column.
    if (r.size() != rrows[0].size()) {
      stats.add("runways.csv rows with a wrong number of fields (skipped)");
      continue;
    }
    if (rc.get(r, "closed") == "1") continue;
    std::optional<double> len = parseNumber(rc.get(r, "length_ft"));
    if (!len || *len <= 0 || *len > 99999) {
      // An empty length is merely unknown and is not counted; text, zero, negative or too large
      // values are.
      if (!rc.get(r, "length_ft").empty()) stats.add("runways with an unusable length (ignored)");
      continue;
    }
    std::string key = byRef ? rc.get(r, "airport_ref") : rc.get(r, "airport_ident");
    int l = static_cast<int>(std::lround(*len));
    // emplace leaves an existing entry alone and returns it. Lengths 5000, 7002 and 6000 for one
    // airport store 5000, raise it to 7002 and keep that.
    auto [it, fresh] = longest.emplace(key, l);
    if (!fresh && l > it->second) it->second = l;
  }

  std::vector<AirportInput> out;
  for (size_t i = 1; i < arows.size(); ++i) {
    const auto& r = arows[i];
    if (r.size() != arows[0].size()) {
      stats.add("airports.csv rows with a wrong number of fields (skipped)");
      continue;
    }
    AirportInput a;
    a.code = ac.get(r, "ident");
    a.name = ac.get(r, "name");
    a.city = ac.get(r, "municipality");
    a.type = ac.get(r, "type");
    a.country = ac.get(r, "iso_country");
    a.latitude = parseNumber(ac.get(r, "latitude_deg"));
    a.longitude = parseNumber(ac.get(r, "longitude_deg"));
    a.elevation = parseNumber(ac.get(r, "elevation_ft"));
    auto it = longest.find(byRef ? ac.get(r, "id") : a.code);
    // An airport with no usable open runway keeps the default of longestRunway.
    if (it != longest.end()) a.longestRunway = it->second;
    out.push_back(std::move(a));
  }
  return out;
}

std::optional<std::vector<AirportInput>> readAirportDbSqlite(const std::string& path, ImportStats& stats,
                                                             std::string& error) {
  (void)stats;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    // SQLite usually hands back a handle even when opening fails, and it has to be closed. The
    // message is copied into error first because the handle owns it.
    sqlite3_close(db);
    return std::nullopt;
  }
  // The inner query finds the longest runway per airport. The LEFT JOIN keeps airports without
  // one, whose r.longest is then NULL and becomes nullopt in number().
  const char* sql =
      "SELECT a.icao, a.name, a.city, a.type, a.country_code, a.latitude, a.longitude, a.elevation_ft,"
      " a.timezone, a.magnetic_variation,"
      " r.longest"
      " FROM airports a LEFT JOIN"
      " (SELECT airport_id, MAX(length_ft) AS longest FROM runways"
      " WHERE length_ft > 0 AND length_ft <= 99999 GROUP BY airport_id) r"
      " ON r.airport_id = a.id";
  sqlite3_stmt* st = nullptr;
  // Opening does not yet read the file's content, so a file that is no database fails here, as
  // does one lacking a table or column named in the query.
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    error = path + " is not an airport database: " + sqlite3_errmsg(db);
    sqlite3_close(db);
    return std::nullopt;
  }
  auto text = [&](int col) {
    // SQLite owns this text and may drop it at the next step, hence the copy. NULL becomes an
    // empty string.
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  };
  auto number = [&](int col) -> std::optional<double> {
    // SQLite columns can hold a different type in each row, so the stored type decides: numbers
    // are taken directly, text goes through parseNumber, and NULL or a blob gives nullopt.
    switch (sqlite3_column_type(st, col)) {
      case SQLITE_INTEGER:
      case SQLITE_FLOAT: {
        double v = sqlite3_column_double(st, col);
        if (std::isfinite(v)) return v;
        return std::nullopt;
      }
      case SQLITE_TEXT:
        return parseNumber(text(col));
      default:
        return std::nullopt;
    }
  };
  std::vector<AirportInput> out;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    AirportInput a;
    a.code = text(0);
    a.name = text(1);
    a.city = text(2);
    a.type = text(3);
    a.country = text(4);
    a.latitude = number(5);
    a.longitude = number(6);
    a.elevation = number(7);
    // The time zone is used only when the database gives it as a number of
    // hours; zone names are left blank.
    if (auto tz = number(8); tz && std::fabs(*tz) <= 14) a.timeZone = static_cast<int>(std::lround(*tz));
    a.magneticVariation = number(9);
    if (auto len = number(10); len && *len > 0 && *len <= 99999)
      a.longestRunway = static_cast<int>(std::lround(*len));
    out.push_back(std::move(a));
  }
  // The loop also ends on a read error. The rows gathered so far are then thrown away, so a
  // partial list is not mistaken for the full one.
  if (rc != SQLITE_DONE) {
    error = "reading " + path + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return std::nullopt;
  }
  // The statement must be finalized before the connection, since sqlite3_close refuses to close
  // one that still has statements.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

}  // namespace tavo::apimport
