/*
 * Expands FormatDateTime patterns by scanning runs of one letter and mapping each run either to a
 * number or to a locale text from strftime over calendar::ToTm. Quoted text is copied as it
 * stands, and am/pm or a/p markers are written in the pattern's letter case. A prescan with
 * UsesAmPm decides before the main scan whether hours use a 12-hour clock. The afterHour flag
 * passes from one letter token to the next, and that is how m comes to mean minutes.
 */
#include "script/date_format.h"

#include <cctype>
#include <cstdio>
#include <string_view>

namespace qs::natives {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithNoCase(std::string_view s, size_t at, std::string_view word) {
  // at is never past the end of s here, so the subtraction cannot wrap.
  if (s.size() - at < word.size()) return false;
  // word must be lower case, since only s is lowered.
  for (size_t i = 0; i < word.size(); ++i)
    if (Lower(s[at + i]) != word[i]) return false;
  return true;
}

// Whether the pattern asks for a 12-hour clock anywhere outside quotes.
bool UsesAmPm(const std::string& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '\'' || p[i] == '"') {
      const size_t close = p.find(p[i], i + 1);
      // An unclosed quote hides the rest of the pattern, so no marker after it counts.
      if (close == std::string::npos) return false;
      i = close;
    } else if (StartsWithNoCase(p, i, "am/pm") || StartsWithNoCase(p, i, "a/p")) {
      return true;
    }
  }
  return false;
}

void Number(std::string& out, int64_t v, int width) {
  char buf[32];
  // Pads with zeros to width and never truncates: day 5 at width 2 gives "05".
  std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
  out += buf;
}

// Copies the letter case of the pattern onto a marker text ("AM", "am", "Pm").
std::string CaseLike(std::string_view pattern, std::string_view text) {
  std::string out(text);
  // Each marker letter takes the case of the pattern letter at the same place: the pattern "aM"
  // turns "am" into "aM".
  for (size_t i = 0; i < out.size() && i < pattern.size(); ++i)
    out[i] = std::isupper(static_cast<unsigned char>(pattern[i]))
                 ? static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])))
                 : Lower(out[i]);
  return out;
}

}  // namespace

std::string FormatTm(const char* format, const std::tm& t) {
  // Tries buffers of 64, 256, 1024 and 4096 bytes. strftime returns 0 both when the text does not
  // fit and for an empty expansion, so an empty expansion ends here empty after all four tries.
  for (size_t size = 64; size <= 4096; size *= 4) {
    std::string buf(size, '\0');
    const size_t n = std::strftime(buf.data(), buf.size(), format, &t);
    if (n > 0) {
      buf.resize(n);
      return buf;
    }
  }
  return {};  // an empty expansion, or one no sane locale produces
}

std::string FormatDatePattern(const std::string& p, const calendar::Moment& m) {
  const calendar::Civil c = calendar::CivilDate(m.day);
  const std::tm t = calendar::ToTm(m);
  // For example, ms 45296789 gives 12:34:56.789.
  const int64_t hour = m.ms / 3600000, minute = m.ms / 60000 % 60, second = m.ms / 1000 % 60, milli = m.ms % 1000;
  const bool twelveHour = UsesAmPm(p);
  bool afterHour = false;  // "m" right after an hour means minutes
  std::string out;
  size_t i = 0;
  while (i < p.size()) {
    const char ch = p[i];
    const char lc = Lower(ch);
    if (ch == '\'' || ch == '"') {
      size_t close = p.find(ch, i + 1);
      // An unclosed quote copies everything up to the end of the pattern.
      if (close == std::string::npos) close = p.size();
      out.append(p, i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    if (lc == 'a' && StartsWithNoCase(p, i, "am/pm")) {
      // The first two letters set the case of AM and the last two the case of PM: "AM/pm" at 15:00
      // gives "pm".
      out += hour < 12 ? CaseLike(p.substr(i, 2), "am") : CaseLike(p.substr(i + 3, 2), "pm");
      i += 5;
      continue;
    }
    if (lc == 'a' && StartsWithNoCase(p, i, "a/p")) {
      out += hour < 12 ? CaseLike(p.substr(i, 1), "a") : CaseLike(p.substr(i + 2, 1), "p");
      i += 3;
      continue;
    }
    size_t run = 1;
    while (i + run < p.size() && Lower(p[i + run]) == lc) ++run;
    bool hourToken = false;
    switch (lc) {
      case 'd':
        // d and dd pad the day to the run's width; five or more d give the locale short date.
        if (run <= 2) Number(out, c.day, static_cast<int>(run));
        else if (run == 3) out += FormatTm("%a", t);
        else if (run == 4) out += FormatTm("%A", t);
        else out += FormatTm("%x", t);
        break;
      case 'm':
        // Punctuation and quoted text skip the afterHour update, so in "hh:mm" the m run after ":"
        // still reads as minutes.
        if (run <= 2 && afterHour) Number(out, minute, static_cast<int>(run));
        else if (run <= 2) Number(out, c.month, static_cast<int>(run));
        else if (run == 3) out += FormatTm("%b", t);
        else out += FormatTm("%B", t);
        break;
      case 'y':
        // One or two y give the year modulo 100 in two digits; three or more give four digits.
        if (run <= 2) Number(out, c.year % 100, 2);
        else Number(out, c.year, 4);
        break;
      case 'h': {
        int64_t h = hour;
        // Hours 0 and 12 both show as 12, and hour 13 shows as 1.
        if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        Number(out, h, run >= 2 ? 2 : 1);
        hourToken = true;
        break;
      }
      case 'n': Number(out, minute, run >= 2 ? 2 : 1); break;
      case 's': Number(out, second, run >= 2 ? 2 : 1); break;
      // z gives unpadded milliseconds; three or more z give three digits.
      case 'z': Number(out, milli, run >= 3 ? 3 : 1); break;
      case 'c':
        out += FormatTm("%x", t);
        // At exactly midnight (ms 0) the time part is left out.
        if (m.ms != 0) out += " " + FormatTm("%X", t);
        break;
      default:
        // Any other run is copied whole and leaves afterHour as it was.
        out.append(p, i, run);  // not a pattern letter: copied
        i += run;
        continue;
    }
    // afterHour holds only for the letter token right after an h run; every handled letter run
    // resets it.
    afterHour = hourToken;
    i += run;
  }
  return out;
}

}  // namespace qs::natives
