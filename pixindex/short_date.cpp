/*
 * Reads a typed short date into a calendar date and turns dates into day numbers. ParseShortDate
 * moves a DateScanner cursor over the text: a number, a separator, a number, then an optional
 * third number. It maps the numbers to year, month and day by the DateOrder that DateOrderOf takes
 * from a format string. IsCalendarDate checks the result before it is handed back.
 */
#include "pixindex/short_date.h"

#include <cctype>

namespace pixmoor {

namespace {

// A cursor over the typed text. Numbers longer than nine digits are no
// date, and are refused before they could overflow.
struct DateScanner {
  const std::string& text;
  size_t at = 0;

  void SkipBlanks() {
    while (at < text.size() && text[at] == ' ') ++at;
  }
  bool Number(int& value) {
    SkipBlanks();
    const size_t start = at;
    value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      // A tenth digit is refused, so the value stays at most 999999999 and fits an int.
      if (at - start == 9) return false;
      value = value * 10 + (text[at] - '0');
      ++at;
    }
    return at > start;
  }
  // Consumes blanks and the separator only when the separator follows.
  bool Separator(char separator) {
    const size_t before = at;
    SkipBlanks();
    if (at < text.size() && text[at] == separator) {
      ++at;
      return true;
    }
    // Blanks before a missing separator are put back, so the caller can still check them.
    at = before;
    return false;
  }
};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Called only with a month already checked to be 1 to 12, so the index stays inside the table.
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

DateOrder DateOrderOf(const std::string& shortDateFormat) {
  for (char c : shortDateFormat) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
      case 'd': return DateOrder::DayMonthYear;
      case 'y': return DateOrder::YearMonthDay;
      case 'm': return DateOrder::MonthDayYear;
      default: break;
    }
  }
  return DateOrder::MonthDayYear;
}

bool ParseShortDate(const std::string& text, DateOrder order, char separator, int currentYear, CivilDate& date) {
  DateScanner scan{text};
  int first = 0, second = 0, third = 0;
  if (!scan.Number(first) || !scan.Separator(separator) || !scan.Number(second)) return false;
  CivilDate read;
  if (scan.Separator(separator)) {
    if (!scan.Number(third)) return false;
    switch (order) {
      case DateOrder::MonthDayYear: read = {third, first, second}; break;
      case DateOrder::DayMonthYear: read = {third, second, first}; break;
      case DateOrder::YearMonthDay: read = {first, second, third}; break;
    }
    // With the current year 1997, "3.4.97" read day first gives year 97 + 1900 = 1997.
    if (read.year < 100) read.year += currentYear / 100 * 100;
    scan.Separator(separator);
  } else if (order == DateOrder::DayMonthYear) {
    read = {currentYear, second, first};
  } else {
    read = {currentYear, first, second};
  }
  scan.SkipBlanks();
  // Anything left unread, such as a fourth number, means the text is no date.
  if (scan.at != text.size() || !IsCalendarDate(read)) return false;
  date = read;
  return true;
}

bool IsCalendarDate(const CivilDate& date) {
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= DaysInMonth(date.year, date.month);
}

// The proleptic Gregorian day count, shifted so that years start in March
// and the leap day falls at the end of the shifted year.
int64_t DayNumber(const CivilDate& date) {
  const int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  const int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // For 1 January 1970: y is 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080, and 4
  // * 146097 + 135080 - 719468 gives 0.
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace pixmoor
