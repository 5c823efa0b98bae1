// Start-up registration of the element classes.
#pragma once

namespace qs {

class ClassRegistry;

// Registers the 12 element classes in start-up order. The root class is
// registered too, although it is never created as a child.
void RegisterElementClasses(ClassRegistry& registry);

// A registry filled by RegisterElementClasses, built on first use; it never
// changes afterwards.
const ClassRegistry& StandardClasses();

}  // namespace qs
