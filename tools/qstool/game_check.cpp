/*
 * Checks a game folder before play. It locates the description and the .qst resource store named
 * after it, decodes the description into a record tree, and returns Findings, each an error flag,
 * a dotted path and a message. A Checker first indexes every record by its Key, then walks the
 * tree checking class placement, damaged tails, resource names, scripts and references between
 * elements. Index must run before Walk, because references are resolved through the key maps it
 * fills. Scripts are compiled by a TQSInterpreter with the natives registered, then scanned by a
 * small tokenizer for unknown calls, missing sounds and ELSE placement.
 */
#include "qstool/game_check.h"

#include <map>
#include <set>

#include "game/engine_natives.h"
#include "media/resource_names.h"
#include "media/resources.h"
#include "media/sound_table.h"
#include "media/store.h"
#include "model/description_codec.h"
#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "script/interpreter.h"
#include "script/natives.h"

namespace qs::tool {
namespace {

// A script as words (upper case), punctuation and string literals; comments
// ("{ ... }" to the brace or the line end, "// ..." to the line end) go.
struct Token {
  std::string text;
  // literal marks the text of a quoted string, which keeps its case and never matches a word or
  // punctuation.
  bool literal = false;
};

// Works in a single pass. Brace and // comments are skipped, and quotes capture literals without
// the quote marks. Runs of letters, digits, underscores and bytes 128 and above become upper-cased
// words, whitespace is dropped, and any other byte becomes its own token. E.g. "If x>0 then
// PlaySnd('Door')" gives IF, X, >, 0, THEN, PLAYSND, (, the literal Door, and ).
std::vector<Token> Tokens(const std::string& s) {
  std::vector<Token> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '{' || (c == '/' && i + 1 < s.size() && s[i + 1] == '/')) {
      const char end = c == '{' ? '}' : '\n';
      while (i < s.size() && s[i] != end && s[i] != '\n') ++i;
      if (i < s.size()) ++i;
    } else if (c == '\'') {
      size_t j = s.find('\'', i + 1);
      // An unclosed quote runs to the end of the text.
      if (j == std::string::npos) j = s.size();
      out.push_back({s.substr(i + 1, j - i - 1), true});
      i = j + 1;
    } else if (std::isalnum(c) || c == '_' || c >= 0x80) {
      size_t j = i;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' ||
                              static_cast<unsigned char>(s[j]) >= 0x80))
        ++j;
      std::string w = s.substr(i, j - i);
      for (char& ch : w) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      out.push_back({w});
      i = j;
    } else if (std::isspace(c)) {
      ++i;
    } else {
      out.push_back({std::string(1, static_cast<char>(c))});
      ++i;
    }
  }
  return out;
}

// Literals never match, so a quoted 'THEN' is not taken for the keyword.
bool Is(const std::vector<Token>& t, size_t i, std::string_view word) {
  return i < t.size() && !t[i].literal && t[i].text == word;
}

// Index of the THEN of the IF at i, or t.size().
size_t ThenOf(const std::vector<Token>& t, size_t i) {
  // Brackets are counted, so a THEN or ; inside parentheses is passed over; a ; at the outer level
  // ends the search and gives t.size().
  int parens = 0;
  for (size_t j = i + 1; j < t.size(); ++j) {
    if (Is(t, j, "(") || Is(t, j, "[")) ++parens;
    if (Is(t, j, ")") || Is(t, j, "]")) --parens;
    if (parens <= 0 && Is(t, j, "THEN")) return j;
    if (parens <= 0 && Is(t, j, ";")) break;
  }
  return t.size();
}

// These words can stand before a parenthesis without being calls.
const std::set<std::string, std::less<>> kKeywords = {
    "IF",   "THEN", "ELSE",  "BEGIN", "END", "WHILE", "DO",        "FOR",      "TO",   "DOWNTO", "REPEAT",
    "UNTIL", "AND", "OR",    "NOT",   "XOR", "DIV",   "MOD",       "PROCEDURE", "FUNCTION", "VAR", "USES",
    "INCLUDE", "CASE", "OF", "EXIT",  "GOTO", "SHL",  "SHR",       "IN",       "RESULT",
};

// findings collects results in the order found. byKey and pathOfKey are filled by Index and read
// by CheckReference, so Index over the whole tree must come before Walk.
struct Checker {
  Checker(const TResources& r, const IniFile* table, const codec::Record& rootRecord)
      : resources(r), soundTable(table), root(&rootRecord) {}

