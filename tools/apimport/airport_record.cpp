#include "airport_record.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/cp437.h"
#include "platform/file_write.h"
#include "platform/text.h"
#include "tables/table_file.h"

namespace tavo::apimport {

namespace {

std::string coordinateText(double degrees, char positive, char negative) {
  char hemi = degrees < 0 ? negative : positive;
  long tenths = std::lround(std::fabs(degrees) * 600.0);  // tenths of a minute
  long deg = tenths / 600;
  long rest = tenths % 600;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c%5ld.%ld", hemi, deg * 100 + rest / 10, rest % 10);
  return buf;
}

// Plain capitals of U+00C0 ... U+017F (Latin-1 letters and Latin Extended-A).
const char* const kLatinBase[192] = {
    "A", "A", "A",  "A",  "A", "A", "AE", "C",  "E",  "E", "E", "E", "I",  "I",  "I", "I", "D", "N",
    "O", "O", "O",  "O",  "O", "X", "O",  "U",  "U",  "U", "U", "Y", "TH", "SS", "A", "A", "A", "A",
    "A", "A", "AE", "C",  "E", "E", "E",  "E",  "I",  "I", "I", "I", "D",  "N",  "O", "O", "O", "O",
    "O", "",  "O",  "U",  "U", "U", "U",  "Y",  "TH", "Y", "A", "A", "A",  "A",  "A", "A", "C", "C",
    "C", "C", "C",  "C",  "C", "C", "D",  "D",  "D",  "D", "E", "E", "E",  "E",  "E", "E", "E", "E",
    "E", "E", "G",  "G",  "G", "G", "G",  "G",  "G",  "G", "H", "H", "H",  "H",  "I", "I", "I", "I",
    "I", "I", "I",  "I",  "I", "I", "IJ", "IJ", "J",  "J", "K", "K", "K",  "L",  "L", "L", "L", "L",
    "L", "L", "L",  "L",  "L", "N", "N",  "N",  "N",  "N", "N", "N", "NG", "NG", "O", "O", "O", "O",
    "O", "O", "OE", "OE", "R", "R", "R",  "R",  "R",  "R", "S", "S", "S",  "S",  "S", "S", "S", "S",
    "T", "T", "T",  "T",  "T", "T", "U",  "U",  "U",  "U", "U", "U", "U",  "U",  "U", "U", "U", "U",
    "W", "W", "Y",  "Y",  "Y", "Z", "Z",  "Z",  "Z",  "Z", "Z", "S"};

// Capital letters that code page 437 has besides A-Z.
bool cp437Capital(char32_t cp) {
  switch (cp) {
    case U'Ç':
    case U'É':
    case U'Ä':
    case U'Å':
    case U'Æ':
    case U'Ö':
    case U'Ü':
    case U'Ñ':
      return true;
    default:
      return false;
  }
}

std::vector<std::string> splitWords(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

std::string joinWords(const std::vector<std::string>& w) {
  std::string out;
  for (const auto& x : w) {
    if (!out.empty()) out += ' ';
    out += x;
  }
  return out;
}

// Replaces every whole-word occurrence of the phrase `from` by `to` (empty
// `to` removes it).
void replacePhrase(std::vector<std::string>& words, const std::vector<std::string>& from,
                   const std::string& to) {
  for (size_t i = 0; i + from.size() <= words.size();) {
    if (std::equal(from.begin(), from.end(), words.begin() + static_cast<long>(i))) {
      words.erase(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(i + from.size()));
      if (!to.empty()) {
        words.insert(words.begin() + static_cast<long>(i), to);
        ++i;
      }
    } else {
      ++i;
    }
  }
}

std::string trimSeparators(std::string s) {
  auto sep = [](char c) { return c == ' ' || c == '-' || c == '/' || c == ','; };
  while (!s.empty() && sep(s.back())) s.pop_back();
  size_t b = 0;
  while (b < s.size() && sep(s[b])) ++b;
  return s.substr(b);
}

// Words of `text` split on blanks, hyphens and slashes, for telling whether a
// name contains the city.
std::vector<std::string> nameParts(const std::string& text) {
  std::string t = text;
  for (char& c : t)
    if (c == '-' || c == '/') c = ' ';
  return splitWords(t);
}

bool containsPhrase(const std::vector<std::string>& hay, const std::vector<std::string>& needle) {
  if (needle.empty() || needle.size() > hay.size()) return false;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i)
    if (std::equal(needle.begin(), needle.end(), hay.begin() + static_cast<long>(i))) return true;
  return false;
}

// Standard abbreviations of aviation names, used only when a name is too
// long for the field.
const std::pair<const char*, const char*> kAbbreviations[] = {{"REGIONAL", "RGNL"},
                                                              {"MUNICIPAL", "MUNI"},
                                                              {"COUNTY", "CO"},
                                                              {"MEMORIAL", "MEML"},
                                                              {"EXECUTIVE", "EXEC"},
                                                              {"NATIONAL", "NATL"},
                                                              {"FIELD", "FLD"},
                                                              {"SAINT", "ST"},
                                                              {"MOUNT", "MT"},
                                                              {"FORT", "FT"},
                                                              {"INDUSTRIAL", "INDL"},
                                                              {"INTERCONTINENTAL", "INTCNTL"},
                                                              {"INTERNATIONAL", "INTL"},
                                                              {"METROPOLITAN", "METRO"},
                                                              {"MUNICIPALITY", "MUNI"},
                                                              {"DOMESTIC", "DOM"},
                                                              {"AIRPORT", "ARPT"},
                                                              {"CENTER", "CTR"},
                                                              {"CENTRE", "CTR"},
                                                              {"NORTH", "N"},
                                                              {"SOUTH", "S"},
                                                              {"EAST", "E"},
                                                              {"WEST", "W"},
                                                              {"ISLAND", "IS"}};

constexpr size_t kField = 24;

// The text with the code page's accented capitals as plain letters, for
// telling whether a name contains its city ("ZÜRICH" contains "ZURICH").
std::string folded(const std::string& s) {
  std::string out;
  for (char ch : s) {
    switch (static_cast<unsigned char>(ch)) {
      case 0x80:
        out += 'C';
        break;
      case 0x90:
        out += 'E';
        break;
      case 0x8E:
      case 0x8F:
        out += 'A';
        break;
      case 0x92:
        out += "AE";
        break;
      case 0x99:
        out += 'O';
        break;
      case 0x9A:
        out += 'U';
        break;
      case 0xA5:
        out += 'N';
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// The text without its parenthesised parts ("ASPEN-PITKIN CO (SARDY FIELD)").
std::string withoutParentheses(const std::string& s) {
  std::string out;
  int depth = 0;
  for (char c : s) {
    if (c == '(')
      ++depth;
    else if (c == ')' && depth > 0)
      --depth;
    else if (depth == 0)
      out += c;
  }
  return out;
}

}  // namespace

std::string latitudeText(double degrees) {
  return coordinateText(degrees, 'N', 'S');
}
std::string longitudeText(double degrees) {
  return coordinateText(degrees, 'E', 'W');
}

std::string capitalsCp437(const std::string& utf8, bool* changed) {
  std::string out;
  bool diff = false;
  std::string_view rest(utf8);
  while (!rest.empty()) {
    Utf8Decode d = decodeUtf8(rest);
    if (d.status != Utf8Decode::kOk) {
      // a broken byte sequence: drop what cannot be read
      diff = true;
      rest.remove_prefix(d.status == Utf8Decode::kInvalid ? d.length : rest.size());
      continue;
    }
    rest.remove_prefix(d.length);
    char32_t cp = d.cp;
    if (cp < 0x80) {
      if (cp < 0x20 || cp == 0x7F) {
        diff = true;
        out += ' ';
      } else {
        out += upperChar(static_cast<char>(cp));
      }
      continue;
    }
    diff = true;
    char32_t upper = (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) ? cp - 0x20 : cp;
    if (cp437Capital(upper)) {
      out += static_cast<char>(*unicodeToCp437(upper));
    } else if (cp >= 0xC0 && cp <= 0x17F) {
      out += kLatinBase[cp - 0xC0];
    } else if (cp >= 0x218 && cp <= 0x21B) {  // S and T with comma below
      out += cp < 0x21A ? 'S' : 'T';
    } else if (cp == 0x2018 || cp == 0x2019 || cp == 0x2032 || cp == 0x00B4 || cp == 0x02BC) {
      out += '\'';
    } else if (cp == 0x201C || cp == 0x201D) {
      out += '"';
    } else if (cp >= 0x2010 && cp <= 0x2015) {
      out += '-';
    } else if (cp == 0x00A0 || cp == 0x2009 || cp == 0x202F) {
      out += ' ';
    }
    // anything else (other scripts, symbols) is left out
  }
  if (changed) *changed = diff;
  return out;
}

std::string cityName(const std::string& cityIn, const std::string& airportName, bool* shortened) {
  // The city up to a comma, parenthesis or slash ("LUTON, BEDFORDSHIRE",
  // "SYDNEY (MASCOT)").
  std::string city = cityIn.substr(0, cityIn.find_first_of(",(/"));
  city = joinWords(splitWords(city));

  std::vector<std::string> words = splitWords(airportName);
  replacePhrase(words, {"AIR", "FORCE", "BASE"}, "AFB");
  replacePhrase(words, {"AIR", "RESERVE", "BASE"}, "ARB");
  replacePhrase(words, {"AIR", "NATIONAL", "GUARD", "BASE"}, "ANGB");
  replacePhrase(words, {"NAVAL", "AIR", "STATION"}, "NAS");
  replacePhrase(words, {"MARINE", "CORPS", "AIR", "STATION"}, "MCAS");
  replacePhrase(words, {"ARMY", "AIRFIELD"}, "AAF");
  replacePhrase(words, {"AIR", "BASE"}, "AB");
  for (const char* generic : {"AIRPORT", "INTERNATIONAL", "AERODROME", "AIRFIELD", "AIRSTRIP"})
    replacePhrase(words, {generic}, "");
  std::string name = trimSeparators(joinWords(words));
  if (name.empty()) name = trimSeparators(joinWords(splitWords(airportName)));

  // The name is "CITY/AIRPORT" unless one of the two is enough.
  std::string cityPart = city, airportPart = name;
  if (city.empty()) {
    cityPart.clear();
  } else if (name.empty() || folded(name) == folded(city)) {
    airportPart.clear();
  } else if (containsPhrase(nameParts(folded(name)), splitWords(folded(city)))) {
    cityPart.clear();
  }
  auto compose = [](const std::string& c, const std::string& a) {
    return c.empty() ? a : a.empty() ? c : c + "/" + a;
  };
  std::string result = compose(cityPart, airportPart);
  bool cut = result.size() > kField;
  if (cut) {
    std::vector<std::string> cw = splitWords(cityPart);
    std::vector<std::string> aw = splitWords(trimSeparators(withoutParentheses(airportPart)));
    if (aw.empty()) aw = splitWords(airportPart);
    auto text = [&] { return compose(joinWords(cw), trimSeparators(joinWords(aw))); };
    for (const auto& [from, to] : kAbbreviations) {
      if (text().size() <= kField) break;
      for (auto* words : {&aw, &cw})
        for (auto& x : *words)
          if (x == from) x = to;
    }
    // Drop whole words from the end of the airport part, keeping one; a name
    // cut short does not end in a connecting word or a lone initial
    // ("ARCHIPIELAGO DE", "CURTIS L").
    auto dangling = [](const std::string& w) {
      static const std::set<std::string> kConnectors = {"DE", "DEL", "DA", "DO",  "DOS", "DAS",
                                                        "DI", "LA",  "LE", "LES", "EL",  "THE",
                                                        "OF", "AND", "Y",  "E",   "&",   "-"};
      return kConnectors.count(w) != 0 || (w.size() == 1 && !std::isdigit(static_cast<unsigned char>(w[0])));
    };
    auto dropTail = [&](std::vector<std::string>& w) {
      while (w.size() > 1 && dangling(w.back())) w.pop_back();
    };
    bool dropped = false;
    while (text().size() > kField && aw.size() > 1) {
      aw.pop_back();
      dropped = true;
    }
    if (dropped) dropTail(aw);
    if (text().size() > kField && !cw.empty() && !aw.empty()) {
      // The city and one word of the airport do not fit together: the city
      // alone is the better name.
      aw.clear();
    }
    std::vector<std::string>& rest = cw.empty() ? aw : cw;
    dropped = false;
    while (text().size() > kField && rest.size() > 1) {
      rest.pop_back();
      dropped = true;
    }
    if (dropped) dropTail(rest);
    result = text();
    if (result.size() > kField)
      result = trimSeparators(result.substr(0, kField));  // one word longer than the field
  }
  if (shortened) *shortened = cut;
  return result;
}

bool fitsRight(long value, int width) {
  return std::to_string(value).size() <= static_cast<size_t>(width);
}

int airportFieldWidth(int field) {
  const std::vector<FieldPlace> places = fieldPlaces(flightAirportDef());
  return field >= 1 && field <= static_cast<int>(places.size()) ? places[static_cast<size_t>(field - 1)].width
                                                                : 0;
}

std::string buildRecord(const AirportRecordText& r) {
  const TableDef def = flightAirportDef();
  std::string rec = blankRecord(def);
  namespace f = airport_field;
  putField(def, rec, f::kCode, r.code);
  putField(def, rec, f::kCity, r.cityName);
  putField(def, rec, f::kLatitude, r.latitude);
  putField(def, rec, f::kLongitude, r.longitude);
  putField(def, rec, f::kElevation, r.elevation, FieldAlign::kRight);
  putField(def, rec, f::kRunway, r.longestRunway, FieldAlign::kRight);
  putField(def, rec, f::kTimeZone, r.timeZone, FieldAlign::kRight);
  putField(def, rec, f::kVariance, r.magneticVariance, FieldAlign::kRight);
  return rec;
}

std::string existingName(const std::string& dir, const std::string& name, bool* found) {
  namespace fs = std::filesystem;
  auto upper = [](const std::string& s) { return upperAscii(s); };
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::string n = e.path().filename().string();
    if (upper(n) == upper(name)) {
      if (found) *found = true;
      return n;
    }
  }
  if (found) *found = false;
  return name;
}

bool writeAirportFiles(std::vector<std::string> records, const std::string& dir, bool replace,
                       std::string& error) {
  if (records.empty()) {
    error = "no airports were chosen; nothing written";
    return false;
  }
  bool datThere = false, idxThere = false;
  std::string datName = existingName(dir, "AIRPORTS.DAT", &datThere);
  std::string idxName = existingName(dir, "AIRPORTS.IDX", &idxThere);
  if ((datThere || idxThere) && !replace) {
    error = dir + " already holds " + (datThere ? datName : idxName) + "; give --replace to write over it";
    return false;
  }
  const TableDef def = flightAirportDef();
  if (records.size() > static_cast<size_t>(maxIndexedRecords(def))) {
    error = std::to_string(records.size()) + " airports are more than the programs can index (" +
            std::to_string(maxIndexedRecords(def)) +
            "); choose fewer with --min-runway, --country or --letters-only; nothing written";
    return false;
  }
  sortRecords(def, records);
  namespace fs = std::filesystem;
  fs::path dat = fs::path(dir) / datName;
  fs::path idx = fs::path(dir) / idxName;
  // Each file is written under a unique temporary name beside it and renamed
  // over the old one (replaceFile), so that a failed or killed run never
  // leaves half a file where a good one was, two imports into one folder never
  // mix their files, and the new files are new inodes that a stale save
  // journal of the table can never be rolled back onto. The data file goes
  // first: an index that no longer matches it is rebuilt by the programs.
  std::string why;
  if (!replaceFile(dat.string(), tableFileBytes(def, records), why) ||
      !replaceFile(idx.string(), indexFileBytes(def, records), why)) {
    error = "cannot write the airport files in " + dir + ": " + why;
    return false;
  }
  return true;
}

}  // namespace tavo::apimport
