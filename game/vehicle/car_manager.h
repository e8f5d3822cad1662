#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"
#include "engine/time/routine.h"
#include "game/vehicle/car_info.h"
#include "game/vehicle/stored_value.h"
#include "services/realtime/room_callbacks.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine
namespace engine::physics {
class Rigidbody;
}
namespace engine::ui {
class TextLabel;
}
namespace engine::vehicle {
class CarController;
class Wheel;
}  // namespace engine::vehicle
namespace services {
class NetworkView;
class RoomStream;
}  // namespace services

namespace game {

class CarFlashlight;
class CarHonk;
class CarWheel;
struct CarTechSO;
struct CarTuningSO;
struct CarTuningData;

// The per-car component on every car: its look, upgrades, lights, horn and tow lift, and the
// one door through which the garage, the menus and the driving buttons act on a car.
// In a room it publishes its look (events 67 and 66, and the first item of every stream tick) and
// takes other players' cars' looks from theirs.
class CarManager : public services::RoomCallbacks {
 public:
  static constexpr int NetVersion_Stance = 2;
  static constexpr std::uint8_t EVT_STANCE = 66;
  static constexpr std::uint8_t EVT_APPEAR = 67;
  static constexpr std::uint8_t EVT_TOW_LIFT = 68;
  // The tow truck's catalogue name.
  static constexpr const char* SprinterTowName = "Sprinter Tow";

  // A remote car's nickname arrived with its first stream tick.
  static inline const engine::StaticEvent<const std::string&> OnLoadNickname;
  // Nickname, owner actor number, owned locally.
  static inline const engine::StaticEvent<const std::string&, int, bool> OnLoadNicknameDetailed;
  // The own car has no extra light.
  static inline const engine::StaticEvent<> OnEmptyFlashlight;
  // The active player car can lower a tow lift.
  static inline const engine::StaticEvent<bool> OnTowLiftAvailable;

  // What the look accepts from the preferences: all the garage can store, with room to spare. A
  // gloss above 1 is the look routine's to cap.
  static constexpr StoredRange<float> SmoothnessRange{0.F, 2.F};
  static constexpr StoredRange<float> MetallicRange{0.F, 1.F};

  CarInfo CarData;

  // Wired by the car's template.
  const CarTuningSO* _tuningConfig = nullptr;
  const CarTechSO* _techConfig = nullptr;
  engine::Ref<engine::vehicle::CarController> _controller;
  std::vector<engine::Ref<CarWheel>> _wheels;
  // One object per option index.
  std::vector<engine::Ref<engine::Object>> _antennas;
  std::vector<engine::Ref<engine::Object>> _spoilers;
  std::vector<engine::Ref<engine::Object>> _stickers;
  std::vector<engine::Ref<CarFlashlight>> _flashlights;
  engine::Ref<engine::Object> _frontLight;
  engine::Ref<engine::Object> _brakeLight;
  engine::Ref<engine::Object> _reverseLight;
  engine::Ref<CarHonk> _honk;
  engine::Ref<engine::Object> _nosFx;
  engine::Ref<engine::Object> _towLift;
  // Local position and Euler angles (degrees) of the two lift poses.
  glm::vec3 _towLiftRaisedPosition{0.F};
  glm::vec3 _towLiftRaisedRotation{0.F};
  glm::vec3 _towLiftLoweredPosition{0.F};
  glm::vec3 _towLiftLoweredRotation{0.F};
  float _towLiftDuration = 3;
  engine::Ref<engine::Object> _objectEnabledWhenLiftRaised;
  engine::Ref<engine::ui::TextLabel> _nickname;
  bool _isGalleryMode = false;
  int _tier = 1;
  std::string _carIdOverride;
  float _stopBrakeTime = 3;
  float _stopExtraDrag = 2;

  // Plate texts being shown.
  std::string localNumber;
  std::string localRegion;
  std::string localCountry;
  std::string nickname;

  [[nodiscard]] const CarTuningSO* TuningConfig() const { return _tuningConfig; }
  [[nodiscard]] const CarTechSO* TechConfig() const { return _techConfig; }
  [[nodiscard]] int Tier() const { return _tier; }
  // The override when set, else the catalogue name.
  [[nodiscard]] std::string CarId() const;
  // The client is in a room and this car was made through it; garage and offline cars never are.
  [[nodiscard]] bool InRoom() const;
  // Not in a room, or its view is owned by this client.
  [[nodiscard]] bool IsOwnCar() const;
  // In a room whose game mode is "duel" (or, without a mode, a two-player room).
  [[nodiscard]] bool IsDuelRoom() const;
  // The car's view when it is in a room, else none.
  [[nodiscard]] services::NetworkView* View() const;

  // The local player's car: the active player vehicle's, else the first own car in the scene.
  static CarManager* GetLocalActiveCarManager();
  // False (0 and empty) without a local car.
  static bool TryGetLocalTierAndId(int& tier, std::string& carId);