  const TResources& resources;
  const IniFile* soundTable;
  const codec::Record* root;
  TQSInterpreter interpreter;
  std::vector<Finding> findings;
  std::map<int32_t, const codec::Record*> byKey;
  std::map<int32_t, std::string> pathOfKey;

  void Add(bool error, const std::string& path, std::string message) {
    findings.push_back({error, path, std::move(message)});
  }

  // Null when the record has no schema, the schema has no such property, or the record holds fewer
  // values than the property's index.
  static const codec::Value* Prop(const codec::Record& r, std::string_view name) {
    if (!r.schema) return nullptr;
    int i = FindProp(*r.schema, name);
    if (i < 0 || static_cast<size_t>(i) >= r.values.size()) return nullptr;
    return &r.values[static_cast<size_t>(i)];
  }

  // The path part prefers the Id text, then #Key, and falls back to #0 when there is no Key value.
  static std::string PathPart(const codec::Record& r, bool isRoot) {
    if (isRoot) return "QSDB";
    const codec::Value* id = Prop(r, "Id");
    if (id && !id->s.empty()) return Cp1251ToUtf8(id->s);
    const codec::Value* key = Prop(r, "Key");
    return "#" + std::to_string(key ? key->i : 0);
  }

  bool ResourceExists(std::string name) const {
    // Markers: "*" silhouette, "#" grey; the source is the name without them.
    if (!name.empty() && name[0] == '*') name.erase(0, 1);
    if (!name.empty() && name[0] == '#') name.erase(0, 1);
    return resources.Locate(name) != TResourcePlace::None;
  }

  // Key 0 counts as no key and is never indexed; for a repeated key the error is reported and the
  // first record keeps the key.
  void Index(const codec::Record& r, const std::string& path) {
    if (const codec::Value* key = Prop(r, "Key"); key && key->i != 0) {
      auto [it, fresh] = byKey.emplace(key->i, &r);
      if (!fresh)
        Add(true, path, "Key " + std::to_string(key->i) + " is also the key of " + pathOfKey[key->i]);
      else
        pathOfKey[key->i] = path;
    }
    for (const auto& c : r.children) Index(c, path + "." + PathPart(c, false));
  }

