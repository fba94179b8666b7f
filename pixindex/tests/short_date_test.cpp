/*
 * Tests the short-date helpers: how the field order is taken from a format, how typed text is read
 * for a given order, separator and current year, and how dates map to day counts from 1970-01-01.
 */
#include <gtest/gtest.h>

#include "pixindex/short_date.h"

namespace pixmoor {
namespace {

TEST(ShortDate, OrderFromTheFormat) {
  EXPECT_EQ(DateOrderOf("dd.MM.yy"), DateOrder::DayMonthYear);
  EXPECT_EQ(DateOrderOf("yyyy-MM-dd"), DateOrder::YearMonthDay);
  EXPECT_EQ(DateOrderOf("M/d/yyyy"), DateOrder::MonthDayYear);
  EXPECT_EQ(DateOrderOf("'Tag' d"), DateOrder::DayMonthYear);  // the first letter counts, not quoted text
  // An empty format falls back to month first.
  EXPECT_EQ(DateOrderOf(""), DateOrder::MonthDayYear);
}

TEST(ShortDate, ReadsOrRefusesTheTypedText) {
  struct Case {
    const char* text;
    DateOrder order;
    char separator;
    int currentYear;
    bool valid;
    CivilDate date;
  };
  const DateOrder dmy = DateOrder::DayMonthYear, ymd = DateOrder::YearMonthDay, mdy = DateOrder::MonthDayYear;
  // Two-digit years take the current year's century, so 97 in 2026 reads as 2097. A missing year
  // means the current one. One trailing separator is allowed after a year but not after the month
  // alone, and spaces around parts are ignored.
  const Case cases[] = {
      {"3.4", dmy, '.', 1997, true, {1997, 4, 3}},
      {"3.4.97", dmy, '.', 1997, true, {1997, 4, 3}},
      {"3.4.97.", dmy, '.', 1997, true, {1997, 4, 3}},
      {"3.4.97", dmy, '.', 2026, true, {2097, 4, 3}},  // the current century
      {" 3 . 4 . 1997  ", dmy, '.', 2026, true, {1997, 4, 3}},
      {"29.2.2000", dmy, '.', 2026, true, {2000, 2, 29}},
      {"3.4.", dmy, '.', 1997, false, {}},
      {"31.2.1997", dmy, '.', 1997, false, {}},
      {"3.4.1997x", dmy, '.', 1997, false, {}},
      {"3.4.97..", dmy, '.', 1997, false, {}},
      {"29.2.1900", dmy, '.', 1997, false, {}},
      {"3", dmy, '.', 1997, false, {}},
      {"", dmy, '.', 1997, false, {}},
      {"3/4/97", dmy, '.', 1997, false, {}},
      {"99999999999.1.1", dmy, '.', 1997, false, {}},
      {"0.1.1997", dmy, '.', 1997, false, {}},
      {"97-4-3", ymd, '-', 1997, true, {1997, 4, 3}},
      {"4-3", ymd, '-', 2026, true, {2026, 4, 3}},  // month first without a year
      {"2026-13-1", ymd, '-', 2026, false, {}},
      {"4/3/1997", mdy, '/', 2026, true, {1997, 4, 3}},
      {"4/3", mdy, '/', 2026, true, {2026, 4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts from a date no case expects, so a parse that reports success without writing fails
    // the comparison.
    CivilDate date{1, 1, 1};
    // A wrong verdict ends the test, so fields of a refused parse are never compared.
    ASSERT_EQ(ParseShortDate(c.text, c.order, c.separator, c.currentYear, date), c.valid);
    if (c.valid) {
      EXPECT_EQ(date.year, c.date.year);
      EXPECT_EQ(date.month, c.date.month);
      EXPECT_EQ(date.day, c.date.day);
    }
  }
}

TEST(ShortDate, DayNumbersCountWholeDays) {
  EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
  EXPECT_EQ(DayNumber({1969, 12, 31}), -1);
  // 2000 is a leap year, so 28 February to 1 March is two days.
  EXPECT_EQ(DayNumber({2000, 3, 1}) - DayNumber({2000, 2, 28}), 2);
  // Ten years plus the leap days of 1972 and 1976: 3650 + 2 = 3652.
  EXPECT_EQ(DayNumber({1980, 1, 1}), 3652);
}

}  // namespace
}  // namespace pixmoor
