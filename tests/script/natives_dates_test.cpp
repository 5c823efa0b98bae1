/*
 * Tests the calendar helpers that map dates to signed day numbers and split a date value into a
 * day and milliseconds. It then tests the date natives built on them, run as script expressions
 * through NativesRun, ExpectResult and ExpectFailure. Day 0 is 1899-12-30, and the fractional part
 * of a value is the time of day. The cases fix the range from year 1 to 9999, clipping in
 * IncMonth, how YearFrac splits a span across years, FormatDateTime's pattern letters and each
 * native's failure messages.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "script/calendar.h"
#include "script/natives_test.h"

namespace qs {
namespace {

using test::ExpectFailure;
using test::ExpectResult;
using test::NativesRun;

// DayNumber and CivilDate must invert each other across the whole range, from -693593 for
// 0001-01-01 to 2958465 for 9999-12-31. Example: 2024-02-29 is 45351, a Thursday (5). Five days
// later, 45356 gives (5 - 1 + 5) mod 7 + 1 = 3, a Tuesday.
TEST(NativesCalendar, DayNumbersRoundTrip) {
  struct Case {
    int year, month, day;
    int64_t number;
    int weekDay;  // 1 = Sunday
  };
  const Case cases[] = {
      {1899, 12, 30, 0, 7},     {1899, 12, 29, -1, 6},        {1900, 1, 1, 2, 2},
      {2000, 1, 1, 36526, 7},   {2024, 2, 29, 45351, 5},      {2024, 3, 5, 45356, 3},
      {1600, 3, 1, -109511, 4}, {1, 1, 1, -693593, 2},        {9999, 12, 31, 2958465, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calendar::DayNumber(c.year, c.month, c.day), c.number) << c.year << "-" << c.month << "-" << c.day;
    const calendar::Civil back = calendar::CivilDate(c.number);
    EXPECT_EQ(back.year, c.year);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.day, c.day);
    // Negative day numbers must still give weekdays from 1 to 7: day -1 is a Friday, 6.
    EXPECT_EQ(calendar::WeekDay(c.number), c.weekDay) << c.number;
  }
}

TEST(NativesCalendar, SplitKeepsTimeOfDayPositive) {
  struct Case {
    double value;
    bool ok;
    int64_t day, ms;
    double joined;  // the value the parts join back into
  };
  // For a negative value the fraction still counts forward from the day: -1.25 is day -1 plus 6
  // hours. -0.5 truncates to day 0, which has no sign, so it joins back as +0.5. 45351.999999999
  // is 86399999.9 ms into its day, which rounds to a full day and carries into 45352 with 0 ms.
  const Case cases[] = {
      {0.25, true, 0, 6 * 3600000, 0.25},
      {-1.25, true, -1, 6 * 3600000, -1.25},  // before the epoch the fraction is subtracted
      {-0.5, true, 0, 12 * 3600000, 0.5},     // day 0 either way
      {45351.999999999, true, 45352, 0, 45352},  // rounds into the next day
      {2958465.5, true, 2958465, 12 * 3600000, 2958465.5},
      {2958466.0, false, 0, 0, 0},
      {-693594.0, false, 0, 0, 0},
      {1e300, false, 0, 0, 0},
      {std::nan(""), false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    calendar::Moment m;
    EXPECT_EQ(calendar::Split(c.value, m), c.ok) << c.value;
    // For out-of-range and NaN inputs only the return value is checked; m is not compared.
    if (!c.ok) continue;
    EXPECT_EQ(m.day, c.day) << c.value;
    EXPECT_EQ(m.ms, c.ms) << c.value;
    EXPECT_DOUBLE_EQ(calendar::Join(m.day, m.ms), c.joined);
  }
}

// An expression and the Variant it should evaluate to. The expected kind is part of each case:
// Date, Word, Float or String.
struct ResultCase {
  const char* expression;
  Variant expected;
};

// Tests run in the C locale: "%x" is mm/dd/yy, "%X" is hh:mm:ss.
TEST(NativesDates, ResultsAndTheirKinds) {
  // Worked numbers: EncodeTime(6, 0, 0, 0) is 6/24 = 0.25. IncMonth clips to the end of a shorter
  // month, so Jan 31 plus one month is Feb 29. It keeps the time, so Jan 15 at 12:00 plus 12
  // months is 45306 + 366 + 0.5 = 45672.5. YearFrac sums, year by year, the days in the span over
  // that year's length: 2023-07-01 to 2024-07-01 is 184/365 plus 182/366.
  const ResultCase cases[] = {
      {"EncodeDate(2024, 2, 29)", Variant::Date(45351)},
      {"EncodeDate(2024.9, 2.9, 29.9)", Variant::Date(45351)},  // truncated
      {"EncodeDate(1, 1, 1)", Variant::Date(-693593)},
      {"EncodeTime(6, 0, 0, 0)", Variant::Date(0.25)},
      {"EncodeTime(23, 59, 59, 999)", Variant::Date(86399999.0 / 86400000.0)},
      {"DayOfWeek(EncodeDate(2024, 1, 7))", Variant::Word(1)},
      {"DayOfWeek(EncodeDate(2024, 3, 5))", Variant::Word(3)},
      {"DayOfWeek(0)", Variant::Word(7)},
      {"IncMonth(EncodeDate(2024, 1, 31), 1)", Variant::Date(45351)},  // clipped to Feb 29
      {"IncMonth(EncodeDate(2024, 1, 31), -2)", Variant::Date(45260)},   // 2023-11-30
      {"IncMonth(EncodeDate(2024, 1, 31), 1.9)", Variant::Date(45351)},  // months truncated
      {"IncMonth(EncodeDate(2024, 1, 15) + 0.5, 12)", Variant::Date(45672.5)},
      {"YearDays(EncodeDate(2024, 6, 1))", Variant::Word(366)},
      {"YearDays(EncodeDate(2023, 6, 1))", Variant::Word(365)},
      {"YearDays(EncodeDate(1900, 6, 1))", Variant::Word(365)},
      {"YearDays(EncodeDate(2000, 6, 1))", Variant::Word(366)},
      {"YearFrac(EncodeDate(2023, 1, 1), EncodeDate(2024, 1, 1))", Variant::Float(1)},
      {"YearFrac(EncodeDate(2024, 1, 1), EncodeDate(2023, 1, 1))", Variant::Float(1)},
      {"YearFrac(EncodeDate(2024, 1, 1), EncodeDate(2024, 7, 1))", Variant::Float(182.0 / 366)},
      {"YearFrac(EncodeDate(2023, 7, 1), EncodeDate(2024, 7, 1))", Variant::Float(184.0 / 365 + 182.0 / 366)},
      {"YearFrac(5, 5)", Variant::Float(0)},
      {"DateToStr(EncodeDate(2024, 3, 5))", Variant::String("03/05/24")},
      {"TimeToStr(EncodeTime(7, 8, 9, 10))", Variant::String("07:08:09")},
      {"StrToDate('03/05/24')", Variant::Date(45356)},
      {"StrToDate(' 03/05/24 ')", Variant::Date(45356)},
      {"StrToTime('18:00:00')", Variant::Date(0.75)},
      {"FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 10))",
       Variant::String("2024-03-05 07:08:09.010")},
      {"FormatDateTime('d/m/yy', EncodeDate(2024, 3, 5))", Variant::String("5/3/24")},
      {"FormatDateTime('ddd, d mmm yyyy', EncodeDate(2024, 3, 5))", Variant::String("Tue, 5 Mar 2024")},
      {"FormatDateTime('dddd mmmm', EncodeDate(2024, 3, 5))", Variant::String("Tuesday March")},
      {"FormatDateTime('h:mm am/pm', EncodeTime(13, 5, 0, 0))", Variant::String("1:05 pm")},
      {"FormatDateTime('hh:mm AM/PM', EncodeTime(0, 30, 0, 0))", Variant::String("12:30 AM")},
      {"FormatDateTime('h a/p', EncodeTime(9, 0, 0, 0))", Variant::String("9 a")},
      {"FormatDateTime('HH:NN', EncodeTime(17, 4, 0, 0))", Variant::String("17:04")},
      // Script literals cannot hold quotes, so the pattern's quotes come from Char.
      {"FormatDateTime(Char(34) + 'd' + Char(34) + ' h ' + Char(39) + 'hh', EncodeTime(5, 0, 0, 0))",
       Variant::String("d 5 hh")},
      {"FormatDateTime('z zzz', EncodeTime(0, 0, 0, 7))", Variant::String("7 007")},
      {"FormatDateTime('c', EncodeDate(2024, 3, 5))", Variant::String("03/05/24")},
      {"FormatDateTime('c', EncodeDate(2024, 3, 5) + 0.75)", Variant::String("03/05/24 18:00:00")},
      {"FormatDateTime('[yy]', EncodeDate(1999, 1, 1))", Variant::String("[99]")},
      {"FormatDateTime('yyy ddddd', EncodeDate(1999, 1, 1))", Variant::String("1999 01/01/99")},
      {"FormatDateTime('dd.mm.yyyy hh:mm', EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 0, 0))",
       Variant::String("05.03.2024 07:08")},  // "mm" after an hour is minutes, after a day the month
  };
  // FormatDateTime: "c" shows only the date when the time is zero and appends the time otherwise.
  // "yyy" prints the four-digit year and "ddddd" the short date. Quoted text, built here from
  // Char(34) and Char(39), the double and single quote, is copied literally. AM/PM keeps its case
  // and shows hour 0 as 12.
  for (const ResultCase& c : cases) ExpectResult(c.expression, c.expected);
}

TEST(NativesDates, DecodeWritesWordsIntoVariables) {
  // DecodeDate and DecodeTime write Word parts of T into the variables passed after it, and each
  // returns T itself.
  NativesRun run;
  ASSERT_TRUE(run.Run("Y := 0; M := 0; D := 0; H := 0; N := 0; S := 0; MS := 0;"
                      "T := EncodeDate(2024, 5, 17) + EncodeTime(13, 45, 30, 250);"
                      "R1 := DecodeDate(T, Y, M, D); R2 := DecodeTime(T, H, N, S, MS)"))
      << run.ErrorMessage();
  const std::pair<const char*, int> words[] = {{"Y", 2024}, {"M", 5}, {"D", 17}, {"H", 13},
                                               {"N", 45},   {"S", 30}, {"MS", 250}};
  for (const auto& [name, value] : words)
    EXPECT_TRUE(run.Var(name).SameAs(Variant::Word(static_cast<uint16_t>(value)))) << name << " is "
                                                                                  << test::Describe(run.Var(name));
  EXPECT_EQ(run.Var("R1").kind(), VKind::Date);
  EXPECT_DOUBLE_EQ(run.Var("R1").raw_float(), run.Var("T").raw_float());
  EXPECT_DOUBLE_EQ(run.Var("R2").raw_float(), run.Var("T").raw_float());
}

TEST(NativesDates, ClockReadingsAreDates) {
  NativesRun run;
  // Date, Now and Time are read without parentheses, and each yields a Date value.
  ASSERT_TRUE(run.Run("D := Date; N := Now; T := Time")) << run.ErrorMessage();
  for (const char* name : {"D", "N", "T"}) EXPECT_EQ(run.Var(name).kind(), VKind::Date) << name;
  const double d = run.Var("D").raw_float(), n = run.Var("N").raw_float(), t = run.Var("T").raw_float();
  // Date has no time part, Now falls within that day or just past midnight, and Time has no day
  // part.
  EXPECT_EQ(d, std::floor(d));
  EXPECT_GE(n, d);
  EXPECT_LT(n, d + 1.001);  // midnight may pass between the calls
  EXPECT_GE(t, 0);
  EXPECT_LT(t, 1);
  // A lower bound that only checks the clock gives a plausible recent date.
  EXPECT_GT(d, calendar::DayNumber(2020, 1, 1));
}

TEST(NativesDates, Failures) {
  struct Case {
    const char* source;
    const char* message;
  };
  // Bad input gives "Invalid parameters" with the native's reason after " : ". DecodeDate with a
  // literal 7 where a variable belongs, and the wrong argument counts for Now and FormatDateTime,
  // fail without a reason. Limits touched: 2023 has no Feb 29; year 0, month 13 and hour 24 are
  // out of range; -700000 comes before day -693593; and a month after 9999-12 passes the last day.
  const Case cases[] = {
      {"R := Now(1)", "Invalid parameters, function NOW"},
      {"R := EncodeDate(2023, 2, 29)", "Invalid parameters, function ENCODEDATE : Invalid date"},
      {"R := EncodeDate(0, 1, 1)", "Invalid parameters, function ENCODEDATE : Invalid date"},
      {"R := EncodeDate(2024, 13, 1)", "Invalid parameters, function ENCODEDATE : Invalid date"},
      {"R := EncodeDate(70000, 1, 1)", "Invalid parameters, function ENCODEDATE : Invalid date"},
      {"R := EncodeTime(24, 0, 0, 0)", "Invalid parameters, function ENCODETIME : Invalid time"},
      {"R := EncodeTime(1, 0, 0, -1)", "Invalid parameters, function ENCODETIME : Invalid time"},
      {"R := StrToDate('bad')", "Invalid parameters, function STRTODATE : 'bad' is not a valid date"},
      {"R := StrToDate('02/30/24')", "Invalid parameters, function STRTODATE : '02/30/24' is not a valid date"},
      {"R := StrToTime('25:00:00')", "Invalid parameters, function STRTOTIME : '25:00:00' is not a valid time"},
      {"R := DayOfWeek(10000000000)", "Invalid parameters, function DAYOFWEEK : Invalid date"},
      {"R := DateToStr(-700000)", "Invalid parameters, function DATETOSTR : Invalid date"},
      {"R := IncMonth(EncodeDate(9999, 12, 1), 1)", "Invalid parameters, function INCMONTH : Invalid date"},
      {"Y := 0; M := 0; R := DecodeDate(5, Y, M, 7)", "Invalid parameters, function DECODEDATE"},
      {"R := FormatDateTime('yyyy')", "Invalid parameters, function FORMATDATETIME"},
  };
  for (const Case& c : cases) ExpectFailure(c.source, c.message);
}

}  // namespace
}  // namespace qs
