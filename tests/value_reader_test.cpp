/*
 * Pins down which text counts as a number and how rejected or odd text is reported. readNumber and
 * checkName both answer with an empty string for good input and a reason otherwise, so the checks
 * compare that string. The first test runs a table of texts against named ranges; the second
 * covers names and the escaping that keeps echoed text on one line.
 */
#include "platform/value_reader.h"

#include <gtest/gtest.h>

namespace dig::test {
namespace {

TEST(ValueReader, OnlyPlainDecimalWithinTheFieldsRangeReads) {
  struct Case {
    std::string text;
    const NumberRange& range;
    bool reads;
    // Compared only when reads is true; the 0 in the rejected rows is filler.
    double value;
  };
  std::vector<Case> cases = {
      {"0.5", ranges::seconds, true, 0.5},
      {"+2", ranges::seconds, true, 2},
      {".25", ranges::seconds, true, 0.25},
      {"3.", ranges::seconds, true, 3},
      {"1e2", ranges::seconds, true, 100},
      {"86400", ranges::seconds, true, 86400},
      {"-0", ranges::seconds, true, 0},
      {"86400.5", ranges::seconds, false, 0},
      {"-1", ranges::seconds, false, 0},
      {"1e-400", ranges::seconds, false, 0},
      {"1e400", ranges::coordinate, false, 0},
      {"0x10", ranges::seconds, false, 0},
      {"inf", ranges::seconds, false, 0},
      {"nan", ranges::seconds, false, 0},
      {" 1", ranges::seconds, false, 0},
      {"1 ", ranges::seconds, false, 0},
      {"", ranges::seconds, false, 0},
      {".", ranges::seconds, false, 0},
      {"1e", ranges::seconds, false, 0},
      {"1,5", ranges::seconds, false, 0},
      {std::string("1\0"
                   "2",
                   3),
       ranges::seconds, false, 0},
      {"2147483647", ranges::index, true, 2147483647},
      {"2147483648", ranges::index, false, 0},
      {"4294967296", ranges::index, false, 0},
      {"99999999999999999999", ranges::index, false, 0},
      {"1.0", ranges::index, false, 0},
      {"-2147483648", ranges::integer, true, -2147483648.0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE("\"" + printable(c.text) + "\" as " + c.range.words);
    // No accepted row expects -7, so a success that leaves v unwritten fails the value check
    // below.
    double v = -7;
    std::string why = readNumber(c.text, c.range, v);
    EXPECT_EQ(why.empty(), c.reads) << why;
    if (c.reads) {
      EXPECT_EQ(v, c.value);
    } else {
      EXPECT_EQ(why, std::string("expected ") + c.range.words);
    }
  }
}

TEST(ValueReader, NamesAndEchoedTextStayOnOneLine) {
  EXPECT_EQ(checkName("AdButton (3)"), "");
  EXPECT_EQ(checkName(std::string("A\0B", 3)), "holds a NUL byte");
  EXPECT_EQ(checkName("A\tB"), "holds a control byte");
  EXPECT_EQ(checkName(std::string(1025, 'a')), "is longer than 1024 bytes");
  EXPECT_EQ(printable("a\nb\x7f"), "a\\x0ab\\x7f");
  // The second argument caps the echoed characters at 4, while the count in brackets is still that
  // of the full text.
  EXPECT_EQ(printable(std::string(200, 'a'), 4), "aaaa... (200 bytes)");
}

}  // namespace
}  // namespace dig::test
