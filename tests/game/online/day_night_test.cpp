/*
 * Checks how a small street scene turns between day and night. DayNight is driven by a flag and a
 * call that applies it: materials are swapped, glows and tagged lamps switched, and sun, sky, fog
 * and ambient light set. DayNightSwitcher does a similar change on a key press, and AddLights puts
 * missing lights on street objects. In the first two, lamps and starting values are picked up at
 * the first frame, so the fixtures set them up before running one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/device/keyboard.h"
#include "engine/render/camera.h"
#include "engine/render/camera_data.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "game/online/world/day_night.h"
#include "game/online/world/day_night_switcher.h"
#include "support/world_fixture.h"

namespace {

using engine::render::Material;
using engine::render::MeshRenderer;
using engine::render::RenderSettings;

std::shared_ptr<Material> Named(const std::string& name) { return std::make_shared<Material>(name); }

// A small city: "City-Maker" with a road (day material and a material of its own), a lamp glow,
// a street light tagged before the first frame, and the sun.
class DayNightTest : public testing_support::WorldTest {
 protected:
  // Runs no frame itself, so a test or derived fixture can still change the scene before DayNight
  // starts.
  DayNightTest() {
    engine::Object& sunObject = Make("Sun");
    sun_ = &sunObject.AddComponent<engine::render::Light>();
    BuildCity();
    lamp_ = &Make("Lamp");
    lamp_->SetTag("StreetLight");
    lamp_->SetActive(false);
    // Stays alive to the end of the constructor, so the component's fields are filled while the
    // batch is open.
    engine::World::ConstructionBatch batch(world());
    dayNight_ = &Make("DayNight").AddComponent<game::DayNight>();
    // Day and night lists pair up by position: Road with Road Night, Wall with Wall Night.
    // Materials are compared by pointer, so the scene must use these same objects and not others
    // of equal name.
    dayNight_->materialDay = {roadDay_, wallDay_};
    dayNight_->materialNight = {roadNight_, wallNight_};
    dayNight_->skyBoxDay = Named("Sky Day");
    dayNight_->skyBoxNight = Named("Sky Night");
    dayNight_->directionalLight = sun_;
    dayNight_->intenseSunLight = 100;
    dayNight_->intenseMoonLight = 65;
  }
  void BuildCity() {
    engine::Object& city = Make("City-Maker");
    road_ = &Make("Road", &city).AddComponent<MeshRenderer>();
    // own_ is in neither list and so must survive the swap in its slot.
    road_->SetSharedMaterials({roadDay_, own_});
    glow_ = &Make("_LightV", &city).AddComponent<MeshRenderer>();
    glow_->SetEnabled(false);
  }
  // Setting the flag alone changes nothing in the scene; ChangeMaterial is what applies it.
  void Night() {
    dayNight_->isNight = true;
    dayNight_->ChangeMaterial();
  }
  void Day() {
    dayNight_->isNight = false;
    dayNight_->ChangeMaterial();
  }

  std::shared_ptr<Material> roadDay_ = Named("Road"), roadNight_ = Named("Road Night");
  std::shared_ptr<Material> wallDay_ = Named("Wall"), wallNight_ = Named("Wall Night");
  std::shared_ptr<Material> own_ = Named("Own");
  engine::render::Light* sun_ = nullptr;
  MeshRenderer* road_ = nullptr;
  MeshRenderer* glow_ = nullptr;
  engine::Object* lamp_ = nullptr;
  game::DayNight* dayNight_ = nullptr;
};

TEST_F(DayNightTest, NightSwapsTheCitysMaterialsLightsTheLampsAndDimsTheSun) {
  Frames();
  Night();
  EXPECT_EQ(road_->SharedMaterials().at(0), roadNight_);
  EXPECT_EQ(road_->SharedMaterials().at(1), own_) << "a material of neither list is left alone";
  EXPECT_TRUE(glow_->Enabled());
  EXPECT_TRUE(lamp_->ActiveSelf());
  // The strengths are given in hundredths: 65 for the moon becomes 0.65, and 100 for the sun
  // becomes 1.
  EXPECT_FLOAT_EQ(sun_->Intensity(), 0.65F);
  EXPECT_TRUE(sun_->Enabled()) << "the moon keeps it on";
  auto& settings = RenderSettings::Current();
  EXPECT_EQ(settings.Skybox(), dayNight_->skyBoxNight);
  EXPECT_FALSE(settings.Fog());
  EXPECT_EQ(settings.AmbientGroundColor(), (engine::Color{0.07F, 0.07F, 0.07F, 1}));

  // A second night finds Road Night already in place and must leave it there, so that Day can
  // still find its way back.
  Night();
  EXPECT_EQ(road_->SharedMaterials().at(0), roadNight_) << "twice is once";
  Day();
  EXPECT_EQ(road_->SharedMaterials().at(0), roadDay_);
  EXPECT_FALSE(glow_->Enabled());
  EXPECT_FALSE(lamp_->ActiveSelf());
  EXPECT_FLOAT_EQ(sun_->Intensity(), 1.F);
  EXPECT_TRUE(settings.Fog());
}

TEST_F(DayNightTest, NothingChangesBeforeAButtonIsPressedAndLateTagsAreNotSwitched) {
  Frames();
  EXPECT_EQ(road_->SharedMaterials().at(0), roadDay_);
  // Created after the first frame, when the tagged lamps have already been gathered, so the switch
  // passes it by.
  engine::Object& late = Make("Late");
  late.SetTag("StreetLight");
  late.SetActive(false);
  Night();
  EXPECT_FALSE(late.ActiveSelf());
}

TEST_F(DayNightTest, TheButtonsChooseDayAndNight) {
  auto& ui = Make("UI").AddComponent<game::DayNightUI>();
  ui.dayNight = dayNight_;
  Frames();
  // The button both sets the flag and applies it; no ChangeMaterial call is needed here.
  ui.SetNight();
  EXPECT_TRUE(dayNight_->isNight);
  EXPECT_EQ(road_->SharedMaterials().at(0), roadNight_);
  ui.SetDay();
  EXPECT_EQ(road_->SharedMaterials().at(0), roadDay_);
}

class DayNightWithoutCityTest : public DayNightTest {
 protected:
  // The base has run no frame yet, so DayNight starts with the city already destroyed. road_ and
  // glow_ went with it and must not be used in tests on this fixture.
  DayNightWithoutCityTest() {
    world().Destroy(*world().Find("City-Maker"));
    Frames();
  }
};

TEST_F(DayNightWithoutCityTest, WithoutTheCityTheSkyAndLightsStillChangeButNotTheGlow) {
  Night();
  EXPECT_EQ(RenderSettings::Current().Skybox(), dayNight_->skyBoxNight);
  EXPECT_TRUE(lamp_->ActiveSelf());
  EXPECT_FLOAT_EQ(sun_->Intensity(), 0.65F);
}

class DayNightSwitcherTest : public testing_support::WorldTest {
 protected:
  DayNightSwitcherTest() {
    engine::Object& camera = Make("Camera");
    camera.SetTag(engine::render::Camera::kMainCameraTag);
    camera.AddComponent<engine::render::Camera>();
    sun_ = &Make("Sun").AddComponent<engine::render::Light>();
    // Set before the first frame, where the switcher reads it as the day value to return to.
    sun_->SetIntensity(1.2F);
    lamp_ = &Make("Lamp");
    lamp_->SetTag("StreetLight");
    lamp_->SetActive(false);
    switcher_ = &Make("Switcher").AddComponent<game::DayNightSwitcher>();
    switcher_->directionalLight = sun_;
    switcher_->nightIntensity = 0.2F;
    Frames();
  }
  // The press has to come before the frame, which is when the switcher looks at the keyboard.
  void PressN() {
    engine::Keyboard::Current().Press("N");
    Frames();
  }

  engine::render::Light* sun_ = nullptr;
  engine::Object* lamp_ = nullptr;
  game::DayNightSwitcher* switcher_ = nullptr;
};

TEST_F(DayNightSwitcherTest, EachPressOfNSwitchesAndAKeyIsDownForOneFrameOnly) {
  PressN();
  EXPECT_FLOAT_EQ(sun_->Intensity(), 0.2F) << "a bright light goes to night first";
  EXPECT_TRUE(lamp_->ActiveSelf());
  EXPECT_FALSE(RenderSettings::Current().Fog());
  EXPECT_TRUE(world().Find("Camera")->GetComponent<engine::render::CameraData>()->RenderPostProcessing());
  // Three is odd on purpose of the check: if the key still counted as pressed, three more switches
  // would end on day at 1.2 instead of 0.2.
  Frames(3);
  EXPECT_FLOAT_EQ(sun_->Intensity(), 0.2F) << "held for one frame, not more";
  PressN();
  EXPECT_FLOAT_EQ(sun_->Intensity(), 1.2F) << "the intensity read at the first frame";
  EXPECT_FALSE(lamp_->ActiveSelf());
  EXPECT_TRUE(RenderSettings::Current().Fog());
  engine::Keyboard::Current().Press("M");
  Frames();
  EXPECT_FLOAT_EQ(sun_->Intensity(), 1.2F) << "another key does nothing";
}

TEST(AddLightsTest, AddsAPointLightWhereNoneIsAndSaysHowMany) {
  engine::World world;
  const engine::World::Scope scope(world);
  world.GetResources().Register("Lights/Point", [](engine::World& w) -> engine::Object& { return w.CreateObject("Light"); });
  world.CreateObject("StreetLight-01 A");
  engine::Object& lit = world.CreateObject("StreetLight-01 B");
  // A plain object without a Light component: its name alone makes the tool treat the street light
  // as lit.
  world.CreateObject("PointLight old", &lit);
  auto& tool = world.CreateObject("Tool").AddComponent<game::AddLights>();
  // No template is set yet, so this call may only log. Had it added a light to A, the summary
  // below would report none added and two skipped.
  tool.AddLightToAllStreets();
  EXPECT_TRUE(world.GetLog().Contains("Шаблон света не назначен."));
  tool.lightPrefab = "Lights/Point";
  tool.AddLightToAllStreets();
  EXPECT_TRUE(world.GetLog().Contains("Найдено объектов с 'street' в имени: 2"));
  EXPECT_TRUE(world.GetLog().Contains("Добавлен light к 'StreetLight-01 A'"));
  EXPECT_TRUE(world.GetLog().Contains("Объект 'StreetLight-01 B' уже содержит дочерний: 'PointLight old'"));
  // One log call, one line: its breaks are kept as "\n".
  EXPECT_TRUE(world.GetLog().Contains(
      "<b>Итог:</b>\\nДобавлено light: 1\\nПропущено (уже есть light): 1\\nВсего street-объектов: 2"));
  // The template creates an object called Light, yet it is found as PointLight: the tool renames
  // what it adds, and a later run can recognise it by that name.
  EXPECT_NE(world.FindByPath("StreetLight-01 A/PointLight", true), nullptr);
}

}  // namespace
