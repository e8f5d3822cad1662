/*
 * Plays through the garage's mode chooser by clicking its buttons, with a local test server
 * answering the version check. A listening component records which modes and interstitials are
 * handed over, and the world's log shows which path the check took. A test normally sets the
 * server's answer first, enters the garage with an app version and address, and then presses Play
 * and a mode. The last test calls the version comparison directly with a table of version pairs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/device/address_opener.h"
#include "engine/ui/dropdown.h"
#include "game/core/ads_system.h"
#include "game/garage/choose_game_mode_panel.h"
#include "game/online/lobby/mp_window_lobby.h"
#include "garage_fixture.h"
#include "services/http/http_client.h"
#include "services/http/web_addresses.h"
#include "support/version_server.h"

namespace {

using game::ChooseGameModePanel;
using Reachability = engine::DeviceProfile::NetworkReachability;

constexpr const char* kPlay = "MenuCanvas/ActionButtons/PlayButton";
// Ends in a slash so that the names of child objects can be appended directly.
constexpr const char* kPanel = "MenuCanvas/ChooseGameModePanel/";
const std::string kOnline = std::string(kPanel) + "Modes/OnlineButton";
const std::string kKing = std::string(kPanel) + "Modes/KingButton";
const std::string kDuel = std::string(kPanel) + "Modes/DuelButton";
const std::string kOffline = std::string(kPanel) + "Modes/OfflineButton";
const std::string kNetworkError = std::string(kPanel) + "NetworkErrorPanel";
const std::string kVersionError = std::string(kPanel) + "VersionErrorPanel";
const std::string kSearch = std::string(kPanel) + "SearchPanel";

// Counts what the chooser hands over.
class HandOvers : public engine::Component {
 public:
  int online = 0;
  int king = 0;
  // Keeps the scene names in order of arrival, so a test can check both the target and that it was
  // handed over just once.
  std::vector<std::string> offline;
  std::vector<game::InterstitialPlacementTypes> interstitials;

 protected:
  // The events belong to the classes and not to one panel, so they can outlive this component.
  // Each Add here has a matching Remove in OnDisable, which keeps a later event from calling a
  // listener that is gone.
  void OnEnable() override {
    ChooseGameModePanel::OnOnlineModeClick.Add(this, &HandOvers::Online);
    ChooseGameModePanel::OnKingModeClick.Add(this, &HandOvers::King);
    ChooseGameModePanel::OnOfflineModeClick.Add(this, &HandOvers::Offline);
    game::AdsSystem::OnShowInterstitial.Add(this, &HandOvers::Interstitial);
  }
  void OnDisable() override {
    ChooseGameModePanel::OnOnlineModeClick.Remove(this, &HandOvers::Online);
    ChooseGameModePanel::OnKingModeClick.Remove(this, &HandOvers::King);
    ChooseGameModePanel::OnOfflineModeClick.Remove(this, &HandOvers::Offline);
    game::AdsSystem::OnShowInterstitial.Remove(this, &HandOvers::Interstitial);
  }

 private:
  void Online() { ++online; }
  void King() { ++king; }
  void Offline(const std::string& scene) { offline.push_back(scene); }
  void Interstitial(game::InterstitialPlacementTypes type) { interstitials.push_back(type); }
};

class ModeChooserTest : public testing_support::GarageTest {
 protected:
  // In the garage with the app at `version`, the gate asking `url`.
  void Enter(const std::string& version, const std::string& url) {
    // Version and address are set before the garage is entered, so the chooser never runs with
    // other values.
    world().Device().appVersion = version;
    services::WebAddresses::Of(world()).versionConfigUrl = url;
    EnterGarage();
    // Added before any button is pressed, so no hand-over can happen unheard.
    handOvers_ = world().CreateObject("HandOvers").AddComponent<HandOvers>();
    Frames();
  }
  // Dereferences the search result without a check, so it may be used only once the garage with
  // its chooser is loaded.
  ChooseGameModePanel& Chooser() { return *world().FindObjectOfType<ChooseGameModePanel>(); }
  // Play, then a mode once the chooser shows; the press punch and hand-over are waited out.
  void Choose(const std::string& mode) {
    // A failed assertion leaves only this helper, and the calling test carries on with its own
    // checks.
    ASSERT_TRUE(Click(kPlay).ok);
    Frames();
    ASSERT_TRUE(Click(mode).ok) << mode;
    // The limit of 900 rounds turns a hand-over that never ends into a failed expectation instead
    // of an endless loop.
    for (int frame = 0; frame < 900 && Chooser().IsHandingOver(); ++frame) Frames();
    Seconds(0.5);
  }
  // Nothing to wait for: the answer comes within a few frames.
  void Settle() { Frames(10); }

  HandOvers& Handed() { return *handOvers_; }
  [[nodiscard]] bool Logged(const std::string& text) { return world().GetLog().Contains(text); }
  // Unlike Logged(), this accepts only entries at warning level, so the same text logged as plain
  // information does not count.
  [[nodiscard]] bool Warned(const std::string& text) {
    for (const auto& entry : world().GetLog().Entries()) {
      if (entry.level == engine::LogLevel::Warning && entry.text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Each test gets its own fixture and with it a new server, so request counts start from zero.
  testing_support::VersionServer server_;
  engine::Ref<HandOvers> handOvers_;
};

TEST_F(ModeChooserTest, ANewerRequiredVersionShowsTheErrorAndASecondPressReusesTheAnswer) {
  // 1.9.5 is below 2.0 at the first part already, so the longer version does not win. The extra
  // member must not disturb the reading.
  server_.Answer(200, R"({"min_android":"2.0","note":"ignored"})");
  Enter("1.9.5", server_.Url());
  Choose(kOnline);
  EXPECT_EQ(server_.Requests(), 1);
  EXPECT_TRUE(Shown(kVersionError));
  EXPECT_EQ(Handed().online, 0);
  EXPECT_EQ(LogCount("[ChooseGameModePanel] Outdated version 1.9.5, required >= 2.0"), 1u);
  EXPECT_EQ(LogCount("[VersionGate] Requesting config from: " + server_.Url()), 1u);
  // The expected text stops at the duration, because the time taken differs from run to run.
  EXPECT_EQ(LogCount("[VersionGate] Config response: result=Success, code=200, error='', duration="), 1u);

  ASSERT_TRUE(Click(kVersionError + "/CloseButton").ok);
  EXPECT_FALSE(Shown(kVersionError));
  // Clicked directly, because the chooser is still open and the error has to appear without any
  // waiting.
  ASSERT_TRUE(Click(kKing).ok);
  EXPECT_TRUE(Shown(kVersionError)) << "at once, from the cached answer";
  EXPECT_EQ(LogCount("[VersionGate] Using cached result: outdated=True, min=2.0"), 1u);
  // Gives a stray second request or a late hand-over time to show up before the counts are
  // checked.
  Seconds(1);
  EXPECT_EQ(server_.Requests(), 1);
  EXPECT_EQ(Handed().king, 0);

  ASSERT_TRUE(Click(kVersionError + "/StoreButton").ok);
  // Changed between two presses: the second opened address must use the new value, which shows
  // that it is read at the press and not stored earlier.
  services::WebAddresses::Of(world()).storeUrl = "https://store.test";
  ASSERT_TRUE(Click(kVersionError + "/StoreButton").ok);
  const auto& opened = engine::AddressOpener::Of(world()).Opened();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].url, "https://store.test/store/apps/details?id=com.tolmark.Kestrin");
}

struct GateCase {
  const char* name;
  int status;
  std::string body;
  const char* version;
  // An empty text only skips the warning check. The hand-over and the single request are expected
  // either way.
  const char* warning;  // empty: the document is read and the version is high enough
};

class GateLetsThroughTest : public ModeChooserTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateLetsThroughTest, EntersTheModeAndNeverAsksAgain) {
  const GateCase& gate = GetParam();
  server_.Answer(gate.status, gate.body);
  Enter(gate.version, server_.Url());
  Choose(kOnline);
  EXPECT_EQ(Handed().online, 1);
  EXPECT_FALSE(Shown(kVersionError));
  EXPECT_TRUE(Logged("[VersionGate] ProceedToMode: Online"));
  if (*gate.warning != '\0') {
    EXPECT_TRUE(Warned(gate.warning)) << gate.warning;
  }

  // Goes through Play again and picks another mode. The request count must stay at one even where
  // the first answer was an error or unreadable, because letting the player through is cached as
  // well.
  Choose(kKing);
  EXPECT_EQ(Handed().king, 1);
  EXPECT_EQ(server_.Requests(), 1) << "the answer holds for the run";
  EXPECT_TRUE(Logged("[VersionGate] Using cached result: outdated=False"));
}

// Two hundred nested arrays, well past the limit of 16 levels named in the expected warning. The
// brackets are balanced, so depth is the only reason to refuse it.
const std::string kDeep = std::string(200, '[') + std::string(200, ']');
// The version alone is as long as the allowed body, so the surrounding JSON pushes the total over
// the limit. Read as a version, it would have blocked the player.
const std::string kOversized = R"({"min_android":")" + std::string(services::HttpClient::kMaxBodyBytes, '9') + "\"}";

// Several bodies would give another result if they were used. The 500 answer asks for 9.0 from a
// client at 1.0.0, so entering the mode shows that the body of a failed response is ignored. A
// client version of "2" has too few parts to compare, which also counts as good enough.
INSTANTIATE_TEST_SUITE_P(
    Answers, GateLetsThroughTest,
    ::testing::Values(
        GateCase{"SameVersion", 200, R"({"min_android":"2.0"})", "2.0", ""},
        GateCase{"NewerBuild", 200, R"({"min_android":"2.0"})", "2.0.1", ""},
        GateCase{"ClientOfOneNumber", 200, R"({"min_android":"2.0"})", "2",
                 "[ChooseGameModePanel] Can't parse versions: client=2, min=2.0"},
        GateCase{"NotFound", 404, "gone", "1.0.0",
                 "[ChooseGameModePanel] Failed to load version config: HTTP 404 (treating as OK and caching result)"},
        GateCase{"ServerError", 500, R"({"min_android":"9.0"})", "1.0.0", "Failed to load version config: HTTP 500"},
        GateCase{"NotJson", 200, "<html>down</html>", "1.0.0", "[ChooseGameModePanel] Failed to parse version config: "},
        GateCase{"ANumber", 200, "5", "1.0.0", "Failed to parse version config: expected an object, not number"},
        GateCase{"AnArray", 200, R"(["2.0"])", "1.0.0", "Failed to parse version config: expected an object, not array"},
        GateCase{"DeepNesting", 200, kDeep, "1.0.0", "Failed to parse version config: nested deeper than 16 levels"},
        GateCase{"NotAString", 200, R"({"min_android":2})", "1.0.0", "min_android is number, not a string"},
        GateCase{"NumberOutOfRange", 200, R"({"min_android":"0.1","x":1e400})", "1.0.0",
                 "Failed to parse version config: [json.exception.out_of_range.406]"},
        GateCase{"Oversized", 200, kOversized, "1.0.0", "Failed to load version config: Body larger than 65536 bytes"},
        GateCase{"EmptyMinimum", 200, R"({"min_android":""})", "1.0.0",
                 "[ChooseGameModePanel] Version config loaded but min_android is empty/null. Treating as OK."},
        GateCase{"NoMinimum", 200, R"({"max_android":"1.0"})", "1.0.0", "min_android is empty/null"},
        GateCase{"NullMinimum", 200, R"({"min_android":null})", "1.0.0", "min_android is empty/null"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ModeChooserTest, AServerThatIsDownLetsThePlayerThrough) {
  std::string closed;
  {
    // Destroyed at the end of this block, which leaves an address where nothing answers.
    const testing_support::VersionServer gone;
    closed = gone.Url();
  }
  Enter("1.0.0", closed);
  Choose(kOnline);
  EXPECT_EQ(Handed().online, 1);
  EXPECT_TRUE(Warned("Failed to load version config: "));
  // The code is 0 because no HTTP response arrived, unlike the 404 and 500 cases.
  EXPECT_TRUE(Logged("result=ConnectionError, code=0"));
}

TEST_F(ModeChooserTest, ASilentServerTimesOutAfterTenSecondsAndLetsThePlayerThrough) {
  server_.Hold();
  Enter("1.0.0", server_.Url());
  // The held request will not be answered, so the client must not wait for it while the test lets
  // the seconds pass.
  services::HttpClient::Of(world()).SetWaitForNetwork(false);
  ASSERT_TRUE(Click(kPlay).ok);
  Frames();
  // Clicked directly, since Choose() would let time run before the loader is checked.
  ASSERT_TRUE(Click(kOnline).ok);
  EXPECT_TRUE(Shown(std::string(kPanel) + "VersionLoader"));
  // The two waits enclose the limit: nothing is handed over after 9.9 seconds, and after 10.5 in
  // total the player is through.
  Seconds(9.9);
  EXPECT_EQ(Handed().online, 0);
  Seconds(0.6);
  EXPECT_FALSE(Shown(std::string(kPanel) + "VersionLoader"));
  EXPECT_TRUE(Warned("Failed to load version config: "));
  EXPECT_TRUE(Logged("result=ConnectionError"));
  EXPECT_EQ(Handed().online, 1);
  server_.Release();
}

TEST_F(ModeChooserTest, TwoPressesDuringASlowFetchAskOnceAndHandOverOnce) {
  server_.Hold();
  Enter("1.0.0", server_.Url());
  ASSERT_TRUE(Click(kPlay).ok);
  Frames();
  ASSERT_TRUE(Click(kOnline).ok);
  Frames(3);
  // The server still holds the first request, so this press meets a check in progress. It must
  // neither start a second one nor queue another hand-over.
  ASSERT_TRUE(Click(kOnline).ok);
  EXPECT_TRUE(Logged("[VersionGate] A check is already running; mode=Online starts nothing"));
  server_.Release();
  Seconds(1);
  EXPECT_EQ(server_.Requests(), 1);
  EXPECT_EQ(Handed().online, 1);
}

TEST_F(ModeChooserTest, WithoutANetworkTheErrorShowsAndNothingIsAskedUntilItComesBack) {
  Enter("1.0.0", server_.Url());
  world().Device().reachability = Reachability::NotReachable;
  Choose(kOnline);
  EXPECT_TRUE(Shown(kNetworkError));
  EXPECT_TRUE(Logged("[NetCheck] isConnected = False -> callback(False)"));
  EXPECT_TRUE(Logged("No internet connection"));
  EXPECT_EQ(server_.Requests(), 0);
  EXPECT_EQ(Handed().online, 0);

  ASSERT_TRUE(Click(kNetworkError + "/CloseButton").ok);
  EXPECT_FALSE(Shown(kNetworkError));
  // Mobile data counts as being connected. The earlier failure was not cached, so this press sends
  // the first request.
  world().Device().reachability = Reachability::ReachableViaCarrierDataNetwork;
  Choose(kKing);
  EXPECT_EQ(server_.Requests(), 1);
  EXPECT_EQ(Handed().king, 1);
}

TEST_F(ModeChooserTest, OfflineGoesOnWithoutANetworkAndWhenOutdated) {
  server_.Answer(200, R"({"min_android":"3.0"})");
  Enter("1.0.0", server_.Url());
  Choose(kOnline);
  ASSERT_TRUE(Shown(kVersionError));
  world().Device().reachability = Reachability::NotReachable;
  // Pressed while the version error is still showing and with the network gone, so neither may
  // block this mode. The request count of one at the end comes from the online press.
  ASSERT_TRUE(Click(kOffline).ok);
  // Twenty frames are still within the press animation, so the list must be empty here and filled
  // after the further 0.3 seconds.
  Frames(20);
  EXPECT_TRUE(Handed().offline.empty()) << "after the press punch";
  Seconds(0.3);
  EXPECT_EQ(Handed().offline, std::vector<std::string>{"OfflineMode"});
  EXPECT_EQ(server_.Requests(), 1);
}

TEST_F(ModeChooserTest, DuelStartsTheSearchWithTheCarOnShowAndWithoutOneOnlyWarns) {
  Enter("1.0.0", "");
  Choose(kDuel);
  EXPECT_TRUE(Warned("[VersionGate] versionConfigUrl is empty, skipping remote version check."));
  EXPECT_TRUE(Shown(kSearch));
  EXPECT_TRUE(world().FindObjectOfType<game::MPWindowLobby>()->IsSearching());
  // The tier and the id of the car on show, joined by a comma, are what the search is started
  // with.
  EXPECT_TRUE(Logged("1,Cobalt"));
  EXPECT_FALSE(Click(kDuel).ok) << "the search panel covers the mode buttons";
  ASSERT_TRUE(Click(kSearch + "/CancelButton").ok);
  EXPECT_FALSE(Shown(kSearch));
  EXPECT_FALSE(world().FindObjectOfType<game::MPWindowLobby>()->IsSearching());

  // Takes away the cars from which tier and id are read. The search panel still opens on the next
  // press, but the lobby must not start searching.
  world().Destroy(*world().Find("GarageCars"));
  Frames();
  ASSERT_TRUE(Click(kDuel).ok);
  EXPECT_TRUE(Warned("[ChooseGameModePanel] Could not determine local car tier/id for quick duel search."));
  EXPECT_TRUE(Shown(kSearch));
  EXPECT_FALSE(world().FindObjectOfType<game::MPWindowLobby>()->IsSearching());
}

TEST_F(ModeChooserTest, ADuelPressInASceneWithoutALobbyWindowOnlyWarns) {
  Enter("1.0.0", "");
  // Only the chooser's reference is cleared. The lobby window itself stays in the scene, so the
  // test can still ask it whether a search began.
  Chooser().lobbyWindow = nullptr;
  Choose(kDuel);
  EXPECT_TRUE(Warned("[ChooseGameModePanel] No lobby window in this scene: no quick duel search."));
  EXPECT_FALSE(world().FindObjectOfType<game::MPWindowLobby>()->IsSearching());
}

TEST_F(ModeChooserTest, TheCloseButtonFadesThePanelOutAndThenAsksForItsInterstitial) {
  Enter("1.0.0", "");
  ASSERT_TRUE(Click(kPlay).ok);
  Seconds(ChooseGameModePanel::kFadeSeconds);
  ASSERT_TRUE(Click(std::string(kPanel) + "CloseButton").ok);
  EXPECT_EQ(Handed().interstitials, std::vector<game::InterstitialPlacementTypes>{
                                        game::InterstitialPlacementTypes::CloseChooseGamePanel});
  Seconds(ChooseGameModePanel::kFadeSeconds);
  // The panel object may still be found after fading, so the refused click and the canvas group
  // are what show that it no longer takes input.
  EXPECT_FALSE(Click(kOnline).ok) << "faded out and no longer taking touches";
  EXPECT_FALSE(Chooser()._canvasGroup->Interactable());
}

TEST_F(ModeChooserTest, OpeningShowsTheStoredRegionQuietlyAndKeepsTheItemForAnyOther) {
  Enter("1.0.0", "");
  auto* dropdown = world().Find(std::string(kPanel) + "Dropdown")->GetComponent<engine::ui::Dropdown>();
  // Each row gives the stored region, the item selected before opening and the item expected
  // afterwards. "us" leaves item 1 and "EU" leaves item 0, so unknown names change nothing and the
  // match is case-sensitive.
  const struct {
    const char* stored;
    int before;
    int shown;
  } cases[] = {{"eu", 0, 1}, {"ru", 1, 0}, {"us", 1, 1}, {"EU", 0, 0}};
  for (const auto& region : cases) {
    SCOPED_TRACE(region.stored);
    storage().Prefs().SetString("Region", region.stored);
    // Set without notifying, so preparing a row cannot itself log a server switch and spoil the
    // final count.
    dropdown->SetValueWithoutNotify(region.before);
    ASSERT_TRUE(Click(kPlay).ok);
    EXPECT_EQ(dropdown->Value(), region.shown);
  }
  EXPECT_EQ(LogCount("Selected server"), 0u) << "opening switched no server";
}

struct VersionCase {
  const char* client;
  const char* minimum;
  bool outdated;
  // Tells apart the two reasons for a false result: a version that is high enough, and one that
  // could not be parsed and is let through with a warning.
  bool unreadable;
};

TEST(IsOutdatedTest, ComparesPartByPartAndAMissingPartIsLowest) {
  testing_support::TempDir folder;
  engine::WorldOptions options;
  options.dataDir = folder.Path();
  engine::World world(options);
  // IsOutdated() takes no world, so this one is made current to receive the warnings that are
  // checked below.
  const engine::World::Scope scope(world);
  const VersionCase cases[] = {
      {"1.9.5", "2.0", true, false},      {"2.0", "2.0", false, false},        {"2.0.1", "2.0", false, false},
      {"1.2", "1.2.0", true, false},      {"1.2.0", "1.2", false, false},      {"1.10", "1.9", false, false},
      {"1.9.9.9", "1.10", true, false},   {"0.0", "0.0.0.1", true, false},     {"1.0", "", false, false},
      {"2", "2.0", false, true},          {"1.0.0.0.0", "1.0", false, true},   {"1.a", "1.0", false, true},
      {"1.-1", "1.0", false, true},       {"1..2", "1.0", false, true},        {"1.0", "v2.0", false, true},
      {" 1.0", "2.0", false, true},       {"99999999999.0", "1.0", false, true}, {"", "1.0", false, true},
  };
  for (const VersionCase& version : cases) {
    SCOPED_TRACE(std::string(version.client) + " against " + version.minimum);
    // Contains() looks through the whole log, so a warning from an earlier pair would otherwise
    // count for this one.
    world.GetLog().Clear();
    EXPECT_EQ(ChooseGameModePanel::IsOutdated(version.client, version.minimum), version.outdated);
    EXPECT_EQ(world.GetLog().Contains("[ChooseGameModePanel] Can't parse versions: client="), version.unreadable);
  }
}

}  // namespace
