/*
 * Builds the city from boxes, triggers, lamps, keys and empty marker objects, and returns a
 * CityLayout with the points and materials that other builders wire up. One CityBuilder does this
 * in a single pass: materials first, then the root object, then a chain of Build methods that
 * create objects and append to the layout. Avenue turns a distance from the spawn line into a
 * position. Keys and props depend on the scene values, and one whose position or distance is
 * absent is left out.
 */
#include "scenes/city_builder.h"

#include <array>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/online/world/collectable_keys.h"
#include "game/online/world/key_manager.h"
#include "game/online/world/moving_wall.h"
#include "game/online/world/return_if_physically_moved.h"
#include "game/online/world/simple_props.h"
#include "game/online/world/speed_check_trigger.h"
#include "game/online/world/world_templates.h"
#include "scenes/required_scene_values.h"

namespace scenes {

namespace {

using engine::Object;
using engine::World;
using Material = std::shared_ptr<engine::render::Material>;

// Half the side of the square city: the ground runs from -400 to 400 on x and z, and walls, blocks
// and lamp rows derive their extent from it.
constexpr float kHalfSize = 400.F;
constexpr float kStreetSpacing = 100.F;
// Blocks of 70 m every 100 m leave streets 30 m wide. Those beside the avenue are centred at x =
// -50 and 50, so the avenue is clear from -15 to 15.
constexpr float kBlockSize = 70.F;
constexpr float kWallHeight = 6.F;

// The distance counts from the spawn line, not from the city's centre: 100 gives z = -300 + 100 =
// -200. x runs across the avenue, with 0 on its centre line.
glm::vec3 Avenue(float distance, float x = 0.F, float y = 0.F) { return {x, y, kCitySpawnLineZ + distance}; }

// Makes a new material at every call, so objects that should share one, such as the cones, need
// the caller to keep the result and pass it on.
Material MakeMaterial(const std::string& name, const engine::Color& color) {
  auto material = std::make_shared<engine::render::Material>(name);
  material->SetColor("_Color", color);
  return material;
}

// Good for one Build per instance: Build moves the layout out at its end, and a second call would
// create all the objects again.
class CityBuilder {
 public:
  explicit CityBuilder(World& world) : world_(world), values_(kCityValues) {}

  CityLayout Build() {
    // Has to come first, because Road, Building and WallMaterial index materialDay, which is empty
    // until this has run.
    MakeMaterials();
    Object& city = world_.CreateObject("City-Maker");
    // The methods below use city_ as the parent of what they create, so it must be set before they
    // run.
    city_ = &city;
    BuildGround();
    BuildWalls();
    BuildBlocks();
    BuildLamps();
    BuildPoints();
    BuildKeys();
    BuildAvenueProps();
    BuildSideStreetProps();
    // A member is not moved implicitly on return; without std::move the lists would be copied.
    return std::move(layout_);
  }

 private:
  void MakeMaterials() {
    // Row i of names and row i of colors describe the same material, day in column 0 and night in
    // column 1. The getters below rely on the row order: 0 road, 1 building, 2 wall.
    const std::array<std::array<const char*, 2>, 3> names{{{"Road", "Road Night"}, {"Building", "Building Night"}, {"Wall", "Wall Night"}}};
    const std::array<std::array<engine::Color, 2>, 3> colors{{
        {{{0.35F, 0.35F, 0.38F, 1}, {0.10F, 0.10F, 0.14F, 1}}},
        {{{0.75F, 0.70F, 0.62F, 1}, {0.20F, 0.20F, 0.28F, 1}}},
        {{{0.55F, 0.20F, 0.15F, 1}, {0.18F, 0.08F, 0.08F, 1}}},
    }};
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Both lists grow in the same step, which keeps them paired: "Building" and "Building Night"
      // both sit at index 1.
      layout_.materialDay.push_back(MakeMaterial(names[i][0], colors[i][0]));
      layout_.materialNight.push_back(MakeMaterial(names[i][1], colors[i][1]));
    }
  }
  // The getters return references into materialDay, so nothing may add to that list while one is
  // in use. MakeMaterials is the one place that does.
  const Material& Road() const { return layout_.materialDay[0]; }
  const Material& Building() const { return layout_.materialDay[1]; }
  const Material& WallMaterial() const { return layout_.materialDay[2]; }

