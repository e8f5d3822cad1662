/*
 * Checks the pause panel in the garage and in rooms: fading, quality, sound, controls, language
 * and the respawn lock. Announcements counts the panel's events, so a test can tell an action that
 * was announced from one that was ignored. Presses go through the UI driver, while handlers are
 * called directly where a button is hidden or disabled, or to pass a value out of range. In the
 * garage tests Enter has to come first, because it loads the scene and creates the counter that
 * Heard() returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/device/address_opener.h"
#include "engine/device/audio_listener.h"
#include "engine/device/audio_log.h"
#include "engine/ui/button.h"
#include "engine/ui/localization.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/toggle.h"
#include "engine/vehicle/handling_settings.h"
#include "engine/vehicle/touch_input.h"
#include "game/core/settings.h"
#include "game/garage/garage_fixture.h"
#include "game/garage/tuning_canvas.h"
#include "game/online/net/pause_canvas.h"
#include "game/online/net/switch_button.h"
#include "owr_scene_fixture.h"
#include "services/http/web_addresses.h"

namespace {

using game::PauseCanvas;
using online_testing::OnlineSceneTest;

constexpr const char* kPauseButton = "PauseCanvas/PauseButton";
constexpr const char* kPanel = "PauseCanvas/Panel/";

// Counts the panel's announcements.
class Announcements : public engine::Component {
 public:
  int exits = 0;
  int respawns = 0;
  int quality = 0;
  int entered = 0;
  int left = 0;

 protected:
  // The events belong to PauseCanvas itself, not to one panel, so the handlers added here must
  // match the removals in OnDisable pair for pair; one left behind would still point at this
  // component after it is gone.
  void OnEnable() override {
    PauseCanvas::OnGoToMainScene.Add(this, &Announcements::Exit);
    PauseCanvas::OnRespawnButtonClicked.Add(this, &Announcements::Respawn);
    PauseCanvas::OnQualityButtonClick.Add(this, &Announcements::Quality);
    PauseCanvas::OnEnterPauseUI.Add(this, &Announcements::Enter);
    PauseCanvas::OnExitPauseUI.Add(this, &Announcements::Leave);
  }
  void OnDisable() override {
    PauseCanvas::OnGoToMainScene.Remove(this, &Announcements::Exit);
    PauseCanvas::OnRespawnButtonClicked.Remove(this, &Announcements::Respawn);
    PauseCanvas::OnQualityButtonClick.Remove(this, &Announcements::Quality);
    PauseCanvas::OnEnterPauseUI.Remove(this, &Announcements::Enter);
    PauseCanvas::OnExitPauseUI.Remove(this, &Announcements::Leave);
  }

 private:
  void Exit(const std::string&) { ++exits; }
  void Respawn() { ++respawns; }
  void Quality() { ++quality; }
  void Enter() { ++entered; }
  void Leave() { ++left; }
};

// The garage's pause panel.
class GaragePauseTest : public testing_support::GarageTest {
 protected:
  void Enter() {
    EnterGarage();
    // The counter is made after the garage has loaded, so anything announced during loading stays
    // out of the exact counts the tests compare.
    heard_ = world().CreateObject("Announcements").AddComponent<Announcements>();
    Frames();
  }
  void OpenPause() {
    ASSERT_TRUE(Click(kPauseButton).ok);
    Frames();
  }
  PauseCanvas& Pause() { return *world().FindObjectOfType<PauseCanvas>(); }
  engine::ui::Button& Button(const std::string& name) {
    return *world().Find(std::string(kPanel) + name)->GetComponent<engine::ui::Button>();
  }
  game::SwitchButton& Switch(const std::string& name) {
    return *world().FindByPath(std::string(kPanel) + name + "/Switch", true)->GetComponent<game::SwitchButton>();
  }
  game::Settings::SettingsData& Data() { return game::Settings::Instance()->Data; }
  Announcements& Heard() { return *heard_; }

  engine::Ref<Announcements> heard_;
};

TEST_F(GaragePauseTest, OpensAndClosesByFadingWithoutAWayOutOfTheGarage) {
  Enter();
  auto& group = *world().Find("PauseCanvas/Panel")->GetComponent<engine::ui::PanelGroup>();
  OpenPause();
  Seconds(PauseCanvas::kFadeSeconds);
  EXPECT_FLOAT_EQ(group.Alpha(), 1.F);
  EXPECT_FALSE(Shown(kPauseButton));
  EXPECT_EQ(Heard().entered, 1);
  EXPECT_EQ(Text(std::string(kPanel) + "Header"), "Pause");
  EXPECT_EQ(Text(std::string(kPanel) + "ContinueButton/Text"), "Continue");
  EXPECT_FALSE(Shown(std::string(kPanel) + "ExitButton"));
  EXPECT_FALSE(Shown(std::string(kPanel) + "RespawnButton"));

  const std::size_t clicks = Clicks();
  // The hidden button cannot be pressed through the driver, so the handler is called directly to
  // show that the garage refuses the exit itself and does not rely on hiding the button.
  Pause().OnExitButtonClick();
  EXPECT_EQ(Heard().exits, 0) << "the garage has no exit";
  EXPECT_EQ(Clicks(), clicks + 1) << "only the press feedback";

  ASSERT_TRUE(Click(std::string(kPanel) + "ContinueButton").ok);
  Seconds(PauseCanvas::kFadeSeconds);
  EXPECT_FLOAT_EQ(group.Alpha(), 0.F);
  EXPECT_FALSE(group.Interactable());
  EXPECT_TRUE(Shown(kPauseButton));
  EXPECT_EQ(Heard().left, 1);

  // Tuning mode is entered and left by raising its events, without opening the tuning canvas. The
  // panel is closed by now, so whether the pause button shows depends here on tuning alone.
  game::TuningCanvas::OnEnterTuningMode.Raise();
  EXPECT_FALSE(Shown(kPauseButton));
  game::TuningCanvas::OnExitTuningMode.Raise();
  EXPECT_TRUE(Shown(kPauseButton));

  services::WebAddresses::Of(world()).storeUrl = "https://store.test";
  OpenPause();
  ASSERT_TRUE(Click(std::string(kPanel) + "RateButton").ok);
  ASSERT_EQ(engine::AddressOpener::Of(world()).Opened().size(), 1u);
  EXPECT_EQ(engine::AddressOpener::Of(world()).Opened()[0].url,
            "https://store.test/store/apps/details?id=com.tolmark.Kestrin");
}

TEST_F(GaragePauseTest, AnotherQualityIsStoredAndAnnouncedAndTheCurrentOneDoesNothing) {
  Enter();
  Data().Quality = game::QualityTypes::Low;
  OpenPause();
  EXPECT_FALSE(Button("Quality/LowButton").Interactable());
  EXPECT_TRUE(Button("Quality/HighButton").Interactable());
  const std::size_t clicks = Clicks();
  // 0 is the Low level in use and 7 lies outside the levels. Both go straight to the handler,
  // because the disabled button would stop the first before it got there.
  Pause().OnQualityButtonClicked(0);
  Pause().OnQualityButtonClicked(7);
  EXPECT_EQ(Heard().quality, 0);
  EXPECT_EQ(Clicks(), clicks) << "no click for the level in use or one that does not exist";

  ASSERT_TRUE(Click(std::string(kPanel) + "Quality/HighButton").ok);
  EXPECT_EQ(Data().Quality, game::QualityTypes::High);
  EXPECT_EQ(Heard().quality, 1);
  EXPECT_EQ(LogCount("[PauseCanvas] Quality: High"), 1u);
  EXPECT_FALSE(Button("Quality/HighButton").Interactable());
  EXPECT_TRUE(Button("Quality/LowButton").Interactable());
}

TEST_F(GaragePauseTest, AStoredSoundOffShowsOffAndPausesTheAudioAndOnlyTheSoundSwitchTouchesIt) {
  // Written before Enter, because the stored value is picked up while the garage starts; the
  // switch, the settings and the audio pause must all agree with it.
  storage().Prefs().SetInt("SoundEnabled", 0);
  Enter();
  game::SwitchButton& sound = Switch("Sound");
  EXPECT_FALSE(sound._toggle->IsOn());
  EXPECT_FALSE(Data().Sound);
  EXPECT_TRUE(engine::AudioListener::Of(world()).Paused());
  // HandlePosition gives the handle's reference offset, and the handle rests at plus half of it
  // when off and minus half when on. With an x of 40 that is 20 for off and -20 for on.
  const glm::vec2 rest = sound.HandlePosition();
  EXPECT_FLOAT_EQ(sound._uiHandleRectTransform->GetTransform().LocalPosition().x, rest.x * 0.5F);

  OpenPause();
  ASSERT_TRUE(engine::ui::UiDriver(world()).SetToggle(std::string(kPanel) + "Sound/Switch", true).ok);
  EXPECT_TRUE(Data().Sound);
  EXPECT_FALSE(engine::AudioListener::Of(world()).Paused());
  EXPECT_EQ(storage().Prefs().GetInt("SoundEnabled", -1), 1);
  Frames(2);
  const float moving = sound._uiHandleRectTransform->GetTransform().LocalPosition().x;
  // The handle travels from plus half towards minus half, so a value still above minus half two
  // frames in shows that it has not jumped to the end.
  EXPECT_GT(moving, rest.x * -0.5F) << "the handle moves over its time";
  Seconds(sound._timeToMove);
  EXPECT_FLOAT_EQ(sound._uiHandleRectTransform->GetTransform().LocalPosition().x, rest.x * -0.5F);

  ASSERT_TRUE(Data().Vibrate);
  // Both switches are of the same type, so flipping this one shows that the audio pause and the
  // SoundEnabled preference are tied to the sound switch and not to the type.
  ASSERT_TRUE(engine::ui::UiDriver(world()).SetToggle(std::string(kPanel) + "Vibrate/Switch", false).ok);
  EXPECT_FALSE(Data().Vibrate);
  EXPECT_TRUE(Data().Sound);
  EXPECT_FALSE(engine::AudioListener::Of(world()).Paused()) << "the vibration switch leaves the audio alone";
  EXPECT_EQ(storage().Prefs().GetInt("SoundEnabled", -1), 1);

  ASSERT_TRUE(engine::ui::UiDriver(world()).SetToggle(std::string(kPanel) + "Sound/Switch", false).ok);
  EXPECT_FALSE(Data().Sound);
  EXPECT_TRUE(engine::AudioListener::Of(world()).Paused());
  EXPECT_EQ(storage().Prefs().GetInt("SoundEnabled", -1), 0);
}

TEST_F(GaragePauseTest, SettingAStateOnAHiddenSwitchPlacesTheHandleAtOnceAndRaisesNothing) {
  Enter();
  game::SwitchButton& vibrate = Switch("Vibrate");
  int clicks = 0;
  vibrate.Click.AddListener([&clicks] { ++clicks; });
  vibrate.GetObject().SetActive(false);
  // No frame runs between SetState and the check, so the handle has to be placed directly instead
  // of moving over time. The listener was added beforehand to prove that a state set from code is
  // not reported as a click.
  vibrate.SetState(false);
  EXPECT_FLOAT_EQ(vibrate._uiHandleRectTransform->GetTransform().LocalPosition().x, vibrate.HandlePosition().x * 0.5F);
  vibrate.SetState(true);
  EXPECT_FLOAT_EQ(vibrate._uiHandleRectTransform->GetTransform().LocalPosition().x,
                  vibrate.HandlePosition().x * -0.5F);
  EXPECT_TRUE(vibrate._toggle->IsOn());
  EXPECT_EQ(clicks, 0);
}

TEST_F(GaragePauseTest, ControlSchemesSelectTheirInputAndPresetAndOthersChangeNothing) {
  Enter();
  using engine::vehicle::MobileInputMode;
  // The wheel comes first so that the second row has something to change back, and the loop ends
  // on mode 1, which is the state the unknown modes below must leave alone.
  const struct {
    int mode;
    MobileInputMode input;
    int preset;
  } schemes[] = {{2, MobileInputMode::SteeringWheel, 3}, {1, MobileInputMode::TouchButtons, 0}};
  for (const auto& scheme : schemes) {
    SCOPED_TRACE(scheme.mode);
    Pause().SetControl(scheme.mode);
    EXPECT_EQ(engine::vehicle::TouchInput::InputMode(), scheme.input);
    EXPECT_EQ(engine::vehicle::HandlingSettings::SelectedPreset(), scheme.preset);
    EXPECT_EQ(storage().Prefs().GetInt("controls", -1), scheme.mode);
  }
  for (const int other : {0, 3, -1}) {
    Pause().SetControl(other);
    EXPECT_EQ(engine::vehicle::TouchInput::InputMode(), MobileInputMode::TouchButtons);
    EXPECT_EQ(engine::vehicle::HandlingSettings::SelectedPreset(), 0);
    EXPECT_EQ(storage().Prefs().GetInt("controls", -1), 1) << other;
  }
  Pause().SetCountry("TR");
  EXPECT_EQ(storage().Prefs().GetString("country"), "TR");
}

TEST_F(GaragePauseTest, AKnownLanguageCodeSwitchesTheTextsAndAnyOtherIsOnlyStored) {
  Enter();
  // Rows run in order, and each starts from the language left by the one before. DE and lower-case
  // uz therefore expect Russian because nothing changed, while UZ switches to Uzbek, so the case
  // of a code matters.
  const struct {
    const char* code;
    const char* language;
  } codes[] = {{"BY", "Russian"}, {"DE", "Russian"}, {"uz", "Russian"}, {"UZ", "Uzbek"}, {"EN", "English"}};
  for (const auto& code : codes) {
    SCOPED_TRACE(code.code);
    Pause().SetLanguage(code.code);
    EXPECT_EQ(storage().Prefs().GetString("language"), code.code);
    EXPECT_EQ(engine::ui::Localization::Of(world()).CurrentLanguage(), code.language);
  }
}

// The pause panel in the rooms' scenes.
class RoomPauseTest : public OnlineSceneTest {
 protected:
  engine::ui::Button& Button(int player, const std::string& name) {
    return *World(player).Find(std::string(kPanel) + name)->GetComponent<engine::ui::Button>();
  }
};

struct RoomCase {
  const char* name;  // the room's mode "gm"
  double lock;       // 0: no respawn at all
};

class RoomRespawnTest : public RoomPauseTest, public ::testing::WithParamInterface<RoomCase> {
 protected:
  // Any name other than king or duel falls back to city, so a case for a further mode needs its
  // own branch here.
  static const Mode& ModeOf(const std::string& gm) { return gm == "king" ? kKing : gm == "duel" ? kDuel : kCity; }
};

TEST_P(RoomRespawnTest, TheLockRunsOnRealTimeLongerInKingAndDuelsHaveNoRespawnOrControls) {
  const RoomCase& room = GetParam();
  AddPlayer("Ann");
  Enter(1, ModeOf(room.name));
  const engine::Ref<Announcements> counted(World(1).CreateObject("Announcements").AddComponent<Announcements>());
  Frames();
  ASSERT_TRUE(engine::ui::UiDriver(World(1)).Click(kPauseButton).ok);
  Frames(2);
  EXPECT_TRUE(Button(1, "ExitButton").GetObject().ActiveSelf());
  if (room.lock == 0) {
    EXPECT_FALSE(Button(1, "RespawnButton").Interactable());
    EXPECT_FALSE(Button(1, "Controls/ButtonsButton").Interactable());
    EXPECT_FALSE(Button(1, "Controls/WheelButton").Interactable());
    EXPECT_FALSE(PressInPause(1, "RespawnButton"));
    EXPECT_EQ(counted->respawns, 0);
  } else {
    EXPECT_TRUE(Button(1, "Controls/WheelButton").Interactable());
    ASSERT_TRUE(PressInPause(1, "RespawnButton"));
    EXPECT_EQ(counted->respawns, 1);
    // Game time stands still; the lock counts down all the same.
    World(1).GetClock().SetTimeScale(0);
    EXPECT_FALSE(PressInPause(1, "RespawnButton")) << "locked";
    // The two waits bracket the end of the lock: about 0.2 s before it the button is still
    // disabled, and 0.4 s later it works. Frames spent on the refused press also count towards the
    // lock, so the margin has to cover them.
    Seconds(room.lock - 0.2);
    EXPECT_FALSE(Button(1, "RespawnButton").Interactable());
    Seconds(0.4);
    EXPECT_TRUE(Button(1, "RespawnButton").Interactable());
    ASSERT_TRUE(PressInPause(1, "RespawnButton"));
    EXPECT_EQ(counted->respawns, 2);
    World(1).GetClock().SetTimeScale(1);
  }
  ASSERT_TRUE(PressInPause(1, "ExitButton"));
  EXPECT_EQ(counted->exits, 1);
}

// City and king take their waits from the panel's own constants, so the timing checks follow a
// change there; the duel's 0 is the test's own mark for no respawn.
INSTANTIATE_TEST_SUITE_P(Rooms, RoomRespawnTest,
                         ::testing::Values(RoomCase{"city", PauseCanvas::kRespawnCooldownSeconds},
                                           RoomCase{"king", PauseCanvas::kKingRespawnCooldownSeconds},
                                           RoomCase{"duel", 0}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
