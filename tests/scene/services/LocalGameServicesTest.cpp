/*
 * Runs the desktop game services against a temporary cloud folder and checks them through their
 * panels, their answers and the files they leave. Requests are answered while the scene steps, so
 * a test makes its calls, steps a few frames and then looks at the collected results. The player's
 * name lives in the device's profile, apart from the game's settings, while scores and saves are
 * shared by devices on the same cloud. Saved-game versions are also tested directly on the folder,
 * without a sign-in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ServicesScene.h"
#include "platform/ui/Label.h"
#include "services/local/ToastView.h"
#include "support/LocalPlatform.h"

namespace {

struct LocalGameServicesTest : ::testing::Test {
  // A missing object or label gives "(none)", so a comparison fails with a readable text instead
  // of following a null pointer.
  std::string labelText(const std::string& object) {
    auto* label = scene.rt.component<sf::Label>(object);
    return label ? label->text : "(none)";
  }
  // Asks for a sign-in and keeps the answer.
  void signIn() {
    // The answer may come much later: while a panel is open, `answers` stays as it was until a
    // button is pressed.
    device.services.authenticate([this](bool ok) { answers.push_back(ok); });
    scene.rt.step(2);
  }

  // The order matters: the device is built on the cloud and the scene on the device's services,
  // and destruction runs the other way round.
  LocalCloud cloud;
  LocalPlatform device{cloud};
  ServicesScene scene{device.services};
  std::vector<bool> answers;
};

TEST_F(LocalGameServicesTest, TheSignInPanelAsksANameOnceAndKeepsItInThePlatformsStore) {
  NativeManager& game = scene.start();
  EXPECT_FALSE(device.services.isAuthenticated());
  game.login();
  scene.rt.step(1);
  ASSERT_TRUE(scene.rt.find("SignInPanel"));
  EXPECT_FALSE(scene.rt.pressButton("SignInOk")) << "no sign-in without a name";
  scene.rt.typeText("Mi");
  scene.rt.typeText("x");
  scene.rt.tapKey(sf::Key::Backspace);
  // The typed text goes "Mi", "Mix", "Mi" after Backspace, then "Mia". The delete character 0x7f
  // arrives as text and must be dropped, not added to the name.
  scene.rt.typeText("a\x7f");
  // Only the first three characters are compared, so this does not pin what the label shows after
  // the name. The exact name is checked in the profile below.
  EXPECT_EQ(labelText("Name").substr(0, 3), "Mia");
  ASSERT_TRUE(scene.rt.pressButton("SignInOk"));
  scene.rt.step(3);
  EXPECT_TRUE(game.isConnected());
  EXPECT_EQ(game.userName(), "Mia");
  EXPECT_EQ(device.profile.getString("playerName"), "Mia");
  EXPECT_FALSE(scene.rt.prefs().hasKey("playerName")) << "the game's settings hold no profile";

  // Signed out on the leaderboard screen, the watch sees it; signing in again asks nothing new.
  game.openLeaderBoard(0);
  ASSERT_TRUE(scene.rt.pressButton("SignOutBtn"));
  scene.rt.step(2);
  EXPECT_FALSE(game.isLogin);
  EXPECT_EQ(scene.rt.prefs().getInt("autoLogin"), 0);
  signIn();
  // A kept name alone signs in without a panel, as the next test shows. After signing out the
  // panel does come up, but only to confirm the name, so there is no box to type in.
  ASSERT_TRUE(scene.rt.find("SignInPanel"));
  EXPECT_FALSE(scene.rt.find("NameBox"));
  EXPECT_EQ(labelText("Name"), "Mia");
  ASSERT_TRUE(scene.rt.pressButton("SignInCancel"));
  scene.rt.step(2);
  // Only the cancelled request is in the list, because the earlier sign-in was made by the game
  // and answered to it.
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(device.services.isAuthenticated());
}

TEST_F(LocalGameServicesTest, ANameKeptFromAnEarlierRunSignsInWithoutAskingButOnlyWhenAsked) {
  // Set after the services were built but before they are asked, so the name has to be looked up
  // when the sign-in is requested.
  device.profile.setString("playerName", "Ola");
  scene.rt.step(3);
  EXPECT_FALSE(device.services.isAuthenticated()) << "nobody is signed in by the platform itself";
  signIn();
  EXPECT_FALSE(scene.rt.find("SignInPanel"));
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(device.services.userName(), "Ola");
}

// The two long names have 16 and 17 characters and stand on either side of the limit. The last two
// are broken UTF-8: bytes that can never occur in it, and a lead byte with nothing after it. The
// Korean name shows that printable is not limited to ASCII.
TEST(LocalGameServicesNames, AreShortPrintableAndNotBlank) {
  const std::pair<const char*, bool> cases[] = {
      {"Mia", true},       {"Jo Ann", true},   {"민지", true},           {"", false},
      {"   ", false},      {"a\tb", false},    {"sixteen-letters!", true}, {"seventeen letters", false},
      {"\xff\xfe", false}, {"caf\xc3", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(LocalGameServices::isValidName(name), valid) << name;
}

TEST_F(LocalGameServicesTest, ReportsNeedASignInAndTheBoardsRankEveryProfileOfTheCloud) {
  LocalPlatform tablet{cloud, "Ben"};
  device.profile.setString("playerName", "Ola");
  std::vector<bool> results;
  const auto keep = [&results](bool ok) { results.push_back(ok); };
  // Sent before the sign-in, so it is refused with the first `false`. Had it counted, the best
  // below would be 900 instead of 500.
  device.services.reportScore(900, "board.level", keep);
  signIn();
  tablet.services.authenticate([](bool) {});
  device.services.reportScore(500, "board.level", keep);
  device.services.reportScore(300, "board.level", keep);
  // The other profile's 900 beats 500, which puts this player on rank 2 of 2.
  tablet.services.reportScore(900, "board.level", keep);
  scene.rt.step(2);
  EXPECT_EQ(results, (std::vector<bool>{false, true, true, true}));
  const auto rows = device.services.boardRows();
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(rows[0].standing);
  EXPECT_EQ(rows[0].standing->best, 500) << "a lower score never lowers the best";
  EXPECT_EQ(rows[0].standing->rank, 2);
  EXPECT_EQ(rows[0].standing->players, 2);
  ASSERT_TRUE(rows[1].standing);
  // A board without a score still has a standing; only its best is empty, and the panel turns that
  // into "No score yet".
  EXPECT_FALSE(rows[1].standing->best);

  device.services.showLeaderboardUI();
  EXPECT_EQ(labelText("Standing0"), "Best 500   Rank 2 of 2");
  EXPECT_EQ(labelText("Standing1"), "No score yet");
}

TEST_F(LocalGameServicesTest, AchievementsUnlockAtFullProgressAndNeverGoBack) {
  device.profile.setString("playerName", "Ola");
  signIn();
  device.services.reportProgress("ach.3000", 100.0, [](bool) {});
  device.services.reportProgress("ach.5000", 60.0, [](bool) {});
  // A late report of 10 percent on an achievement already at 100 must not lock it again, while the
  // 60 percent of the other one is not enough to unlock it.
  device.services.reportProgress("ach.3000", 10.0, [](bool) {});
  const auto rows = device.services.achievementRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].unlocked);
  EXPECT_FALSE(rows[1].unlocked);
  device.services.showAchievementsUI();
  EXPECT_EQ(labelText("State0"), "UNLOCKED");
  EXPECT_EQ(labelText("State1"), "LOCKED");
  ASSERT_TRUE(scene.rt.pressButton("CloseBtn"));
  scene.rt.step(1);
  EXPECT_FALSE(scene.rt.find("AchievementPanel"));
}

TEST_F(LocalGameServicesTest, ASavedGameNameCannotReachOutsideTheCloudFolder) {
  device.profile.setString("playerName", "Ola");
  signIn();
  std::vector<sf::SavedGameStatus> statuses;
  // One name climbs out of the folder, one holds a separator, one is empty and one has a space.
  // All four must be turned down with the same status.
  for (const char* name : {"../escape", "a/b", "", "SAVE GAME"}) {
    device.services.openWithAutomaticConflictResolution(
        name, sf::DataSource::ReadCacheOrNetwork, sf::ConflictResolutionStrategy::UseLongestPlaytime,
        [&statuses](sf::SavedGameStatus status, const sf::SavedGame&) { statuses.push_back(status); });
  }
  scene.rt.step(2);
  EXPECT_EQ(statuses, std::vector<sf::SavedGameStatus>(4, sf::SavedGameStatus::BadInputError));
  EXPECT_FALSE(std::filesystem::exists(cloud.dir.file("escape")));
}

TEST_F(LocalGameServicesTest, TwoDevicesSavingFromOneVersionConflictAndTheLongestPlayWins) {
  sf::SavedGameFolder& saves = device.saves;
  std::string error;
  const auto first = saves.commit({"SAVE_GAME", "", "", 0, 0}, std::string("SAVE_GAME"), 1000, {'a'}, std::nullopt, error);
  ASSERT_TRUE(first) << error;
  // Both devices opened the first version; each commits over it.
  ASSERT_TRUE(saves.commit(*first, std::nullopt, 5000, {'b'}, std::nullopt, error));
  ASSERT_TRUE(saves.commit(*first, std::nullopt, 3000, {'c'}, std::nullopt, error));
  const auto recent = saves.resolve("SAVE_GAME", sf::ConflictResolutionStrategy::UseLongestPlaytime);
  ASSERT_TRUE(recent);
  EXPECT_EQ(recent->playedMillis, 5000);
  EXPECT_EQ(saves.readData(*recent, error), std::vector<std::uint8_t>{'b'});
  EXPECT_EQ(recent->description, "SAVE_GAME") << "a commit without a description keeps the old one";
  // Counted after `resolve`, which has to remove the version that lost. What remains is one
  // `.meta` and one `.data` file.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(cloud.saves() + "/SAVE_GAME")) {
    EXPECT_TRUE(entry.path().extension() == ".meta" || entry.path().extension() == ".data") << entry.path();
    ++files;
  }
  EXPECT_EQ(files, 2u) << "the losing copy is gone and no temporary file is left";
}

TEST_F(LocalGameServicesTest, AVersionWithABrokenOrForeignMetaIsNotSeen) {
  std::string error;
  const auto copy = device.saves.commit({"SAVE_GAME", "", "", 0, 0}, std::string("x"), 0, {'a'}, std::nullopt, error);
  ASSERT_TRUE(copy);
  const std::string dir = cloud.saves() + "/SAVE_GAME/";
  // The copy is readable, but its content belongs to the version it was copied from and not to the
  // file name "1-other". The next file is JSON cut off in the middle.
  std::filesystem::copy_file(dir + copy->version + ".meta", dir + "1-other.meta");
  { std::ofstream(dir + "2-broken.meta") << "{\"name\":"; }
  const auto found = device.saves.resolve("SAVE_GAME", sf::ConflictResolutionStrategy::UseMostRecentlySaved);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->version, copy->version);
}

TEST(SavedGameFolderWithoutAFolder, ListsNothingAndRefusesEveryCommit) {
  sf::SavedGameFolder none("");
  std::string error;
  EXPECT_FALSE(none.commit({"SAVE_GAME", "", "", 0, 0}, std::nullopt, std::nullopt, {'a'}, std::nullopt, error));
  EXPECT_EQ(error, "there is no cloud folder on this run");
  EXPECT_TRUE(none.games(sf::ConflictResolutionStrategy::UseLongestPlaytime).empty());
  // A relative path is looked up from the working directory, so this shows that the refused commit
  // left no folder there.
  EXPECT_FALSE(std::filesystem::exists("SAVE_GAME"));
}

TEST_F(LocalGameServicesTest, AToastShowsItsTextOverTheSceneForTwoSeconds) {
  ToastView::show("SAVE COMPLETE");
  ToastView::show("LOAD COMPLETE");
  scene.rt.step(1);
  EXPECT_EQ(scene.rt.engine().findObjectsOfType<ToastView>().size(), 1u) << "a new toast replaces the old";
  EXPECT_EQ(labelText("Text"), "LOAD COMPLETE");
  // One frame and 1.9 seconds stay short of the two-second life; another 0.2 goes past it. The two
  // checks enclose the limit without depending on the exact frame.
  scene.rt.advance(1.9f);
  EXPECT_TRUE(scene.rt.find("Toast"));
  scene.rt.advance(0.2f);
  EXPECT_FALSE(scene.rt.find("Toast"));
}

}  // namespace
