// Screen tests of the field editor and the form engine on the headless console.
#include "toolkit/forms.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "support/test_consoles.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

constexpr KeyWord kEnterKey = 0x1C0D, kEscKey = 0x011B, kShiftTabKey = 0x0F00;
constexpr KeyWord kF1Key = 0x3B00, kF2Key = 0x3C00, kF3Key = 0x3D00, kF10Key = 0x4400;
constexpr KeyWord kUpKey = 0x4800, kDownKey = 0x5000, kLeftKey = 0x4B00, kRightKey = 0x4D00;
constexpr KeyWord kInsKey = 0x5200, kHomeKey = 0x4700;

// Keeps every screen shown, so that a test can see a message that a later
// key took away again; a test that runs out of keys fails instead of
// waiting for ever.
struct RecordingConsole : testing_support::KeyedConsole {
  std::string history;
  void present(const TextScreen& screen) override {
    KeyedConsole::present(screen);
    std::string shown = text();
    if (!history.ends_with(shown)) history += shown;
  }
};

struct FormFixture : ::testing::Test {
  RecordingConsole console;
  FixedClock clock{CalendarDate{1989, 12, 31}, 36000};
  Context ctx{console, clock};

  std::string row(int r) const {
    std::string s;
    for (int c = 1; c <= kScreenCols; ++c) s += static_cast<char>(ctx.screen.at(r, c).ch);
    return s;
  }
  // Edits one field alone and answers its value.
  std::string edit(float type, int length, std::string value, const std::string& typed, int* end = nullptr,
                   bool keepRest = false) {
    console.pushText(typed);
    console.pushKey(kEnterKey);
    FieldEditRequest req{5, 10, length, type, 0, keepRest};
    int e = FIELDEDIT(ctx, ctx.fields.style, req, value);
    if (end) *end = e;
    return value;
  }
};

TEST_F(FormFixture, CharacterFilterOfEachType) {
  struct Case {
    float type;
    const char* typed;
    const char* expect;
    int beeps;
  };
  const Case cases[] = {
      {2, "ab{", "AB  ", 1},   {2.1f, "ab", "ab  ", 0},          {1, "a1b@", "AB@ ", 1},
      {6, "yxn ", "YN  ", 1},  {3, "-1.5", "-1.5", 0},           {3.1f, "-1.5", "15  ", 2},
      {4, "1/2-", "1/2-", 0},  {5, "9:3p", "9:3P", 0},           {11, "(5)w", "(5)W", 0},
      {14, "n39e", "N39 ", 1}, {15, "w88s", "W88 ", 1},          {20, "1.2", "12  ", 1},
      {8, "1,5.", "15. ", 1},  {2, "\x81\x84", "\x9A\x8E  ", 0}, {2.1f, "\x81", "\x81   ", 0},
  };
  for (const Case& c : cases) {
    int before = console.beeps();
    EXPECT_EQ(edit(c.type, 4, "", c.typed), c.expect) << "type " << c.type << " typed " << c.typed;
    EXPECT_EQ(console.beeps() - before, c.beeps) << "type " << c.type;
  }
}

