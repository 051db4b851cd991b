/*
 * Packs leg, aircraft and message results into fixed-length byte records and unpacks them again.
 * Constant Field tables give each value's place and form; the Writer and the Reader both work from
 * them, so a layout change serves both directions. The variant's alternative selects the encoder,
 * while the type character in the first byte selects the decoder's branch. The file-level
 * functions join encoded records for saving and, on reading, check the total length before cutting
 * the bytes up.
 */
#include "engine/results_file.h"

#include <string_view>

#include "common/numbers.h"
#include "platform/bytes.h"
#include "platform/file_read.h"
#include "platform/file_write.h"

namespace tavo {

namespace {

enum class Kind {
  Type,        // the record type character
  Text,        // blank-padded text
  Single,      // 4-byte IEEE single
  Integer,     // 2-byte integer, rounded
  IntegerPad,  // 2-byte integer, rounded, followed by two blanks
  Digit,       // one decimal digit as a character
};

struct Field {
  int offset;  // 1-based
  // Only text uses the width; numbers take their size from the kind, so the two must agree.
  int width;
  Kind kind;
};

// Type "2": one aircraft on one leg.
namespace aircraft {
constexpr Field type{1, 1, Kind::Type};
constexpr Field identifier{2, 20, Kind::Text};
constexpr Field isaTakeoffWeight{22, 4, Kind::Single};
constexpr Field blockTime{26, 5, Kind::Text};
constexpr Field blockFuel{31, 4, Kind::IntegerPad};
constexpr Field isaRange{35, 4, Kind::IntegerPad};
constexpr Field reserveFuel{39, 4, Kind::IntegerPad};
constexpr Field basicOperatingWeight{43, 4, Kind::Single};
constexpr Field cruisePower{47, 1, Kind::Digit};
constexpr Field cruiseAltitude{48, 4, Kind::Single};
constexpr Field isaTakeoffDistance{52, 2, Kind::Integer};
constexpr Field optTakeoffDistance{54, 2, Kind::Integer};
constexpr Field isaFlap{56, 2, Kind::Integer};
constexpr Field optFlap{58, 2, Kind::Integer};
constexpr Field optTakeoffWeight{60, 4, Kind::Single};
// The last field ends at byte 65 (64 + 2 - 1), so bytes 66 to 92 of this record stay blank.
constexpr Field optRange{64, 2, Kind::Integer};
}  // namespace aircraft

// Type "3": a message.
namespace message {
constexpr Field type{1, 1, Kind::Type};
constexpr Field text{2, 87, Kind::Text};
}  // namespace message

// Type "1": one leg.
namespace leg {
constexpr Field type{1, 1, Kind::Type};
constexpr Field departureName{2, 24, Kind::Text};
constexpr Field destinationName{26, 24, Kind::Text};
constexpr Field distance{50, 4, Kind::IntegerPad};
constexpr Field windsAloft{54, 4, Kind::IntegerPad};
constexpr Field passengers{58, 4, Kind::IntegerPad};
constexpr Field windsAloftAgain{62, 4, Kind::IntegerPad};
constexpr Field flightLevel{66, 4, Kind::IntegerPad};
constexpr Field reservedText{70, 1, Kind::Text};
constexpr Field departureCode{71, 4, Kind::Text};
constexpr Field destinationCode{75, 4, Kind::Text};
constexpr Field fieldElevation{79, 2, Kind::Integer};
constexpr Field isaTemperature{81, 4, Kind::Single};
constexpr Field longestRunway{85, 2, Kind::Integer};
constexpr Field optTemperature{87, 4, Kind::Single};
constexpr Field freight{91, 2, Kind::Integer};
}  // namespace leg

class Writer {
 public:
  // The blanks go in first; the other order would wipe out the type character.
  explicit Writer(char type) { bytes_.fill(' '), bytes_[0] = static_cast<uint8_t>(type); }
  void text(const Field& f, std::string_view s) { putText(at(f), f.width, s); }
  // The field's kind picks the stored form; a Text or Type field passed here leaves the record
  // unchanged.
  void number(const Field& f, double v) {
    uint8_t* p = at(f);
    switch (f.kind) {
      case Kind::Single:
        putSingle(p, static_cast<float>(v));
        break;
      case Kind::Integer:
      case Kind::IntegerPad:
        putInt16(p, roundInt16(v));  // the two bytes after a padded field stay blank
        break;
      case Kind::Digit: {
        // There is room for one digit only, so a rounded value outside 0 to 9, such as 12 or -1,
        // is stored as '0'.
        double d = roundEven(v);
        *p = static_cast<uint8_t>('0' + (d >= 0 && d <= 9 ? static_cast<int>(d) : 0));
        break;
      }
      default:
        break;
    }
  }
  const ResultBytes& bytes() const { return bytes_; }

