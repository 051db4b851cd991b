// Fuzz target: number text parsing, number texts and report templates. The
// input's parts are a text to read, a report template and its values (texts
// separated by '|', a value that reads as a number given as one). The text
// of a finite number must read back as the same number.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "common/numbers.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  std::vector<std::string> parts = fuzz::splitParts(data, size, 3);
  double value = textValue(parts[0]);
  (void)roundInt16(value);
  (void)roundInt32(value);
  (void)intPart(value);
  if (std::isfinite(value)) {
    double back = textValue(numText(value));
    if (back != value) fuzz::fail("numText of a double does not read back: " + numText(value));
    float single = static_cast<float>(value);
    if (std::isfinite(single) && static_cast<float>(textValue(numText(single))) != single)
      fuzz::fail("numText of a single does not read back: " + numText(single));
  }
  if (size >= 8) {
    double raw;
    std::memcpy(&raw, data, 8);
    if (std::isfinite(raw) && textValue(numText(raw)) != raw)
      fuzz::fail("numText does not read back: " + numText(raw));
    (void)numText(static_cast<int>(raw > 0 ? 1 : -1) * static_cast<int>(data[0]));
  }

  std::vector<UsingValue> values;
  std::string field;
  for (size_t i = 0; i <= parts[2].size(); ++i) {
    if (i == parts[2].size() || parts[2][i] == '|') {
      if (!field.empty() && (std::isdigit(static_cast<unsigned char>(field[0])) || field[0] == '-'))
        values.emplace_back(textValue(field));
      else
        values.emplace_back(field);
      field.clear();
      if (values.size() >= 16) break;
    } else {
      field += parts[2][i];
    }
  }
  std::string out = formatUsing(parts[1], values);
  if (out.size() > 64 * (parts[1].size() + 1) * (values.size() + 1) + 1024 + parts[2].size() * 4)
    fuzz::fail("a report line far longer than its template and values");
  return 0;
}
