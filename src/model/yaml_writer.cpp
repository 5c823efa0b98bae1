/*
 * Writes an ordered JSON value as YAML text by hand, keeping the order of keys. Each string
 * becomes a plain scalar, a double-quoted escaped scalar or a literal block. A literal block is
 * used only when yaml-cpp, reading it back, gives the exact text. EmitValue, EmitMap and EmitSeq
 * recurse through objects and arrays, indenting each nested level two more spaces, and ToYaml
 * starts them at column 0.
 */
#include "model/yaml_writer.h"

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <cstdio>

#include "platform/text.h"

namespace qs {
namespace {

using Json = nlohmann::ordered_json;

// Code points of a UTF-8 text (the tree holds only valid UTF-8).
template <typename F>
void ForEachCodePoint(const std::string& s, F f) {
  for (size_t i = 0; i < s.size();) {
    const size_t start = i;
    char32_t cp = 0xFFFD;
    // When NextUtf8 fails the loop steps one byte, so it always advances.
    if (!NextUtf8(s, i, cp)) ++i;
    f(cp, s.substr(start, i - start));
  }
}

// Characters a YAML document may hold unescaped.
bool Printable(char32_t cp) {
  if (cp == '\t') return true;
  // C0 controls other than tab, DEL and C1 controls must be escaped.
  if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) return false;
  // Line and paragraph separators and the byte order mark are also escaped.
  return cp != 0x2028 && cp != 0x2029 && cp != 0xFEFF;
}

std::string DoubleQuoted(const std::string& s) {
  std::string out = "\"";
  ForEachCodePoint(s, [&](char32_t cp, const std::string& bytes) {
    char buf[12];
    switch (cp) {
      case '"': out += "\\\""; return;
      case '\\': out += "\\\\"; return;
      case '\n': out += "\\n"; return;
      case '\r': out += "\\r"; return;
      case '\t': out += "\\t"; return;
      // NUL gets the short YAML escape.
      case 0: out += "\\0"; return;
      case 0x2028: out += "\\L"; return;
      case 0x2029: out += "\\P"; return;
      case 0xFEFF: out += "\\uFEFF"; return;
      default: break;
    }
    if (!Printable(cp)) {
      // The only non-printables left here are below 0x100, so two hex digits are enough.
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(cp));
      out += buf;
    } else {
      out += bytes;
    }
  });
  return out + "\"";
}

bool PlainSafe(const std::string& s) {
  // An empty text or a trailing space would be lost in a plain scalar.
  if (s.empty() || s.back() == ' ') return false;
  // These spellings would read back as null.
  if (s == "~" || s == "null" || s == "Null" || s == "NULL") return false;
  bool ok = true;
  bool first = true;
  ForEachCodePoint(s, [&](char32_t cp, const std::string&) {
    bool alnum = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == '_';
    bool wide = cp >= 0xA0 && Printable(cp);
    bool inner = cp == '.' || cp == '-' || cp == '\\' || cp == '/' || cp == ' ';
    // The first character must be a letter, digit, underscore or printable non-ASCII character;
    // dot, dash, backslash, slash and space are allowed only after it.
    if (!(alnum || wide || (!first && inner))) ok = false;
    first = false;
  });
  return ok;
}

std::string Scalar(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer: return std::to_string(v.get<int64_t>());
    case Json::value_t::number_unsigned: return std::to_string(v.get<uint64_t>());
    case Json::value_t::number_float: {
      char buf[64];
      // to_chars gives the shortest text that reads back as the same double.
      auto r = std::to_chars(buf, buf + sizeof buf, v.get<double>());
      std::string s(buf, r.ptr);
      // A whole number gets ".0" so it stays a float: 2.0 prints as "2" and is written as "2.0";
      // "inf" and "nan" contain n and are left as they are.
      if (s.find_first_of(".en") == std::string::npos) s += ".0";
      return s;
    }
    default: {
      const auto& s = v.get_ref<const std::string&>();
      return PlainSafe(s) ? s : DoubleQuoted(s);
    }
  }
}

