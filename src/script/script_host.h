// What the interpreter needs from the world around it: the element tree
// (reached only through handles and attribute names), the language lookup and
// the engine-wide switches shared by every interpreter of the engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "script/error_log.h"
#include "script/variant.h"

namespace qs {

// Where a host found an attribute name before, kept by the script per name
// token: the host's own tag for the kind of element and an index it
// understands. A hint is only ever a shortcut to the answer the plain lookup
// gives.
struct AttrHint {
  const void* owner = nullptr;
  int32_t index = -1;
};

// The element side of name resolution. Elements are handles (the number a
// Reference carries); 0 is none.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // The element whose script is running; 0 outside runs.
  virtual uint32_t CurrentElement() = 0;
  virtual uint32_t Root() = 0;
  // 0 for the root and for handles that name nothing.
  virtual uint32_t Parent(uint32_t element) = 0;
  // Whether a handle names a live element.
  virtual bool Exists(uint32_t element) = 0;
  // A script attribute of the element; false when it has none of that name.
  virtual bool GetAttr(uint32_t element, std::string_view name, Variant& out) = 0;
  // False when the element does not accept the name.
  virtual bool SetAttr(uint32_t element, std::string_view name, const Variant& value) = 0;
  // The same, given the hint kept for the name, which the host may update.
  virtual bool GetAttrHinted(uint32_t element, std::string_view name, AttrHint&, Variant& out) {
    return GetAttr(element, name, out);
  }
  virtual bool SetAttrHinted(uint32_t element, std::string_view name, AttrHint&, const Variant& value) {
    return SetAttr(element, name, value);
  }
  // The language lookup of a text key; empty when there is no translation.
  virtual std::string Translate(std::string_view key) = 0;
  // How log lines name the current element ("MENU <TQSImage>"); empty when
  // none is current.
  virtual std::string ElementContext() = 0;
  // How warnings name the current element for authors: its dotted path from
  // the root and its class ("QSDB.MENU.PLAY <TQSImage>"); empty when none.
  virtual std::string ElementPath() { return ElementContext(); }
};

// State shared by all interpreters of one engine.
struct ScriptContext {
  ScriptHost* host = nullptr;  // none: no element is ever found
  // When set, a name that resolves to nothing fails instead of reading as NIL.
  bool strictLookup = false;
  // Characters above 127 travel in text as the byte 1 and two bytes (low, high).
  bool unicodeMode = false;
  // The event being run ("Init", "Load" ...), appended to every log line.
  std::string procedureName;
  ErrorLog errorLog;
  // Folder that USES and INCLUDE names are resolved in.
  std::filesystem::path baseFolder = ".";
  // Script recursion in progress across all interpreters (nested event runs
  // included) and the stack address where the outermost one began.
  int nesting = 0;
  uintptr_t stackBase = 0;
};

}  // namespace qs
