/*
 * Registers one resource per car name, whose factory builds the complete car in the world it is
 * given. CarBuilder puts the components on the root object, then adds the body, option parts,
 * wheels, lights, horn, flame, labels and, for one model, the tow lift as children. Each step
 * hands its results to the CarManager on the root or to its CarData, so that component has to
 * exist before the steps run. The tech and tuning records may be missing, in which case default
 * values and a single option per part are used.
 */
#include "game/vehicle/car_templates.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/core/global_game_constants.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/audio_clip.h"
#include "engine/device/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_assets.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_light.h"
#include "engine/vehicle/wheel.h"
#include "game/vehicle/car_data_records.h"
#include "game/vehicle/car_flashlight.h"
#include "game/vehicle/car_honk.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_network_sync.h"
#include "game/vehicle/car_physic_handler.h"
#include "game/online/modes/king/king_mode_vehicle_tuner.h"
#include "game/online/modes/player_manager.h"
#include "engine/physics/layers.h"
#include "game/online/net/mini_map_marker.h"
#include "game/online/world/world_templates.h"
#include "game/online/world/tow_platform.h"
#include "game/online/world/tow_platform_sync.h"
#include "services/realtime/network_view.h"
#include "game/vehicle/car_wheel.h"

namespace game {

namespace {

using engine::Object;
using engine::World;
namespace render = engine::render;
namespace vehicle = engine::vehicle;

// One body for every model: a box 1.8 m wide, 1.4 m high and 4.4 m long around the car's origin,
// with the wheel mounts at its corners.
constexpr glm::vec3 kBodySize{1.8F, 0.8F, 4.2F};
// With a height of 0.8 m this centre puts the box from 0.2 m to 1.0 m above the car's origin.
constexpr glm::vec3 kBodyCenter{0, 0.6F, 0};
constexpr float kWheelRadius = 0.34F;
constexpr float kWheelMountHeight = 0.35F;
// This and the next value are measured from the car's centre: wheels stand at x = ±0.8 and z =
// ±1.35, so 1.6 m apart across the car and 2.7 m between the axles.
constexpr float kTrack = 0.8F;
constexpr float kWheelBase = 1.35F;
// Springs and dampers per kilogram of car, so every model settles about 8 cm into its travel.
constexpr float kSpringPerKilogram = 30.F;
// At 1500 kg a wheel gets a spring of 45000 and a damper of 4500. A quarter of the weight, about
// 3680 N, then presses the spring in by about 0.08 m; the mass cancels out, so the travel is the
// same for a heavier car.
constexpr float kDamperPerKilogram = 3.F;

// Horn sounds, shared by every car: start, loop and finish per horn option.
constexpr double kHonkStartLength = 0.25;
constexpr double kHonkLoopLength = 1.0;
constexpr double kHonkFinishLength = 0.3;

// Body paint of the templates, by catalogue position.
constexpr std::array<engine::Color, 6> kPaints{{
    {0.85F, 0.85F, 0.87F, 1}, {0.10F, 0.10F, 0.12F, 1}, {0.72F, 0.08F, 0.08F, 1},
    {0.10F, 0.25F, 0.62F, 1}, {0.95F, 0.95F, 0.95F, 1}, {0.20F, 0.45F, 0.25F, 1},
}};

// Changes only the displayed name; CarData.name and the template path keep the name the car was
// registered under.
std::string DisplayedNameOf(std::string_view carName) {
  // The quests know this one by its old name.
  if (carName == "GAZ24") return "VOLGA";
  return std::string(carName);
}

std::size_t PaintIndex(std::string_view carName) {
  for (std::size_t i = 0; i < GlobalGameConstants::CarNames.size(); ++i) {
    // The paints repeat along the catalogue: position 7 takes paint 7 % 6 = 1. A name outside the
    // catalogue falls through to paint 0.
    if (GlobalGameConstants::CarNames[i] == carName) return i % kPaints.size();
  }
  return 0;
}

// A template without records still has its standard option of every part.
std::size_t OptionCount(const std::vector<int>* prices) {
  return prices == nullptr || prices->empty() ? 1 : prices->size();
}

std::shared_ptr<render::Material> MakeMaterial(std::string name, const engine::Color& color) {
  // A new material on every call, so recolouring one part or car leaves the others as they are.
  auto material = std::make_shared<render::Material>(std::move(name));
  material->SetColor("_Color", color);
  material->SetFloat("_Smoothness", 0.5F);
  material->SetFloat("_Metallic", 0.F);
  return material;
}

std::shared_ptr<const render::Mesh> WheelMesh(World& world, std::size_t form) {
  auto& meshes = render::RenderAssets::Of(world).Meshes();
  const std::string name = fmt::format("Wheels/Wheel {}", form);
  // Looked up by name before it is made, so all cars in a world share one mesh per wheel form.
  if (auto found = meshes.Find(name)) return found;
  return meshes.Add(std::make_shared<render::Mesh>(name, std::vector<std::string>{"Size"}));
}

// Builds one car. The constructor already creates the root object in the world, so each builder is
// for a single Build call; a second one would add every component and child again.
class CarBuilder {
 public:
  CarBuilder(World& world, std::string_view carName)
      : world_(world),
        name_(carName),
        tech_(CarDataRecords::Tech(carName)),
        tuning_(CarDataRecords::Tuning(carName)),
        root_(world.CreateObject(std::string(carName))) {}

