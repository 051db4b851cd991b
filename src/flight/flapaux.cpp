#include "flight/flapaux.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/company_layout.h"
#include "common/config.h"
#include "common/file_numbers.h"
#include "common/numbers.h"
#include "flight/flight_shell.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/forms.h"
#include "toolkit/getkey.h"
#include "toolkit/screen_guard.h"
#include "toolkit/startup.h"
#include "toolkit/video.h"

namespace tavo {

namespace {

constexpr int kCompanyFile = file_number::kSettings;
constexpr int kCompanyOpenKind = 3;
constexpr int kSystemControlForm = 9;
constexpr int kQuit = 10;

// A form field and the COMPANY field (record and bytes) that it shows and
// writes; the form field is as long as the record field is wide.
struct SettingField {
  int row, col;
  float type;
  int record;
  RecordField field;
};

constexpr std::array<SettingField, 6> kFields{{
    {3, 24, field_type::kText, company::general::kRecord, company::general::companyName},
    {8, 58, field_type::kNumber, company::flight::kRecord, company::flight::addMilesShort},
    {10, 58, field_type::kNumber, company::flight::kRecord, company::flight::addMilesLong},
    {12, 75, field_type::kYesNo, company::flight::kRecord, company::flight::winds50},
    {14, 61, field_type::kLetters, company::flight::kRecord, company::flight::tempUnit},
    {16, 49, field_type::kNumber, company::flight::kRecord, company::flight::defaultPower},
}};

void openCompany(Context& ctx) {
  std::string name = "COMPANY", status;
  OPENFILE(ctx, "R", kCompanyFile, name, company::kRecordLength, kCompanyOpenKind, status);
}

// The text of a field as the record holds it: all blanks when it begins with
// an end-of-data mark (character 26 or 0); a character 0 further on ends the
// text as in a record written short.
std::string storedText(const std::vector<uint8_t>& rec, const SettingField& f) {
  const size_t length = static_cast<size_t>(f.field.width);
  const std::string text = RecordReader(rec).text(f.field);
  if (text[0] == 26 || text[0] == 0) return std::string(length, ' ');
  return padTo(text.substr(0, text.find('\0')), length);
}

// Fills the form from the file's records 1 and 3, with the defaults for the
// settings that were never saved.
void fillFields(Context& ctx) {
  FieldTable& ft = ctx.fields;
  const std::vector<uint8_t> record1 = ctx.files.getRecord(kCompanyFile, company::general::kRecord);
  const std::vector<uint8_t> record3 = ctx.files.getRecord(kCompanyFile, company::flight::kRecord);
  for (int i = 1; i <= static_cast<int>(kFields.size()); ++i) {
    const SettingField& f = kFields[static_cast<size_t>(i - 1)];
    ft[i].value = storedText(f.record == company::general::kRecord ? record1 : record3, f);
    ft[i].number = 0;
  }
  for (int i : {2, 3}) ft[i].number = static_cast<float>(textValue(ft[i].value));
  if (ft[2].value == "   ") {
    ft[2].value = " 25";
    ft[2].number = 25;
  }
  if (ft[3].value == "   ") {
    ft[3].value = " 40";
    ft[3].number = 40;
  }
  if (ft[4].value != "Y") ft[4].value = "N";
  if (ft[5].value != "C") ft[5].value = "F";
  if (ft[6].value < "1" || ft[6].value > "3") ft[6].value = "2";
}

// The settings that the flight screens take only from a list: the
// temperature unit (field 5) is "F" or "C", the default cruise power setting
// (field 6) 1, 2 or 3. Anything else, a blank included, is refused with a
// message until a key, and the field gets back the value it had before, so
// that the file holds the setting the screen showed.
class SettingChecks {
 public:
  explicit SettingChecks(Context& ctx) : ctx_(ctx) {
    for (int i = 1; i <= static_cast<int>(kFields.size()); ++i)
      kept_[static_cast<size_t>(i)] = ctx.fields[i].value;
  }

  bool check(int i) {
    Field& f = ctx_.fields[i];
    const std::string typed = trimBlanks(f.value);
    if (i == 5 && typed != "F" && typed != "C")
      return refuse(i, "Enter F for Fahrenheit or C for Celsius...Press Any Key");
    if (i == 6 && typed != "1" && typed != "2" && typed != "3")
      return refuse(i, "The default power setting may only be 1, 2 or 3...Press Any Key");
    kept_[static_cast<size_t>(i)] = f.value;
    return true;
  }

