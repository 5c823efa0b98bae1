// Name resolution: the own variable list first, then dotted element paths
// from the current element, then NIL (unless lookup is strict).
#include <charconv>

#include "platform/log.h"
#include "script/interpreter.h"

namespace qs {

// Formats the name with the current element's context (empty without a host) and the procedure
// name, then sends the line to both the debug log and the context's error log.
void TQSInterpreter::LogName(std::string (*format)(std::string_view, std::string_view, std::string_view),
                             std::string_view name) {
  std::string element = context_->host ? context_->host->ElementContext() : std::string();
  std::string line = format(name, element, context_->procedureName);
  log::Debug("script: ", line);
  context_->errorLog.Append(line);
}

// Steps shared by reading and writing: leading dots, "@handle.", the
// components before the last one. On success element is the element the
// last component belongs to (0: none) and last is that component. found is
// set when the name is complete already ("@handle." alone).
bool TQSInterpreter::WalkPath(TVarList& list, std::string_view name, uint32_t& element,
                              std::string_view& last, bool& found, Variant& out) {
  found = false;
  ScriptHost* host = context_->host;
  if (!host) return false;
  // Without a current element, no dotted or outside name resolves.
  element = host->CurrentElement();
  if (element == 0) return false;
  // Each leading dot climbs one parent, so ..X from element E looks in the parent of E's parent. A
  // further dot after the element has become 0 fails.
  while (!name.empty() && name.front() == '.') {
    if (element == 0) return false;
    element = host->Parent(element);
    name.remove_prefix(1);
  }
  if (!name.empty() && name.front() == '@') {
    size_t dot = FindChar(name, '.');
    if (dot != std::string_view::npos) {
      uint32_t handle = 0;
      std::string_view digits = name.substr(1, dot - 1);
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), handle);
      bool valid = ec == std::errc() && ptr == digits.data() + digits.size();
      // @12. on its own gives a reference to handle 12 without checking that the handle exists; a
      // handle that does not parse as a number fails.
      if (dot + 1 == name.size()) {
        if (!valid) return false;
        out = Variant::Reference(handle);
        found = true;
        return true;
      }
      // An unknown or unparsable handle leaves element at 0 and the walk goes on, so a later
      // component fails and a final component reads as absent.
      element = valid && host->Exists(handle) ? handle : 0;
      name.remove_prefix(dot + 1);
    }
  }
  size_t dot;
  while ((dot = FindChar(name, '.')) != std::string_view::npos) {
    std::string_view part = name.substr(0, dot);
    name.remove_prefix(dot + 1);
    if (element == 0 || part.empty()) return false;
    Variant v;
    // Each component is tried first as an attribute of the element, then as an own variable, then
    // as QSDB for the root; an attribute or variable must hold a reference.
    if (host->GetAttr(element, part, v)) {
      if (v.kind() != VKind::Reference) return false;
      element = v.handle();
    } else if (const Variant* var = list.Peek(part)) {
      if (var->kind() != VKind::Reference) return false;
      element = var->handle();
    } else if (part == "QSDB") {
      element = host->Root();
    } else {
      return false;
    }
    if (element != 0 && !host->Exists(element)) element = 0;
  }
  last = name;
  return true;
}

uint32_t TQSInterpreter::AttrOwner(std::string_view& name) {
  ScriptHost* host = context_->host;
  if (!host) return 0;
  uint32_t element = host->CurrentElement();
  // The leading dots are also stripped from the caller's name, so the hinted call sees the bare
  // attribute name.
  while (element != 0 && !name.empty() && name.front() == '.') {
    element = host->Parent(element);
    name.remove_prefix(1);
  }
  // Only plain names qualify. @ forms, dotted paths and dots beyond the root give 0.
  if (element == 0 || name.empty() || name.front() == '@' || FindChar(name, '.') != std::string_view::npos) return 0;
  return element;
}

bool TQSInterpreter::ReadAttrHinted(const Token& t, std::string_view name, Variant& out) {
  uint32_t element = AttrOwner(name);
  return element != 0 && context_->host->GetAttrHinted(element, name, t.attr, out);
}

TQSInterpreter::StoreResult TQSInterpreter::StoreHinted(const Token& t, std::string_view name,
                                                        const Variant& value) {
  // last is a copy, so the full name with its dots still reaches StoreOutside and AddOwn.
  std::string_view last = name;
  uint32_t element = AttrOwner(last);
  if (element == 0) return StoreOutside(name, value, true);
  // The element WalkPath would reach: when it refuses the name, so would
  // the full walk.
  if (context_->host->SetAttrHinted(element, last, t.attr, value)) return StoreResult::Attribute;
  // Passing true for validName skips the IsValidVarName check.
  return AddOwn(name, value, true);
}

bool TQSInterpreter::GetVarRecIn(TVarList& list, std::string_view name, Variant& out) {
  if (const Variant* v = list.Peek(name)) {
    out = *v;
    return true;
  }
  return GetOutside(list, name, out);
}

bool TQSInterpreter::GetOutside(TVarList& list, std::string_view name, Variant& out) {
  uint32_t element = 0;
  std::string_view last;
  bool found;
  if (!WalkPath(list, name, element, last, found, out)) return false;
  if (found) return true;
  // Strict lookup reports failure. Otherwise the name reads as NIL and is logged, with one line
  // when no element was reached and another when the element lacks the attribute.
  if (element == 0) {
    if (context_->strictLookup) return false;
    out = Variant::Nil();
    LogName(NotVarNilLine, name);
    return true;
  }
  if (context_->host->GetAttr(element, last, out)) return true;
  if (context_->strictLookup) return false;
  out = Variant::Nil();
  LogName(NotVarLine, name);
  return true;
}

TQSInterpreter::StoreResult TQSInterpreter::Store(std::string_view name, const Variant& value) {
  if (Variant* v = vars_.Find(name)) {
    *v = value;
    return StoreResult::Overwritten;
  }
  return StoreOutside(name, value);
}

TQSInterpreter::StoreResult TQSInterpreter::StoreOutside(std::string_view name, const Variant& value,
                                                         bool validName) {
  uint32_t element = 0;
  std::string_view last;
  bool found;
  Variant unused;
  // The attribute is set only when the walk reaches a non-zero element for a full path and the
  // host accepts the value. An @handle. name, a failed walk or a refusal ends in a new own
  // variable.
  if (WalkPath(vars_, name, element, last, found, unused) && !found && element != 0 &&
      context_->host->SetAttr(element, last, value))
    return StoreResult::Attribute;
  return AddOwn(name, value, validName);
}

TQSInterpreter::StoreResult TQSInterpreter::AddOwn(std::string_view name, const Variant& value, bool validName) {
  if (!validName && !IsValidVarName(name)) return StoreResult::Refused;
  vars_.Append(name, value);  // absent: looked up above
  // Dotted names that fell through to an own variable are logged.
  if (FindChar(name, '.') != std::string_view::npos) LogName(AddVarLine, name);
  return StoreResult::Added;
}

}  // namespace qs
