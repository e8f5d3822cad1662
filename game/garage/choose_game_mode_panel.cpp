/*
 * Runs the game mode panel, from a button press to the event or search that starts the mode.
 * Offline goes straight to its event after a button animation. Online, duel and king first pass a
 * reachability check and then a version gate, each a routine that starts the next stage. The
 * gate's verdict sits in shared state, so once Decide has stored one, later presses are answered
 * without a request. A player who passes goes on to the quick duel search or, for the other two
 * modes, to a hand-over that closes the panel and raises the mode's event.
 */
#include "game/garage/choose_game_mode_panel.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/address_opener.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/panel_group.h"
#include "game/core/ads_system.h"
#include "services/http/web_addresses.h"
#include "game/garage/main_scene_ui.h"
#include "game/online/lobby/mp_window_lobby.h"
#include "game/online/net/region_selector.h"
#include "game/vehicle/car_manager.h"
#include "services/http/http_client.h"
#include "services/storage/storage.h"

namespace game {

namespace {

const char* Bool(bool value) { return value ? "True" : "False"; }

// Marks the gate as fetching for as long as the routine waits, also when the routine is stopped
// with its panel: a scene change mid-fetch must not leave the gate shut for the run.
class FetchInFlight {
 public:
  // The destructor clears the flag whatever it was before, so two guards must not overlap.
  // CheckVersionAndProceed keeps to this by returning early while the flag is set.
  explicit FetchInFlight(bool& flag) : flag_(flag) { flag_ = true; }
  // A copy's destructor would clear the flag while the first guard is still waiting.
  FetchInFlight(const FetchInFlight&) = delete;
  FetchInFlight& operator=(const FetchInFlight&) = delete;
  ~FetchInFlight() { flag_ = false; }

