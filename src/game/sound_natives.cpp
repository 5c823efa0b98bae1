#include "game/sound_natives.h"

#include "game/qsdb.h"
#include "media/sound.h"
#include "media/sound_table.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "script/interpreter.h"
#include "platform/cp1251.h"
#include "platform/log.h"
#include "script/native.h"

namespace qs {

// The current volumes are pushed on each call, so a volume a script set just before takes effect
// on the next play.
TQSSound* EngineSound(EngineState& state) {
  if (!state.sound) return nullptr;
  state.sound->SetSoundVolume(state.soundVolume);
  state.sound->SetMusicVolume(state.musicVolume);
  return state.sound;
}

namespace {

// Scripts name sounds through the game's sound table; a name it lacks plays
// nothing, which an author wants to hear about (once).
void WarnUnmapped(TQSSound& sound, const TQSDB* root, std::string_view name, const TSoundRef& ref) {
  // An empty file means the table gave no mapping; FirstReport, keyed by "table:" plus the name,
  // decides whether this is the first report.
  if (!ref.file.empty() || !sound.FirstReport("table:" + std::string(name))) return;
  // The two messages tell a game without a sound table from a name missing in the table.
  if (!root || !root->SoundTable())
    log::Warn("Sound \"", Cp1251ToUtf8(name), "\" cannot be played: the game has no sound table (SoundFile)");
  else
    log::Warn("Sound \"", Cp1251ToUtf8(name), "\" is not in the game's sound table");
}

}  // namespace

void PlayTableSound(EngineState& state, const TQSDB* root, std::string_view name) {
  TQSSound* sound = EngineSound(state);
  if (!sound) return;
  TSoundRef ref = MapSoundName(root ? root->SoundTable() : nullptr, name);
  WarnUnmapped(*sound, root, name, ref);
  // The call is made even for an unmapped name, with its empty file.
  sound->PlaySound(ref.file, ref.percent);
}

namespace {

// Null when the root handle does not resolve to a TQSDB.
const TQSDB* RootOf(InterpreterPool& pool) { return dynamic_cast<const TQSDB*>(pool.Resolve(pool.Root())); }

}  // namespace

namespace natives {

bool PlaySnd(TQSInterpreter& in, TVarList& args, TVarItem&) {
  if (args.Count() != 1) return false;
  const std::string name = args.Item(0).Value.ToString();
  if (InterpreterPool* pool = InterpreterPool::Of(in)) PlayTableSound(pool->State(), RootOf(*pool), name);
  return true;
}

bool PlayMuz(TQSInterpreter& in, TVarList& args, TVarItem&) {
  if (args.Count() < 1) return false;
  const std::string name = args.Item(0).Value.ToString();
  // A position only with exactly two arguments; a third means none.
  const int position = args.Count() == 2 ? args.Item(1).Value.ToInt32() : -1;
  InterpreterPool* pool = InterpreterPool::Of(in);
  TQSSound* sound = pool ? EngineSound(pool->State()) : nullptr;
  if (!sound) return true;
  const TQSDB* root = RootOf(*pool);
  TSoundRef ref = MapSoundName(root ? root->SoundTable() : nullptr, name);
  WarnUnmapped(*sound, root, name, ref);
  sound->PlayMusic(ref.file, ref.percent, position);
  return true;
}

bool GetMuzPos(TQSInterpreter& in, TVarList& args, TVarItem& result) {
  if (args.Count() != 1) return false;
  const std::string name = args.Item(0).Value.ToString();
  InterpreterPool* pool = InterpreterPool::Of(in);
  TQSSound* sound = pool ? EngineSound(pool->State()) : nullptr;
  int position = 0;
  if (sound) {
    const TQSDB* root = RootOf(*pool);
    // The name is mapped as in PlayMuz, so the position asked for is that of the file the name
    // plays; no unmapped-name warning is given here.
    position = sound->GetMusicPosition(MapSoundName(root ? root->SoundTable() : nullptr, name).file);
  }
  result.Value = Variant::Integer(position);
  return true;
}

bool StopMuz(TQSInterpreter& in, TVarList& args, TVarItem&) {
  if (args.Count() != 1) return false;
  InterpreterPool* pool = InterpreterPool::Of(in);
  if (TQSSound* sound = pool ? EngineSound(pool->State()) : nullptr) sound->StopMusic();
  return true;
}

}  // namespace natives

}  // namespace qs