TEST_F(FormFixture, EditorKeys) {
  // Insert mode into a full field drops the last character.
  console.pushKey(kInsKey);
  EXPECT_EQ(edit(2, 4, "ABCD", "X", nullptr, true), "XABC");
  EXPECT_EQ(console.shown().cursorStart, 0);  // insert mode shows the block cursor
  EXPECT_EQ(console.shown().cursorEnd, 13);
  // Enter after a change in the middle clears the rest, unless the rule is off.
  console.pushKeys({kRightKey, kRightKey});
  EXPECT_EQ(edit(2, 6, "ABCDEF", "X"), "ABX   ");
  console.pushKeys({kRightKey, kRightKey});
  EXPECT_EQ(edit(2, 6, "ABCDEF", "X", nullptr, true), "ABXDEF");
  // Enter without a change keeps the text.
  console.pushKeys({kRightKey});
  EXPECT_EQ(edit(2, 4, "ABCD", ""), "ABCD");
  // Backspace and Del close up; Esc blanks the field and starts over.
  console.pushKeys({kRightKey, kRightKey, 0x0E08, 0x5300});
  EXPECT_EQ(edit(2, 5, "ABCDE", "", nullptr, true), "ADE  ");
  console.pushKeys({kRightKey, kEscKey});
  EXPECT_EQ(edit(2, 4, "ABCD", "Z"), "Z   ");
  // A full field refuses a further character.
  int before = console.beeps();
  EXPECT_EQ(edit(2, 2, "", "ABC"), "AB");
  EXPECT_EQ(console.beeps() - before, 1);
  // End codes.
  struct EndCase {
    KeyWord key;
    int end;
  };
  for (EndCase c : std::initializer_list<EndCase>{
           {kF10Key, 0}, {kShiftTabKey, -1}, {kLeftKey, 75}, {kF1Key, 59}, {kUpKey, 72}, {kHomeKey, 71}}) {
    std::string v = "AB";
    console.pushKey(c.key);
    FieldEditRequest req{5, 10, 2, 2, 0, false};
    EXPECT_EQ(FIELDEDIT(ctx, ctx.fields.style, req, v), c.end);
  }
  std::string v = "AB";
  console.pushKeys({kRightKey, kRightKey});
  FieldEditRequest req{5, 10, 2, 2, 0, false};
  EXPECT_EQ(FIELDEDIT(ctx, ctx.fields.style, req, v), 77);
}

TEST_F(FormFixture, FieldIsDrawnBetweenMarkersWithFieldAttribute) {
  edit(2, 3, "", "AB");
  EXPECT_EQ(row(5).substr(8, 5),
            "\xDD"
            "AB \xDE");
  EXPECT_EQ(ctx.screen.at(5, 10).attr, 0x70);
}

TEST_F(FormFixture, AmountForm) {
  struct Case {
    const char* typed;
    int decimals;
    const char* expect;
    float value;
  };
  const Case cases[] = {{"12345", 2, "  123.45", 123.45f}, {"5", 2, "     .05", 0.05f},
                        {"12.567", 2, "   12.56", 12.56f}, {"0", 2, "    0.00", 0},
                        {"-5", 2, "   -5.00", -5},         {"12.5", 0, "    12.5", 12.5f},
                        {"7", 1, "      .7", 0.7f},        {"", 2, "     .00", 0}};
  for (const Case& c : cases) {
    float v = -1;
    EXPECT_EQ(amountText(c.typed, c.decimals, '.', 8, v), c.expect) << c.typed;
    EXPECT_FLOAT_EQ(v, c.value) << c.typed;
  }
  float v = 0;
  EXPECT_EQ(amountText("12,5", 2, ',', 6, v), " 12,50");
  EXPECT_FLOAT_EQ(v, 12.5f);
}

// A form of three fields on one screen.
struct ThreeFieldForm : FormFixture {
  std::vector<std::string> calls;
  void SetUp() override {
    FieldTable& ft = ctx.fields;
    ft.set(1, 3, 10, 6, 2, "FIRST HELP");
    ft.set(2, 4, 10, 8, 3);
    ft.set(3, 5, 10, 4, 6);
    ft.instruction = "Type Entry and Press ENTER.";
    ft.hooks.exitHook = [this](Context&, int code) {
      calls.push_back("exit" + std::to_string(code));
      return 0;
    };
    ft.hooks.saveHook = [this](Context&, int code) { calls.push_back("save" + std::to_string(code)); };
    ft.hooks.fieldDone = [this](Context&, int f) { calls.push_back("done" + std::to_string(f)); };
  }
};