// The header and body of a literal block for text, or nothing when the text
// is not multi-line or a block could not hold it exactly. Body lines carry
// `indent` spaces.
bool LiteralBlock(const std::string& text, int indent, std::string& header, std::string& body) {
  // Single-line texts never use a block.
  if (text.find('\n') == std::string::npos) return false;
  std::string t;
  bool crlf = false;
  if (text.find('\r') != std::string::npos) {
    // Only CR LF pairs throughout: written as plain line breaks and tagged.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r') {
        // A CR not followed by LF rules out the block.
        if (i + 1 >= text.size() || text[i + 1] != '\n') return false;
        continue;
      }
      // A LF not preceded by CR rules it out too: "a\r\nb" becomes "a\nb" with crlf set, while
      // "a\r\nb\n" has no block.
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
      t += text[i];
    }
    crlf = true;
  } else {
    t = text;
  }
  bool printable = true;
  ForEachCodePoint(t, [&](char32_t cp, const std::string&) {
    if (cp != '\n' && !Printable(cp)) printable = false;
  });
  if (!printable) return false;
  // The !crlf tag marks that each line break stands for CR LF.
  header = crlf ? "!crlf |" : "|";
  // The indentation indicator is needed when the text starts with white space or a line break,
  // which the parser would otherwise take as indentation.
  if (t.front() == ' ' || t.front() == '\n' || t.front() == '\t') header += "2";
  // "-" strips when there is no final break; "+" keeps two or more final breaks; one final break
  // is the default clip.
  if (t.back() != '\n') header += "-";
  else if (t.size() >= 2 && t[t.size() - 2] == '\n') header += "+";
  auto lines = [&t](size_t indent_by) {
    std::string pad(indent_by, ' '), out;
    size_t start = 0;
    while (start < t.size()) {
      size_t end = t.find('\n', start);
      if (end == std::string::npos) end = t.size();
      // Empty lines get no padding.
      if (end > start) out += pad + t.substr(start, end - start);
      out += '\n';
      start = end + 1;
    }
    return out;
  };
  body = lines(static_cast<size_t>(indent));
  // Whitespace-only lines and chomping have corners; a block is used only
  // when reading it back gives the text exactly.
  try {
    // The check uses indent 2 under a key "k", whatever indent the real body has.
    YAML::Node check = YAML::Load("k: " + header + "\n" + lines(2));
    std::string back = check["k"].Scalar();
    if (crlf) {
      std::string expanded;
      for (char c : back) {
        // LF is expanded back to CR LF before the text is compared.
        if (c == '\n') expanded += '\r';
        expanded += c;
      }
      back = std::move(expanded);
    }
    return back == text;
  } catch (const YAML::Exception&) {
    return false;
  }
}

void EmitMap(const Json& map, int indent, std::string& out);
void EmitSeq(const Json& seq, int indent, std::string& out);

// Writes what follows "key:" or "-": the value, with its nested lines at indent.
// yaml-cpp misreads a tagged block right after "-", so list items get none.
void EmitValue(const Json& v, int indent, std::string& out, bool allow_block = true) {
  if (v.is_object()) {
    if (v.empty()) {
      // An empty map or list is written inline, since it has no lines to nest.
      out += " {}\n";
    } else {
      out += '\n';
      EmitMap(v, indent, out);
    }
    return;
  }
  if (v.is_array()) {
    if (v.empty()) {
      out += " []\n";
    } else {
      out += '\n';
      EmitSeq(v, indent, out);
    }
    return;
  }
  std::string header, body;
  // List items pass allow_block false and so always get a quoted or plain scalar.
  if (allow_block && v.is_string() && LiteralBlock(v.get_ref<const std::string&>(), indent, header, body)) {
    out += ' ' + header + '\n' + body;
    return;
  }
  out += ' ' + Scalar(v) + '\n';
}

void EmitMap(const Json& map, int indent, std::string& out) {
  std::string pad(static_cast<size_t>(indent), ' ');
  for (const auto& [key, value] : map.items()) {
    // Keys go through Scalar too, so a key that is not plain-safe is quoted.
    out += pad + Scalar(Json(key)) + ':';
    EmitValue(value, indent + 2, out);
  }
}

void EmitSeq(const Json& seq, int indent, std::string& out) {
  std::string pad(static_cast<size_t>(indent), ' ');
  for (const auto& item : seq) {
    if (item.is_object() && !item.empty()) {
      // A map item starts on the dash line: "- key: value".
      std::string inner;
      EmitMap(item, indent + 2, inner);
      // The map is rendered at indent + 2 and its first line's padding is cut so the first key
      // follows the dash: at indent 0, "  a: 1\n  b: 2\n" becomes "- a: 1\n  b: 2\n".
      out += pad + "- " + inner.substr(static_cast<size_t>(indent) + 2);
    } else {
      out += pad + '-';
      EmitValue(item, indent + 2, out, false);
    }
  }
}

}  // namespace

std::string ToYaml(const nlohmann::ordered_json& value) {
  std::string out;
  // Non-empty maps and lists start at column 0 with no key before them.
  if (value.is_object() && !value.empty()) {
    EmitMap(value, 0, out);
  } else if (value.is_array() && !value.empty()) {
    EmitSeq(value, 0, out);
  } else {
    out = Scalar(value) + '\n';
  }
  return out;
}

}  // namespace qs
