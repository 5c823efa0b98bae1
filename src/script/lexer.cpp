#include "script/lexer.h"

#include "platform/text.h"

#include "script/tokens.h"
#include "script/varlist.h"

namespace qs {

namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }
bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsIdent(char c) { return IsIdentChar(static_cast<unsigned char>(c)); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsWordEntry(std::string_view text) {
  for (char c : text)
    if (!IsIdent(c)) return false;
  return true;
}

// Longest keyword or operator at the position; End when none matches.
Tok MatchTable(std::string_view text, size_t pos, size_t& length) {
  Tok best = Tok::End;
  length = 0;
  for (int code = 3; code < kTokCount; ++code) {
    std::string_view entry = TokenText(static_cast<Tok>(code));
    // Codes below 3 are never taken from the table. An entry must be strictly longer than the best
    // so far, so among entries of equal length the lowest code wins, and an empty entry never
    // matches.
    if (entry.size() <= length || text.compare(pos, entry.size(), entry) != 0) continue;
    size_t after = pos + entry.size();
    // A word-like entry may not run into an identifier character: for entry AND against text ANDY,
    // after is 3 and Y continues the word, so AND is skipped.
    if (IsWordEntry(entry) && after < text.size() && IsIdent(text[after])) continue;
    best = static_cast<Tok>(code);
    length = entry.size();
  }
  return best;
}

void Append(std::string& out, Tok code, std::string_view text) {
  out += kTokenMarker;
  out += static_cast<char>(static_cast<int>(code) + 64);
  out += text;
}

}  // namespace

std::string NormaliseSource(std::string_view src) {
  std::string out;
  out.reserve(src.size());
  bool quoted = false, comment = false;
  for (size_t i = 0; i < src.size(); ++i) {
    char c = src[i];
    // A line end closes either kind of comment, and the line end itself is kept.
    if (c == '\r' || c == '\n') comment = false;
    if (comment) {
      if (c == '}') comment = false;  // the brace goes with the comment
      continue;
    }
    // Either quote character toggles the state, whichever one opened it.
    if (IsQuote(c)) {
      quoted = !quoted;
    } else if (!quoted) {
      if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
        comment = true;
        ++i;
        continue;
      }
      if (c == '{') {
        comment = true;
        continue;
      }
      if (c == '}') continue;
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    out += c;
  }
  return out;
}

std::string CompileSource(std::string_view source) {
  std::string text = NormaliseSource(source);
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  size_t pos = 0;
  while (true) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos >= text.size()) break;
    size_t length;
    Tok code = MatchTable(text, pos, length);
    if (code != Tok::End) {
      Append(out, code, std::string_view(text).substr(pos, length));
      pos += length;
      continue;
    }
    size_t start = pos;
    if (IsQuote(text[pos])) {
      size_t close = pos + 1;
      while (close < text.size() && !IsQuote(text[close])) ++close;
      pos = close < text.size() ? close + 1 : text.size();
    } else {
      ++pos;  // the first character is always taken
      while (pos < text.size() && !IsBlank(text[pos]) && IsIdent(text[pos])) ++pos;
    }
    // The token is never empty, since its first character is not blank, so front() below is valid.
    std::string_view token = Trim(std::string_view(text).substr(start, pos - start));
    if (IsDigit(token.front())) {
      size_t range = token.find("..");
      // For start 5 and token 1..9, range is 1, so the literal becomes 1 and pos moves to 6.
      if (range != std::string_view::npos) {
        token = token.substr(0, range);
        pos = start + range;  // the ".." is scanned next
      }
    }
    Append(out, IsDigit(token.front()) || IsQuote(token.front()) ? Tok::Literal : Tok::Ident, token);
  }
  return out;
}

bool IsCompiled(std::string_view text) { return text.find(kTokenMarker) != std::string_view::npos; }

std::string DecodeCompiled(std::string_view compiled, bool readable) {
  std::string out;
  size_t pos = 0;
  while (pos + 1 < compiled.size() && compiled[pos] == kTokenMarker) {
    if (compiled[pos + 1] == 64) break;  // code 0 ends the text
    size_t next = compiled.find(kTokenMarker, pos + 2);
    if (next == std::string_view::npos) next = compiled.size();
    out += compiled.substr(pos + 2, next - pos - 2);
    if (readable) out += ' ';
    pos = next;
  }
  return out;
}

}  // namespace qs
