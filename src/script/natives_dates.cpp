// Date and time natives on the day count of calendar.h. Texts use the
// C library's locale formats: "%x" for dates, "%X" for times.
#include <chrono>
#include <cmath>
#include <ctime>

#include "script/calendar.h"
#include "script/date_format.h"
#include "script/natives_support.h"

namespace qs::natives {

namespace {

using calendar::kMsPerDay;
using calendar::Moment;

// Splits the float argument into day and milliseconds; a value that calendar::Split rejects goes
// to Fail with Invalid date.
Moment DateArg(const TVarList& args, int i) {
  Moment m;
  if (!calendar::Split(FloatArg(args, i), m)) Fail("Invalid date");
  return m;
}

Moment CurrentMoment() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  // Seconds and milliseconds both come from the same now, so they stay consistent; ms is the
  // sub-second part, from 0 to 999.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm t{};
  localtime_r(&secs, &t);
  Moment m;
  // tm counts years from 1900 and months from 0, so both are shifted to civil values.
  m.day = calendar::DayNumber(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  // For 13:05:07.250, ms is (13*3600+5*60+7)*1000+250 = 47107250.
  m.ms = (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec) * int64_t{1000} + ms;
  return m;
}

// Parses the whole text (blanks around it allowed) with a strptime format.
bool ParseWith(const std::string& text, const char* format, std::tm& t) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  const std::string s = text.substr(b, e - b);
  // Zeroing first leaves at 0 any field the format does not set. The parse succeeds only when
  // strptime consumes the trimmed text to its end.
  t = std::tm{};
  const char* end = strptime(s.c_str(), format, &t);
  return end && *end == '\0';
}

int64_t TimeOfDayMs(int64_t h, int64_t m, int64_t s, int64_t ms) {
  // For 1 h 2 min 3 s 4 ms: ((60+2)*60+3)*1000+4 = 3723004.
  return ((h * 60 + m) * 60 + s) * 1000 + ms;
}

bool StoreWords(TVarList& args, int first, std::initializer_list<int64_t> parts) {
  int i = first;
  // Writes into the argument records from first onward, which the callers require to be variables;
  // each value is cut to 16 bits.
  for (int64_t v : parts) args.Item(i++).Value = Variant::Word(static_cast<uint16_t>(v));
  return true;
}

}  // namespace

QS_NATIVE(Now) {
  if (!HasCount(args, 0)) return false;
  const Moment m = CurrentMoment();
  // Now keeps both the day and the time of day, Date keeps only the day, and Time keeps only the
  // time on day 0.
  result.Value = Variant::Date(calendar::Join(m.day, m.ms));
  return true;
}

QS_NATIVE(Date) {
  if (!HasCount(args, 0)) return false;
  result.Value = Variant::Date(static_cast<double>(CurrentMoment().day));
  return true;
}

QS_NATIVE(Time) {
  if (!HasCount(args, 0)) return false;
  result.Value = Variant::Date(calendar::Join(0, CurrentMoment().ms));
  return true;
}

QS_NATIVE(DateToStr) {
  if (!HasCount(args, 1)) return false;
  result.Value = Variant::String(FormatTm("%x", calendar::ToTm(DateArg(args, 0))));
  return true;
}

QS_NATIVE(TimeToStr) {
  if (!HasCount(args, 1)) return false;
  result.Value = Variant::String(FormatTm("%X", calendar::ToTm(DateArg(args, 0))));
  return true;
}

QS_NATIVE(StrToDate) {
  if (!HasCount(args, 1)) return false;
  const std::string text = TextArg(args, 0);
  std::tm t;
  // The int64 year keeps the addition from overflowing. IsValidDate rejects parsed fields that do
  // not form a calendar date, and any time fields are dropped.
  if (!ParseWith(text, "%x", t) || !calendar::IsValidDate(t.tm_year + int64_t{1900}, t.tm_mon + 1, t.tm_mday))
    Fail("'" + text + "' is not a valid date");
  result.Value = Variant::Date(static_cast<double>(calendar::DayNumber(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday)));
  return true;
}

QS_NATIVE(StrToTime) {
  if (!HasCount(args, 1)) return false;
  const std::string text = TextArg(args, 0);
  std::tm t;
  // Hours above 23, minutes above 59 and seconds above 59 are refused.
  if (!ParseWith(text, "%X", t) || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 59)
    Fail("'" + text + "' is not a valid time");
  result.Value = Variant::Date(calendar::Join(0, TimeOfDayMs(t.tm_hour, t.tm_min, t.tm_sec, 0)));
  return true;
}

QS_NATIVE(FormatDateTime) {
  if (!HasCount(args, 2)) return false;
  result.Value = Variant::String(FormatDatePattern(TextArg(args, 0), DateArg(args, 1)));
  return true;
}