  // The position is the middle of the box, so one that stands on the road needs half its height as
  // y. The size goes to the collider and not to the transform's scale, so it does not stretch the
  // local offsets of children. With an empty material the box gets no renderer.
  Object& Box(const std::string& name, Object* parent, const glm::vec3& center, const glm::vec3& size, const Material& material) {
    Object& box = world_.CreateObject(name, parent);
    box.GetTransform().SetPosition(center);
    box.AddComponent<engine::physics::BoxCollider>().SetSize(size);
    if (material) box.AddComponent<engine::render::MeshRenderer>().SetSharedMaterial(material);
    return box;
  }
  // Like Box, but the collider is a trigger and there is no renderer.
  Object& Trigger(const std::string& name, Object* parent, const glm::vec3& center, const glm::vec3& size) {
    Object& trigger = world_.CreateObject(name, parent);
    trigger.GetTransform().SetPosition(center);
    auto& box = trigger.AddComponent<engine::physics::BoxCollider>();
    box.SetTrigger(true);
    box.SetSize(size);
    return trigger;
  }
  Object& Point(const std::string& name, Object& parent, const glm::vec3& position) {
    Object& point = world_.CreateObject(name, &parent);
    point.GetTransform().SetPosition(position);
    return point;
  }

  // One metre thick and centred at -0.5, which puts the driving surface at height 0.
  void BuildGround() { Box("Ground", city_, {0, -0.5F, 0}, {2 * kHalfSize, 1, 2 * kHalfSize}, Road()); }

  void BuildWalls() {
    // The extra 2 m closes the corners. Each wall is 2 m thick and centred at 401, so its inner
    // face meets the ground's edge at 400, and a length of 802 reaches 401 at both ends, into the
    // neighbouring walls.
    const float length = 2 * kHalfSize + 2;
    Box("Wall North", city_, {0, kWallHeight / 2, kHalfSize + 1}, {length, kWallHeight, 2}, WallMaterial());
    Box("Wall South", city_, {0, kWallHeight / 2, -kHalfSize - 1}, {length, kWallHeight, 2}, WallMaterial());
    Box("Wall East", city_, {kHalfSize + 1, kWallHeight / 2, 0}, {2, kWallHeight, length}, WallMaterial());
    Box("Wall West", city_, {-kHalfSize - 1, kWallHeight / 2, 0}, {2, kWallHeight, length}, WallMaterial());
  }

  // Blocks between streets every 100 m; the streets, the avenue (x = 0) among them, stay clear.
  void BuildBlocks() {
    Object& blocks = world_.CreateObject("Blocks", city_);
    int index = 0;
    // Starting half a spacing in puts the centres at -350, -250 and so on up to 350: eight per
    // axis, 64 blocks, with the streets on the multiples of 100.
    for (float x = -kHalfSize + kStreetSpacing / 2; x < kHalfSize; x += kStreetSpacing) {
      for (float z = -kHalfSize + kStreetSpacing / 2; z < kHalfSize; z += kStreetSpacing) {
        // The height cycles through 12, 24, 36, 18 and 30 m as the index grows. Index 1, for
        // example, gives 7 % 5 = 2 and 12 + 2 * 6 = 24.
        const float height = 12.F + static_cast<float>((index * 7) % 5) * 6.F;
        Box(fmt::format("Block {}", index), &blocks, {x, height / 2, z}, {kBlockSize, height, kBlockSize}, Building());
        ++index;
      }
    }
  }