TEST_F(ThreeFieldForm, TypesMovesAndNormalises) {
  ctx.fields.control = "0XXXXXXXX02";
  console.pushText("abc");
  console.pushKey(kEnterKey);
  console.pushText("  12.50");
  console.pushKey(kEnterKey);
  console.pushText("y");
  console.pushKey(kF1Key);
  EXPECT_EQ(TAVOINP(ctx, 0), 1);
  EXPECT_EQ(ctx.fields[1].value, "ABC   ");
  EXPECT_EQ(ctx.fields[2].value, "    12.5");
  EXPECT_FLOAT_EQ(ctx.fields[2].number, 12.5f);
  EXPECT_EQ(ctx.fields[3].value, "Y   ");
  EXPECT_EQ(calls, (std::vector<std::string>{"done1", "done2", "done3", "exit1", "save1"}));
  EXPECT_EQ(row(25).substr(0, 27), "Type Entry and Press ENTER.");
}

TEST_F(ThreeFieldForm, ControlStringKeys) {
  ctx.fields.control = "0XXXXXXXX02";
  // F3 is refused, Enter on the last field only beeps, F10 ends with code 10.
  console.pushKeys({kF3Key, kEnterKey, kEnterKey, kEnterKey, kF10Key});
  int before = console.beeps();
  EXPECT_EQ(TAVOINP(ctx, 0), 10);
  EXPECT_EQ(console.beeps() - before, 2);
  EXPECT_EQ(calls.back(), "save10");

  // The exit hook may cancel the ending.
  calls.clear();
  int asked = 0;
  ctx.fields.hooks.exitHook = [&](Context&, int) { return ++asked == 1 ? -1 : 0; };
  console.pushKeys({kF1Key, kF1Key});
  EXPECT_EQ(TAVOINP(ctx, 0), 1);
  EXPECT_EQ(asked, 2);

  // A single "X" is completed to "X000000002": F1 beeps, F10 ends at once
  // without checking, Enter on the last field beeps and shows the F1 note.
  ctx.fields.control = "X";
  ctx.fields[1].value = "ABC   ";
  console.pushKeys({kF1Key, kEnterKey, kEnterKey, kEnterKey});
  console.pushKey(kF10Key);
  before = console.beeps();
  EXPECT_EQ(TAVOINP(ctx, 0), 10);
  EXPECT_EQ(console.beeps() - before, 2);
  EXPECT_EQ(row(25).substr(0, 45), "Press F1 to continue, Press HOME to go to top");

  // Position 11 "1": Enter on the last field ends the form with code 0.
  ctx.fields.control = "00XXXXXXX21";
  console.pushKeys({kEnterKey, kEnterKey, kEnterKey});
  EXPECT_EQ(TAVOINP(ctx, 0), 0);
}

TEST_F(ThreeFieldForm, EmptyFieldIsSkippedAndNotDrawn) {
  ctx.fields[2].value.clear();
  ctx.fields.control = "0XXXXXXXX02";
  console.pushKey(kEnterKey);
  console.pushText("n");
  console.pushKey(kShiftTabKey);
  console.pushText("Q");
  console.pushKey(kF1Key);
  EXPECT_EQ(TAVOINP(ctx, 0), 1);
  EXPECT_EQ(ctx.fields[3].value, "N   ");
  EXPECT_EQ(ctx.fields[1].value, "Q     ");
  EXPECT_EQ(row(4).substr(8, 10), std::string(10, ' '));
}

TEST_F(ThreeFieldForm, ArrowExitsAndUpOnFirstField) {
  ctx.fields.control = "0XXXXXXXX02222";
  console.pushKey(kUpKey);
  EXPECT_EQ(TAVOINP(ctx, 0), -72);
  console.pushKey(kLeftKey);
  EXPECT_EQ(TAVOINP(ctx, 0), -75);
  ctx.fields.control = "0XXXXXXXX02";
  int before = console.beeps();
  console.pushKeys({kUpKey, kDownKey, kDownKey, kUpKey, kF1Key});
  int current = 1;
  EXPECT_EQ(formRun(ctx, 0, current), 1);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(console.beeps() - before, 1);
}

