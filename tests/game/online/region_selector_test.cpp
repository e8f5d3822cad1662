/*
 * Checks how the garage's server choice is drawn, stored, applied to the room client and changed.
 * The fixture advances the world and the local room service together, since connecting needs both,
 * and reads a choice in three places: the preferences in memory, their file on disk and the
 * client's settings. A change of server or region saves the preference, shows the loader,
 * disconnects and reloads the scene after ReloadDelay; the selector of the new scene then applies
 * the stored server again. Tests therefore hold the old selector in a Ref, which turns false when
 * the reload destroys it, and look up the new one afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/ui_driver.h"
#include "game/online/net/region_selector.h"
#include "scenes/main_scene.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/room_client.h"
#include "services/storage/storage.h"
#include "support/game_fixture.h"
#include "support/players_fixture.h"

namespace {

using game::RegionSelector;
using services::ClientState;

constexpr const char* kDropdown = "MenuCanvas/ChooseGameModePanel/Dropdown";
constexpr double kFrame = 1.0 / 60.0;

class RegionSelectorTest : public testing_support::GameTest {
 protected:
  // The world and the room service in step, as on a phone that is online.
  void Step(int frames = 1) {
    // Both advance by the same frame time, so delays in the world and in the service stay
    // comparable. The world goes first, so it meets the outcome of a service tick in its next
    // step.
    for (int frame = 0; frame < frames; ++frame) {
      world().Step(kFrame);
      rooms().Tick(kFrame);
    }
  }
  // Adding a half rounds to the nearest frame: 0.2 s is 12 frames, and a quotient of 11.999 would
  // otherwise be cut to 11.
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }
  // The condition is tested before each step, so one that already holds costs no frame. The
  // default limit of 300 frames is 5 s; the last call covers the state after the final step.
  bool Until(const std::function<bool()>& done, int limit = 300) {
    for (int frame = 0; frame < limit && !done(); ++frame) Step();
    return done();
  }

  services::RoomClient& Client() { return services::RoomClient::Of(world()); }
  // Searched for on each call, because a reload replaces the selector; null if the scene has none.
  RegionSelector* Selector() { return world().FindObjectOfType<RegionSelector>(); }
  // The garage, online, its selector with a loader to show while it reloads (hidden until then).
  engine::Object& OpenConnectedGarage() {
    Load(scenes::kMain);
    Connect();
    engine::Object& loader = world().CreateObject("Loader");
    // Hidden first, so that an active loader later means the selector turned it on.
    loader.SetActive(false);
    Selector()->loader = loader;
    return loader;
  }
  // Called again after a reload, which leaves the client disconnected.
  void Connect() {
    ASSERT_TRUE(Client().ConnectUsingSettings());
    // The garage's lobby window goes on into its lobby once connected.
    ASSERT_TRUE(Until([&] { return Client().IsConnectedAndReady(); }));
  }

  std::string Pref(const std::string& key) { return storage().Prefs().GetString(key, "<none>"); }
  // What a killed app would find.
  std::string PrefOnDisk(const std::string& key) {
    // Reads the file into a second Preferences object, so a value set in memory but not saved does
    // not show.
    return services::Preferences(world().DataDir() / services::Storage::kPreferencesFile).GetString(key, "<none>");
  }
  // Taken from the room service's configuration and not from the selector, which gives the tests
  // an independent value to compare with.
  std::string AppIdOf(const std::string& serverKey) {
    for (const auto& app : rooms().Config().apps) {
      if (app.key == serverKey) return app.appId;
    }
    return "<none>";
  }
  // The room client's settings hold this server choice.
  void ExpectSettingsOf(const std::string& serverKey, const std::string& region) {
    const services::RoomClient::Settings& settings = Client().GetSettings();
    EXPECT_EQ(settings.appId, AppIdOf(serverKey));
    EXPECT_EQ(settings.fixedRegion, region);
    EXPECT_TRUE(settings.useNameServer);
  }
  // The level must match as well as the text, so a warning cannot pass for an error.
  bool Logged(engine::LogLevel level, const std::string& text) {
    for (const auto& entry : world().GetLog().Entries()) {
      if (entry.level == level && entry.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Anything but server1 gives "eu", so the tests that read a drawn key first assert that it is
  // one of the two.
  std::string RegionOf(const std::string& serverKey) { return serverKey == "server1" ? "ru" : "eu"; }
};

TEST_F(RegionSelectorTest, TheConfiguredServersAreTheTwoChoices) {
  Load(scenes::kMain);
  ASSERT_NE(Selector(), nullptr);
  const auto& configs = Selector()->serverConfigs;
  ASSERT_EQ(configs.size(), 2u);
  EXPECT_EQ(configs.at("server1").Region, "ru");
  EXPECT_EQ(configs.at("server2").Region, "eu");
  EXPECT_EQ(configs.at("server1").AppId, AppIdOf("server1"));
  EXPECT_EQ(configs.at("server2").AppId, AppIdOf("server2"));
  EXPECT_NE(AppIdOf("server1"), AppIdOf("server2"));
}

TEST_F(RegionSelectorTest, AFreshInstallPicksAServerAndKeepsItOnLaterStarts) {
  Load(scenes::kMain);
  // The draw is random, so the test reads which server came out and derives the rest from it.
  const std::string key = Pref(RegionSelector::ServerKeyPref);
  ASSERT_TRUE(key == "server1" || key == "server2") << key;
  const std::string region = RegionOf(key);
  EXPECT_EQ(Pref(RegionSelector::RegionPref), region);
  EXPECT_EQ(PrefOnDisk(RegionSelector::ServerKeyPref), key) << "saved at once";
  EXPECT_EQ(LogCount("Default random server applied: " + key + " -> region " + region), 1u);
  ExpectSettingsOf(key, region);
  EXPECT_EQ(world().Find(kDropdown)->GetComponent<engine::ui::Dropdown>()->Value(), key == "server1" ? 0 : 1);

  // The counts below see only the new start: the "Default random" line logged before it no longer
  // counts.
  Restart(false);
  Load(scenes::kMain);
  EXPECT_EQ(Pref(RegionSelector::ServerKeyPref), key);
  EXPECT_EQ(LogCount("Re-applied saved server: " + key + " -> region " + region), 1u);
  EXPECT_EQ(LogCount("Default random server applied"), 0u);
  ExpectSettingsOf(key, region);
}

TEST(RegionSelectorOdds, FreshInstallsSplitEvenlyBetweenTheServers) {
  testing_support::TempDir folder;
  services::LocalRoomService rooms;
  std::map<std::string, int> picks;
  constexpr int kInstalls = 200;
  for (int seed = 1; seed <= kInstalls; ++seed) {
    engine::WorldOptions options;
    // A folder and a seed of its own make each world a fresh install, and fixed seeds give the
    // same picks on every run.
    options.dataDir = folder.Path() / std::to_string(seed);
    options.seed = static_cast<std::uint64_t>(seed);
    std::filesystem::create_directories(options.dataDir);
    engine::World world(options);
    // Declared after the world, so it ends before the world is destroyed.
    const engine::World::Scope scope(world);
    services::Storage::Install(world);
    services::RoomClient::Install(world, rooms);
    world.CreateObject("RegionSelector").AddComponent<RegionSelector>();
    // Read with no frame stepped: adding the component is enough to draw and store a server.
    ++picks[services::Storage::Of(world).Prefs().GetString(RegionSelector::ServerKeyPref)];
  }
  // An install that stored nothing, or some other name, would appear here as a further entry.
  ASSERT_EQ(picks.size(), 2u);
  // 100 of the 200 installs, give or take 25, so 75 to 125 pass.
  EXPECT_NEAR(picks["server1"], kInstalls / 2, kInstalls / 8);
  EXPECT_EQ(picks["server1"] + picks["server2"], kInstalls);
}

// Fresh installs draw either server; each garage's dropdown shows the one drawn, not its first item.
class FreshInstallsTest : public testing_support::PlayersTest {};

TEST_F(FreshInstallsTest, TheDropdownShowsTheServerEachInstallDrew) {
  std::map<std::string, int> drawn;
  // Stops once both servers have been seen. Both are needed, as a dropdown left at its first item
  // would be right for server1 by chance. With even odds, eight equal draws happen once in 128.
  for (int player = 1; player <= 8 && drawn.size() < 2; ++player) {
    engine::World& world = AddPlayer("Player" + std::to_string(player));
    engine::ui::UiDriver form(world);
    ASSERT_TRUE(form.Type("RegistrationCanvas/Panel/Nickname", "Player" + std::to_string(player)).ok);
    ASSERT_TRUE(form.Click("RegistrationCanvas/Panel/Submit").ok);
    ASSERT_TRUE(Until([&] { return world.Scenes().ActiveSceneName() == scenes::kMain; }));
    Frames(2);
    const std::string key = Prefs(player).GetString(RegionSelector::ServerKeyPref);
    ++drawn[key];
    EXPECT_EQ(world.Find(kDropdown)->GetComponent<engine::ui::Dropdown>()->Value(), key == "server1" ? 0 : 1) << key;
  }
  EXPECT_EQ(drawn.size(), 2U) << "eight installs all drew one server";
}

// The item is the position in the dropdown. There are two, so 1 - item is the other one.
struct DropdownCase {
  int item;
  const char* serverKey;
  const char* region;
};
// GoogleTest calls this to print the parameter in its messages; without it, it would print the raw
// bytes of the struct.
void PrintTo(const DropdownCase& pick, std::ostream* out) { *out << "item " << pick.item << " " << pick.serverKey; }

class RegionDropdownTest : public RegionSelectorTest, public ::testing::WithParamInterface<DropdownCase> {};

TEST_P(RegionDropdownTest, PicksItsServerReloadsAndTheChoiceSurvivesARestart) {
  const DropdownCase& pick = GetParam();
  engine::Object& loader = OpenConnectedGarage();
  const engine::Ref<RegionSelector> before(Selector());
  // The dropdown is the mode chooser's, which the play button opens.
  ASSERT_TRUE(engine::ui::UiDriver(world()).Click("MenuCanvas/ActionButtons/PlayButton").ok);
  Step(2);
  auto* dropdown = world().Find(kDropdown)->GetComponent<engine::ui::Dropdown>();
  // Puts the dropdown on the other item without raising its event, so the selection below is a
  // real change even if this install drew the server under test.
  dropdown->SetValueWithoutNotify(1 - pick.item);

  ASSERT_TRUE(engine::ui::UiDriver(world()).Select(kDropdown, pick.item).ok);
  EXPECT_EQ(LogCount(std::string("Selected server: ") + pick.serverKey + " -> region " + pick.region), 1u);
  // Checked before the reload: the choice must be on disk even if the app is closed during the
  // delay.
  EXPECT_EQ(PrefOnDisk(RegionSelector::ServerKeyPref), pick.serverKey);
  EXPECT_EQ(PrefOnDisk(RegionSelector::RegionPref), pick.region);
  EXPECT_TRUE(loader.ActiveSelf());
  // The disconnect is not finished within the call, so the client gets two frames for it.
  Step(2);
  EXPECT_EQ(Client().State(), ClientState::Disconnected);

  // Together with the two frames above this ends just short of the delay; the next 0.2 s pass it.
  StepSeconds(RegionSelector::ReloadDelay - 0.1);
  EXPECT_TRUE(before) << "the scene waits for the reload";
  StepSeconds(0.2);
  EXPECT_FALSE(before);
  ASSERT_NE(Selector(), nullptr);
  EXPECT_EQ(LogCount(std::string("Re-applied saved server: ") + pick.serverKey + " -> region " + pick.region), 1u);
  ExpectSettingsOf(pick.serverKey, pick.region);
  // The settings only say what was asked for; a real connection shows which region and app are in
  // use.
  Connect();
  EXPECT_EQ(Client().CurrentRegion(), pick.region);
  EXPECT_EQ(Client().CurrentAppId(), AppIdOf(pick.serverKey));

  // The second half starts the app anew, so the choice can come only from what was stored.
  Restart(false);
  Load(scenes::kMain);
  EXPECT_EQ(LogCount(std::string("Re-applied saved server: ") + pick.serverKey + " -> region " + pick.region), 1u);
  ExpectSettingsOf(pick.serverKey, pick.region);
  EXPECT_EQ(world().Find(kDropdown)->GetComponent<engine::ui::Dropdown>()->Value(), pick.item)
      << "the dropdown shows the server in use";
  EXPECT_EQ(LogCount("Selected server"), 0u) << "showing it switched nothing";
}

INSTANTIATE_TEST_SUITE_P(Items, RegionDropdownTest,
                         ::testing::Values(DropdownCase{0, "server1", "ru"}, DropdownCase{1, "server2", "eu"}),
                         [](const auto& test) { return std::string(test.param.serverKey); });

// The seed function writes the preference before the garage loads. The description is the stored
// value as the warning quotes it, with its type in front.
struct StoredKeyCase {
  const char* name;
  std::function<void(services::Preferences&)> seed;
  const char* described;
};
void PrintTo(const StoredKeyCase& stored, std::ostream* out) { *out << stored.described; }

class UnknownStoredServerTest : public RegionSelectorTest, public ::testing::WithParamInterface<StoredKeyCase> {};

TEST_P(UnknownStoredServerTest, FallsBackToAFreshChoiceWithAWarning) {
  // Must come before Load, because the selector reads the stored key while the scene starts.
  GetParam().seed(storage().Prefs());
  Load(scenes::kMain);
  ASSERT_NE(Selector(), nullptr);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, std::string("[RegionSelector] The stored ServerKey (") +
                                                    GetParam().described + ") is not a known server"));
  // Read from disk to show that the unknown value was replaced there and will not cause the
  // warning again on the next start.
  const std::string key = PrefOnDisk(RegionSelector::ServerKeyPref);
  ASSERT_TRUE(key == "server1" || key == "server2") << key;
  EXPECT_EQ(PrefOnDisk(RegionSelector::RegionPref), RegionOf(key));
  EXPECT_EQ(LogCount("Default random server applied: " + key + " -> region " + RegionOf(key)), 1u);
  ExpectSettingsOf(key, RegionOf(key));
  Connect();
  EXPECT_EQ(Client().CurrentRegion(), RegionOf(key));
}

// A name that is not configured, an empty one, one that differs only in case and a value of
// another type all count as unknown. The last is described as int 1, without quotes.
INSTANTIATE_TEST_SUITE_P(
    Stored, UnknownStoredServerTest,
    ::testing::Values(
        StoredKeyCase{"UnknownName", [](services::Preferences& p) { p.SetString("ServerKey", "server3"); },
                      "string \"server3\""},
        StoredKeyCase{"Empty", [](services::Preferences& p) { p.SetString("ServerKey", ""); }, "string \"\""},
        StoredKeyCase{"CaseDiffers", [](services::Preferences& p) { p.SetString("ServerKey", "Server1"); },
                      "string \"Server1\""},
        StoredKeyCase{"NotAString", [](services::Preferences& p) { p.SetInt("ServerKey", 1); }, "int 1"}),
    [](const auto& test) { return std::string(test.param.name); });

// The error is looked for as a part of the logged text, at error level.
struct RefusalCase {
  const char* name;
  std::function<void(RegionSelector&)> call;
  const char* error;
};
void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class RegionRefusalTest : public RegionSelectorTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RegionRefusalTest, ChangesNothingAndSaysSo) {
  // A known server is stored first, so the start draws nothing and the state that must stay
  // unchanged is server2 with "eu".
  storage().Prefs().SetString("ServerKey", "server2");
  storage().Prefs().SetString("Region", "eu");
  engine::Object& loader = OpenConnectedGarage();
  const engine::Ref<RegionSelector> selector(Selector());

  GetParam().call(*selector);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, GetParam().error));
  // Runs a second past the delay, so a reload that had been scheduled would have happened by now.
  StepSeconds(RegionSelector::ReloadDelay + 1);
  EXPECT_TRUE(selector) << "no reload";
  EXPECT_TRUE(Client().IsConnectedAndReady()) << "still connected";
  EXPECT_FALSE(loader.ActiveSelf());
  EXPECT_EQ(Pref("ServerKey"), "server2");
  EXPECT_EQ(Pref("Region"), "eu");
  // The field stays empty although the room client's region is "eu": applying the stored server
  // does not fill it.
  EXPECT_EQ(selector->region, "");
  ExpectSettingsOf("server2", "eu");
}

// "JP" is refused while the test below gets "jp" accepted, so region codes are matched with their
// case.
INSTANTIATE_TEST_SUITE_P(
    Calls, RegionRefusalTest,
    ::testing::Values(RefusalCase{"UnknownServer", [](RegionSelector& s) { s.SetServer("server3"); },
                                  "Invalid server key: server3"},
                      RefusalCase{"EmptyServer", [](RegionSelector& s) { s.SetServer(""); }, "Invalid server key: "},
                      RefusalCase{"UnknownRegion", [](RegionSelector& s) { s.SetRegion("xx"); }, "Invalid region code!"},
                      RefusalCase{"RegionCaseDiffers", [](RegionSelector& s) { s.SetRegion("JP"); },
                                  "Invalid region code!"}),
    [](const auto& test) { return std::string(test.param.name); });

// SetRegion changes the client's region and the Region preference but not the ServerKey. After the
// reload the two preferences disagree, "jp" against server2, and the server decides: the client is
// back on "eu".
TEST_F(RegionSelectorTest, ARegionOfItsOwnLastsOnlyUntilTheReload) {
  storage().Prefs().SetString("ServerKey", "server2");
  engine::Object& loader = OpenConnectedGarage();
  const engine::Ref<RegionSelector> before(Selector());

  before->SetRegion("jp");
  EXPECT_EQ(LogCount("Selected region: Japan"), 1u);
  EXPECT_EQ(before->region, "jp");
  EXPECT_EQ(Client().GetSettings().fixedRegion, "jp");
  EXPECT_EQ(Pref("Region"), "jp");
  EXPECT_EQ(Pref("ServerKey"), "server2");
  EXPECT_TRUE(loader.ActiveSelf());
  Step(2);
  EXPECT_EQ(Client().State(), ClientState::Disconnected);

  // Past the delay in one go; the loader and the disconnect were checked above while the old scene
  // was still there.
  StepSeconds(RegionSelector::ReloadDelay + 0.1);
  EXPECT_FALSE(before);
  ASSERT_NE(Selector(), nullptr);
  // The reload puts the remembered server's region back; the menu's preference keeps "jp".
  ExpectSettingsOf("server2", "eu");
  EXPECT_EQ(Pref("Region"), "jp");
  Connect();
  EXPECT_EQ(Client().CurrentRegion(), "eu");
}

}  // namespace
