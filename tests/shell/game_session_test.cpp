#include "shell/game_session.h"

#include <gtest/gtest.h>

#include "game/qsdb.h"
#include "support/description_writer.h"
#include "support/temp_dir.h"
#include "session_start.h"

namespace qs::shell {
namespace {

using test::Rec;

class Session : public ::testing::Test {
 protected:
  // Starts a headless session on a one-screen game; skips where no
  // offscreen GL context can be had.
  void Start(const Rec& root) {
    std::string error;
    if (!StartHeadlessSession(session_, dir_, root, true, error)) GTEST_SKIP() << error;
  }
  test::TempDir dir_;
  GameSession session_;
};

TEST_F(Session, AQuitRequestClosesTheGameInTheNextTick) {
  Start(Rec("TQSDB").Set("Key", 1).Set("InitScreen", 2).Child(Rec("TQSScreen").Set("Key", 2)));
  session_.Tick();
  EXPECT_FALSE(session_.Closed());
  session_.State().quitRequested = true;
  session_.Tick();
  EXPECT_TRUE(session_.Closed());
  EXPECT_EQ(session_.Root(), nullptr);
  EXPECT_EQ(session_.State().currentScreen, 0u);
}

TEST_F(Session, DeactivationStopsTheTimerAndReactivationResetsIt) {
  Start(Rec("TQSDB").Set("Key", 1));
  platform::Event e;
  e.kind = platform::EventKind::Deactivate;
  session_.Handle(e);
  EXPECT_FALSE(session_.Timer().Enabled());
  e.kind = platform::EventKind::Activate;
  session_.AdvanceVirtualTime(60000);
  session_.Handle(e);
  EXPECT_TRUE(session_.Timer().Enabled());
  // No burst of catch-up ticks after the pause.
  EXPECT_EQ(session_.Timer().FrameDone(session_.Now()), 0);
  // Minimised windows stay paused even when focused.
  e.kind = platform::EventKind::Minimise;
  session_.Handle(e);
  e.kind = platform::EventKind::Activate;
  session_.Handle(e);
  EXPECT_FALSE(session_.Timer().Enabled());
}

}  // namespace
}  // namespace qs::shell