TEST_F(FormFixture, UpAndDownFollowScreenGeometry) {
  // Row 3: fields 1 (col 10, len 5) and 2 (col 30, len 5); row 6: fields 3 (col 10) and 4 (col 30).
  FieldTable& ft = ctx.fields;
  ft.set(1, 3, 10, 5, 2);
  ft.set(2, 3, 30, 5, 2);
  ft.set(3, 6, 10, 5, 2);
  ft.set(4, 6, 30, 5, 2);
  ft.control = "0XXXXXXXX02";
  // From field 2 Down reaches field 4 (below it), Up from 4 reaches 2, Down
  // from 1 reaches 3.
  console.pushKeys({kEnterKey, kDownKey});
  console.pushText("D");
  console.pushKeys({kUpKey});
  console.pushText("B");
  console.pushKeys({kHomeKey, kDownKey});
  console.pushText("C");
  console.pushKey(kF1Key);
  int current = 1;
  EXPECT_EQ(formRun(ctx, 0, current), 1);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(ft[4].value, "D    ");
  EXPECT_EQ(ft[2].value, "B    ");
  EXPECT_EQ(ft[3].value, "C    ");
}

TEST_F(FormFixture, HelpAndChecks) {
  FieldTable& ft = ctx.fields;
  ft.set(1, 3, 10, 8, 4);
  ft.set(2, 5, 10, 1, 6);
  ft.control = "0XXXXXXXX02";
  // A bad date stays in its field with the check's message; F2 on a yes/no
  // field shows the no-help message and takes one key.
  console.pushText("99/99/89");
  console.pushKey(kEnterKey);
  console.pushKey(kEscKey);
  console.pushText("12/25/89");
  console.pushKey(kEnterKey);
  console.pushKey(kF2Key);
  console.pushText("Z");
  console.pushText("y");
  console.pushKey(kF1Key);
  EXPECT_EQ(TAVOINP(ctx, 0), 1);
  EXPECT_EQ(ft[1].value, "12/25/89");
  EXPECT_FLOAT_EQ(ft[1].number, 891225);
  EXPECT_EQ(ft[2].value, "Y");
  EXPECT_NE(console.history.find(" NO HELP AVAILABLE FOR THIS FIELD. PRESS A KEY TO CONTINUE."),
            std::string::npos);
}

TEST_F(FormFixture, LookupFieldFindsOrRefusesTheCode) {
  FieldTable& ft = ctx.fields;
  ft.set(1, 3, 10, 4, 7.1f);
  ft.control = "0XXXXXXXX02";
  ft.lookups.tableName = [](int) { return std::string("AIRPORTS"); };
  ft.lookups.find = [](Context&, int digit, const std::string& text) {
    EXPECT_EQ(digit, 1);
    return text == "KATL" ? LookupAnswer{1, "ATLANTA"} : LookupAnswer{0, ""};
  };
  ft.lookups.window = [](Context&, int, std::string& code) {
    code = "KATL";
    return true;
  };
  int afterLookups = 0;
  ft.hooks.afterLookup = [&](Context&, int) { ++afterLookups; };
  console.pushText("XYZ");
  console.pushKey(kEnterKey);
  console.pushKey(kF2Key);
  console.pushKey(kEnterKey);
  EXPECT_EQ(TAVOINP(ctx, 0), 0);
  EXPECT_EQ(ft[1].value, "KATL");
  EXPECT_EQ(afterLookups, 1);
  EXPECT_NE(console.history.find("Cannot find AIRPORTS = XYZ  press F2 for HELP or ESC to Start Over"),
            std::string::npos);
  EXPECT_EQ(row(3).substr(15, 7), "ATLANTA");
}