  void CheckScript(const std::string& path, std::string_view event, const std::string& text) {
    if (text.empty()) return;
    interpreter.PrepareText(text);
    if (interpreter.ErrorCode() != 0) {
      Add(true, path, std::string(event) + ": " + Cp1251ToUtf8(interpreter.ErrorMessage()) + " (" +
                          Cp1251ToUtf8(interpreter.ErrorStatement()) + ")");
      return;
    }
    // This is a warning only; the script still compiled.
    if (HasNestedIfElse(text))
      Add(false, path, std::string(event) +
                           ": an ELSE after a nested IF belongs to the outer IF; put the inner IF in BEGIN ... END");
    const std::vector<Token> t = Tokens(text);
    // Any USES or INCLUDE anywhere in the text turns off unknown-call reports for the whole
    // script, though sound checks still run.
    bool external = false;  // procedures may come from USES and INCLUDE files
    std::set<std::string> declared;
    for (size_t i = 0; i < t.size(); ++i) {
      if (Is(t, i, "USES") || Is(t, i, "INCLUDE")) external = true;
      // The word after PROCEDURE or FUNCTION counts as declared wherever the declaration stands,
      // even after its use.
      if ((Is(t, i, "PROCEDURE") || Is(t, i, "FUNCTION")) && i + 1 < t.size()) declared.insert(t[i + 1].text);
    }
    std::set<std::string> reported;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      // A call is a non-literal word directly followed by "(" and not preceded by ".", so a.b( is
      // skipped.
      if (t[i].literal || !Is(t, i + 1, "(") || (i > 0 && Is(t, i - 1, "."))) continue;
      const std::string& name = t[i].text;
      // Numbers and keywords before a parenthesis, as in IF (x), are not calls.
      if (std::isdigit(static_cast<unsigned char>(name[0])) || kKeywords.count(name)) continue;
      const bool sound = name == "PLAYSND" || name == "PLAYMUZ";
      // The sound is checked only when its first argument is a string literal; a computed name
      // cannot be checked.
      if (sound && i + 2 < t.size() && t[i + 2].literal) CheckSound(path, event, t[i + 2].text);
      // The insert into reported makes each unknown name appear once per script.
      if (external || declared.count(name) || interpreter.FindFunction(name) || !reported.insert(name).second)
        continue;
      Add(true, path, std::string(event) + ": calls " + Cp1251ToUtf8(name) +
                          ", which is neither a native function nor a procedure of the script");
    }
  }

  void CheckSound(const std::string& path, std::string_view event, const std::string& name) {
    TSoundRef ref = MapSoundName(soundTable, name);
    // An empty file name in the result is taken to mean the sound table has no such sound.
    if (ref.file.empty()) {
      Add(true, path, std::string(event) + ": sound \"" + Cp1251ToUtf8(name) + "\" is not in the sound table");
      return;
    }
    const std::string file = "sounds\\" + ref.file;
    const std::string upper = Cp1251UpperText(file);
    // An Ogg twin also counts: the last three characters of the upper-cased path are replaced, so
    // sounds\DOOR.WAV may be found as SOUNDS\DOOR.OGG.
    const std::string ogg = upper.substr(0, upper.size() >= 3 ? upper.size() - 3 : 0) + "OGG";
    if (!ResourceExists(file) && !ResourceExists(ogg))
      Add(true, path, std::string(event) + ": sound \"" + Cp1251ToUtf8(name) + "\" plays " +
                          Cp1251ToUtf8(file) + ", which is neither in the folder nor in the store");
  }

  // The element a reference property names must exist and be of the class
  // that uses it; where is "root" when only the root's children count.
  void CheckReference(const codec::Record& r, const std::string& path, std::string_view prop,
                      std::initializer_list<std::string_view> classes, bool rootChild, bool masked) {
    const codec::Value* v = Prop(r, prop);
    // A missing property or a zero value means no reference, so nothing is checked.
    if (!v || v->i == 0) return;
    auto it = byKey.find(v->i);
    const codec::Record* target = it == byKey.end() ? nullptr : it->second;
    std::string want;
    for (auto c : classes) want += (want.empty() ? "" : " or ") + std::string(c);
    if (!target) {
      Add(true, path, std::string(prop) + " " + std::to_string(v->i) + " names no element");
      return;
    }
    bool classOk = false;
    for (auto c : classes) classOk = classOk || target->class_name == c;
    if (!classOk) {
      Add(true, path, std::string(prop) + " names " + pathOfKey[v->i] + ", a " + target->class_name + ", not a " + want);
      return;
    }
    // The target must be a direct child of the root, found by address among root->children.
    if (rootChild) {
      bool under = false;
      for (const auto& c : root->children) under = under || &c == target;
      if (!under) Add(true, path, std::string(prop) + " names " + pathOfKey[v->i] + ", which is not a child of the root");
    }
    // The target's Masked property must be present and non-zero.
    if (masked) {
      const codec::Value* m = Prop(*target, "Masked");
      if (!m || m->i == 0) Add(true, path, std::string(prop) + " names " + pathOfKey[v->i] + ", which is not Masked");
    }
  }

  void Walk(const codec::Record& r, const std::string& path, const codec::Record* parent) {
    // A record whose class could not be read is reported, and its children are not walked.
    if (!r.has_name) {
      Add(true, path, "damaged record: not even its class can be read");
      return;
    }
    if (!r.schema) {
      Add(true, path, "unknown class " + r.class_name);
      return;
    }
    if (parent && parent->schema && !ChildAllowed(*parent->schema, r.class_name))
      Add(true, path, "a " + r.class_name + " may not stand under a " + parent->class_name);
    if (!parent && r.class_name != "TQSDB") Add(true, path, "the root is a " + r.class_name + ", not a TQSDB");
    if (!r.tail.empty())
      Add(true, path, "damaged record: " + std::to_string(r.tail.size()) + " bytes at its end are not understood");
    // Only Text values present in both the record and the schema are checked. Properties whose
    // names start with ex are scripts; image and file properties must resolve through the resource
    // lookup.
    for (size_t i = 0; i < r.values.size() && i < r.schema->props.size(); ++i) {
      const PropDef& p = r.schema->props[i];
      const codec::Value& v = r.values[i];
      if (p.kind != PropKind::Text || v.s.empty()) continue;
      if (p.name.starts_with("ex")) {
        CheckScript(path, p.name, v.s);
      } else if (p.id == PropId::imImage || p.id == PropId::ImBack) {
        if (!ResourceExists(v.s))
          Add(true, path, std::string(p.name) + " \"" + Cp1251ToUtf8(v.s) + "\" is neither in the folder nor in the store");
      } else if (p.id == PropId::EffectFN || p.id == PropId::FileFonts || p.id == PropId::SoundFile) {
        if (!ResourceExists(v.s))
          Add(true, path, std::string(p.name) + " \"" + Cp1251ToUtf8(v.s) + "\" is neither in the folder nor in the store");
      }
    }
    // The root's two screen references may name a TQSScreen anywhere in the tree; InitScreen must
    // also be nonzero.
    if (!parent) {
      CheckReference(r, path, "InitScreen", {"TQSScreen"}, false, false);
      CheckReference(r, path, "LoadingScreen", {"TQSScreen"}, false, false);
      const codec::Value* init = Prop(r, "InitScreen");
      if (!init || init->i == 0) Add(true, path, "InitScreen is 0: the game has no first screen");
    }
    // These checks run for every record; a record without the property is skipped inside
    // CheckReference.
    CheckReference(r, path, "obScreen", {"TQSScreen"}, true, false);
    CheckReference(r, path, "obAnim", {"TQSAnim"}, true, false);
    CheckReference(r, path, "obMask", {"TQSShape", "TQSShapeEff"}, false, true);
    CheckReference(r, path, "obPicture", {"TQSShape", "TQSShapeEff"}, false, true);
    for (const auto& c : r.children) Walk(c, path + "." + PathPart(c, false), &r);
  }
};

}  // namespace

