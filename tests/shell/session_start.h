// Starts an in-process headless session on a game written into a test
// folder, with settings and saved state kept inside that folder.
#pragma once

#include <string>

#include "game/game_location.h"
#include "shell/game_session.h"
#include "support/description_writer.h"
#include "support/temp_dir.h"

namespace qs::shell {

// The description goes to dir/g/g.qsf; false (error says why) when the
// game cannot be found or no offscreen GL context can be had.
inline bool StartHeadlessSession(GameSession& session, qs::test::TempDir& dir, const qs::test::Rec& root, bool skipIntro,
                          std::string& error) {
  dir.Write("g/g.qsf", root.Bytes());
  GameLocation where;
  if (!LocateGame((dir.path() / "g").string(), "qsplay", where, error)) return false;
  SessionOptions o;
  o.headless = true;
  o.skipIntro = skipIntro;
  o.dataDir = dir.path() / "data";
  return session.Start(where, o, error);
}

}  // namespace qs::shell
