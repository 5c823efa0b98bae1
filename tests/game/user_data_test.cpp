/*
 * Tests where per-game user data goes. UserDataFolder returns the game folder when the file name
 * starts with "%". Otherwise it returns the override when one is given, or else a folder for the
 * Id under XDG_DATA_HOME, with path characters in the Id replaced. StateFilePath joins a backslash
 * path under a folder and creates its subfolders. It refuses paths that are empty or that lead out
 * of that folder.
 */
#include "game/user_data.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace qs {
namespace {

namespace stdfs = std::filesystem;

class UserData : public ::testing::Test {
 protected:
  void SetUp() override {
    // XDG_DATA_HOME points into the temporary folder during each test. An empty saved value is
    // treated as unset when it is restored.
    if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
    setenv("XDG_DATA_HOME", (tmp_.path() / "xdg").c_str(), 1);
  }
  void TearDown() override {
    if (saved_.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", saved_.c_str(), 1);
  }
  test::TempDir tmp_;
  std::string saved_;
};

TEST_F(UserData, FolderFollowsThePercentRuleTheIdAndTheOverride) {
  stdfs::path game = tmp_.path() / "game";
  EXPECT_EQ(UserDataFolder(game, "Castle", "%save.dat", {}), game);
  EXPECT_EQ(UserDataFolder(game, "Castle", "save.dat", {}), tmp_.path() / "xdg" / "Larkspire" / "Castle");
  EXPECT_EQ(UserDataFolder(game, "Castle", "save.dat", "/elsewhere"), "/elsewhere");
  EXPECT_EQ(UserDataFolder(game, "Castle", "%save.dat", "/elsewhere"), game);
  // An Id cannot lead out of the per-game folder.
  EXPECT_EQ(UserDataFolder(game, "..", "s", {}), tmp_.path() / "xdg" / "Larkspire" / "__");
  EXPECT_EQ(UserDataFolder(game, "a/../b", "s", {}), tmp_.path() / "xdg" / "Larkspire" / "a_.._b");
}

TEST_F(UserData, StateFilePathCreatesFoldersAndStaysInside) {
  stdfs::path dir = tmp_.path() / "data";
  auto p = StateFilePath(dir, "saves\\slot1.dat");
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, dir / "saves" / "slot1.dat");
  EXPECT_TRUE(stdfs::is_directory(dir / "saves"));

  // An existing folder is matched ignoring case.
  auto q = StateFilePath(dir, "%SAVES\\slot2.dat");
  ASSERT_TRUE(q);
  EXPECT_EQ(*q, dir / "saves" / "slot2.dat");

  // Refused: empty, a bare "%", parent steps that climb out, a path from the root, and a drive
  // letter.
  for (const char* bad : {"", "%", "..\\x.dat", "a\\..\\..\\x.dat", "\\abs.dat", "C:\\x.dat"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(StateFilePath(dir, bad));
  }
}

}  // namespace
}  // namespace qs