TEST_F(FormFixture, ShowCheckAndCover) {
  FieldTable& ft = ctx.fields;
  ft.set(1, 3, 10, 6, 3);
  ft.set(2, 4, 10, 6, 2);
  ft[1].value = "  7   ";
  ft[2].value = "";
  EXPECT_EQ(CHECKFIELDS(ctx, 0), 0);
  EXPECT_EQ(ft[1].value, "     7");
  COVER(ctx);
  EXPECT_EQ(row(3).substr(8, 8), "      7 ");
  EXPECT_EQ(ctx.screen.at(3, 10).attr, 0x07);
  EXPECT_EQ(row(4).substr(8, 8), std::string(8, ' '));
}

// A failing field does not stop the check: the fields after it are still
// normalised and their hooks called, and the first failure is answered.
TEST_F(FormFixture, CheckFieldsGoesOnPastAFailingField) {
  FieldTable& ft = ctx.fields;
  ft.set(1, 3, 10, 6, 3);
  ft.set(2, 4, 10, 8, 4);
  ft.set(3, 5, 10, 6, 3);
  ft.set(4, 6, 10, 6, 3);
  ft[1].value = "  5   ";
  ft[2].value = "99/99/89";  // no such date: the type check fails
  ft[3].value = "  7   ";
  ft[4].value = " 12   ";
  std::vector<int> programChecked, passed;
  ft.hooks.fieldCheck = [&](Context&, int i) {
    programChecked.push_back(i);
    return i != 1 && i != 4;  // the program refuses fields 1 and 4
  };
  ft.hooks.afterField = [&](Context&, int i, float, const std::string&, int, bool) { passed.push_back(i); };
  EXPECT_EQ(CHECKFIELDS(ctx, 0), 1);
  EXPECT_EQ(programChecked, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(passed, (std::vector<int>{3}));
  EXPECT_EQ(ft[3].value, "     7");
  EXPECT_FLOAT_EQ(ft[3].number, 7);
  EXPECT_EQ(ft[4].value, "    12");
}

}  // namespace
}  // namespace tavo