  Object& Build() {
    auto& body = root_.AddComponent<engine::physics::Rigidbody>();
    body.SetMass(Mass());
    auto& controller = root_.AddComponent<vehicle::CarController>();
    // Numbered only when the room makes the car; garage and offline cars keep view 0.
    root_.AddComponent<services::NetworkView>();
    // First of the stream's observers: its one name always leads the car's variable snapshot.
    root_.AddComponent<PlayerManager>();
    // Kept in car_ right away, because the sync component and the build steps below write through
    // it.
    car_ = &root_.AddComponent<CarManager>();
    root_.AddComponent<CarNetworkSync>()._carManager = car_;
    root_.AddComponent<CarPhysicHandler>();
    root_.AddComponent<KingModeVehicleTuner>();
    car_->_controller = &controller;
    car_->_techConfig = tech_;
    car_->_tuningConfig = tuning_;
    // Tier 1 without a record, the same as a new CarTechSO has.
    car_->_tier = tech_ != nullptr ? tech_->Tier : 1;
    CarInfo& data = car_->CarData;
    data.name = name_;
    data.DisplayedName = DisplayedNameOf(name_);
    // The colours have to be set before the steps below: BuildBody makes its materials from the
    // body and window colours, and BuildWheels from the wheel colour.
    data.color = kPaints[PaintIndex(name_)];
    data.windowColor = {0.05F, 0.05F, 0.06F, 0.8F};
    data.WheelColor = {0.12F, 0.12F, 0.12F, 1};

    // None of these steps reads what another one has set; they share only car_, the records and
    // the root.
    BuildShell();
    BuildBody();
    BuildOptions();
    BuildWheels();
    BuildLights();
    BuildHorn();
    BuildNosFlame();
    BuildLabels();
    if (name_ == CarManager::SprinterTowName) BuildTowLift();
    return root_;
  }

 private:
  // Used for the rigidbody as well as the springs and dampers, so the suspension always fits the
  // body's weight. The fallback equals the mass of a new CarTechSO.
  [[nodiscard]] float Mass() const { return tech_ != nullptr ? tech_->Mass : 1500.F; }

  // The position is relative to the parent, not to the car, which matters for parts nested deeper
  // than the root.
  Object& Child(const std::string& name, Object& parent, const glm::vec3& position = glm::vec3(0.F)) {
    Object& child = world_.CreateObject(name, &parent);
    child.GetTransform().SetLocalPosition(position);
    return child;
  }

  // The body's collider sits three levels down, on the car-body layer, where the tow platform and
  // the nearby-car scan look for it.
  void BuildShell() {
    Object& colliders = Child("Colliders", root_);
    Object& body = Child("Body", colliders);
    Object& shell = Child("Shell", body);
    // A negative result from the layer lookup is turned into layer 0.
    shell.SetLayer(std::max(engine::physics::Layers::NameToLayer(VehicleBodyLayerName), 0));
    auto& collider = shell.AddComponent<engine::physics::BoxCollider>();
    collider.SetSize(kBodySize);
    // The collider is shifted instead of its object: the shell stays at the car's origin, while
    // the visible body object below is itself placed at this centre.
    collider.SetCenter(kBodyCenter);
  }

