// Reading the filter date as typed into the date field, in the system's
// short date format: two or three numbers with the date separator between
// them, blanks allowed before each number and each separator.
#pragma once

#include <cstdint>
#include <string>

namespace pixmoor {

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The order of a short date format such as "dd.MM.yy": day first when the
// first of the letters d, M, y (either case) is d, year first when it is
// y, month first otherwise.
DateOrder DateOrderOf(const std::string& shortDateFormat);

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// With two numbers the year is `currentYear` (month first for a year-first
// order) and no separator may follow; with three, a year below 100 takes
// the current year's hundreds and one more separator may follow. Blanks
// may end the text. False unless the whole text reads as a real calendar
// date (years 1 to 9999).
bool ParseShortDate(const std::string& text, DateOrder order, char separator, int currentYear, CivilDate& date);

bool IsCalendarDate(const CivilDate& date);

// Days since 1 January 1970 (negative before), for comparing change days.
int64_t DayNumber(const CivilDate& date);

}  // namespace pixmoor
