// The day count behind script Date values: days since 1899-12-30, the
// fraction being the time of day. For days before that epoch the fraction is
// subtracted (-1.25 is 1899-12-29 06:00), so the time of day is always the
// fraction's absolute value.
#pragma once

#include <cstdint>
#include <ctime>

namespace qs::calendar {

constexpr int64_t kMsPerDay = 86400000;
// 0001-01-01 and 9999-12-31: the span every date function accepts.
constexpr int64_t kFirstDay = -693593;
constexpr int64_t kLastDay = 2958465;

struct Civil {
  int year = 0, month = 0, day = 0;
};

bool IsLeapYear(int64_t year);
int DaysInMonth(int64_t year, int month);
bool IsValidDate(int64_t year, int64_t month, int64_t day);
// Day number of a proleptic Gregorian date (1899-12-30 is 0).
int64_t DayNumber(int64_t year, int month, int day);
Civil CivilDate(int64_t dayNumber);
// 1 = Sunday ... 7 = Saturday.
int WeekDay(int64_t dayNumber);

// A Date value split into its day and the milliseconds of that day (rounded
// to the nearest millisecond, which may carry into the next day). False when
// the value is not finite or lies outside 0001-01-01 .. 9999-12-31.
struct Moment {
  int64_t day = 0;
  int64_t ms = 0;  // 0 .. kMsPerDay - 1
};
bool Split(double value, Moment& out);
double Join(int64_t day, int64_t ms);
// Days on a continuous scale (day + ms / kMsPerDay), for spans.
double Continuous(const Moment& m);

// A broken-down time for the C library's formatter (tm_wday/tm_yday filled).
std::tm ToTm(const Moment& m);

}  // namespace qs::calendar