  // Lamps on both sides of the avenue every 50 m: a post with its glow "_LightV" and a light
  // tagged "StreetLight" that only night switches on.
  void BuildLamps() {
    Object& lamps = world_.CreateObject("StreetLights", city_);
    const Material glow = MakeMaterial("Lamp Glow", {1, 0.9F, 0.6F, 1});
    const Material post = MakeMaterial("Lamp Post", {0.2F, 0.2F, 0.2F, 1});
    int index = 0;
    // Runs from 0 to 700 inclusive, so z goes from -300 to 400: fifteen rows, thirty lamps. Steps
    // of 50 are exact in a float, so rounding cannot drop the last row.
    for (float distance = 0; distance <= 2 * kHalfSize - 100; distance += 50, ++index) {
      for (float side : {-11.F, 11.F}) {
        Object& lamp = Box(fmt::format("StreetLight-01 {}{}", index, side < 0 ? "L" : "R"), &lamps, Avenue(distance, side, 3),
                           {0.3F, 6, 0.3F}, post);
        Object& glowObject = world_.CreateObject("_LightV", &lamp);
        // The post is 6 m tall and centred at height 3, so 3 m up from its middle is its top. The
        // light below uses the same offset.
        glowObject.GetTransform().SetLocalPosition({0, 3, 0});
        auto& glowRenderer = glowObject.AddComponent<engine::render::MeshRenderer>();
        glowRenderer.SetSharedMaterial(glow);
        // The glow is off through its renderer while its object stays active; the light is off
        // through its whole object. Switching a lamp on has to undo both.
        glowRenderer.SetEnabled(false);
        Object& light = world_.CreateObject("PointLight", &lamp);
        light.GetTransform().SetLocalPosition({0, 3, 0});
        light.SetTag("StreetLight");
        auto& pointLight = light.AddComponent<engine::render::Light>();
        pointLight.SetType(engine::render::LightType::Point);
        pointLight.SetRange(20);
        light.AddComponent<engine::render::LensFlare>();
        light.AddComponent<game::LSController>();
        light.SetActive(false);
      }
    }
  }

  void BuildPoints() {
    Object& points = world_.CreateObject("SoftCurrencyPoints", city_);
    for (const float distance : values_.Numbers("avenue.money")) {
      layout_.avenuePoints.emplace_back(
          Point(fmt::format("Avenue {}", layout_.avenuePoints.size()), points, Avenue(distance)));
    }
    // Twenty-five on each of the two cross streets nearest the spawn line, clear of the avenue.
    int index = 0;
    // These are z = -200 and z = 0, both multiples of 100 and so on streets. The index carries on
    // from one street to the next, giving "Street 0" to "Street 49".
    for (float z : {kCitySpawnLineZ + 100, kCitySpawnLineZ + 300}) {
      for (int i = 0; i < 25; ++i, ++index) {
        // Points lie 30 m apart from x = -375. From i = 12 on they shift by one more step, which
        // leaves out x = -15: i = 11 gives -45, i = 12 gives 15 and i = 24 gives 375.
        const float x = -375.F + 30.F * static_cast<float>(i) + (i >= 12 ? 30.F : 0.F);
        layout_.streetPoints.emplace_back(Point(fmt::format("Street {}", index), points, {x, 0, z}));
      }
    }
    Object& bonuses = world_.CreateObject("OnlineBonusPoints", city_);
    for (int i = 0; i < 20; ++i) {
      // The first ten lie on the street at x = -300 and the other ten at x = 300, with z from -270
      // to 270 in steps of 60. Their names count from 1, unlike those of the other points.
      const float x = i < 10 ? -300.F : 300.F;
      const float z = -270.F + 60.F * static_cast<float>(i % 10);
      layout_.bonusPoints.emplace_back(Point(fmt::format("Bonus {}", i + 1), bonuses, {x, 0, z}));
    }
  }

