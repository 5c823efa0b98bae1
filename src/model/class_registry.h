// The class registry: one entry per element class, in registration order,
// pairing the class's published shape with the code that constructs it.
// The description reader creates children through it.
#pragma once

#include <string_view>
#include <vector>

#include "model/class_schema.h"

namespace qs {

class TQSElement;

class ClassRegistry {
 public:
  using Factory = TQSElement* (*)();

  struct Entry {
    const ClassDef* def;
    Factory make;
  };

  // The class must be one of ClassSchemas(); a second registration of the
  // same name replaces the first.
  void Register(std::string_view className, Factory make);
  const std::vector<Entry>& Entries() const { return entries_; }
  const Entry* Find(std::string_view exactName) const;

  // A new child of the named class, attached as the last child of parent; a
  // leading 0 byte (the variable-block marker) is ignored. Null when the
  // class is unknown, has no constructor here, or may not stand under the
  // parent's class.
  TQSElement* CreateChild(TQSElement& parent, std::string_view className) const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace qs