 private:
  bool refuse(int i, const std::string& message) {
    FieldTable& ft = ctx_.fields;
    Field& f = ft[i];
    WRITEAT(ctx_, kScreenRows, 1, colourEntry(ctx_, 3), padTo(message, kScreenCols));
    ERRORBEEP(ctx_);
    std::string keyText;
    GETKEY(ctx_, keyText);
    f.value = kept_[static_cast<size_t>(i)];
    f.number = static_cast<float>(textValue(f.value));
    drawField(ctx_, ft.style, f.row, f.col, f.value);
    WRITEAT(ctx_, kScreenRows, 1, colourEntry(ctx_, 1), ft.instruction);
    return false;
  }

  Context& ctx_;
  std::array<std::string, kFields.size() + 1> kept_;  // 1-based, as the fields
};

// Writes the company name into record 1 (bytes 51-80 kept) and the four
// settings into record 3 (byte 8 kept, bytes 11-80 blanked), each record read
// afresh just before it is written.
void saveFields(Context& ctx) {
  const FieldTable& ft = ctx.fields;
  std::vector<uint8_t> record1 = ctx.files.getRecord(kCompanyFile, company::general::kRecord);
  RecordWriter(record1).text(kFields[0].field, ft[1].value);
  ctx.files.putRecord(kCompanyFile, company::general::kRecord, record1.data());

  std::vector<uint8_t> record3 = ctx.files.getRecord(kCompanyFile, company::flight::kRecord);
  RecordWriter out(record3);
  for (int i = 2; i <= static_cast<int>(kFields.size()); ++i)
    out.text(kFields[static_cast<size_t>(i - 1)].field, ft[i].value);
  out.text(company::flight::rest, "");
  ctx.files.putRecord(kCompanyFile, company::flight::kRecord, record3.data());
}

}  // namespace

void loadFlightSettings(Context& ctx) {
  openCompany(ctx);
  const std::vector<uint8_t> record3 = ctx.files.getRecord(kCompanyFile, company::flight::kRecord);
  applyFlightSettings(ctx.config, record3.data());
  ctx.files.close(kCompanyFile);
}

GreatCircle TRIPDIST(const Config& config, float latitude1, float longitude1, float latitude2,
                     float longitude2) {
  GreatCircle trip = GCDIST(latitude1, longitude1, latitude2, longitude2);
  const double added = trip.distance <= 250 ? config.addMilesShort : config.addMilesLong;
  trip.distance += static_cast<float>(added);
  return trip;
}

void systemControlScreen(Context& ctx, FlightProgram& program) {
  CLEARSCREEN(ctx);
  paintFlightFrame(ctx, 24, 63, " System Control ");
  const uint8_t label = colourEntry(ctx, 2);
  WRITEAT(ctx, 3, 10, label, "COMPANY NAME :");
  WRITEAT(ctx, 5, 10, label, "TAVO calculates trip lengths by great circle distance.  You can");
  WRITEAT(ctx, 6, 10, label, "add mileage to this to account for vectoring and approaches.");
  WRITEAT(ctx, 8, 10, label, "Enter mileage to be added to trips < 250 NM :");
  WRITEAT(ctx, 10, 10, label, "Enter mileage to be added to trips > 250 NM :");
  WRITEAT(ctx, 12, 10, label, "Do you want to use 50% probability winds rather than 85% (Y/N)?");
  WRITEAT(ctx, 14, 10, label, "Enter temperatures in Fahrenheit or Celius (F/C)?");
  WRITEAT(ctx, 16, 10, label, "Enter default power setting (1/2/3) :");

  // The form has the program's field table for this visit; the table that
  // was there, the form number and file 1 are given back however it ends.
  ScreenGuard visit(ctx, program);
  visit.closeOnExit(kCompanyFile);

  FieldTable& ft = ctx.fields;
  ft.count = 0;
  int i = 0;
  for (const SettingField& f : kFields) ft.set(++i, f.row, f.col, f.field.width, f.type);
  ft.instruction = padTo(" F1=Enter   F10=Quit", kScreenCols);
  ft.control.clear();
  ft.presetColumn = 0;
  ft.keepRest = false;
  program.formNumber = kSystemControlForm;

  openCompany(ctx);
  fillFields(ctx);
  SettingChecks checks(ctx);
  ft.hooks.fieldCheck = [&checks](Context&, int i) { return checks.check(i); };
  if (TAVOINP(ctx, 0) != kQuit) saveFields(ctx);
}

}  // namespace tavo
