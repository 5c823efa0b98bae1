// The event passes: which element's script runs, under which procedure
// name, and in what order the tree is visited.
#include "model/element.h"
#include "model/element_tree.h"
#include "model/event_runner.h"

namespace qs {

// Nothing runs without a tree and an event runner.
void TQSElement::RunScript(const ScriptText& s, std::string_view procedure, TVarList* target) {
  ElementTree* t = Tree();
  if (t && t->events) t->events->Run(*this, s.prepared, procedure, target);
}

void TQSElement::RunEvent(EventSlot e, std::string_view procedure, TVarList* target) {
  RunScript(Script(e), procedure, target);
}

// Runs at most once per element until InitPr. Variables are cleared so that the Init script's
// variables fill vars_; then the children follow in order.
void TQSElement::Init() {
  if (initDone_) return;
  initDone_ = true;
  vars_.Clear();
  RunEvent(EventSlot::Init, "Init", &vars_);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Init();
}

// Unlike Init, this ignores initDone_ and runs again on every call, using the same Init script
// under the name "InitPr".
void TQSElement::InitPr() {
  initDone_ = true;
  vars_.Clear();
  RunEvent(EventSlot::Init, "InitPr", &vars_);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->InitPr();
}

// The parent runs before its children, here and in Show.
void TQSElement::AfterLoad() {
  RunEvent(EventSlot::AfterLoad, "Load", nullptr);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->AfterLoad();
}

void TQSElement::Show() {
  RunEvent(EventSlot::Show, "Show", nullptr);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Show();
}

// Runs this element only; its children are not visited.
void TQSElement::Update() { RunEvent(EventSlot::Update, "Update", nullptr); }

// A hidden element skips its own script and its whole subtree unless mousedNotVis_ is set.
void TQSElement::Process() {
  if (!vis_ && !mousedNotVis_) return;
  RunEvent(EventSlot::Process, "Process", nullptr);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Process();
}

// The root's ms_In script then runs too, with this element as SELF.
void TQSElement::MouseIn() {
  RunEvent(EventSlot::MouseIn, "ms_In", nullptr);
  if (root_) RunScript(root_->Script(EventSlot::MouseIn), "ms_In", nullptr);
}

void TQSElement::MouseOut() {
  RunEvent(EventSlot::MouseOut, "ms_Out", nullptr);
  if (root_) RunScript(root_->Script(EventSlot::MouseOut), "ms_Out", nullptr);
}

void TQSElement::MouseDown() { RunEvent(EventSlot::MouseDown, "ms_Down", nullptr); }
void TQSElement::MouseUp() { RunEvent(EventSlot::MouseUp, "ms_Up", nullptr); }
void TQSElement::MouseMove() { RunEvent(EventSlot::MouseMove, "ms_Move", nullptr); }

}  // namespace qs