 private:
  bool& flag_;
};

// The deepest bracket nesting outside strings, counted before the parser sees the text; stops
// counting past `limit`.
int NestingDepth(const std::string& text, int limit) {
  // For example {"a":[1]} gives 2, while {"a":"[["} gives 1 because brackets inside a string are
  // skipped.
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string and an escaped backslash does not escape what follows it.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
      // One level past the limit is enough for the caller's comparison, so the rest of a long text
      // is not walked.
      if (deepest > limit) return deepest;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

// Called from the constructor, so it copes with there being no current world: the URL is then
// empty, and the gate lets the player on without a request.
std::string ConfiguredVersionUrl() {
  engine::World* world = engine::World::CurrentOrNull();
  return world != nullptr ? services::WebAddresses::Of(*world).versionConfigUrl : std::string();
}

}  // namespace

const char* ToString(ChooseGameModePanel::OnlineGameMode mode) {
  switch (mode) {
    case ChooseGameModePanel::OnlineGameMode::Online: return "Online";
    case ChooseGameModePanel::OnlineGameMode::Duel: return "Duel";
    case ChooseGameModePanel::OnlineGameMode::King: return "King";
  }
  // Reached only by a value outside the enumeration. The names go into log lines, so a placeholder
  // is enough.
  return "?";
}

ChooseGameModePanel::ChooseGameModePanel() : versionConfigUrl(ConfiguredVersionUrl()) {}

// Each listener added here has its counterpart in OnDisable. Keep the two lists in step, or a
// button press would run its handler twice after the panel is enabled again.
void ChooseGameModePanel::OnEnable() {
  if (_offlineButton) _offlineButton->onClick.AddListener(this, &ChooseGameModePanel::OnOfflineButtonClick);
  if (_onlineButton) _onlineButton->onClick.AddListener(this, &ChooseGameModePanel::OnOnlineButtonClick);
  if (_duelButton) _duelButton->onClick.AddListener(this, &ChooseGameModePanel::OnDuelButtonClick);
  if (_kingButton) _kingButton->onClick.AddListener(this, &ChooseGameModePanel::OnKingButtonClick);
  if (_closeButton) _closeButton->onClick.AddListener(this, &ChooseGameModePanel::OnCloseButtonClicked);
  MainSceneUI::OnPlayButtonClicked.Add(this, &ChooseGameModePanel::Open);
}

void ChooseGameModePanel::OnDisable() {
  if (_offlineButton) _offlineButton->onClick.RemoveListener(this, &ChooseGameModePanel::OnOfflineButtonClick);
  if (_onlineButton) _onlineButton->onClick.RemoveListener(this, &ChooseGameModePanel::OnOnlineButtonClick);
  if (_duelButton) _duelButton->onClick.RemoveListener(this, &ChooseGameModePanel::OnDuelButtonClick);
  if (_kingButton) _kingButton->onClick.RemoveListener(this, &ChooseGameModePanel::OnKingButtonClick);
  if (_closeButton) _closeButton->onClick.RemoveListener(this, &ChooseGameModePanel::OnCloseButtonClicked);
  MainSceneUI::OnPlayButtonClicked.Remove(this, &ChooseGameModePanel::Open);
}

void ChooseGameModePanel::Open() {
  if (_canvasGroup) engine::tween::FadeIn(*_canvasGroup, kFadeSeconds);
  // Quietly: opening the panel must never switch servers.
  const services::Preferences& prefs = services::Storage::Of(GetWorld()).Prefs();
  if (dropdown && prefs.HasKey(RegionSelector::RegionPref)) {
    const std::string region = prefs.GetString(RegionSelector::RegionPref);
    // The numbers are positions in the dropdown: 0 stands for "ru" and 1 for "eu", so the scene's
    // option order has to match. Any other stored region leaves the dropdown as it was.
    if (region == "ru") dropdown->SetValueWithoutNotify(0);
    if (region == "eu") dropdown->SetValueWithoutNotify(1);
  }
}

void ChooseGameModePanel::Close() {
  if (_canvasGroup) engine::tween::FadeOut(*_canvasGroup, kFadeSeconds);
}

// Only the close button offers an interstitial. The hand-over calls Close directly and so starts a
// mode without one.
void ChooseGameModePanel::OnCloseButtonClicked() {
  Close();
  if (AdsSystem* ads = AdsSystem::Instance()) ads->TryToShowInterstitial(InterstitialPlacementTypes::CloseChooseGamePanel);
}

// Takes pointers to the references so that a button not set in the scene can be listed and is
// skipped. The pointers themselves must not be null.
void ChooseGameModePanel::StopButtonTweens(std::initializer_list<const engine::Ref<engine::ui::Button>*> buttons) {
  engine::tween::Tweens& tweens = engine::tween::Tweens::Of(GetWorld());
  for (const auto* button : buttons) {
    if (*button) tweens.Kill((*button)->GetTransform());
  }
}

// Needs no connection and no version check. The event is raised only after the button has scaled
// to kPunchScale and back to 1, or at once when there is no button to animate.
void ChooseGameModePanel::OnOfflineButtonClick() {
  StopButtonTweens({&_onlineButton, &_duelButton, &_kingButton, &_offlineButton});
  // That stopped any hand-over's punch, and with it the hand-over.
  _handingOver = false;
  if (!_offlineButton) {
    OnOfflineModeClick.Raise("OfflineMode");
    return;
  }
  // The callbacks hold their own reference and test it, since the button may be gone by the time a
  // tween completes.
  const engine::Ref<engine::ui::Button> button(_offlineButton);
  engine::tween::ScaleTo(_offlineButton->GetTransform(), kPunchScale, kPunchSeconds).OnComplete([button] {
    if (!button) return;
    engine::tween::ScaleTo(button->GetTransform(), 1.F, kPunchSeconds).OnComplete([] {
      OnOfflineModeClick.Raise("OfflineMode");
    });
  });
}

// The three online buttons share one path: the check calls back with the result, and the callback
// shows the network error or starts the version gate for its mode.
void ChooseGameModePanel::OnOnlineButtonClick() {
  engine::LogInfo("Checking Internet Loop");
  StartRoutine(CheckInternetConnection([this](bool connected) { OnOnlineConnection(connected); }));
}

void ChooseGameModePanel::OnDuelButtonClick() {
  StartRoutine(CheckInternetConnection([this](bool connected) { OnDuelConnection(connected); }));
}

void ChooseGameModePanel::OnKingButtonClick() {
  StartRoutine(CheckInternetConnection([this](bool connected) { OnKingConnection(connected); }));
}

void ChooseGameModePanel::OnOnlineConnection(bool isConnected) {
  if (!isConnected) {
    engine::LogInfo("No internet connection");
    if (networkErrorPanel) networkErrorPanel->SetActive(true);
    return;
  }
  if (networkErrorPanel) networkErrorPanel->SetActive(false);
  engine::LogInfo("Check version");
  StartRoutine(CheckVersionAndProceed(OnlineGameMode::Online));
}

void ChooseGameModePanel::OnDuelConnection(bool isConnected) {
  if (networkErrorPanel) networkErrorPanel->SetActive(!isConnected);
  if (isConnected) StartRoutine(CheckVersionAndProceed(OnlineGameMode::Duel));
}

void ChooseGameModePanel::OnKingConnection(bool isConnected) {
  if (networkErrorPanel) networkErrorPanel->SetActive(!isConnected);
  if (isConnected) StartRoutine(CheckVersionAndProceed(OnlineGameMode::King));
}

engine::Routine ChooseGameModePanel::CheckInternetConnection(std::function<void(bool)> callback) {
  engine::LogInfo("[NetCheck] Simple check started");
  // Asks the device whether a network is reachable and sends nothing, so a true result does not
  // prove that a server answers.
  const auto reachability = GetWorld().Device().reachability;
  engine::LogInfo("[NetCheck] Reachability: " + engine::ToString(reachability));
  const bool connected = reachability != engine::DeviceProfile::NetworkReachability::NotReachable;
  engine::LogInfo(fmt::format("[NetCheck] isConnected = {0} -> callback({1})", Bool(connected), Bool(connected)));
  // The callback runs inside this routine, before it ends, and may itself start the next one.
  if (callback) callback(connected);
  co_return;
}

engine::Routine ChooseGameModePanel::CheckVersionAndProceed(OnlineGameMode mode) {
  const std::string clientVersion = GetWorld().Device().appVersion;
  engine::LogInfo(fmt::format("[VersionGate] Start CheckVersionAndProceed mode={0}, clientVersion={1}", ToString(mode),
                              clientVersion));
  // Any earlier verdict counts, including the "not outdated" stored after a failed request, an
  // unreadable document or an empty URL.
  if (sVersionCheckDone.Get()) {
    engine::LogInfo(fmt::format("[VersionGate] Using cached result: outdated={0}, min={1}",
                                Bool(sVersionIsOutdated.Get()), sCachedMinVersion.Get()));
    ShowLoader(false);
    if (sVersionIsOutdated.Get()) {
      ShowVersionError();
    } else {
      ProceedToMode(mode);
    }
    co_return;
  }
  // A press during a running fetch is dropped, not queued. If online is fetching and king is
  // pressed, the answer still leads to online.
  if (sVersionFetching.Get()) {
    engine::LogInfo(fmt::format("[VersionGate] A check is already running; mode={0} starts nothing", ToString(mode)));
    co_return;
  }
  // Each way out below hides the loader again before it proceeds or shows the error; a new branch
  // has to do the same.
  ShowLoader(true);
  if (versionConfigUrl.empty()) {
    engine::LogWarning("[VersionGate] versionConfigUrl is empty, skipping remote version check.");
    Decide(false);
    ShowLoader(false);
    ProceedToMode(mode);
    co_return;
  }

  engine::LogInfo("[VersionGate] Requesting config from: " + versionConfigUrl);
  // Lives in the coroutine's frame across the wait, so it is destroyed both when the routine
  // finishes and when the routine is stopped.
  const FetchInFlight fetching(sVersionFetching.Get());
  const double startedAt = GetWorld().GetClock().RealTime();
  services::HttpRequest request = services::HttpClient::Of(GetWorld()).Get(versionConfigUrl, kVersionTimeoutSeconds);
  // Capturing by reference works because the request is a local of the coroutine and stays in
  // place while it is suspended.
  co_await engine::WaitUntil([&request] { return request.IsDone(); });
  // Taken out before the request is replaced by an empty one, as the rest of the routine still
  // reads the outcome and the body.
  const services::HttpResponse response = request.Response();
  request = services::HttpRequest();
  engine::LogInfo(fmt::format("[VersionGate] Config response: result={0}, code={1}, error='{2}', duration={3:.3f}s",
                              services::ToString(response.outcome), response.statusCode, response.error,
                              GetWorld().GetClock().RealTime() - startedAt));

  // The gate fails open: only a document that was read and names a higher minimum stops the
  // player.
  if (!response.Succeeded()) {
    engine::LogWarning("[ChooseGameModePanel] Failed to load version config: " + response.error +
                       " (treating as OK and caching result)");
    Decide(false);
    ShowLoader(false);
    ProceedToMode(mode);
    co_return;
  }
  std::string error;
  const std::optional<VersionConfig> config = ReadVersionConfig(response.body, &error);
  if (!config) engine::LogWarning("[ChooseGameModePanel] Failed to parse version config: " + error);
  // Covers two cases: no readable document, and a readable one without a minimum. The first has
  // already logged its reason above.
  if (!config || config->min_android.empty()) {
    engine::LogWarning("[ChooseGameModePanel] Version config loaded but min_android is empty/null. Treating as OK.");
    Decide(false);
    ShowLoader(false);
    ProceedToMode(mode);
    co_return;
  }
  // Kept for the log line of the cached branch; the decision itself rests on the stored outdated
  // flag.
  sCachedMinVersion.Get() = config->min_android;
  const bool outdated = IsOutdated(clientVersion, config->min_android);
  Decide(outdated);
  ShowLoader(false);
  if (!outdated) {
    ProceedToMode(mode);
    co_return;
  }
  engine::LogInfo("[ChooseGameModePanel] Outdated version " + clientVersion + ", required >= " + config->min_android);
  ShowVersionError();
}

// Stores both halves of the verdict together. From here on CheckVersionAndProceed takes its cached
// branch and fetches nothing more.
void ChooseGameModePanel::Decide(bool outdated) {
  sVersionCheckDone.Get() = true;
  sVersionIsOutdated.Get() = outdated;
}

void ChooseGameModePanel::ShowLoader(bool shown) {
  if (_versionLoader) _versionLoader->SetActive(shown);
}

void ChooseGameModePanel::ShowVersionError() {
  if (versionErrorPanel) versionErrorPanel->SetActive(true);
}

// Returns nothing for an unreadable document and fills `error`, which must not be null. A readable
// document without a minimum is no error: it returns a config whose min_android is empty.
std::optional<ChooseGameModePanel::VersionConfig> ChooseGameModePanel::ReadVersionConfig(const std::string& body,
                                                                                         std::string* error) {
  if (NestingDepth(body, kMaxDocumentDepth) > kMaxDocumentDepth) {
    *error = fmt::format("nested deeper than {} levels", kMaxDocumentDepth);
    return std::nullopt;
  }
  // Whatever the reading throws (a bad text, a number out of range, ...) is one more unreadable
  // document, and that lets the player on.
  try {
    const nlohmann::json json = nlohmann::json::parse(body);
    if (!json.is_object()) {
      *error = std::string("expected an object, not ") + json.type_name();
      return std::nullopt;
    }
    VersionConfig config;
    const auto found = json.find("min_android");
    if (found == json.end() || found->is_null()) return config;
    // For example {"min_android":"1.4.2"} yields "1.4.2", while {"min_android":14} is refused with
    // "min_android is number, not a string".
    if (!found->is_string()) {
      *error = std::string("min_android is ") + found->type_name() + ", not a string";
      return std::nullopt;
    }
    config.min_android = found->get<std::string>();
    return config;
  } catch (const std::exception& failure) {
    *error = failure.what();
    return std::nullopt;
  }
}

// Accepts two to four dot-separated parts made of digits only. "1.4.2" fills three parts and
// leaves the fourth at -1; "7", "1.4.", "1.2b" and "1.2.3.4.5" give nothing.
std::optional<ChooseGameModePanel::Version> ChooseGameModePanel::ParseVersion(std::string_view text) {
  Version version;
  int count = 0;
  while (true) {
    const std::size_t dot = text.find('.');
    // With no dot left, the position is npos and the part is the whole remaining text. After a
    // trailing dot that text is empty, which the next test refuses.
    const std::string_view part = text.substr(0, dot);
    if (count == 4 || part.empty() || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    const auto [end, code] = std::from_chars(part.data(), part.data() + part.size(), version.parts[count]);
    // Digits alone can still be too large for the part's type; from_chars reports that and the
    // version counts as unreadable.
    if (code != std::errc() || end != part.data() + part.size()) return std::nullopt;
    ++count;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  if (count < 2) return std::nullopt;
  return version;
}

// Compares part by part as numbers, so client 1.9.3 is outdated against a minimum of 1.10, because
// 9 is below 10. Equal versions are not outdated, and a version that cannot be parsed on either
// side gives false.
bool ChooseGameModePanel::IsOutdated(const std::string& clientVersion, const std::string& minVersion) {
  if (minVersion.empty()) return false;
  const auto client = ParseVersion(clientVersion);
  const auto minimum = ParseVersion(minVersion);
  if (!client || !minimum) {
    engine::LogWarning("[ChooseGameModePanel] Can't parse versions: client=" + clientVersion + ", min=" + minVersion);
    return false;
  }
  // A missing part (-1) is lower than any present one: 1.2 comes before 1.2.0.
  return std::lexicographical_compare(std::begin(client->parts), std::end(client->parts), std::begin(minimum->parts),
                                      std::end(minimum->parts));
}

// Duel raises no event and leaves this panel open: it goes to the lobby window's search. Online
// and king leave through the hand-over.
void ChooseGameModePanel::ProceedToMode(OnlineGameMode mode) {
  engine::LogInfo(std::string("[VersionGate] ProceedToMode: ") + ToString(mode));
  if (mode == OnlineGameMode::Duel) {
    ShowSearchPanel();
  } else {
    StartHandOver(mode);
  }
}

void ChooseGameModePanel::StartHandOver(OnlineGameMode mode) {
  // One hand-over at a time: a second press while the button punches raises nothing more.
  if (_handingOver) return;
  const engine::Ref<engine::ui::Button>& button = mode == OnlineGameMode::King ? _kingButton : _onlineButton;
  // Set before the routine starts, because without a button HandOver finishes on the spot and
  // clears the flag; setting it afterwards would block later hand-overs.
  _handingOver = true;
  StartRoutine(HandOver(button, mode));
}

engine::Routine ChooseGameModePanel::HandOver(engine::Ref<engine::ui::Button> button, OnlineGameMode mode) {
  // Stops a pending offline punch as well, so its completion cannot raise the offline event
  // alongside this mode's.
  StopButtonTweens({&_offlineButton, &button});
  // The tweens may outlast the panel, so the completion goes through a reference it can test
  // instead of a bare `this`.
  const engine::Ref<ChooseGameModePanel> self(this);
  const auto finish = [self, mode] {
    if (!self) return;
    // The flag and the panel are settled before the event is raised, so nothing here touches the
    // panel after the listeners have run.
    self->_handingOver = false;
    self->Close();
    if (mode == OnlineGameMode::King) {
      OnKingModeClick.Raise();
    } else {
      OnOnlineModeClick.Raise();
    }
  };
  if (!button) {
    finish();
    co_return;
  }
  engine::tween::ScaleTo(button->GetTransform(), kPunchScale, kPunchSeconds).OnComplete([button, finish] {
    if (!button) return;
    engine::tween::ScaleTo(button->GetTransform(), 1.F, kPunchSeconds).OnComplete(finish);
  });
  // The hand-over itself continues in the tween callbacks; this routine ends after one frame and
  // does not wait for them.
  co_await engine::NextFrame();
}

void ChooseGameModePanel::ShowSearchPanel() {
  if (searchPanel) searchPanel->SetActive(true);
  int tier = 0;
  std::string carId;
  // Fills tier and carId for the search. The search starts only if this succeeds and the scene has
  // a lobby window; otherwise a warning is logged.
  if (!CarManager::TryGetLocalTierAndId(tier, carId)) {
    engine::LogWarning("[ChooseGameModePanel] Could not determine local car tier/id for quick duel search.");
    return;
  }
  if (!lobbyWindow) {
    engine::LogWarning("[ChooseGameModePanel] No lobby window in this scene: no quick duel search.");
    return;
  }
  lobbyWindow->StartQuickDuelSearch(tier, carId);
  engine::LogInfo(fmt::format("{},{}", tier, carId));
}

void ChooseGameModePanel::CloseError() {
  if (networkErrorPanel) networkErrorPanel->SetActive(false);
}

void ChooseGameModePanel::CloseVersionError() {
  if (versionErrorPanel) versionErrorPanel->SetActive(false);
}

void ChooseGameModePanel::OpenStore() {
  engine::World& world = GetWorld();
  // The page address is built from the running app's own package id.
  engine::AddressOpener::Of(world).Open(services::WebAddresses::Of(world).StorePage(world.Device().packageId));
}

}  // namespace game
