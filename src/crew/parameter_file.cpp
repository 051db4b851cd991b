#include "crew/parameter_file.h"

#include <algorithm>
#include <vector>

#include "common/numbers.h"
#include "toolkit/context.h"
#include "toolkit/startup.h"

namespace tavo {

namespace {

constexpr int kOpenAsIs = 0;     // random access, created when absent, not shared
constexpr int kDeleteOnly = 30;  // delete the file, open nothing

}  // namespace

std::string parameterFileName(std::string_view programName) {
  return std::string(programName) + ".PRM";
}

std::optional<int> handedSelection(std::span<const uint8_t> record) {
  std::vector<uint8_t> bytes(record.begin(), record.end());
  bytes.resize(static_cast<size_t>(parameter_file::kRecordLength), 0);
  const double value = RecordReader(bytes).number(parameter_file::selectionCode);
  if (!(value > 0 && value < 700)) return std::nullopt;
  return static_cast<int>(roundEven(value));
}

std::string selectionCodeText(int code) {
  std::string text = std::to_string(code);
  text.resize(static_cast<size_t>(parameter_file::selectionCode.width), ' ');
  return text;
}

std::vector<uint8_t> takeParameterRecord(Context& ctx, std::string_view programName, int fileNumber) {
  std::string name = parameterFileName(programName), status;
  // No file in any letter case: nothing handed over, nothing to delete (an
  // empty file made only to be deleted would come to the same).
  if (!FileTable::exists(name))
    return std::vector<uint8_t>(static_cast<size_t>(parameter_file::kRecordLength), 0);
  OPENFILE(ctx, "R", fileNumber, name, parameter_file::kRecordLength, kOpenAsIs, status);
  std::vector<uint8_t> record = ctx.files.getRecord(fileNumber, parameter_file::kRecord);
  ctx.files.close(fileNumber);
  OPENFILE(ctx, "R", fileNumber, name, parameter_file::kRecordLength, kDeleteOnly, status);
  return record;
}

std::optional<int> takePendingSelection(Context& ctx, int fileNumber) {
  return handedSelection(takeParameterRecord(ctx, "TAVOCREW", fileNumber));
}

void writeParameterFile(Context& ctx, std::string_view programName, int code, int fileNumber) {
  std::string name = parameterFileName(programName), status;
  OPENFILE(ctx, "R", fileNumber, name, parameter_file::kRecordLength, kOpenAsIs, status);
  std::vector<uint8_t> record = ctx.files.getRecord(fileNumber, parameter_file::kRecord);
  // The bytes the file does not hold yet (a new or short file) become blanks;
  // those it holds stay for the program that reads them.
  const int64_t held = std::clamp<int64_t>(ctx.files.length(fileNumber), 0, parameter_file::kRecordLength);
  std::fill(record.begin() + held, record.end(), ' ');
  RecordWriter(record).text(parameter_file::selectionCode, selectionCodeText(code));
  ctx.files.putRecord(fileNumber, parameter_file::kRecord, record.data());
  ctx.files.close(fileNumber);
}

}  // namespace tavo