  // Paint: "Body" materials (not "Body 2") and the shown spoiler; metallic clamped to 0..0.7.
  void UpdateColor(const engine::Color& color, float smoothness, float metallic);
  // Tint: "Windows" materials, each colour channel at most 145/255.
  void UpdateWindowColor(const engine::Color& color, float smoothness, float metallic);
  void UpdateAntennas();
  void UpdateSpoiler();
  void UpdateSticker();
  void UpdateFlashlight();
  // Plays the saved horn once.
  void UpdateHonk();
  void PreviewAntenna(int index);
  void PreviewSpoiler(int index);
  void PreviewSticker(int index);
  void PreviewFlashlight(int index);
  void PreviewHonk(int index);
  void UpdateWheels();
  // The plates and the minimap marker.
  void UpdateNumber();
  // The garage car's plate: the stored one, else "ABC123" of region "US".
  void SetModeForGallery();
  // A driven car's plate: the own car's stored one; a remote copy keeps what it was sent.
  void SetModeForGame();
  // An own car without a plate gets one of its country's pattern, stored at once.
  void CheckEmptyNumber();
  // Shows the plate on its country's layout and hides the other four; another code changes nothing.
  void UpdateNumberData(const std::string& number, const std::string& region, const std::string& country);
  void GenerateNumber(const std::string& country);
  // One of the twelve Cyrillic letters plates use, as UTF-8.
  std::string GenerateRandomRussianLetter();
  char GenerateRandomLetter();

  // Physics values from the upgrade levels; own car only.
  void SetTechSettings();
  // Handling preset 1 from the handling level.
  void UpdateCarSteering();
  void ApplyMaxSpeedAfterLoadStats();
  // What the handling store must not override: every value derived from an upgrade level.
  void ApplyUpgradesAfterLoadStats();

  // Own car: brakes smoothly to a halt and keeps control off.
  void StopAfterFinish();
  void ShiftUp();
  void ShiftDown();

  void UpdateLightStatus();
  void ChangeLightStatus(bool status);
  void PressChangeLightStatus(bool status);
  void UpdateFlashLightStatus();
  void ChangeFlashlightStatus(bool status);
  void PressChangeFlashlightStatus(bool status);
  void UpdateHonkStatus();
  void UpdateBrakeLightStatus(bool status);
  void UpdateReverseLightStatus(bool status);
  void UpdateNosFx();

  void SetTowLiftLowered(bool lowered);
  void ApplyTowLiftState(bool lowered);
  void PressChangeTowLiftStatus(bool lowered);
  [[nodiscard]] bool HasTowLift() const { return static_cast<bool>(_towLift); }
  [[nodiscard]] bool IsSprinterTowCar() const { return CarData.name == SprinterTowName; }
  [[nodiscard]] bool IsTowLiftRaised() const { return _towLiftRaised; }

  // The look as one text of 20 fields joined by "_"; empty plate fields get their defaults.
  std::string GetStingToSend();
  void ParseString(const std::string& appearance);

  // ---- Room side ----------------------------------------------------------------------------------
  // The appearance string as the next stream item.
  void SendDataToServer(services::RoomStream& stream);
  // A remote car's stream tick brought this appearance string.
  void ReceiveDataFromServer(const std::string& appearance);
  // Own car in a room: event 67.
  void SendAppearanceSnapshot();
  // Own car in a room with a controller: event 66.
  void SendStanceSnapshot();
  void OnRealtimeEvent(int code, const services::RoomValue& content, int sender);
  // In a room and every other player speaks stance version 2 or later.
  [[nodiscard]] bool StanceSyncAllowed() const;
  void RebuildSlotMap();
  // Front-left 0, front-right 1, rear-left 2, rear-right 3 by the wheel's place on the car; -1 none.
  static int GetWheelSlot(const engine::vehicle::Wheel* wheel);

  // Starts the look routine: reloads the handling store onto the active player vehicle and, when
  // isChange, applies the whole look.
  void LoadStats(bool isChange);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDisable() override;
  void OnEvent(int code, const services::RoomValue& content, int sender) override;

 private:
  engine::Routine LoadStatsRoutine(bool isChange);
  engine::Routine StopAfterFinishRoutine();
  // Gives the car back the drag the finish stop raised, if it still holds it.
  void RestoreStopDrag();
  [[nodiscard]] bool IsActivePlayerVehicle() const;
  // The levels of this car's tuning entry; none without the save system, its record or the entry.
  [[nodiscard]] const CarTuningData* TuningEntry() const;
  void ReadLookPreferences();
  void UpdateMapPoint();
  void SetTowLiftPoseAtOnce();
  void ApplyStance(const services::RoomArray& items);
  void ApplyNetWheelPose();
  void RemoveCachedSnapshots();
  [[nodiscard]] std::vector<engine::vehicle::Wheel*> StanceWheels(bool preferController) const;

  int _randomColorNumber = 0;
  engine::Ref<engine::Object> _cameraTransform;
  float _prevNos = -1;
  bool _nosFxState = false;
  bool _towLiftRaised = true;
  engine::RoutineHandle _stopRoutine;
  // The body the finish stop slows, and its drag before the stop raised it.
  engine::Ref<engine::physics::Rigidbody> _stopBody;
  float _stopOriginalDrag = 0;
  bool _stopDragRaised = false;

  bool _isFirstAddNickname = false;
  bool _isRecive = true;
  std::array<glm::quat, 4> _netWheelRot{glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, 0),
                                        glm::quat(1, 0, 0, 0)};
  std::array<float, 4> _netWheelY{};
  bool _hasNetPose = false;
  bool _stanceInitApplied = false;
  std::array<int, 4> _slotToIndexCache{-1, -1, -1, -1};
  bool _slotMapBuilt = false;
  // The wheel of each slot when the map was built.
  std::array<engine::Ref<engine::vehicle::Wheel>, 4> _slotWheels;
  mutable engine::Ref<services::NetworkView> _networkView;
  mutable bool _networkViewLookedUp = false;
};

}  // namespace game
