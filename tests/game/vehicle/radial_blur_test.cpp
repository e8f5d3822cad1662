/*
 * Checks the radial blur at three levels: when the render feature draws and with how many samples,
 * what the blur does to pixels, and how the controller eases the feature's amount. The fixture
 * tests set the feature's inputs, run a frame and read back what the material was given. The pixel
 * tests call RadialBlur directly on small images and need no world. The controller tests reuse the
 * fixture and watch runtimeAmount, the value through which the controller steers the feature.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/camera_data.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/material.h"
#include "engine/render/render_pipeline.h"
#include "game/core/quality_manager.h"
#include "game/vehicle/radial_blur_feature.h"
#include "game/vehicle/radial_blur_controller.h"
#include "support/game_fixture.h"

namespace {

using engine::Color;
using engine::render::FrameBuffer;
using game::RadialBlurFeature;

// Negative, so it cannot be confused with any sample count or amount these tests expect to be
// drawn.
constexpr float kUnset = -1.f;

class RadialBlurTest : public testing_support::GameTest {
 protected:
  // The small screen keeps frames cheap, and its width of 40 is the one the temporary image is
  // checked against. Quality is stored as 2 because the tests that expect a blur would see none at
  // the low setting, 0. The camera carries the main camera tag so that Camera::Main can find it.
  RadialBlurTest() {
    world().Device().screenWidth = 40;
    world().Device().screenHeight = 20;
    storage().Prefs().SetInt(std::string(game::QualityManager::PREF_QUALITY_ENUM), 2);
    engine::Object& camera = world().CreateObject("Main Camera");
    camera.SetTag(engine::render::Camera::kMainCameraTag);
    camera.AddComponent<engine::render::Camera>();
  }
  RadialBlurFeature& Feature() { return *RadialBlurFeature::Find(world()); }
  // What the material was last given; kUnset when the pass did not run this frame.
  float DrawnSamples() {
    // The property is overwritten with the marker before the frame runs. Without that, a count
    // left from an earlier frame would look like a fresh draw.
    auto& material = *Feature().settings.material;
    material.SetFloat(RadialBlurFeature::kSamplesProperty, kUnset);
    Frames();
    return material.GetFloat(RadialBlurFeature::kSamplesProperty);
  }
};

TEST_F(RadialBlurTest, TheFeatureIsOnTheDefaultRendererOnceAndDrawsByItsTable) {
  ASSERT_NE(RadialBlurFeature::Find(world()), nullptr);
  // A second install must leave the renderer with the single pass it already has; two passes would
  // blur the image twice.
  RadialBlurFeature::Install(world());
  EXPECT_EQ(engine::render::RenderPipeline::Of(world()).DefaultRenderer().Passes().size(), 1U);

  struct Case {
    const char* what;
    float runtimeAmount;
    int runtimeSamples;
    float authoredAmount;
    bool mobile;
    float drawnSamples;
  };
  // An amount of 0.001 is still off and 0.0011 draws, so the floor itself is excluded. A phone
  // caps 12 and 18 samples at 6, while a desktop draws 18 as asked and cuts 40 to 24. One sample
  // draws nothing. With both runtime values at 0 the authored side takes over: amount 0.3 is drawn
  // with the 12 samples held in the settings.
  const Case cases[] = {
      {"at the floor of strength", 0.001f, 12, 0, true, kUnset},
      {"just above it", 0.0011f, 12, 0, true, 6},
      {"18 on a phone is capped", 0.5f, 18, 0, true, 6},
      {"18 on a desktop", 0.5f, 18, 0, false, 18},
      {"more than the most", 0.5f, 40, 0, false, 24},
      {"one sample", 0.5f, 1, 0, false, kUnset},
      {"no drivers: the authored amount and samples", 0, 0, 0.3f, false, 12},
      {"no drivers and nothing authored", 0, 0, 0, false, kUnset},
  };
  for (const Case& test : cases) {
    // The feature and the device live through the whole loop, so each row writes all four inputs
    // and inherits nothing from the row before.
    Feature().runtimeAmount = test.runtimeAmount;
    Feature().runtimeSamples = test.runtimeSamples;
    Feature().settings.amount = test.authoredAmount;
    world().Device().isMobilePlatform = test.mobile;
    EXPECT_EQ(DrawnSamples(), test.drawnSamples) << test.what;
  }
}

TEST_F(RadialBlurTest, WhatWasDrawnNeverComesBackAsTheAuthoredValue) {
  Feature().runtimeAmount = 0.6f;
  Feature().runtimeSamples = 18;
  // The blur has to be seen drawing first, or the checks after it would hold without proving
  // anything.
  ASSERT_NE(DrawnSamples(), kUnset);
  // The drivers let go: samples 0, amount 0.
  Feature().runtimeAmount = 0;
  Feature().runtimeSamples = 0;
  EXPECT_EQ(DrawnSamples(), kUnset) << "the authored amount is 0";
  // The settings still hold 0 and 12, not the 0.6 and 18 that were just drawn. Had the runtime
  // values been copied into them, the blur would stay on after the drivers let go.
  EXPECT_EQ(Feature().settings.amount, 0.f);
  EXPECT_EQ(Feature().settings.samples, 12);
}

TEST_F(RadialBlurTest, NoBlurAtLowQualityInTheGarageOrOnAnOverlayCamera) {
  Feature().runtimeAmount = 0.6f;
  Feature().runtimeSamples = 12;
  world().Device().isMobilePlatform = false;

  storage().Prefs().SetInt(std::string(game::QualityManager::PREF_QUALITY_ENUM), 0);
  EXPECT_EQ(DrawnSamples(), kUnset) << "low quality";
  Feature().disableOnLowQuality = false;
  EXPECT_EQ(DrawnSamples(), 12) << "low quality allowed";

  engine::Object& overlay = world().CreateObject("Overlay Camera");
  overlay.AddComponent<engine::render::Camera>().SetDepth(1);
  overlay.AddComponent<engine::render::CameraData>().SetRenderType(engine::render::CameraRenderType::Overlay);
  // Marked as unset so that the 0.6 read after the frame must have been written in that frame by
  // the base camera's blur.
  Feature().settings.material->SetFloat(RadialBlurFeature::kAmountProperty, kUnset);
  Frames();
  // The base camera's image is blurred once; the overlay adds no second blur over it.
  EXPECT_EQ(Feature().settings.material->GetFloat(RadialBlurFeature::kAmountProperty), 0.6f);

  Load("Main");
  world().CreateObject("Garage Camera").AddComponent<engine::render::Camera>();
  // Set again after the scene change, so the zero found below comes from the frame that
  // DrawnSamples runs. The two checks must keep this order.
  Feature().runtimeAmount = 0.6f;
  EXPECT_EQ(DrawnSamples(), kUnset) << "in the garage";
  EXPECT_EQ(Feature().runtimeAmount, 0.f) << "reset there";
}

TEST_F(RadialBlurTest, TheTemporaryImageFollowsTheCameraSize) {
  Feature().runtimeAmount = 0.5f;
  Feature().runtimeSamples = 6;
  // The temporary image is asked for only after a frame has run; the new screen width is likewise
  // seen after the next frame.
  Frames();
  ASSERT_NE(Feature().GetPass().Tmp(), nullptr);
  EXPECT_EQ(Feature().GetPass().Tmp()->Width(), 40);
  world().Device().screenWidth = 30;
  Frames();
  EXPECT_EQ(Feature().GetPass().Tmp()->Width(), 30);
  EXPECT_EQ(engine::render::RenderPipeline::Of(world()).Screen().Width(), 30);
}

// A bright column right of the centre on black: the blur carries it outward (right), never
// inward, and the centre keeps its colour.
TEST(RadialBlurPixels, AnEdgeSmearsOutwardAndTheCentreStays) {
  // Odd sizes put the blur centre in the middle of a pixel: 0.5 * 201 = 100.5 lies in column 100
  // and 0.5 * 21 = 10.5 in row 10. Every sample of that pixel then falls on itself, so its green
  // is kept exactly.
  FrameBuffer image(201, 21, {0, 0, 0, 1});
  for (int y = 0; y < image.Height(); ++y) image.SetPixel(190, y, {1, 1, 1, 1});
  image.SetPixel(100, 10, {0, 1, 0, 1});
  // 6 samples as on a phone, 12 as authored.
  for (const int samples : {6, 12}) {
    FrameBuffer blurred;
    game::RadialBlur(image, blurred, {0.5f, 0.5f}, 1.f, samples);
    ASSERT_EQ(blurred.Width(), 201);
    EXPECT_EQ(blurred.Pixel(100, 10), Color(0, 1, 0, 1)) << "the centre, " << samples;
    // Samples reach a tenth of the way inward. Column 192 is 92 from the centre, so it reads back
    // as far as about 183 and crosses the white column at 190. Column 185 reads only from 185
    // inward and never meets it.
    EXPECT_GT(blurred.Pixel(192, 10).r, 0.f) << "outward of the column, " << samples;
    EXPECT_EQ(blurred.Pixel(185, 10).r, 0.f) << "inward of it, " << samples;
    // The second sample of column 190 already lies on a darker column, 188 with 6 samples and 189
    // with 12, so just one sample is white and red is 1/6 or 1/12.
    EXPECT_NEAR(blurred.Pixel(190, 10).r, 1.f / static_cast<float>(samples), 1e-6f) << "only its own sample, " << samples;
    EXPECT_EQ(blurred.Pixel(195, 10).a, 1.f);
  }
}

// The blur against its definition, pixel by pixel: sample i of n lies i / (n - 1) of a tenth of
// the way to the centre at full strength, on the nearest pixel. Red rises one step a column and
// green one a row, so a sample one column off shows in red by at most a step and rows must match.
TEST(RadialBlurPixels, EverySampleLandsWithinAColumnOfItsPlaceAndOnItsRow) {
  // Works from pixel centres, hence the 0.5, and floors to find the pixel a point lies in. With
  // amount 1 and 6 samples the scales are 1, 0.98, 0.96, 0.94, 0.92 and 0.9. The divisor samples -
  // 1 requires at least two samples, which every case below has.
  const auto reference = [](const FrameBuffer& image, glm::vec2 center, float amount, int samples, int x, int y) {
    const float cx = center.x * static_cast<float>(image.Width());
    const float cy = center.y * static_cast<float>(image.Height());
    Color sum(0);
    for (int i = 0; i < samples; ++i) {
      const float scale = 1.f - amount * 0.1f * static_cast<float>(i) / static_cast<float>(samples - 1);
      const float sx = cx + (static_cast<float>(x) + 0.5f - cx) * scale;
      const float sy = cy + (static_cast<float>(y) + 0.5f - cy) * scale;
      sum += image.Pixel(static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy)));
    }
    return sum / static_cast<float>(samples);
  };
  // The centre is a fraction of the image size and may lie outside 0 to 1: {1.6, -0.4} on a 40x12
  // image is the point (64, -4.8).
  const struct {
    int width, height;
    glm::vec2 center;
    float amount;
    int samples;
  } cases[] = {
      {320, 24, {0.5f, 0.5f}, 0.6f, 6},   // whole blocks
      {203, 17, {0.3f, 0.8f}, 1.f, 6},    // a last block over the one before
      {203, 17, {0.5f, 0.5f}, 1.f, 12},   // the desktop's count
      {64, 9, {0.5f, 0.5f}, 1.f, 2},
      {64, 9, {0.5f, 0.5f}, 1.f, 24},
      {40, 12, {1.6f, -0.4f}, 1.f, 6},    // a centre off the image
      {5, 7, {0.5f, 0.5f}, 1.f, 6},       // narrower than a block
  };
  for (const auto& test : cases) {
    const std::string what = std::to_string(test.width) + "x" + std::to_string(test.height) + ", " +
                             std::to_string(test.samples) + " samples";
    FrameBuffer image(test.width, test.height);
    for (int y = 0; y < test.height; ++y) {
      // Each pixel stores its own position, so pixel (7, 3) has red 7 and green 3, and a blurred
      // pixel shows the average column and row it was read from. Blue and alpha are the same
      // everywhere and must come back unchanged.
      for (int x = 0; x < test.width; ++x) image.SetPixel(x, y, {static_cast<float>(x), static_cast<float>(y), 0.5f, 1});
    }
    FrameBuffer blurred;
    game::RadialBlur(image, blurred, test.center, test.amount, test.samples);
    ASSERT_EQ(blurred.Width(), test.width) << what;
    int misses = 0;
    for (int y = 0; y < test.height; ++y) {
      for (int x = 0; x < test.width; ++x) {
        const Color expected = reference(image, test.center, test.amount, test.samples, x, y);
        const Color got = blurred.Pixel(x, y);
        const bool near = std::abs(got.r - expected.r) <= 1.f + 1e-4f && std::abs(got.g - expected.g) <= 1e-4f &&
                          got.b == 0.5f && got.a == 1.f;
        // The count rises only on a miss, and the first three misses of a case are reported. One
        // miss is enough to fail the test, while a wholly wrong image does not flood the output.
        if (!near && ++misses <= 3) ADD_FAILURE() << what << " at " << x << "," << y << ": " << got.r << " " << got.g;
      }
    }
  }
}

}  // namespace

namespace {

using game::RadialBlurController;

TEST_F(RadialBlurTest, TheControllerWithItsDefaultsAndNoFeatureDoesNothing) {
  auto& controller = world().CreateObject("Blur").AddComponent<RadialBlurController>();
  // Pressing is on, so the lack of a feature reference is what keeps the controller idle; the
  // amount of 0.3 must survive ten frames untouched.
  controller.pressing = true;
  Feature().runtimeAmount = 0.3f;
  Frames(10);
  EXPECT_FALSE(controller.isInitialized);
  EXPECT_EQ(Feature().runtimeAmount, 0.3f);
}

TEST_F(RadialBlurTest, TheControllerEasesInWhilePressedAndOutInItsDisabledScenes) {
  RadialBlurController* controller = nullptr;
  {
    // Both references are filled in while the batch is open, and the controller is expected to be
    // initialized as soon as it closes, before any frame runs.
    const engine::World::ConstructionBatch batch(world());
    controller = &world().CreateObject("Blur").AddComponent<RadialBlurController>();
    controller->radialBlur = &Feature();
    controller->Cam = engine::render::Camera::Main();
  }
  ASSERT_TRUE(controller->isInitialized);
  controller->SetPressing(true);
  Seconds(1);
  // One second is enough to settle within 0.001 of 0.06 when pressed, and to return just as near
  // to 0 when released.
  EXPECT_NEAR(Feature().runtimeAmount, 0.06f, 0.001f);
  controller->SetPressing(false);
  Seconds(1);
  EXPECT_NEAR(Feature().runtimeAmount, 0.f, 0.001f);

  controller->disabledScenes = {"", "Mode"};
  world().Scenes().Register("TestMode", [](engine::World&) {});
  controller->SetPressing(true);
  Feature().runtimeAmount = 0.5f;
  Load("TestMode");
  // The new scene gets its own controller, and the pointer to the first one is not used after the
  // load. Pressing stays on here, so the fall below 0.01 has to come from the scene being disabled
  // and not from a release.
  auto& again = world().CreateObject("Blur").AddComponent<RadialBlurController>();
  again.radialBlur = &Feature();
  again.disabledScenes = {"", "Mode"};
  again.pressing = true;
  Seconds(1);
  EXPECT_LT(Feature().runtimeAmount, 0.01f) << "eased out however pressed";
}

}  // namespace