  void BuildBody() {
    Object& body = Child("Body", root_, kBodyCenter);
    auto& renderer = body.AddComponent<render::MeshRenderer>();
    // The order gives each material its slot: body 0, second body part 1, windows 2, interior 3.
    // Slots 0 and 2 start in the colours held in CarData.
    renderer.SetSharedMaterials({MakeMaterial("Body", car_->CarData.color), MakeMaterial("Body 2", {0.1F, 0.1F, 0.1F, 1}),
                                 MakeMaterial("Windows", car_->CarData.windowColor),
                                 MakeMaterial("Interior", {0.2F, 0.2F, 0.2F, 1})});
    car_->CarData.meshes.emplace_back(renderer);
  }

  // One object per option, each with a model; only the chosen one is shown once the look applies.
  std::vector<engine::Ref<Object>> Options(const std::string& group, const std::string& item, std::size_t count,
                                           const glm::vec3& position) {
    // The offset is on the group, and the options sit at its origin, so they all occupy the same
    // spot on the car.
    Object& parent = Child(group, root_, position);
    std::vector<engine::Ref<Object>> options;
    for (std::size_t i = 0; i < count; ++i) {
      Object& option = Child(fmt::format("{} {}", item, i), parent);
      option.AddComponent<render::MeshRenderer>().SetSharedMaterial(MakeMaterial(item, {0.1F, 0.1F, 0.1F, 1}));
      // Option 0 is the one shown until another is chosen.
      option.SetActive(i == 0);
      options.emplace_back(option);
    }
    return options;
  }

  void BuildOptions() {
    // An option's index in these lists is its index in the price list: three antenna prices give
    // "Antenna 0" to "Antenna 2", and a missing record or empty list gives just "Antenna 0".
    car_->_antennas = Options("Antennas", "Antenna", OptionCount(tuning_ ? &tuning_->Antennas : nullptr), {0.5F, 1.4F, -1.2F});
    car_->_spoilers = Options("Spoilers", "Spoiler", OptionCount(tuning_ ? &tuning_->Spoiler : nullptr), {0, 1.1F, -2.0F});
    car_->_stickers = Options("Stickers", "Sticker", OptionCount(tuning_ ? &tuning_->Sticker : nullptr), {0, 0.7F, 0});

    // Option 0 is no extra light at all.
    Object& lights = Child("Flashlights", root_, {0, 1.45F, 0.2F});
    const std::size_t count = OptionCount(tuning_ ? &tuning_->Flashlight : nullptr);
    // The null entry keeps index and option number equal: with four prices the list holds null and
    // then flashlights 1 to 3. Code that walks this list has to expect the null.
    car_->_flashlights.emplace_back(nullptr);
    for (std::size_t i = 1; i < count; ++i) {
      Object& option = Child(fmt::format("Flashlight {}", i), lights);
      auto& flashlight = option.AddComponent<CarFlashlight>();
      Object& model = Child("Model", option);
      model.AddComponent<render::MeshRenderer>().SetSharedMaterial(MakeMaterial("Flashlight", {0.9F, 0.9F, 0.9F, 1}));
      // Only the model is hidden; the option object with its CarFlashlight stays active.
      model.SetActive(false);
      Object& glow = Child("Glow", option);
      auto& fx = glow.AddComponent<render::ParticleSystem>();
      // Keeps the effect from starting by itself when the car is created.
      fx.SetPlayOnAwake(false);
      auto& beam = glow.AddComponent<render::Light>();
      beam.SetType(render::LightType::Spot);
      flashlight._models.emplace_back(model);
      flashlight._fxs.emplace_back(fx);
      car_->_flashlights.emplace_back(flashlight);
    }
  }

