/*
 * The game root plugs its own services into the shared element tree in the constructor (engine
 * state, translate callback, fonts, system text and glyph page) and unplugs them in the
 * destructor. Engine() prefers whatever engine state the tree currently holds and falls back to
 * the root's own. Game events run the root's event scripts under fixed procedure names. Init and
 * InitPr hold tree rebuilds while they run.
 */
#include "game/qsdb.h"

#include <cctype>

#include "model/element_tree.h"
#include "model/engine_state.h"
#include "render/gfx_font.h"
#include "render/glyph_page.h"
#include "render/system_text.h"

namespace qs {

namespace {

// Case is ignored only for single bytes via toupper, and texts of different lengths never match.
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The flag is cleared over the whole subtree, so the InitPr pass reaches every element again.
void ClearInitDone(TQSElement& e) {
  e.SetInitDone(false);
  for (TQSElement* c : e.Children()) ClearInitDone(*c);
}

}  // namespace

TQSDB::TQSDB(const ClassRegistry& registry, std::filesystem::path gameFolder)
    : TQSElement(*FindClassSchema("TQSDB"), &registry),
      gameFolder_(std::move(gameFolder)),
      userFolder_(gameFolder_),
      ownState_(std::make_unique<EngineState>()),
      language_(std::make_unique<LanguageTables>(gameFolder_)),
      sprites_(std::make_unique<SpritePool>()),
      fonts_(std::make_unique<TGfxFonts>()),
      systemText_(std::make_unique<SystemText>()),
      glyphPage_(std::make_unique<TGlyphPage>()) {
  ownState_->script.baseFolder = gameFolder_;
  Tree()->engine = ownState_.get();
  // The callback captures this, which is why the destructor clears it before the root goes away.
  Tree()->translate = [this](std::string_view name) { return Translate(name); };
  Tree()->fonts = fonts_.get();
  Tree()->systemText = systemText_.get();
  Tree()->glyphPage = glyphPage_.get();
}

TQSDB::~TQSDB() {
  ElementTree* t = Tree();
  t->translate = nullptr;
  t->fonts = nullptr;
  t->systemText = nullptr;
  t->glyphPage = nullptr;
  // If an engine has attached its own state, the tree keeps that pointer.
  if (t->engine == ownState_.get()) t->engine = nullptr;
}

EngineState& TQSDB::Engine() const { return Tree()->engine ? *Tree()->engine : *ownState_; }

void TQSDB::SetGameFolder(std::filesystem::path folder) {
  gameFolder_ = std::move(folder);
  userFolder_ = gameFolder_;
  // Fresh tables are created for the new folder, so any language already opened is dropped and
  // must be opened again.
  language_ = std::make_unique<LanguageTables>(gameFolder_);
}

int32_t TQSDB::CurKey() const { return Tree()->curKey; }

TQSElement* TQSDB::FindScreen(std::string_view name) const {
  for (TQSElement* c : Children())
    if (SameNoCase(c->Id(), name)) return c;
  return nullptr;
}

std::string TQSDB::Translate(std::string_view name) const {
  return language_->Translate(name, Engine().script.unicodeMode);
}

void TQSDB::RunGameEvent(PropId event, std::string_view procedure) {
  RunScript(ScriptOf(event), procedure, nullptr);
}

// Unlike the other events, SetScreen runs with the root's variables passed in.
void TQSDB::RunSetScreen() { RunScript(ScriptOf(PropId::exSetScreen), "SetScreen", &Vars()); }
void TQSDB::RunLoadImProcess() { RunGameEvent(PropId::exLoadImProcess, "LIProcess"); }
void TQSDB::RunChangeRes() { RunGameEvent(PropId::exChangeRes, "ms_ChRes"); }
void TQSDB::RunExit() { RunGameEvent(PropId::exExit, "Exit"); }
// The empty procedure name is used because this event has no procedure name of its own.
void TQSDB::RunKeyChar() { RunGameEvent(PropId::exKeyChar, ""); }

void TQSDB::KeyDown(int32_t code) {
  // The last key is stored before the script runs, so the script can read it.
  Engine().lastKey = code;
  RunGameEvent(PropId::exKeyDown, "key_Down");
}

void TQSDB::TypeCheatCharacter(char c) {
  // One character may complete several codes; each one is stored in cheat_ and runs exCheat in
  // turn.
  for (std::string& code : typed_.Type(c, Cheats())) {
    cheat_ = std::move(code);
    RunGameEvent(PropId::exCheat, "Cheat");
  }
}

void TQSDB::Process() { RunEvent(EventSlot::Process, "Process", nullptr); }

void TQSDB::Init() {
  HoldRebuilds hold(Tree());
  // Variables on the root mean the description carried loaded values, so they are restored instead
  // of running the Init pass.
  if (HasVariables()) {
    RestoreSnapshotTree();
    RunScript(ScriptOf(PropId::exProgStart), "", nullptr);
    return;
  }
  TQSElement::Init();
  TakeSnapshotTree();
}

void TQSDB::InitPr() {
  HoldRebuilds hold(Tree());
  ClearInitDone(*this);
  TQSElement::InitPr();
}

}  // namespace qs
