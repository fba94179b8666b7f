/*
 * Checks SplitHeaderLines against a table of byte strings and their expected lines. Also checks
 * that an overlong line is cut without losing the line after it.
 */
#include <gtest/gtest.h>

#include "pixindex/header_lines.h"

namespace pixmoor {
namespace {

TEST(HeaderLines, SplitAtLineEnds) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"last line without a break", "<b>a</b>\r\nb", {"<b>a</b>", "b"}},
      {"break at the end adds nothing", "a\r\nb\r\n", {"a", "b"}},
      {"empty lines inside stay", "a\r\n\r\nb", {"a", "", "b"}},
      {"only a break", "\r\n", {""}},
      {"bare LF and CR end lines too", "a\nb\rc", {"a", "b", "c"}},
      {"bytes kept as they are", "f\xFCr\tx", {"f\xFCr\tx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitHeaderLines(c.bytes), c.lines);
  }
}

TEST(HeaderLines, LongLinesAreCut) {
  const std::string longLine(HeaderLineLimit + 10, 'x');
  // The cut keeps the first HeaderLineLimit bytes and drops the other ten. Reading resumes after
  // the CR LF, so "next" stays a line of its own.
  const auto lines = SplitHeaderLines(longLine + "\r\nnext");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(HeaderLineLimit, 'x'));
  EXPECT_EQ(lines[1], "next");
}

}  // namespace
}  // namespace pixmoor
