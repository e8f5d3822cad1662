/*
 * Builds pickup objects in code: a root with a trigger sphere, plus children for the model and the
 * idle and collect effects, each wired into the pickup component. The coin is registered as a
 * builder function under its resource path, while a key already exists in the scene and is dressed
 * in place. Registration also names the layers that other code looks up by name.
 */
#include "game/online/world/world_templates.h"

#include <memory>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/layers.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/online/world/key_pickup.h"
#include "game/online/world/soft_currency_collectable.h"
#include "game/online/world/soft_currency_generator.h"

namespace game {

namespace {

// A radius, so the sphere spans 3 units; coins and keys share it.
constexpr float kPickupRadius = 1.5F;
constexpr engine::Color kCoinColor{1.F, 0.8F, 0.1F, 1.F};
constexpr engine::Color kKeyColor{0.2F, 0.8F, 1.F, 1.F};

engine::Object& BuildSoftCurrency(engine::World& world) {
  engine::Object& root = world.CreateObject("SoftCurrency");
  auto& collider = root.AddComponent<engine::physics::SphereCollider>();
  collider.SetTrigger(true);
  collider.SetRadius(kPickupRadius);
  // Raised by 1 to match the model's local position below, which keeps the trigger centred on the
  // model; change both together.
  collider.SetCenter({0, 1, 0});
  auto& pickup = root.AddComponent<SoftCurrencyCollectable>();
  pickup._collider = &collider;

  engine::Object& model = world.CreateObject("Model", &root);
  model.GetTransform().SetLocalPosition({0, 1, 0});
  auto material = std::make_shared<engine::render::Material>("Coin");
  material->SetColor("_Color", kCoinColor);
  model.AddComponent<engine::render::MeshRenderer>().SetSharedMaterial(material);
  pickup._model = &model;

  engine::Object& idle = world.CreateObject("IdleFx", &root);
  auto& idleFx = idle.AddComponent<engine::render::ParticleSystem>();
  idleFx.SetLoop(true);
  pickup._idleFx = &idleFx;
  engine::Object& collect = world.CreateObject("CollectFx", &root);
  auto& collectFx = collect.AddComponent<engine::render::ParticleSystem>();
  // Keeps the collect effect from starting along with the object; it has to be started explicitly.
  collectFx.SetPlayOnAwake(false);
  pickup._collectFx = &collectFx;
  return root;
}

}  // namespace

// Adds a collider and children on each call without looking for existing ones, so call it once per
// key.
void DressKey(KeyPickup& key) {
  engine::Object& root = key.GetObject();
  engine::World& world = root.GetWorld();
  auto& collider = root.AddComponent<engine::physics::SphereCollider>();
  collider.SetTrigger(true);
  collider.SetRadius(kPickupRadius);
  collider.SetCenter({0, 1, 0});
  key._collider = &collider;
  engine::Object& model = world.CreateObject("Model", &root);
  model.GetTransform().SetLocalPosition({0, 1, 0});
  auto material = std::make_shared<engine::render::Material>("Key");
  material->SetColor("_Color", kKeyColor);
  model.AddComponent<engine::render::MeshRenderer>().SetSharedMaterial(material);
  key._model = &model;
  auto& idleFx = world.CreateObject("IdleFx", &root).AddComponent<engine::render::ParticleSystem>();
  idleFx.SetLoop(true);
  key._idleFx = &idleFx;
  auto& collectFx = world.CreateObject("CollectFx", &root).AddComponent<engine::render::ParticleSystem>();
  collectFx.SetPlayOnAwake(false);
  key._collectFx = &collectFx;
}

void RegisterWorldTemplates(engine::World& world) {
  const engine::World::Scope scope(world);
  // Has to run before components such as TowPlatform are created, because they resolve these names
  // in OnCreate and keep the numbers.
  engine::physics::Layers::SetName(VehicleBodyLayer, VehicleBodyLayerName);
  engine::physics::Layers::SetName(VehicleWheelLayer, VehicleWheelLayerName);
  engine::physics::Layers::SetName(MiniMapLayer, MiniMapLayerName);
  // Registers the function, not a finished coin, under the path SoftCurrencyGenerator uses as its
  // default template.
  world.GetResources().Register(SoftCurrencyGenerator::SoftCurrencyTemplatePath, BuildSoftCurrency);
}

}  // namespace game