  void BuildWheels() {
    struct Corner {
      const char* name;
      vehicle::WheelPosition position;
      float x, z;
    };
    // Negative x is the left side and positive z the front. CarManager's wheel list is filled in
    // this same order: front left, front right, rear left, rear right.
    const Corner corners[] = {
        {"Wheel FL", vehicle::WheelPosition::FrontLeft, -kTrack, kWheelBase},
        {"Wheel FR", vehicle::WheelPosition::FrontRight, kTrack, kWheelBase},
        {"Wheel RL", vehicle::WheelPosition::RearLeft, -kTrack, -kWheelBase},
        {"Wheel RR", vehicle::WheelPosition::RearRight, kTrack, -kWheelBase},
    };
    // At least 1, so each wheel has form 0 to show.
    const std::size_t forms = OptionCount(tuning_ ? &tuning_->WheelForms : nullptr);
    Object& wheels = Child("Wheels", root_);
    for (const Corner& corner : corners) {
      Object& mount = Child(corner.name, wheels, {corner.x, kWheelMountHeight, corner.z});
      auto& wheel = mount.AddComponent<vehicle::Wheel>();
      wheel.SetPosition(corner.position);
      wheel.SetRadius(kWheelRadius);
      // Scaled by the same mass the rigidbody got; a fixed value would make heavy cars sink deeper
      // than light ones.
      wheel.SetSpring(kSpringPerKilogram * Mass());
      wheel.SetDamper(kDamperPerKilogram * Mass());
      // One wheel radius below the mount, so the smoke comes from the bottom of the tyre.
      Object& smokeObject = Child("Smoke", mount, {0, -kWheelRadius, 0});
      auto& smoke = smokeObject.AddComponent<render::ParticleSystem>();
      smoke.SetPlayOnAwake(false);
      wheel.SetSmokeParticles({engine::Ref<render::ParticleSystem>(smoke)});

      Object& model = Child("Model", mount);
      // The model is a child of the mount and separate from the Wheel component, which gets it as
      // the object that stands for the wheel.
      wheel.SetModel(&model);
      auto& skinned = model.AddComponent<render::SkinnedMeshRenderer>();
      // Starts on form 0, the same shared mesh that becomes entry 0 of the list below.
      skinned.SetSharedMesh(WheelMesh(world_, 0));
      skinned.SetSharedMaterial(MakeMaterial("Wheel", car_->CarData.WheelColor));
      auto& carWheel = model.AddComponent<CarWheel>();
      // CarWheel sits on the model but needs the car, the model object and its renderer, so all
      // three are handed over here.
      carWheel._car = car_;
      carWheel._wheel = &model;
      carWheel._wheelSkinnedMesh = &skinned;
      // The index in this list is the wheel form number.
      for (std::size_t form = 0; form < forms; ++form) carWheel._meshes.push_back(WheelMesh(world_, form));
      car_->_wheels.emplace_back(carWheel);
    }
  }

  // Makes a spot light on a child of the root and tags it with its role through VehicleLight. The
  // lamp object is returned so that CarManager can hold it.
  Object& LampAt(const std::string& name, const glm::vec3& position, const engine::Color& color,
                 vehicle::VehicleLightType type) {
    Object& lamp = Child(name, root_, position);
    auto& light = lamp.AddComponent<render::Light>();
    light.SetType(render::LightType::Spot);
    light.SetColor(color);
    lamp.AddComponent<vehicle::VehicleLight>(type);
    return lamp;
  }

  void BuildLights() {
    // The lamps sit at z = ±2.2, just outside the body box, which ends at ±2.1.
    car_->_frontLight = &LampAt("Front Light", {0, 0.7F, 2.2F}, {1, 0.97F, 0.9F, 1}, vehicle::VehicleLightType::LowBeam);
    car_->_brakeLight = &LampAt("Brake Light", {0, 0.8F, -2.2F}, {1, 0, 0, 1}, vehicle::VehicleLightType::Brake);
    car_->_reverseLight = &LampAt("Reverse Light", {0, 0.6F, -2.2F}, {1, 1, 1, 1}, vehicle::VehicleLightType::Reverse);
  }

  // Uses two sources on one object: one for single sounds and one for the loop. Both go to
  // CarHonk, together with the clips for each horn option.
  void BuildHorn() {
    Object& horn = Child("Horn", root_, {0, 0.6F, 2.0F});
    auto& enter = horn.AddComponent<engine::AudioSource>();
    enter.SetPlayOnAwake(false);
    auto& loop = horn.AddComponent<engine::AudioSource>();
    loop.SetLoop(true);
    loop.SetPlayOnAwake(true);
    // Left disabled although it is marked to loop and to play on awake, so the finished car
    // carries its loop switched off.
    loop.SetEnabled(false);
    auto& honk = horn.AddComponent<CarHonk>();
    honk._carManager = car_;
    honk._enterSoundSource = &enter;
    honk._loopSoundSource = &loop;
    const std::size_t count = OptionCount(tuning_ ? &tuning_->Honk : nullptr);
    engine::AudioClips& clips = engine::AudioClips::Of(world_);
    // The three lists grow together, so index i means the same horn in each. Clips are found by
    // name before being added, which lets other cars in the world use the same ones.
    for (std::size_t i = 0; i < count; ++i) {
      honk._startHonks.push_back(clips.FindOrAdd(fmt::format("Honks/Honk {} Start", i), kHonkStartLength));
      honk._loopedHonks.push_back(clips.FindOrAdd(fmt::format("Honks/Honk {} Loop", i), kHonkLoopLength));
      honk._finishHonks.push_back(clips.FindOrAdd(fmt::format("Honks/Honk {} Finish", i), kHonkFinishLength));
    }
    car_->_honk = &honk;
  }

