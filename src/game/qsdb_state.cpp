// Saving and loading the game's progress through the state file.
#include "game/qsdb.h"
#include "media/image_cache.h"
#include "model/element_tree.h"
#include "model/engine_state.h"
#include "model/saved_state.h"
#include "platform/game_fs.h"
#include "platform/log.h"

namespace qs {

// An empty hook is skipped.
void TQSDB::ResetFrameTimer() {
  if (Engine().resetFrameTimer) Engine().resetFrameTimer();
}

void TQSDB::SaveState() {
  if (!HasStateFile()) return;
  // The payload is built from the whole root and wrapped with Version().
  const std::string bytes = EncodeStateFile(Version(), BuildStatePayload(*this));
  fs::WriteFileAtomic(stateFilePath_, bytes);
  ResetFrameTimer();
}

// The bytes are first copied to the state path plus ".bad", so "save.rs" is kept as "save.rs.bad";
// only after that copy succeeds is the state file emptied.
void TQSDB::DiscardStateFile(const std::string& bytes, const char* why) {
  std::filesystem::path bad = stateFilePath_;
  bad += ".bad";
  // Nothing the player had is destroyed outright: without a copy the file
  // stays as it is.
  if (!fs::WriteFileAtomic(bad, bytes)) {
    log::Warn("state file ", stateFilePath_.string(), " ", why, "; not loaded and kept as it is");
    return;
  }
  fs::WriteFileAtomic(stateFilePath_, {});
  log::Warn("state file ", stateFilePath_.string(), " ", why, "; not loaded, emptied, its bytes kept in ",
            bad.string());
}

void TQSDB::LoadState() {
  if (!HasStateFile()) return;
  std::optional<std::string> bytes = fs::ReadWholeFile(stateFilePath_);
  if (!bytes) {
    log::Warn("state file ", stateFilePath_.string(), " cannot be read; not loaded");
    return;
  }
  // An empty file returns quietly; the damaged, too-old and bad-checksum cases move the bytes
  // aside through DiscardStateFile.
  ParsedState st = ParseStateFile(*bytes, LastRSVersion());
  switch (st.check) {
    case StateCheck::Empty: return;
    case StateCheck::Damaged: DiscardStateFile(*bytes, "is no saved state"); return;
    case StateCheck::TooOld: DiscardStateFile(*bytes, "is from an older version of the game"); return;
    case StateCheck::BadChecksum: DiscardStateFile(*bytes, "fails its checksum"); return;
    case StateCheck::Valid: break;
  }
  // A file that was read only in part still applies the records before stoppedAt.
  if (!st.stoppedAt.empty())
    log::Warn("state file ", stateFilePath_.string(), ": ", st.stoppedAt, "; the records after it are not loaded");
  // Images named by the state load when their screen is next prepared.
  TQSImageCache* cache = Engine().imageCache;
  // Immediate loading is off while the records apply.
  if (cache) cache->SetImmediateLoad(false);
  {
    // The hold is scoped so that it ends before immediate loading resumes and AfterLoad runs.
    HoldRebuilds hold(Tree());
    ApplyStateRecords(*this, st.records);
  }
  if (cache) cache->SetImmediateLoad(true);
  AfterLoad();
  ResetFrameTimer();
}

}  // namespace qs