  // Without a position no object is made and the returned reference is empty, so the manager's
  // field for that key refers to nothing.
  template <class KeyType>
  engine::Ref<Object> PlaceKey(const std::string& name, const std::optional<glm::vec3>& position) {
    if (!position) return {};
    Object& key = world_.CreateObject(name, city_);
    key.GetTransform().SetPosition(*position);
    game::DressKey(key.AddComponent<KeyType>());
    return key;
  }
  // Passes a missing distance on as a missing position, so PlaceKey handles avenue keys and street
  // keys alike.
  std::optional<glm::vec3> OnAvenue(const char* key) const {
    const std::optional<float> distance = values_.Number(key);
    return distance ? std::optional(Avenue(*distance)) : std::nullopt;
  }

  void BuildKeys() {
    // The manager is an object of its own outside the city root, while the keys are children of
    // the root. Key type, object name and manager field belong together in each line below.
    auto& manager = world_.CreateObject("KeyManager").AddComponent<game::KeyManager>();
    manager.key1 = PlaceKey<game::KeyCollectable>("key1", OnAvenue("avenue.key1"));
    manager.key2 = PlaceKey<game::KeyCollectableM8>("key2", values_.Position("streets.key2"));
    manager.key3 = PlaceKey<game::KeyCollectableAMG>("key3", values_.Position("streets.key3"));
    manager.key4 = PlaceKey<game::KeyCollectable911>("key4", values_.Position("streets.key4"));
    manager.key5 = PlaceKey<game::KeyCollectableCLS>("key5", values_.Position("streets.key5"));
    manager.key6 = PlaceKey<game::KeyCollectableChiron>("key6", OnAvenue("avenue.key6"));
  }

  void BuildAvenueProps() {
    if (const std::optional<float> at = values_.Number("avenue.speedTrap")) {
      // Covers x from -10 to 10, just inside the lamp posts at 11 m, and heights from 0 to 4.
      Trigger("SpeedCheck", city_, Avenue(*at, 0, 2), {20, 4, 2}).AddComponent<game::SpeedCheckTrigger>();
    }
    if (const std::optional<float> at = values_.Number("avenue.trafficLight")) BuildTrafficLight(*at);
    if (const std::optional<float> at = values_.Number("avenue.teleport")) {
      Object& destination = world_.CreateObject("TeleportDestination", city_);
      // On the avenue's centre at the spawn line, 1 m above the road.
      destination.GetTransform().SetPosition(Avenue(0, 0, 1));
      Object& teleportObject = Trigger("Teleport", city_, Avenue(*at, 0, 2), {20, 6, 4});
      auto& teleport = teleportObject.AddComponent<game::Teleport>();
      teleport.teleportDestination = destination;
      teleport.playerLayer = engine::physics::kAllLayers;
      teleportObject.AddComponent<game::TeleportCar>();
    }
  }

  void BuildTrafficLight(float distance) {
    Object& traffic = Box("StarcLight", city_, Avenue(distance, 12, 2.5F), {0.4F, 5, 0.4F}, MakeMaterial("Pole", {0.1F, 0.1F, 0.1F, 1}));
    auto& starc = traffic.AddComponent<game::StarcLight>();
    const std::array<std::pair<const char*, engine::Color>, 3> lamps{
        {{"Red", {1, 0, 0, 1}}, {"Yellow", {1, 0.8F, 0, 1}}, {"Green", {0, 1, 0, 1}}}};
    // Offsets from the pole's middle at 2.5 m: 2, 1.4 and 0.8 put red at 4.5 m, yellow at 3.9 and
    // green at 3.3.
    float height = 2.F;
    for (const auto& [name, color] : lamps) {
      Object& lamp = world_.CreateObject(name, &traffic);
      lamp.GetTransform().SetLocalPosition({0, height, 0});
      lamp.AddComponent<engine::render::MeshRenderer>().SetSharedMaterial(MakeMaterial(name, color));
      height -= 0.6F;
    }
    // Looked up by name, so these strings must match the names in the lamps array above.
    starc.Red = traffic.FindChild("Red");
    starc.Yellow = traffic.FindChild("Yellow");
    starc.Green = traffic.FindChild("Green");
  }