  void BuildNosFlame() {
    // Set to one side and at z = -2.25, behind the rear end of the body box at -2.1.
    Object& flame = Child("NOS Flame", root_, {0.4F, 0.35F, -2.25F});
    flame.AddComponent<render::ParticleSystem>();
    // The whole object is inactive, not only the particles, so showing the flame means activating
    // it.
    flame.SetActive(false);
    car_->_nosFx = &flame;
  }

  void BuildLabels() {
    Object& label = Child("Nickname", root_, {0, 2.0F, 0});
    car_->_nickname = &label.AddComponent<engine::ui::TextLabel>();
    // Ten metres above the car and on the minimap layer, with the same fallback to layer 0 as the
    // body shell.
    Object& marker = Child("Map Point", root_, {0, 10.F, 0});
    auto& sprite = marker.AddComponent<render::SpriteRenderer>();
    sprite.SetSprite("MapPoint");
    car_->CarData.mapPoint = &sprite;
    const int miniMap = engine::physics::Layers::NameToLayer(MiniMapLayerName);
    marker.SetLayer(std::max(miniMap, 0));
    Object& mask = Child("Mask", marker);
    mask.SetLayer(std::max(miniMap, 0));
    auto& maskSprite = mask.AddComponent<render::SpriteRenderer>();
    // A half-transparent black sprite at 1.4 times the marker's scale. It is also given to
    // MiniMapMarker, which therefore needs both sprites to exist first.
    maskSprite.SetSprite("MapMask");
    maskSprite.SetColor({0, 0, 0, 0.5F});
    mask.GetTransform().SetLocalScale(glm::vec3(1.4F));
    marker.AddComponent<MiniMapMarker>()._maskSprite = &maskSprite;
    BuildPlates();
  }

  // Builds one country's plate as an inactive layout with its text labels and returns the
  // references to them. Holder is the country's own struct; the code needs it to have parent,
  // frontNumber and backNumber.
  template <class Holder>
  Holder Plate(Object& plates, const std::string& name) {
    Object& layout = Child(name, plates);
    layout.SetActive(false);
    Holder holder;
    holder.parent = &layout;
    auto label = [&](const std::string& part, const glm::vec3& at) {
      return engine::Ref<engine::ui::TextLabel>(Child(part, layout, at).AddComponent<engine::ui::TextLabel>());
    };
    holder.frontNumber = label("Front Number", {0, 0, 2.25F});
    holder.backNumber = label("Back Number", {0, 0, -2.25F});
    // Decided at compile time for each Holder: a country without frontRegion gets no region
    // labels. One that has frontRegion must have backRegion too, as only the first is tested.
    if constexpr (requires(Holder& withRegion) { withRegion.frontRegion; }) {
      holder.frontRegion = label("Front Region", {0.2F, 0, 2.25F});
      holder.backRegion = label("Back Region", {0.2F, 0, -2.25F});
    }
    return holder;
  }

  void BuildPlates() {
    // The plates' height comes from this parent, so the labels themselves stay at height 0 and
    // differ only in x and z.
    Object& plates = Child("Plates", root_, {0, 0.45F, 0});
    CarInfo::CountriesNumber& numbers = car_->CarData.countriesNumber;
    // Every car carries all five layouts, all inactive; none is chosen here.
    numbers.uzbekistan = Plate<CarInfo::CountriesNumber::Uzbekistan>(plates, "Uzbekistan");
    numbers.russia = Plate<CarInfo::CountriesNumber::Russia>(plates, "Russia");
    numbers.turkey = Plate<CarInfo::CountriesNumber::Turkey>(plates, "Turkey");
    numbers.usa = Plate<CarInfo::CountriesNumber::USA>(plates, "USA");
    numbers.brasil = Plate<CarInfo::CountriesNumber::Brasil>(plates, "Brasil");
  }

