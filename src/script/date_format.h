// Date texts: the C library's locale formats and the classic date pattern
// letters of "FormatDateTime".
#pragma once

#include <ctime>
#include <string>

#include "script/calendar.h"

namespace qs::natives {

// strftime into a string of any length.
std::string FormatTm(const char* format, const std::tm& t);

// Pattern letters (case-insensitive): d dd ddd dddd ddddd (short date),
// m mm mmm mmmm (minutes when right after an hour), yy yyyy, h hh, n nn,
// s ss, z zzz, am/pm and a/p (12-hour clock), c (short date, then the long
// time unless it is midnight). Text in single or double quotes is copied
// without its quotes; every other character is copied.
std::string FormatDatePattern(const std::string& pattern, const calendar::Moment& m);

}  // namespace qs::natives
