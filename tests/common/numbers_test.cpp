/*
 * Checks how numbers become text and text becomes numbers under BASIC's rules: numText prints the
 * shortest form, textValue reads a leading number, and formatUsing fills a template. Two rounding
 * rules are pinned down: roundEven takes halves to the even neighbour, while formatUsing takes
 * them away from zero. Most tests are tables of cases, and a new edge case is one more row.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavo {
namespace {

TEST(NumText, ShortestFormWithLeadingBlank) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {5, " 5"},
      {-5, "-5"},
      {350, " 350"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {0.9f, " .9"},
      {2.3f, " 2.3"},
      {-2.3f, "-2.3"},
      {39.835f, " 39.835"},
      {123456.7f, " 123456.7"},
      {1e-5f, " .00001"},
      {16777216.0f, " 16777216"},
  };
  // A blank stands where a minus would be, the zero before the period is dropped, and small values
  // are written out instead of using an exponent. Negative zero prints like zero.
  for (const auto& c : cases) EXPECT_EQ(numText(c.value), c.text) << c.value;
}

TEST(NumText, SingleAndDoubleDifferInDigitsOnly) {
  // 2.3 as a single is 2.29999995...: the single form needs only "2.3",
  // while the double holding the same bits needs all its digits.
  EXPECT_EQ(numText(2.3f), " 2.3");
  EXPECT_EQ(numText(static_cast<double>(2.3f)), " 2.299999952316284");
  EXPECT_EQ(numText(0.1), " .1");
  EXPECT_EQ(numText(-17), "-17");
  EXPECT_EQ(numText(0), " 0");
  EXPECT_EQ(numText(int16_t{-32768}), "-32768");
  EXPECT_EQ(numText(size_t{7}), " 7");
  EXPECT_EQ(numText(1e20f).find('e'), std::string::npos);
  EXPECT_EQ(numText(std::numeric_limits<float>::quiet_NaN()), " NaN");
}

TEST(TextValue, LeadingNumericPart) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},        {"ABC", 0},          {"  350", 350},   {"12AB", 12},  {"-2.5", -2.5},
      {"+7", 7},      {" .5", 0.5},        {"-.25x", -0.25}, {"1E3", 1000}, {"2D2", 200},
      {"1E", 1},      {"3950.1N", 3950.1}, {".", 0},         {"-", 0},      {"&HFF", 255},
      {"&HFFFF", -1}, {"&O17", 15},        {"\t5", 0},       {"1 2", 1},    {"1e999", 0},
  };
  // Reading stops at the first character that cannot continue the number: "12AB" gives 12 and "1E"
  // gives 1. D works as an exponent letter, &HFFFF is taken as a signed 16-bit value (-1), and an
  // overflowing "1e999" gives 0. Leading blanks are skipped, a tab is not.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(textValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(Rounding, HalvesToEvenAndIntegerPartDown) {
  struct Case {
    double value, rounded, whole;
  } cases[] = {
      {2.5, 2, 2},    {3.5, 4, 3},      {-2.5, -2, -3},       {-3.5, -4, -4},
      {2.4999, 2, 2}, {-0.4, -0.0, -1}, {1234.5, 1234, 1234}, {1235.5, 1236, 1235},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(roundEven(c.value), c.rounded) << c.value;
    // intPart goes down, not toward zero: -2.5 becomes -3.
    EXPECT_EQ(intPart(c.value), c.whole) << c.value;
  }
  // Values out of range stop at the nearest limit instead of wrapping, and NaN becomes 0.
  EXPECT_EQ(roundInt16(40000), 32767);
  EXPECT_EQ(roundInt16(-40000), -32768);
  EXPECT_EQ(roundInt16(std::nan("")), 0);
  EXPECT_EQ(roundInt32(12345.5), 12346);
  EXPECT_EQ(roundInt32(1e12), std::numeric_limits<int32_t>::max());
}

TEST(FormatUsing, NumberFields) {
  struct Case {
    const char* templ;
    double value;
    const char* text;
  } cases[] = {
      {"#####", 350, "  350"},    {"#####", -350, " -350"},     {"##", 123, "%123"},
      {"##", -12, "%-12"},        {"###.#C", 15.05f, " 15.1C"}, {"###.#", -0.04, "  0.0"},
      {"#.##", 0.5, "0.50"},      {".##", 0.5, ".50"},          {"#.##", -0.5, "-.50"},
      {"##", 2.5, " 3"},          {"#,###", 1234, "1,234"},     {"##,###", 999, "   999"},
      {"+###", 5, "  +5"},        {"###-", -5, "  5-"},         {"###-", 5, "  5 "},
      {"**###", 12, "***12"},     {"$$###", 12, "  $12"},       {"**$##", 12, "**$12"},
      {"###.#", 2.675f, "  2.7"}, {"#.##", 2.675f, "2.68"},     {"##.##^^^^", 1234.5, " 1.23E+03"},
  };
  // A value too wide for its field is printed whole after a "%", and a minus takes up a position,
  // so -12 overflows "##". The single 2.675 lies slightly below 2.675 and still gives 2.68, so
  // rounding cannot work on the exact binary value. A result that rounds to zero loses its minus.
  for (const auto& c : cases) EXPECT_EQ(formatUsing(c.templ, {c.value}), c.text) << c.templ << " " << c.value;
}

TEST(FormatUsing, TextFieldsLiteralsAndRepeat) {
  // The two backslashes count toward the width, so with two blanks between them the field is 4
  // wide; shorter text is padded and longer text is cut.
  EXPECT_EQ(formatUsing("\\  \\|", {std::string("KORD")}), "KORD|");
  EXPECT_EQ(formatUsing("\\  \\|", {std::string("KO")}), "KO  |");
  EXPECT_EQ(formatUsing("\\  \\|", {std::string("KORDX")}), "KORD|");
  EXPECT_EQ(formatUsing("!-", {std::string("Yes")}), "Y-");
  EXPECT_EQ(formatUsing("[&]", {std::string("ab c")}), "[ab c]");
  // The underscore makes the next character literal, so this "&" is printed instead of taking a
  // value.
  EXPECT_EQ(formatUsing("PAX _& FREIGHT:#####lbs", {1200.0}), "PAX & FREIGHT: 1200lbs");
  EXPECT_EQ(formatUsing("\\  \\ #####        ####       ##", {std::string("KORD"), 612.0, -35.0, 4.0}),
            "KORD   612         -35        4");
  // More values than fields: the template starts again; fewer: output stops at the empty field.
  EXPECT_EQ(formatUsing("<##>", {1.0, 2.0}), "< 1>< 2>");
  EXPECT_EQ(formatUsing("A##B##C", {1.0}), "A 1B");
  // A template without fields uses up no value, so it must be printed once and not repeated for
  // the value left over.
  EXPECT_EQ(formatUsing("no fields", {1.0}), "no fields");
}

}  // namespace
}  // namespace tavo