 private:
  // Offsets count from 1 and the array from 0, so offset 50 is index 49. A field must keep offset
  // + width - 1 within 92.
  uint8_t* at(const Field& f) { return bytes_.data() + f.offset - 1; }
  ResultBytes bytes_;
};

class Reader {
 public:
  // Keeps a view, not a copy, so the caller's bytes must outlive the Reader.
  explicit Reader(std::span<const uint8_t, kResultRecordLength> b) : bytes_(b) {}
  std::string text(const Field& f) const { return getText(at(f), f.width); }
  float number(const Field& f) const {
    const uint8_t* p = at(f);
    switch (f.kind) {
      case Kind::Single:
        return getSingle(p);
      case Kind::Integer:
      case Kind::IntegerPad:
        return getInt16(p);
      case Kind::Digit:
        // A byte that is not a digit, such as a blank, reads as 0.
        return *p >= '0' && *p <= '9' ? static_cast<float>(*p - '0') : 0;
      default:
        return 0;
    }
  }
  // Reads the stored 16 bits without looking at the kind, so it suits only Integer and IntegerPad
  // fields.
  int16_t integer(const Field& f) const { return getInt16(at(f)); }

 private:
  const uint8_t* at(const Field& f) const { return bytes_.data() + f.offset - 1; }
  std::span<const uint8_t, kResultRecordLength> bytes_;
};

}  // namespace

// The calls may stand in any order, since each field has its own offset. A number left out would
// stay blank, and two blanks read back as the integer 8224 (hex 2020), not as 0.
ResultBytes encodeResult(const AircraftResult& r) {
  using namespace aircraft;
  Writer w('2');
  w.text(identifier, r.identifier);
  w.number(isaTakeoffWeight, r.isaTakeoffWeight);
  w.text(blockTime, r.blockTime);
  w.number(blockFuel, r.blockFuel);
  w.number(isaRange, r.isaRange);
  w.number(reserveFuel, r.reserveFuel);
  w.number(basicOperatingWeight, r.basicOperatingWeight);
  w.number(cruisePower, r.cruisePower);
  w.number(cruiseAltitude, r.cruiseAltitude);
  w.number(isaTakeoffDistance, r.isaTakeoffDistance);
  w.number(optTakeoffDistance, r.optTakeoffDistance);
  w.number(isaFlap, r.isaFlap);
  w.number(optFlap, r.optFlap);
  w.number(optTakeoffWeight, r.optTakeoffWeight);
  w.number(optRange, r.optRange);
  return w.bytes();
}

ResultBytes encodeResult(const ResultMessage& r) {
  Writer w('3');
  w.text(message::text, r.text);
  return w.bytes();
}

ResultBytes encodeResult(const LegResult& r) {
  using namespace leg;
  Writer w('1');
  w.text(departureName, r.departureName);
  w.text(destinationName, r.destinationName);
  w.number(distance, r.distance);
  w.number(windsAloft, r.windsAloft);
  w.number(passengers, r.passengers);
  // The same wind value goes into a second field; decodeResult reads back only the first.
  w.number(windsAloftAgain, r.windsAloft);
  w.number(flightLevel, r.flightLevel);
  w.text(reservedText, std::string(1, r.reservedText));
  w.text(departureCode, r.departureCode);
  w.text(destinationCode, r.destinationCode);
  w.number(fieldElevation, r.fieldElevation);
  w.number(isaTemperature, r.isaTemperature);
  w.number(longestRunway, r.longestRunway);
  w.number(optTemperature, r.optTemperature);
  w.number(freight, r.freight);
  return w.bytes();
}

// Inside the lambda v has its concrete type, so overload resolution picks that type's encoder and
// not this variant overload, which would otherwise call itself without end.
ResultBytes encodeResult(const ResultRecord& r) {
  return std::visit([](const auto& v) { return encodeResult(v); }, r);
}

// Each branch completes a result before assigning it, so out keeps its earlier value when the type
// is unknown.
bool decodeResult(std::span<const uint8_t, kResultRecordLength> bytes, ResultRecord& out) {
  Reader in(bytes);
  switch (bytes[0]) {
    case '2': {
      using namespace aircraft;
      AircraftResult r;
      r.identifier = in.text(identifier);
      r.isaTakeoffWeight = in.number(isaTakeoffWeight);
      r.blockTime = in.text(blockTime);
      r.blockFuel = in.number(blockFuel);
      r.isaRange = in.number(isaRange);
      r.reserveFuel = in.number(reserveFuel);
      r.basicOperatingWeight = in.number(basicOperatingWeight);
      r.cruisePower = static_cast<int>(in.number(cruisePower));
      r.cruiseAltitude = in.number(cruiseAltitude);
      r.isaTakeoffDistance = in.integer(isaTakeoffDistance);
      r.optTakeoffDistance = in.integer(optTakeoffDistance);
      r.isaFlap = in.integer(isaFlap);
      r.optFlap = in.integer(optFlap);
      r.optTakeoffWeight = in.number(optTakeoffWeight);
      r.optRange = in.number(optRange);
      out = r;
      return true;
    }
    case '3':
      out = ResultMessage{in.text(message::text)};
      return true;
    case '1': {
      using namespace leg;
      LegResult r;
      r.departureName = in.text(departureName);
      r.destinationName = in.text(destinationName);
      r.distance = in.number(distance);
      r.windsAloft = in.number(windsAloft);
      r.passengers = in.number(passengers);
      r.flightLevel = in.number(flightLevel);
      r.reservedText = in.text(reservedText)[0];
      r.departureCode = in.text(departureCode);
      r.destinationCode = in.text(destinationCode);
      r.fieldElevation = in.integer(fieldElevation);
      r.isaTemperature = in.number(isaTemperature);
      r.longestRunway = in.integer(longestRunway);
      r.optTemperature = in.number(optTemperature);
      r.freight = in.number(freight);
      out = r;
      return true;
    }
    default:
      return false;
  }
}

std::vector<uint8_t> ResultsFile::bytes() const {
  std::vector<uint8_t> out;
  out.reserve(records.size() * kResultRecordLength);
  for (const ResultBytes& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

std::string ResultsFile::save(const std::filesystem::path& path) const {
  // This vector must stay alive until replaceFile returns, because the string_view passed to it
  // points into its memory.
  std::vector<uint8_t> all = bytes();
  std::string why;
  if (!replaceFile(path.string(), std::string_view(reinterpret_cast<const char*>(all.data()), all.size()),
                   why))
    return "cannot write " + path.string() + ": " + why;
  return "";
}

// Clears out, then appends records as they decode. On an unknown type the records before it remain
// in out, so the returned text must be looked at before they are used. Empty input gives no
// records and no error.
std::string decodeResultsFile(std::span<const uint8_t> bytes, std::vector<ResultRecord>& out,
                              const std::string& name) {
  out.clear();
  // 184 bytes are two records and pass; 200 leave a remainder of 16 and are refused. The check
  // also keeps the fixed-size span in the loop within the data.
  if (bytes.size() % kResultRecordLength != 0) return name + " is not a whole number of 92-byte records";
  for (size_t i = 0; i < bytes.size(); i += kResultRecordLength) {
    ResultRecord r;
    std::span<const uint8_t, kResultRecordLength> rec(bytes.data() + i, kResultRecordLength);
    // Records are numbered from 1 in the message: a failure at i = 184 gives 184 / 92 + 1 = 3.
    if (!decodeResult(rec, r))
      return "record " + std::to_string(i / kResultRecordLength + 1) + " of " + name + " has an unknown type";
    out.push_back(r);
  }
  return "";
}

// When the file cannot be read, out keeps its old contents; once decoding starts they are gone,
// whatever follows.
std::string readResultsFile(const std::filesystem::path& path, std::vector<ResultRecord>& out) {
  std::string text, why;
  if (!readRegularFile(path.string(), text, why)) return "cannot open " + path.string() + ": " + why;
  return decodeResultsFile(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), out,
      path.string());
}

}  // namespace tavo