QS_NATIVE(DayOfWeek) {
  if (!HasCount(args, 1)) return false;
  result.Value = Variant::Word(static_cast<uint16_t>(calendar::WeekDay(DateArg(args, 0).day)));
  return true;
}

QS_NATIVE(IncMonth) {
  if (!HasCount(args, 2)) return false;
  const Moment m = DateArg(args, 0);
  const int64_t months = TruncArg(args, 1);
  const calendar::Civil c = calendar::CivilDate(m.day);
  // Months are counted from year 0, so the shift is a single addition, and the negative branch
  // divides toward minus infinity. For 31 January 2024 plus 1, total is 24289, year is 2024, month
  // is 2, and the day is clipped to 29; the time of day is kept.
  const int64_t total = c.year * int64_t{12} + (c.month - 1) + months;
  const int64_t year = total >= 0 ? total / 12 : (total - 11) / 12;
  const int month = static_cast<int>(total - year * 12) + 1;
  if (year < 1 || year > 9999) Fail("Invalid date");
  const int day = std::min(c.day, calendar::DaysInMonth(year, month));
  result.Value = Variant::Date(calendar::Join(calendar::DayNumber(year, month, day), m.ms));
  return true;
}

QS_NATIVE(DecodeDate) {
  // The three outputs must be variables, and the result is the input date unchanged.
  if (!HasCount(args, 4) || !IsVar(args, 1) || !IsVar(args, 2) || !IsVar(args, 3)) return false;
  const Moment m = DateArg(args, 0);
  const calendar::Civil c = calendar::CivilDate(m.day);
  result.Value = Variant::Date(FloatArg(args, 0));
  return StoreWords(args, 1, {c.year, c.month, c.day});
}

QS_NATIVE(DecodeTime) {
  if (!HasCount(args, 5) || !IsVar(args, 1) || !IsVar(args, 2) || !IsVar(args, 3) || !IsVar(args, 4))
    return false;
  const Moment m = DateArg(args, 0);
  result.Value = Variant::Date(FloatArg(args, 0));
  // For ms 47107250 the outputs are 13, 5, 7 and 250.
  return StoreWords(args, 1, {m.ms / 3600000, m.ms / 60000 % 60, m.ms / 1000 % 60, m.ms % 1000});
}

QS_NATIVE(EncodeDate) {
  if (!HasCount(args, 3)) return false;
  const int64_t y = TruncArg(args, 0), m = TruncArg(args, 1), d = TruncArg(args, 2);
  // The values are validated before they are narrowed to int.
  if (!calendar::IsValidDate(y, m, d)) Fail("Invalid date");
  result.Value = Variant::Date(static_cast<double>(calendar::DayNumber(y, static_cast<int>(m), static_cast<int>(d))));
  return true;
}

QS_NATIVE(EncodeTime) {
  if (!HasCount(args, 4)) return false;
  const int64_t h = TruncArg(args, 0), m = TruncArg(args, 1), s = TruncArg(args, 2), ms = TruncArg(args, 3);
  // Each part is range-checked on its own, so 24:00 is refused.
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) Fail("Invalid time");
  result.Value = Variant::Date(calendar::Join(0, TimeOfDayMs(h, m, s, ms)));
  return true;
}

QS_NATIVE(YearDays) {
  if (!HasCount(args, 1)) return false;
  const bool leap = calendar::IsLeapYear(calendar::CivilDate(DateArg(args, 0).day).year);
  result.Value = Variant::Word(leap ? 366 : 365);
  return true;
}

QS_NATIVE(YearFrac) {
  if (!HasCount(args, 2)) return false;
  Moment a = DateArg(args, 0), b = DateArg(args, 1);
  double from = calendar::Continuous(a), to = calendar::Continuous(b);
  // Both the values and the moments are swapped, so the year loop runs from the earlier year.
  if (from > to) std::swap(from, to), std::swap(a, b);
  double sum = 0;
  const int lastYear = calendar::CivilDate(b.day).year;
  for (int y = calendar::CivilDate(a.day).year; y <= lastYear; ++y) {
    const double yearStart = static_cast<double>(calendar::DayNumber(y, 1, 1));
    const double nextStart = static_cast<double>(calendar::DayNumber(y + 1, 1, 1));
    // Each year adds its overlap with the span divided by that year's length. A span of 183 days
    // ending a 365-day year and 183 days starting a 366-day year sums to about 1.0014.
    const double part = std::min(to, nextStart) - std::max(from, yearStart);
    sum += part / (nextStart - yearStart);
  }
  result.Value = Variant::Float(sum);
  return true;
}

}  // namespace qs::natives
