/*
 * Decodes compiled text once into a Token array: each token is a marker byte, a code byte offset
 * by 64, then its text up to the next marker. The constructor also hashes identifiers, parses
 * literal values, pairs "(" and "[" with their closers and sizes the statement cache.
 * CompiledRange, Split, Readable and Joined then read token ranges out of that array. Split keeps
 * one result per first token and reuses it while the requested end stays the same.
 */
#include "script/program.h"

#include <cmath>

namespace qs {

namespace {

// Either quote character opens a text literal.
bool IsQuote(char c) { return c == '"' || c == '\''; }

// A numeric literal: digits with at most one ".", nothing else.
bool ParseNumberLiteral(std::string_view text, Variant& out) {
  bool dot = false;
  if (text.empty()) return false;
  for (char c : text) {
    if (c == '.') {
      if (dot) return false;
      dot = true;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  double v;
  if (!ParseDecimal(text, v)) return false;
  // Values of 2147483647 or more become Float even without a dot: "2147483647" is Float,
  // "2147483646" is Integer.
  if (dot || v >= 2147483647.0)
    out = Variant::Float(v);
  else
    out = Variant::Integer(static_cast<int32_t>(v));
  return true;
}

}  // namespace

Program::Program(std::string compiled) : text_(std::move(compiled)) {
  size_t pos = 0;
  std::vector<int> opens;
  // Decoding stops at the first byte that is not a marker, or at code 0; any bytes after that get
  // no tokens.
  while (pos + 1 < text_.size() && text_[pos] == kTokenMarker) {
    int code = static_cast<unsigned char>(text_[pos + 1]) - 64;
    if (code == 0) break;
    size_t next = text_.find(kTokenMarker, pos + 2);
    if (next == std::string::npos) next = text_.size();
    Token t;
    // Codes outside the table can only come from damaged compiled text; they
    // keep a value that matches no token.
    t.code = code > 0 && code < 256 ? static_cast<Tok>(code) : static_cast<Tok>(255);
    t.off = static_cast<uint32_t>(pos + 2);
    // off and len skip the two header bytes: marker, code, "abc", marker gives off = pos + 2, len
    // = 3.
    t.len = static_cast<uint32_t>(next - pos - 2);
    pos = next;
    tokens_.push_back(t);
  }
  // Literal values and bracket pairs, found once.
  std::vector<int> parens, brackets;
  for (int i = 0; i < Size(); ++i) {
    Token& t = tokens_[static_cast<size_t>(i)];
    if (t.code == Tok::Ident) {
      t.hash = NameIndex::Hash(Text(i));
    } else if (t.code == Tok::Literal) {
      std::string_view s = Text(i);
      t.literal = static_cast<int32_t>(literals_.size());
      Variant v;
      LiteralState state = LiteralState::Value;
      // Single quotes are stripped from the value, double quotes kept. A quote-started literal of
      // one character, or one without a closing quote, is Unterminated and keeps a default
      // Variant.
      if (!s.empty() && IsQuote(s.front())) {
        if (s.size() < 2 || !IsQuote(s.back()))
          state = LiteralState::Unterminated;
        else if (s.front() == '\'')
          v = Variant::String(std::string(s.substr(1, s.size() - 2)));
        else
          v = Variant::String(std::string(s));
      } else if (!ParseNumberLiteral(s, v)) {
        state = LiteralState::InvalidNumber;
      }
      // Every literal gets a value and a state, even failing ones, so t.literal always indexes
      // both vectors.
      literals_.push_back(std::move(v));
      literalStates_.push_back(state);
    } else if (t.code == Tok::LParen) {
      parens.push_back(i);
    } else if (t.code == Tok::RParen && !parens.empty()) {
      tokens_[static_cast<size_t>(parens.back())].match = i;
      parens.pop_back();
    } else if (t.code == Tok::LBracket) {
      brackets.push_back(i);
    } else if (t.code == Tok::RBracket && !brackets.empty()) {
      tokens_[static_cast<size_t>(brackets.back())].match = i;
      brackets.pop_back();
    }
  }
  // Two StatementEnd entries per token, matching StatementCache's 2 * first indexing.
  statementCache_.resize(2 * tokens_.size());
}

// The raw bytes from first's marker up to last's marker, headers included; empty for an empty
// range or one starting past the end.
std::string_view Program::CompiledRange(int first, int last) const {
  if (first >= last || first >= Size()) return {};
  size_t from = At(first).off - 2;
  size_t to = last < Size() ? At(last).off - 2 : text_.size();
  // Ends at the last token's text, leaving out a code-0 end mark or anything else after it.
  if (last >= Size()) {
    // Stop at the end of the last token, not at anything that ended the text.
    const Token& t = At(Size() - 1);
    to = t.off + t.len;
  }
  return std::string_view(text_).substr(from, to - from);
}

const ArgList& Program::Split(int first, int last) const {
  if (splits_.empty()) splits_.resize(tokens_.size() + 1);
  std::unique_ptr<ArgList>& slot = splits_[static_cast<size_t>(first)];
  if (!slot) slot = std::make_unique<ArgList>();
  ArgList& list = *slot;
  // Only last is compared, so asking with another end rebuilds this first token's entry.
  if (list.last == last) return list;
  list.last = last;
  list.ranges.clear();
  list.joined.clear();
  list.isName.clear();
  if (first < last) {
    int depth = 0, start = first;
    for (int i = first; i < last; ++i) {
      Tok t = Code(i);
      if (t == Tok::LParen) ++depth;
      if (t == Tok::RParen) --depth;
      if (t == Tok::Comma && depth == 0) {
        list.ranges.emplace_back(start, i);
        start = i + 1;
      }
    }
    // One part per line: a trailing comma leaves no further line.
    if (start < last || list.ranges.empty()) list.ranges.emplace_back(start, last);
  }
  for (const auto& [a, b] : list.ranges) {
    list.joined.push_back(Joined(a, b));
    list.isName.push_back(IsValidVarName(list.joined.back()));
  }
  return list;
}

std::string Program::Readable(int first, int last) const {
  std::string s;
  for (int i = first; i < last && i < Size(); ++i) {
    s += Text(i);
    s += ' ';
  }
  return s;
}

std::string Program::Joined(int first, int last) const {
  std::string s;
  for (int i = first; i < last && i < Size(); ++i) s += Text(i);
  return s;
}

}  // namespace qs
