#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"
#include "engine/core/world_local.h"
#include "engine/time/routine.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Button;
class Dropdown;
class PanelGroup;
}  // namespace engine::ui

namespace game {

class MPWindowLobby;

// The main menu's mode chooser. Offline loads the offline city at once; the three online modes
// first ask the device for a network, then pass the version gate, then hand over to the lobby
// window (the open city and King) or start the quick-duel search (Duel).
//
// The gate, per device and run: undecided → (first press, document asked for) fetching → decided
// outdated or not outdated, which every later press reuses without asking again. It fails open:
// only a document read in full whose min_android is above this app keeps the player out. While a
// fetch is in flight, further presses start nothing.
class ChooseGameModePanel : public engine::Component {
 public:
  enum class OnlineGameMode { Online = 0, Duel = 1, King = 2 };

  // The version document: one dotted version string; other members are ignored.
  struct VersionConfig {
    std::string min_android;
  };

  static constexpr double kFadeSeconds = 0.2;
  static constexpr double kPunchSeconds = 0.2;
  static constexpr float kPunchScale = 1.05F;
  static constexpr double kVersionTimeoutSeconds = 10.0;
  // A document nested deeper than this is not read at all.
  static constexpr int kMaxDocumentDepth = 16;

  // With the scene to load.
  static inline const engine::StaticEvent<const std::string&> OnOfflineModeClick;
  // The open city passed the checks.
  static inline const engine::StaticEvent<> OnOnlineModeClick;
  // King passed the checks.
  static inline const engine::StaticEvent<> OnKingModeClick;
  // Not raised here: Duel starts the search itself. The lobby still listens.
  static inline const engine::StaticEvent<> OnDuelModeClick;

  ChooseGameModePanel();

  // ---- Set with the scene -------------------------------------------------------------------------
  engine::Ref<engine::Object> _panel;
  engine::Ref<engine::ui::PanelGroup> _canvasGroup;
  engine::Ref<engine::ui::Button> _offlineButton;
  engine::Ref<engine::ui::Button> _onlineButton;
  engine::Ref<engine::ui::Button> _duelButton;
  engine::Ref<engine::ui::Button> _kingButton;
  engine::Ref<engine::ui::Button> _closeButton;
  engine::Ref<engine::Object> _versionLoader;
  engine::Ref<engine::ui::Dropdown> dropdown;
  engine::Ref<MPWindowLobby> lobbyWindow;
  engine::Ref<engine::Object> networkErrorPanel;
  engine::Ref<engine::Object> searchPanel;
  engine::Ref<engine::Object> versionErrorPanel;
  // The configured address of the version document when the panel is made.
  std::string versionConfigUrl;

  void Open();
  void Close();
  void OnCloseButtonClicked();
  void OnOfflineButtonClick();
  void OnOnlineButtonClick();
  void OnDuelButtonClick();
  void OnKingButtonClick();

  // One step, no request: the device's reachability decides.
  engine::Routine CheckInternetConnection(std::function<void(bool)> callback);
  engine::Routine CheckVersionAndProceed(OnlineGameMode mode);
  // False for a missing minimum and for versions that do not parse (with a warning).
  [[nodiscard]] static bool IsOutdated(const std::string& clientVersion, const std::string& minVersion);
  void ProceedToMode(OnlineGameMode mode);
  void ShowSearchPanel();

  void CloseError();
  void CloseVersionError();
  void OpenStore();

  // From a pressed mode until the lobby window has been told, or the press was cut short.
  [[nodiscard]] bool IsHandingOver() const { return _handingOver; }

  // The gate's decision for this device and run.
  [[nodiscard]] static bool VersionCheckDone() { return sVersionCheckDone.Get(); }
  [[nodiscard]] static bool VersionIsOutdated() { return sVersionIsOutdated.Get(); }
  [[nodiscard]] static const std::string& CachedMinVersion() { return sCachedMinVersion.Get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Two to four dot-separated non-negative numbers; none for anything else.
  struct Version {
    int parts[4] = {-1, -1, -1, -1};
  };
  [[nodiscard]] static std::optional<Version> ParseVersion(std::string_view text);
  // The document, or none with why in *error: not JSON, not an object, nested too deep, or a
  // min_android that is not a string.
  [[nodiscard]] static std::optional<VersionConfig> ReadVersionConfig(const std::string& body, std::string* error);

  void OnOnlineConnection(bool isConnected);
  void OnDuelConnection(bool isConnected);
  void OnKingConnection(bool isConnected);
  void Decide(bool outdated);
  void ShowLoader(bool shown);
  void ShowVersionError();
  void StartHandOver(OnlineGameMode mode);
  engine::Routine HandOver(engine::Ref<engine::ui::Button> button, OnlineGameMode mode);
  void StopButtonTweens(std::initializer_list<const engine::Ref<engine::ui::Button>*> buttons);

  static inline const engine::WorldLocal<bool> sVersionCheckDone;
  static inline const engine::WorldLocal<bool> sVersionIsOutdated;
  static inline const engine::WorldLocal<std::string> sCachedMinVersion;
  // A version document is on its way: one check at a time.
  static inline const engine::WorldLocal<bool> sVersionFetching;

  bool _handingOver = false;
};

[[nodiscard]] const char* ToString(ChooseGameModePanel::OnlineGameMode mode);

}  // namespace game
