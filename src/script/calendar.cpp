/*
 * Converts between day numbers counted from 1899-12-30 and proleptic Gregorian dates using
 * 400-year eras of 146097 days. Split and Join turn script Date doubles into a day and the
 * milliseconds of that day and back, keeping the convention that a negative value's fraction is
 * subtracted. ToTm builds on CivilDate, WeekDay and DayNumber.
 */
#include "script/calendar.h"

#include <cmath>

namespace qs::calendar {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (era-based, exact for
// every year the engine accepts, negative ones included).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years start in March here, so the leap day ends the year; January and February count with the
  // previous year.
  y -= m <= 2;
  // Floor division, so negative years fall into the era below.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year: March 1 gives 0, January 1 (shifted month 10) gives (1530+2)/5 =
  // 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is 1970-01-01 counted from 0000-03-01.
  return era * 146097 + doe - 719468;
}

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kEpochShift = -25569;

}  // namespace

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int64_t year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool IsValidDate(int64_t year, int64_t month, int64_t day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, static_cast<int>(month));
}

int64_t DayNumber(int64_t year, int month, int day) { return DaysFromCivil(year, month, day) - kEpochShift; }

Civil CivilDate(int64_t dayNumber) {
  // Undoes both offsets, giving days since 0000-03-01.
  int64_t z = dayNumber + kEpochShift + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Year of the era, 0 to 399, corrected for the leap days that the 4-, 100- and 400-year rules
  // add or skip.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  Civil c;
  c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February move back into their calendar year.
  c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2 ? 1 : 0));
  return c;
}

// Adding 7 before the second modulo keeps days before 1 in range: day 0 gives 6 + 1 = 7, a
// Saturday.
int WeekDay(int64_t dayNumber) {
  // Day 1 (1899-12-31) was a Sunday.
  return static_cast<int>(((dayNumber - 1) % 7 + 7) % 7) + 1;
}

bool Split(double value, Moment& out) {
  if (!std::isfinite(value)) return false;
  const double mag = std::fabs(value);
  if (mag > static_cast<double>(kLastDay + 1)) return false;
  // Rounding the magnitude keeps ms the time of day for negative values as well; it can carry into
  // the next day, e.g. 0.9999999999 gives 86400000 ms, day 1 and ms 0.
  const int64_t total = std::llround(mag * static_cast<double>(kMsPerDay));
  int64_t day = total / kMsPerDay;
  out.ms = total % kMsPerDay;
  out.day = value < 0 ? -day : day;
  return out.day >= kFirstDay && out.day <= kLastDay;
}

double Join(int64_t day, int64_t ms) {
  const double frac = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
  // The fraction is subtracted for negative days, as Split reads it.
  return day < 0 ? static_cast<double>(day) - frac : static_cast<double>(day) + frac;
}

double Continuous(const Moment& m) {
  // Always adds ms, so days before the epoch lie on one ascending scale.
  return static_cast<double>(m.day) + static_cast<double>(m.ms) / static_cast<double>(kMsPerDay);
}

std::tm ToTm(const Moment& m) {
  const Civil c = CivilDate(m.day);
  std::tm t{};
  t.tm_year = c.year - 1900;
  t.tm_mon = c.month - 1;
  t.tm_mday = c.day;
  t.tm_hour = static_cast<int>(m.ms / 3600000);
  t.tm_min = static_cast<int>(m.ms / 60000 % 60);
  t.tm_sec = static_cast<int>(m.ms / 1000 % 60);
  // WeekDay counts Sunday as 1; tm_wday counts it as 0.
  t.tm_wday = WeekDay(m.day) - 1;
  t.tm_yday = static_cast<int>(m.day - DayNumber(c.year, 1, 1));
  // Leaves daylight saving for the C library to decide.
  t.tm_isdst = -1;
  return t;
}

}  // namespace qs::calendar