  void BuildSideStreetProps() {
    Object& props = world_.CreateObject("Props", city_);
    // The wall that sinks into the road, and its button.
    if (const std::optional<glm::vec3> at = values_.Position("streets.movingWall")) {
      Object& wall = Box("MovingWall", &props, *at, {1, 3, 24}, WallMaterial());
      game::MovingWall& moving = wall.AddComponent<game::MovingWall>();
      values_.Set("streets.movingWall.riseHeight", moving.riseHeight);
      // Nested in the wall's branch because the button keeps a pointer to this wall; without a
      // wall there is no button either.
      if (const std::optional<glm::vec3> button = values_.Position("streets.arenaButton")) {
        Trigger("ArenaButton", &props, *button, {4, 1, 4}).AddComponent<game::ArenaButton>().wall = &moving;
      }
    }

    const Material cone = MakeMaterial("Cone", {1, 0.45F, 0, 1});
    int cones = 0;
    for (const glm::vec3& at : values_.Positions("streets.cones")) {
      // The stored position is the cone's middle: at 1 m tall it needs y = 0.5 to stand on the
      // road.
      Object& object = Box(fmt::format("Cone {}", cones++), &props, at, {0.6F, 1, 0.6F}, cone);
      object.AddComponent<engine::physics::Rigidbody>().SetMass(5);
      object.AddComponent<game::ReturnIfPhysicallyMoved>();
    }

    if (const std::optional<glm::vec3> at = values_.Position("streets.barrier")) {
      Object& barrierPivot = world_.CreateObject("Barrier", &props);
      barrierPivot.GetTransform().SetPosition(*at);
      barrierPivot.AddComponent<game::SwingRotationX>();
      // The arm is a child of the pivot and centred on it, 6 m to either side, so it follows the
      // pivot's motion.
      Box("Arm", &barrierPivot, *at, {12, 0.3F, 0.3F}, WallMaterial());
    }

    if (const std::optional<glm::vec3> at = values_.Position("streets.sign")) {
      Box("Sign", &props, *at, {3, 2, 0.2F}, MakeMaterial("Sign", {0.1F, 0.3F, 0.9F, 1})).AddComponent<game::RotateAroundY>();
    }

    // The ball goes back where it starts when it rolls through its teleport.
    if (const std::optional<glm::vec3> at = values_.Position("streets.ball")) {
      // A separate marker, and a sibling of the ball rather than its child, so it stays at the
      // start while the ball rolls away.
      Object& ballHome = world_.CreateObject("BallHome", &props);
      ballHome.GetTransform().SetPosition(*at);
      Object& ball = world_.CreateObject("Ball", &props);
      ball.SetTag("Ball");
      ball.GetTransform().SetPosition(*at);
      ball.AddComponent<engine::physics::SphereCollider>().SetRadius(1);
      ball.AddComponent<engine::physics::Rigidbody>().SetMass(20);
      ball.AddComponent<engine::render::MeshRenderer>().SetSharedMaterial(MakeMaterial("Ball", {0.9F, 0.9F, 0.9F, 1}));
      // Built only along with the ball, since the trigger needs ballHome as its target.
      if (const std::optional<glm::vec3> gate = values_.Position("streets.ballTeleport")) {
        Trigger("BallTeleport", &props, *gate, {24, 4, 2}).AddComponent<game::BallTeleport>().teleportTarget = ballHome;
      }
    }
  }

  World& world_;
  const RequiredSceneValues values_;
  // Null until Build sets it. The object is created through the world; this is just a pointer to
  // it.
  Object* city_ = nullptr;
  CityLayout layout_;
};

}  // namespace

// The builder is a temporary and is gone after this statement; the layout has been moved out to
// the caller by then.
CityLayout BuildCity(World& world) { return CityBuilder(world).Build(); }

}  // namespace scenes
