/*
 * Checks how a car's look gets from its template, stored preferences or the appearance string to
 * the materials, meshes and option objects that show it. Most tests store values between Boot and
 * Spawn, since the look is applied while the car loads, and then read the result from the
 * renderers. Values pass through limits on the way, so what CarData holds and what a material
 * receives can differ. The last tests cover the tier and id of the local car and the agreement of
 * each catalogue car with its tuning configuration.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "game/core/global_game_constants.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/garage/wheels_form_tuning_window.h"
#include "support/game_fixture.h"
#include "tests/game/vehicle/car_fixture.h"
#include "game/vehicle/car_templates.h"
#include "game/vehicle/car_tuning_so.h"
#include "game/vehicle/car_honk.h"
#include "game/vehicle/car_wheel.h"
#include "game/vehicle/html_color.h"
#include "game/vehicle/vehicle_customization.h"

namespace {

using vehicle_testing::CarTest;

// Upper limit of each colour channel of the window tint, about 0.569, so that no stored colour
// makes the glass bright.
constexpr float kWindowCap = 145.F / 255.F;

TEST_F(CarTest, AFreshInstallKeepsTheTemplateLookAndZeroesTheSavedOnlyChoices) {
  Boot();
  Spawn();
  // A second car, its choices authored before its first frame as an editor would.
  engine::Object* other = world().GetResources().Instantiate("Cars/Cobalt", {10, 0.6F, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(other, nullptr);
  game::CarManager& car = *other->GetComponent<game::CarManager>();
  game::CarInfo& data = car.CarData;
  // These differ from zero on purpose: after loading, a zero can only come from the missing
  // preference, and a kept number only from the template. Antenna and horn go back to 0, while
  // spoiler 3, sticker 2 and wheel form 4 survive.
  data.AntennaIndex = 2;
  data.HonkIndex = 1;
  data.SpoilerIndex = 3;
  data.StickerIndex = 2;
  data.WheelFormNumber = 4;
  const engine::Color paint = data.color;
  Frames(2);

  EXPECT_EQ(data.AntennaIndex, 0);
  EXPECT_EQ(data.FlashlightIndex, 0);
  EXPECT_EQ(data.HonkIndex, 0);
  EXPECT_EQ(data.SpoilerIndex, 3);
  EXPECT_EQ(data.StickerIndex, 2);
  EXPECT_EQ(data.WheelFormNumber, 4);
  EXPECT_EQ(game::ToHtmlStringRGB(data.color), game::ToHtmlStringRGB(paint));
  EXPECT_FLOAT_EQ(data.smoothness, 0.7F);
  EXPECT_FLOAT_EQ(data.windowSmoothness, 0.5F);
  // The material gets a gloss 0.1 below the one in CarData, for body and windows alike: 0.7 is
  // painted as 0.6 and 0.5 as 0.4.
  EXPECT_NEAR(BodyMaterial("Body")->GetFloat("_Smoothness"), 0.7F - 0.1F, 1e-5);
  EXPECT_NEAR(BodyMaterial("Windows")->GetFloat("_Smoothness"), 0.5F - 0.1F, 1e-5);
  EXPECT_TRUE(car._spoilers[3]->ActiveSelf());
  EXPECT_FALSE(car._spoilers[0]->ActiveSelf());
  // A car without a plate gets one of its country's pattern (letter first without a country), stored.
  EXPECT_THAT(car.localNumber, ::testing::MatchesRegex("[A-Z][0-9][0-9][0-9][A-Z][A-Z]"));
  EXPECT_EQ(car.localRegion, "47");
  EXPECT_EQ(storage().Prefs().GetString(car.CarData.name + "_car_nm_number", ""), car.localNumber);
}

// One row of the paint test. An empty optional leaves its preference unwritten, so the default is
// tested; the painted fields are what the materials must hold after limits and rounding.
struct PaintCase {
  const char* name;
  std::optional<float> smoothness, metallic, windowSmoothness, windowMetallic;
  float paintedSmoothness, paintedMetallic, paintedWindowSmoothness, paintedWindowMetallic;
};

class CarPaintTest : public CarTest, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(CarPaintTest, StoredPaintReachesTheBodyAndWindows) {
  const PaintCase& paint = GetParam();
  Boot();
  Prefs().SetString("Cobalt_carColor", "3366CC");
  Prefs().SetString("Cobalt_windowsColor", "FFFFFF");
  if (paint.smoothness) Prefs().SetFloat("Cobalt_carSmoothness", *paint.smoothness);
  if (paint.metallic) Prefs().SetFloat("Cobalt_carMetallic", *paint.metallic);
  if (paint.windowSmoothness) Prefs().SetFloat("Cobalt_windowsSmoothness", *paint.windowSmoothness);
  if (paint.windowMetallic) Prefs().SetFloat("Cobalt_windowsMetallic", *paint.windowMetallic);
  Spawn();

  const auto body = BodyMaterial("Body");
  EXPECT_EQ(game::ToHtmlStringRGB(body->GetColor("_Color")), "3366CC");
  EXPECT_NEAR(body->GetFloat("_Smoothness"), paint.paintedSmoothness, 1e-5);
  EXPECT_NEAR(body->GetFloat("_Metallic"), paint.paintedMetallic, 1e-5);
  const auto windows = BodyMaterial("Windows");
  const engine::Color tint = windows->GetColor("_Color");
  // White is stored, so each channel starts at 1 and is cut to the cap.
  EXPECT_NEAR(tint.r, kWindowCap, 1e-6);
  EXPECT_NEAR(tint.g, kWindowCap, 1e-6);
  EXPECT_NEAR(tint.b, kWindowCap, 1e-6);
  EXPECT_NEAR(windows->GetFloat("_Smoothness"), paint.paintedWindowSmoothness, 1e-5);
  EXPECT_NEAR(windows->GetFloat("_Metallic"), paint.paintedWindowMetallic, 1e-5);
  // "Body 2" is another part of the model and keeps its own finish.
  EXPECT_NE(game::ToHtmlStringRGB(BodyMaterial("Body 2")->GetColor("_Color")), "3366CC");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CarPaintTest,
    ::testing::Values(PaintCase{"ColourKeysWithoutGloss", {}, {}, {}, {}, 0.7F, 0.F, 0.9F, 0.F},
                      PaintCase{"GlossCappedAtOne", 1.4F, 0.3F, 1.2F, 0.1F, 0.9F, 0.3F, 0.9F, 0.1F},
                      PaintCase{"MetallicClamped", 0.5F, 0.9F, 0.5F, 0.95F, 0.4F, 0.7F, 0.4F, 0.7F},
                      PaintCase{"NegativeMetallicClamped", 0.5F, -0.5F, 0.5F, -1.F, 0.4F, 0.F, 0.4F, 0.F},
                      // Read through the appearance string: two decimals.
                      PaintCase{"GlossRoundedToTwoDecimals", 0.456F, 0.123F, 0.5F, 0.F, 0.36F, 0.12F, 0.4F, 0.F}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CarTest, WindowTintKeepsItsAlphaAndRedGreenBlueStayDark) {
  Boot();
  Spawn();
  // Each channel is limited on its own: red 1 and blue 0.9 drop to the cap, green 0.2 is already
  // below it, and alpha 0.35 passes through without a limit.
  Car().UpdateWindowColor({1, 0.2F, 0.9F, 0.35F}, 0.6F, 0.2F);
  const engine::Color tint = BodyMaterial("Windows")->GetColor("_Color");
  EXPECT_NEAR(tint.r, kWindowCap, 1e-6);
  EXPECT_NEAR(tint.g, 0.2F, 1e-6);
  EXPECT_NEAR(tint.b, kWindowCap, 1e-6);
  EXPECT_NEAR(tint.a, 0.35F, 1e-6);
}

// Reads the paint from the first material of the first mesh renderer under the spoiler. The index
// must be within _spoilers, as it is used without a check.
engine::Color SpoilerColor(game::CarManager& car, int index) {
  auto* renderer = car._spoilers[static_cast<std::size_t>(index)]->GetComponentInChildren<engine::render::MeshRenderer>(true);
  return renderer->SharedMaterials().front()->GetColor("_Color");
}

TEST_F(CarTest, TheStandardSpoilerIsNeverPaintedAndOthersTakeTheBodyPaint) {
  Boot();
  Prefs().SetString("Cobalt_carColor", "3366CC");
  Spawn();
  game::CarManager& car = Car();
  const engine::Color standard = SpoilerColor(car, 0);
  EXPECT_TRUE(car._spoilers[0]->ActiveSelf());
  car.UpdateColor({1, 0, 0, 1}, 0.5F, 0.5F);
  EXPECT_EQ(SpoilerColor(car, 0), standard) << "spoiler 0 is the car's own";

  // The previewed spoiler takes the paint held as the car's own, 3366CC, although UpdateColor was
  // just given red. UpdateColor paints the materials without changing that stored colour.
  car.PreviewSpoiler(2);
  EXPECT_TRUE(car._spoilers[2]->ActiveSelf());
  EXPECT_FALSE(car._spoilers[0]->ActiveSelf());
  EXPECT_EQ(game::ToHtmlStringRGB(SpoilerColor(car, 2)), "3366CC");

  // The choice is made in CarData first, so that UpdateColor paints spoiler 2 along with the body.
  // Its metallic has the body's limit as well, so 0.9 arrives as 0.7.
  car.CarData.SpoilerIndex = 2;
  car.UpdateSpoiler();
  car.UpdateColor({1, 0, 0, 1}, 0.5F, 0.9F);
  auto* renderer = car._spoilers[2]->GetComponentInChildren<engine::render::MeshRenderer>(true);
  EXPECT_EQ(game::ToHtmlStringRGB(SpoilerColor(car, 2)), "FF0000");
  EXPECT_NEAR(renderer->SharedMaterials().front()->GetFloat("_Metallic"), 0.7F, 1e-6);
}

TEST_F(CarTest, StoredOptionsShowExactlyTheChosenObject) {
  Boot();
  Prefs().SetInt("Cobalt_spoilerIndex", 2);      // the antenna
  Prefs().SetInt("Cobalt_realSpoilerIndex", 1);  // the spoiler
  Prefs().SetInt("Cobalt_stickerIndex", 99);     // no such sticker: all hidden
  Spawn();
  game::CarManager& car = Car();
  // Turns a list of options into one digit each, in index order, so "0010" means that option 2
  // alone is active. Comparing the whole text also catches a second option left visible.
  auto shown = [](const std::vector<engine::Ref<engine::Object>>& options) {
    std::string flags;
    for (const auto& option : options) flags += option->ActiveSelf() ? '1' : '0';
    return flags;
  };
  EXPECT_EQ(shown(car._antennas), "0010");
  EXPECT_EQ(shown(car._spoilers), "01000");
  EXPECT_EQ(shown(car._stickers), "00000");
  car.PreviewAntenna(1);
  car.PreviewSticker(4);
  // A preview shows its option and hides the former one, so antenna 1 replaces antenna 2. It also
  // recovers from the invalid stored sticker: from none shown to sticker 4.
  EXPECT_EQ(shown(car._antennas), "0100");
  EXPECT_EQ(shown(car._stickers), "00001");
}

TEST_F(CarTest, WheelsTakeTheStoredFormSizeAndColourAndFollowTheWheelWindows) {
  Boot();
  Prefs().SetInt("Cobalt_car_wheel_mesh_number", 3);
  Prefs().SetInt("Cobalt_car_wheel_blendshape", 40);
  Prefs().SetString("Cobalt_car_wheel_color", "00FF00");
  Spawn();
  game::CarManager& car = Car();
  ASSERT_EQ(car._wheels.size(), 4U);
  // Each wheel has its own renderer, so all four are checked. The stored size goes unchanged into
  // blend shape 0, where 40 is a weight of 40.
  for (const auto& wheel : car._wheels) {
    EXPECT_EQ(wheel->_wheelSkinnedMesh->SharedMesh()->Name(), "Wheels/Wheel 3");
    EXPECT_FLOAT_EQ(wheel->_wheelSkinnedMesh->GetBlendShapeWeight(0), 40);
    EXPECT_EQ(game::ToHtmlStringRGB(wheel->_wheelSkinnedMesh->SharedMaterials().front()->GetColor("_Color")), "00FF00");
  }

  game::WheelsFormTuningWindow::OnChangeWheelForm.Raise(1);
  EXPECT_EQ(car._wheels[0]->_wheelSkinnedMesh->SharedMesh()->Name(), "Wheels/Wheel 1");
  // A form number outside the wheel's meshes is ignored, which leaves the last valid mesh in place
  // and not an empty wheel.
  game::WheelsFormTuningWindow::OnChangeWheelForm.Raise(99);
  EXPECT_EQ(car._wheels[0]->_wheelSkinnedMesh->SharedMesh()->Name(), "Wheels/Wheel 1") << "no such form: kept";

  // A wheel stops listening to the static event when its object is disabled. Wheel 0 therefore
  // keeps form 1 while wheel 1, still active, changes to form 2.
  car._wheels[0]->GetObject().SetActive(false);
  game::WheelsFormTuningWindow::OnChangeWheelForm.Raise(2);
  EXPECT_EQ(car._wheels[0]->_wheelSkinnedMesh->SharedMesh()->Name(), "Wheels/Wheel 1") << "a disabled wheel does not listen";
  EXPECT_EQ(car._wheels[1]->_wheelSkinnedMesh->SharedMesh()->Name(), "Wheels/Wheel 2");
}

TEST_F(CarTest, AbsurdStoredLookValuesAreBroughtToTheirBoundsOnce) {
  Boot();
  Prefs().SetString("Cobalt_carColor", "3366CC");
  Prefs().SetFloat("Cobalt_carSmoothness", -1e30F);
  Prefs().SetFloat("Cobalt_carMetallic", 1e30F);
  Prefs().SetString("Cobalt_windowsColor", "111111");
  Prefs().SetFloat("Cobalt_windowsSmoothness", 1e30F);
  Prefs().SetFloat("Cobalt_windowsMetallic", -3);
  Prefs().SetInt("Cobalt_car_wheel_blendshape", 1'000'000);
  Spawn();
  // The extra frames give later reads of the same preferences the chance to warn again, which the
  // count of one warning per key at the end would reveal.
  Frames(30);

  const game::CarInfo& data = Car().CarData;
  EXPECT_FLOAT_EQ(data.smoothness, 0);
  EXPECT_FLOAT_EQ(data.metallic, 1);
  EXPECT_FLOAT_EQ(data.windowSmoothness, 1) << "capped by the look as any gloss above 1";
  EXPECT_FLOAT_EQ(data.windowMetallic, 0);
  EXPECT_FLOAT_EQ(data.WheelFormSize, 100);
  // The limits apply to the gloss in CarData and not to the painted result, so a gloss of 0
  // reaches the material as -0.1.
  EXPECT_NEAR(BodyMaterial("Body")->GetFloat("_Smoothness"), -0.1F, 1e-6) << "the look's own step below the gloss";
  EXPECT_NEAR(BodyMaterial("Windows")->GetFloat("_Smoothness"), 0.9F, 1e-6);
  for (const auto& wheel : Car()._wheels) EXPECT_FLOAT_EQ(wheel->_wheelSkinnedMesh->GetBlendShapeWeight(0), 100);
  EXPECT_NE(Car().GetStingToSend().find("_3366CC_0.00_1.00_111111_1.00_0.00_"), std::string::npos)
      << "what other players are sent: " << Car().GetStingToSend();
  for (const char* key : {"Cobalt_carSmoothness", "Cobalt_carMetallic", "Cobalt_windowsSmoothness",
                          "Cobalt_windowsMetallic", "Cobalt_car_wheel_blendshape"}) {
    // The space before the key and the colon after it tie the match to the complete key name.
    EXPECT_EQ(LogCount(std::string(" ") + key + ": stored"), 1U) << key << ": one warning, whoever reads it";
  }
}

TEST_F(CarTest, AnAppearanceWithNonFiniteNumbersReadsThemAsTheirDefaults) {
  Boot();
  Spawn();
  game::CarManager& car = Car();
  // The bad numbers stand in the places of gloss, metallic, window gloss, window metallic and
  // wheel size. They are replaced by defaults and not clamped: infinite metallic gives 0 where a
  // clamp would give 1, and a window gloss of minus infinity gives 1 where a clamp would give 0.
  car.ParseString("A1_47_USA_3366CC_nan_inf_FFFFFF_-inf_nan_0_0_0_0_000000_nan_0_0_0_0_Nick");
  const game::CarInfo& data = car.CarData;
  EXPECT_FLOAT_EQ(data.smoothness, 0.8F);
  EXPECT_FLOAT_EQ(data.metallic, 0);
  EXPECT_FLOAT_EQ(data.windowSmoothness, 1);
  EXPECT_FLOAT_EQ(data.windowMetallic, 0);
  EXPECT_FLOAT_EQ(data.WheelFormSize, 0);
  // Painting again shows that nothing non-finite reaches a material. A NaN is neither below nor
  // above any limit, so a later range check could let it through.
  car.UpdateColor(data.color, data.smoothness, data.metallic);
  EXPECT_TRUE(std::isfinite(BodyMaterial("Body")->GetFloat("_Smoothness")));
  EXPECT_TRUE(std::isfinite(BodyMaterial("Body")->GetFloat("_Metallic")));
}

TEST_F(CarTest, TheLocalTierIsNeverNegativeAndTheIdPrefersTheCurrentCarName) {
  Boot();
  // Both start with values that cannot be the answer, to show that a failed call still overwrites
  // its outputs with 0 and an empty string.
  int tier = 5;
  std::string id = "x";
  EXPECT_FALSE(game::CarManager::TryGetLocalTierAndId(tier, id)) << "no car in the start scene";
  EXPECT_EQ(tier, 0);
  EXPECT_EQ(id, "");

  Prefs().SetString("selectedCar", "GAZ24");
  // Loaded directly and not through Spawn, which also runs a frame. In that frame the car would
  // load and publish its name, and the override could no longer be seen.
  Load(scenes::kOfflineMode);
  Car()._tier = -3;
  Car()._carIdOverride = "volga-classic";
  ASSERT_TRUE(game::CarManager::TryGetLocalTierAndId(tier, id));
  EXPECT_EQ(tier, 0);
  EXPECT_EQ(id, "volga-classic") << "no car loaded yet: the override";
  Frames(1);
  ASSERT_TRUE(game::CarManager::TryGetLocalTierAndId(tier, id));
  // One frame later the published car name takes precedence, though _carIdOverride is still set.
  EXPECT_EQ(id, "VOLGA") << "the displayed name of the loaded car";
  EXPECT_EQ(game::VehicleCustomization::CurrentCarName.Get(), "VOLGA");
}

TEST_F(CarTest, EveryCatalogueCarHasATemplateWithItsOptions) {
  Boot();
  for (std::string_view name : game::GlobalGameConstants::CarNames) {
    SCOPED_TRACE(std::string(name));
    engine::Object* object = world().GetResources().Instantiate(game::CarTemplatePath(name));
    // A fatal check ends the whole test, so a car without a template also stops the check of those
    // after it. The trace above names the car in the failure message.
    ASSERT_NE(object, nullptr);
    const auto* car = object->GetComponent<game::CarManager>();
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->TuningConfig(), nullptr);
    ASSERT_NE(car->TechConfig(), nullptr);
    EXPECT_EQ(car->CarData.name, name);
    // A choice is one index used both in the configuration's list and in the car's own objects, so
    // the two must be equally long. A longer configuration would offer an option that the car has
    // no object for. Wheel forms and horn sounds follow the same rule.
    EXPECT_EQ(car->_antennas.size(), car->TuningConfig()->Antennas.size());
    EXPECT_EQ(car->_spoilers.size(), car->TuningConfig()->Spoiler.size());
    EXPECT_EQ(car->_stickers.size(), car->TuningConfig()->Sticker.size());
    EXPECT_EQ(car->_flashlights.size(), car->TuningConfig()->Flashlight.size());
    EXPECT_EQ(car->_wheels.front()->_meshes.size(), car->TuningConfig()->WheelForms.size());
    EXPECT_EQ(car->_honk->_startHonks.size(), car->TuningConfig()->Honk.size());
    EXPECT_EQ(car->HasTowLift(), name == "Sprinter Tow");
    // Removed before the next one is made, so the cars do not pile up at the same spot in the
    // world.
    world().Destroy(*object);
  }
  EXPECT_TRUE(world().GetResources().Has("Cars/DefaultCar"));
}

}  // namespace