  void BuildTowLift() {
    // These poses have to be set before the lift is made, since its starting position is read from
    // the raised one. Lowering takes it 0.65 m down and 0.6 m back and tilts it by 12 about x.
    car_->_towLiftRaisedPosition = {0, 0.9F, -2.4F};
    car_->_towLiftRaisedRotation = {0, 0, 0};
    car_->_towLiftLoweredPosition = {0, 0.25F, -3.0F};
    car_->_towLiftLoweredRotation = {12, 0, 0};
    Object& lift = Child("Tow Lift", root_, car_->_towLiftRaisedPosition);
    lift.AddComponent<render::MeshRenderer>().SetSharedMaterial(MakeMaterial("Tow Lift", {0.2F, 0.2F, 0.2F, 1}));
    // The arm folded over the lift; it only belongs there while the lift is up.
    Object& arm = Child("Lift Arm", lift, {0, 0.3F, 0.2F});
    // As a child of the lift, the arm moves with it.
    arm.AddComponent<render::MeshRenderer>().SetSharedMaterial(MakeMaterial("Lift Arm", {0.9F, 0.6F, 0.1F, 1}));
    car_->_towLift = &lift;
    car_->_objectEnabledWhenLiftRaised = &arm;
    BuildTowPlatform();
  }

  // A trigger over the rear half holds what drives onto it; the ramp behind passes its touches on.
  void BuildTowPlatform() {
    // On the root beside the car's NetworkView, while the platform itself is a child object; the
    // reference set below joins the two.
    auto& sync = root_.AddComponent<TowPlatformSync>();
    Object& platformObject = Child("Tow Platform", root_, {0, 1.3F, -1.1F});
    auto& platformBox = platformObject.AddComponent<engine::physics::BoxCollider>();
    platformBox.SetTrigger(true);
    // Around its object this covers z from -2.2 to 0 and heights from 0.8 to 1.8 m in the car's
    // space.
    platformBox.SetSize({2.F, 1.F, 2.2F});
    auto& platform = platformObject.AddComponent<TowPlatform>();
    platform.breakForce = 60000.F;
    platform.breakTorque = 60000.F;
    sync.towPlatform = &platform;
    // Placed relative to the platform, so in the car's space it is centred at height 0.7 and z =
    // -3.1. Its box reaches from z = -3.8 to -2.4, behind the platform's rear edge at -2.2.
    Object& ramp = Child("Ramp", platformObject, {0, -0.6F, -2.F});
    auto& rampBox = ramp.AddComponent<engine::physics::BoxCollider>();
    rampBox.SetTrigger(true);
    rampBox.SetSize({2.F, 0.6F, 1.4F});
    ramp.AddComponent<TowPlatformTriggerRelay>();
  }

  World& world_;
  // An own copy, so the view passed to the constructor need not stay valid afterwards.
  std::string name_;
  // This and the tuning record are only pointed to, not owned, and either may be null; each use
  // checks for that.
  const CarTechSO* tech_;
  const CarTuningSO* tuning_;
  Object& root_;
  // Null until Build has added the CarManager, so the helpers that use it cannot run earlier.
  CarManager* car_ = nullptr;
};

}  // namespace

// Registration uses this path too, so a lookup built with it matches: "GAZ24" gives "Cars/GAZ24".
std::string CarTemplatePath(std::string_view carName) { return "Cars/" + std::string(carName); }

// Only factories are stored here; no car object is created until one of them is run.
void RegisterCarTemplates(World& world) {
  auto add = [&world](std::string_view carName) {
    world.GetResources().Register(CarTemplatePath(carName),
                                  [name = std::string(carName)](World& target) -> Object& {
                                    // The factory holds its own string, because the view it came
                                    // from may be gone by the time it runs. The builder is a
                                    // temporary, but the returned object belongs to the target
                                    // world and outlives it.
                                    return CarBuilder(target, name).Build();
                                  });
  };
  for (std::string_view carName : GlobalGameConstants::CarNames) add(carName);
  // Registered apart from the catalogue loop. If its name is not in the catalogue, PaintIndex
  // gives it the first paint.
  add(CarDataRecords::DefaultCarName);
}

}  // namespace game