namespace tavo {
namespace {

TEST_F(FormFixture, LeaveFieldCheckOfEachType) {
  struct Case {
    float type;
    int length;
    const char* typed;
    bool crew;
    const char* suffix;  // the field's text ends with this
    float number;
  };
  const Case cases[] = {
      {3, 8, "  12.50", false, "    12.5", 12.5f},
      {20, 5, "42", false, "   42", 42},
      {8, 8, "12345", false, "  123.45", 123.45f},
      {5, 5, "930", false, "9:30", 9.5f},
      {13, 6, "130", false, "1:30", 1.5f},
      {10, 6, "130", true, "1:30", 1.5f},
      {4, 8, "122589", false, "12/25/89", 891225},
      {1, 4, "ab", false, "AB  ", -1},  // letters keep their number
      {3, 6, "      ", false, "      ", 0},
      {9, 4, "21", false, "21  ", 42},
  };
  ctx.fields.hooks.type9 = [](Context&, int, std::string&, float& number) {
    number = 42;
    return true;
  };
  for (const Case& c : cases) {
    FieldTable& ft = ctx.fields;
    ft.count = 0;
    ft.style.crewProgram = c.crew;
    ft.set(1, 3, 10, c.length, c.type);
    ft[1].number = -1;
    console.pushText(c.typed);
    console.pushKey(kEnterKey);
    EXPECT_EQ(TAVOINP(ctx, 0), 0) << c.typed;  // a form of one field ends when it is left
    const std::string& v = ft[1].value;
    EXPECT_EQ(v.size(), static_cast<size_t>(c.length)) << c.typed;
    EXPECT_TRUE(v.ends_with(c.suffix)) << "type " << c.type << " '" << c.typed << "' gave '" << v << "'";
    EXPECT_NEAR(ft[1].number, c.number, 1e-4) << "type " << c.type << " " << c.typed;
  }
}

TEST_F(FormFixture, CrewTypesAndProgramLookupList) {
  FieldTable& ft = ctx.fields;
  ft.style.crewProgram = true;
  ft.set(1, 3, 10, 4, 16);     // passed over
  ft.set(2, 4, 10, 4, 17);     // shown for reading only
  ft.set(3, 5, 10, 4, 7.01f);  // program lookup list 1
  ft[2].value = "READ";
  ft.control = "0XXXXXXXX02";
  std::string chosen;
  ft.hooks.programLookupList = [](Context&, int digit, std::string& code) {
    code = digit == 1 ? "ABCD" : "";
    return true;
  };
  ft.hooks.lookupSearch = [](Context&, int, const std::string& text) { return text == "ABCD" ? 1 : 0; };
  // The form starts on field 1, passes over it, skips field 2 and stops on 3.
  console.pushKey(kF2Key);
  console.pushKey(kF1Key);
  int current = 1;
  EXPECT_EQ(formRun(ctx, 0, current), 1);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(ft[3].value, "ABCD");
  EXPECT_EQ(ctx.screen.at(4, 10).attr, 0x0E);  // colour entry 10, no markers
  EXPECT_EQ(ctx.screen.at(4, 9).ch, ' ');
}

// A passed-over field at the end of a form whose last Enter only beeps sends
// the form back to the field before it instead of passing over it for ever;
// a form of passed-over fields alone ends.
TEST_F(FormFixture, PassedOverLastFieldDoesNotHoldTheForm) {
  FieldTable& ft = ctx.fields;
  ft.style.crewProgram = true;
  ft.set(1, 3, 10, 4, 2);
  ft.set(2, 4, 10, 4, 16);
  ft.control = "0XXXXXXXX02";
  int before = console.beeps();
  console.pushText("AB");
  console.pushKey(kEnterKey);
  console.pushKey(kF1Key);
  int current = 1;
  EXPECT_EQ(formRun(ctx, 0, current), 1);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(ft[1].value, "AB  ");
  EXPECT_EQ(console.beeps() - before, 1);

  ft.set(1, 3, 10, 4, 16);
  current = 1;
  EXPECT_EQ(formRun(ctx, 0, current), 0);
  EXPECT_EQ(console.pendingKeys(), 0u);
}

}  // namespace
}  // namespace tavo

namespace tavo {
namespace {

TEST_F(FormFixture, StyleFromTheConfiguration) {
  ctx.config.fieldMarkLeft = 0;
  ctx.config.fieldMarkRight = '>';
  ctx.config.fieldAttr = 0x1E;
  ctx.config.decimals = 3;
  ctx.config.decimalPoint = ",";
  ctx.config.dateStyle = "E";
  ctx.config.crewProgram = true;
  ctx.fields.style = formStyleFromConfig(ctx.config);
  // The crew program draws a field without left marker at its own column.
  edit(2, 3, "", "AB");
  EXPECT_EQ(row(5).substr(8, 6), " AB > ");
  EXPECT_EQ(ctx.screen.at(5, 10).attr, 0x1E);
  // Amounts take the configured decimals and point; dates are typed day first.
  FieldTable& ft = ctx.fields;
  ft.set(1, 3, 10, 9, 8);
  ft.set(2, 4, 10, 8, 4);
  ft.control = "0XXXXXXXX02";
  console.pushText("12345");
  console.pushKey(kEnterKey);
  console.pushText("25/12/89");
  console.pushKey(kF1Key);
  EXPECT_EQ(TAVOINP(ctx, 0), 1);
  EXPECT_EQ(ft[1].value, "   12,345");
  EXPECT_FLOAT_EQ(ft[1].number, 12.345f);
  EXPECT_FLOAT_EQ(ft[2].number, 891225);
}

}  // namespace
}  // namespace tavo