// Looks for an IF whose THEN is directly followed by another IF, then scans the inner IF's branch
// at bracket depth 0 for ELSE before a ; or an unmatched END, ), ] or UNTIL. E.g. IF a THEN IF b
// THEN x ELSE y is flagged, while IF a THEN BEGIN IF b THEN x END ELSE y is not, since BEGIN
// follows the THEN.
bool HasNestedIfElse(const std::string& script) {
  const std::vector<Token> t = Tokens(script);
  for (size_t i = 0; i < t.size(); ++i) {
    if (!Is(t, i, "IF")) continue;
    const size_t then = ThenOf(t, i);
    // When ThenOf finds no THEN it gives t.size(), this test fails and the IF is skipped.
    if (!Is(t, then + 1, "IF")) continue;
    const size_t innerThen = ThenOf(t, then + 1);
    int depth = 0;
    for (size_t j = innerThen + 1; j < t.size(); ++j) {
      if (Is(t, j, "BEGIN") || Is(t, j, "(") || Is(t, j, "[") || Is(t, j, "REPEAT")) ++depth;
      if (Is(t, j, "END") || Is(t, j, ")") || Is(t, j, "]") || Is(t, j, "UNTIL")) {
        if (depth == 0) break;
        --depth;
      }
      if (depth == 0 && Is(t, j, ";")) break;
      if (depth == 0 && Is(t, j, "ELSE")) return true;
    }
  }
  return false;
}

std::vector<Finding> CheckGame(const GameLocation& location) {
  TQSStore store;
  const std::string& d = location.description;
  // The store name replaces the description's last four characters with .qst, e.g. GAME.DAT gives
  // GAME.qst; a missing store is a warning, an unreadable one an error.
  const std::string storeName = (d.size() >= 4 ? d.substr(0, d.size() - 4) : std::string()) + ".qst";
  const auto storePath = fs::ResolveGamePath(location.folder, storeName);
  std::vector<Finding> early;
  if (!storePath)
    early.push_back({false, "QSDB", "no resource store " + storeName + "; every image and sound must be a loose file"});
  else if (!store.OpenStore(*storePath))
    early.push_back({true, "QSDB", "the resource store " + storeName + " cannot be read"});
  TResources resources(location.folder, storePath ? &store : nullptr);

  std::optional<std::string> bytes;
  if (auto p = fs::ResolveGamePath(location.folder, d)) bytes = fs::ReadWholeFile(*p);
  // An unreadable description stops the check with a single error, and the store findings are
  // dropped.
  if (!bytes) return {{true, "QSDB", "cannot read " + d}};
  const codec::Record root = codec::Read(*bytes);

  std::unique_ptr<IniFile> soundTable;
  // The sound table named by the root's SoundFile is optional; when it is absent or cannot be
  // resolved, soundTable stays null.
  if (const codec::Value* sf = Checker::Prop(root, "SoundFile"); sf && !sf->s.empty())
    if (auto p = fs::ResolveGamePath(location.folder, sf->s)) soundTable = std::make_unique<IniFile>(*p);

  Checker c(resources, soundTable.get(), root);
  // Store findings are moved in first, so they lead the list.
  c.findings = std::move(early);
  // Natives are registered before any script is checked, so FindFunction recognises them as known
  // calls.
  RegisterGeneralNatives(c.interpreter);
  RegisterRandomNative(c.interpreter);
  RegisterEngineNatives(c.interpreter);
  c.interpreter.Context().baseFolder = location.folder;
  c.Index(root, "QSDB");
  c.Walk(root, "QSDB", nullptr);
  return c.findings;
}

}  // namespace qs::tool
