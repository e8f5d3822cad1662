/*
 * Renders a small top view picture and compares single pixels with the colour expected at a point
 * on the ground. The fixture sets up a screen, a main camera and a rig carrying the view; tests
 * add boxes, a ball or a sprite and probe them through At, which steps the world before it reads
 * the screen. The pixel arithmetic holds only for the fixture's screen size, render scale and view
 * size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_pipeline_asset.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/top_view.h"
#include "support/world_fixture.h"

namespace {

using engine::Color;
using engine::render::RenderPipeline;
using engine::render::TopView;

// A 100 x 50 screen, all of it top view: 0.4 m a pixel, 40 m across and 20 m high, centred on 0.
class TopViewTest : public testing_support::WorldTest {
 protected:
  static constexpr Color kRed{1, 0, 0, 1};
  static constexpr Color kBlue{0, 0, 1, 1};

  TopViewTest() {
    world().Device().screenWidth = 100;
    world().Device().screenHeight = 50;
    // At scale 1 a rendered pixel is a screen pixel, which the arithmetic in At relies on.
    engine::render::QualitySettings::Current().RenderPipeline()->SetRenderScale(1.f);
    engine::Object& camera = Make("Camera");
    camera.SetTag(engine::render::Camera::kMainCameraTag);
    camera.AddComponent<engine::render::Camera>();
    engine::Object& rig = Make("Rig");
    rig.GetTransform().SetPosition({0, 100, 0});
    view_ = &rig.AddComponent<TopView>();
    // Half the picture's height in metres: 20 m over 50 pixels gives 0.4 m a pixel, and 100 pixels
    // give 40 m across.
    view_->SetOrthographicSize(10);
  }

  // With a null colour the object gets a collider but no renderer.
  engine::Object& Box(const std::string& name, const glm::vec3& at, const glm::vec3& size, const Color* color) {
    engine::Object& object = Make(name);
    object.GetTransform().SetPosition(at);
    object.AddComponent<engine::physics::BoxCollider>().SetSize(size);
    if (color != nullptr) Paint(object, *color);
    return object;
  }
  static void Paint(engine::Object& object, const Color& color) {
    // A new material for each object, so painting one leaves the others alone.
    auto material = std::make_shared<engine::render::Material>("Paint");
    material->SetColor("_Color", color);
    object.AddComponent<engine::render::MeshRenderer>().SetSharedMaterial(material);
  }
  // The screen's colour at a point of the ground.
  Color At(float x, float z) {
    Frames();
    const auto& screen = RenderPipeline::Current().Screen();
    // Columns count from the left edge at x -20 and rows from the top edge at z 10, but Pixel
    // counts rows from the bottom, hence the flip. Point (5, 5) gives column 62, row 12 and so
    // Pixel(62, 37).
    const int column = static_cast<int>(std::floor((x + 20) / 0.4f));
    const int row = static_cast<int>(std::floor((10 - z) / 0.4f));
    return screen.Pixel(column, screen.Height() - 1 - row);
  }

  TopView* view_ = nullptr;
};

TEST_F(TopViewTest, FootprintsInTheirColourOverTheBackgroundWithPlusZUp) {
  Box("Block", {5, 0, 5}, {4, 2, 4}, &kRed);
  EXPECT_EQ(At(5, 5), kRed);
  // The block covers x 3..7 and z 4..6. This probe would be red if z were flipped, and the next
  // one if x were mirrored.
  EXPECT_EQ(At(5, -5), TopView::kBackground) << "north is up the picture";
  EXPECT_EQ(At(-5, 5), TopView::kBackground);
}

TEST_F(TopViewTest, ATurnedBoxCoversItsOwnFootprint) {
  engine::Object& box = Box("Turned", {0, 0, 0}, {8, 1, 1}, &kRed);
  // The long side, 8 m along x, now runs along z from -4 to 4; unturned, the box would cover (3,
  // 0) instead of (0, 3).
  box.GetTransform().SetEulerAngles({0, 90, 0});
  EXPECT_EQ(At(0, 3), kRed) << "lies along z now";
  EXPECT_EQ(At(3, 0), TopView::kBackground);
}

TEST_F(TopViewTest, DiscsSpritesAndGreyForWhatHasNoColour) {
  engine::Object& ball = Make("Ball");
  ball.GetTransform().SetPosition({-10, 0, 0});
  ball.AddComponent<engine::physics::SphereCollider>().SetRadius(2);
  EXPECT_EQ(At(-10, 1.5f), TopView::kNoColour);
  // 1.7 m off on both axes is 2.4 m from the centre: outside the radius of 2, yet inside the 4 m
  // square around it.
  EXPECT_EQ(At(-8.3f, 1.7f), TopView::kBackground) << "a disc, not its box";

  Box("Low", {10, 0, 0}, {6, 1, 6}, &kRed);
  engine::Object& marker = Make("Marker");
  marker.GetTransform().SetPosition({10, -5, 0});
  marker.GetTransform().SetLocalScale(glm::vec3(2));
  marker.AddComponent<engine::render::SpriteRenderer>().SetColor(kBlue);
  EXPECT_EQ(At(10, 0.5f), kBlue) << "sprites over every footprint, however low";
  EXPECT_EQ(At(10, 2.f), kRed) << "a square of its scale";
}

TEST_F(TopViewTest, AGroundShortOfAnEdgeLeavesTheBackgroundThere) {
  // The picture spans x -20..20 and z -10..10; each ground misses one edge by a metre.
  const struct {
    const char* edge;
    glm::vec3 center;
    glm::vec2 probe;
  } cases[] = {
      {"left", {1, 0, 0}, {-19.8f, 0}},
      {"right", {-1, 0, 0}, {19.8f, 0}},
      {"top", {0, 0, -1}, {0, 9.8f}},
      {"bottom", {0, 0, 1}, {0, -9.8f}},
  };
  for (const auto& test : cases) {
    // A centre at x 1 makes the ground span -19..21, so -19.8 misses it while the mirrored probe
    // at 19.8 hits.
    engine::Object& ground = Box("Ground", test.center, {40, 1, 20}, &kRed);
    EXPECT_EQ(At(test.probe.x, test.probe.y), TopView::kBackground) << test.edge;
    EXPECT_EQ(At(-test.probe.x, -test.probe.y), kRed) << test.edge;
    // Left in place, this ground would cover the next case's probe at the opposite edge.
    world().Destroy(ground);
    Frames();
  }
}

TEST_F(TopViewTest, TheHigherShapeIsOnTop) {
  // Made before the road, so creation order alone would put the road on top.
  Box("Tower", {0, 10, 0}, {2, 2, 2}, &kBlue);
  Box("Road", {0, 0, 0}, {10, 0.5f, 10}, &kRed);
  EXPECT_EQ(At(0, 0), kBlue);
  EXPECT_EQ(At(3, 3), kRed);
}

TEST_F(TopViewTest, CulledLayersAndDisabledCollidersAreNotDrawn) {
  engine::Object& hidden = Box("Hidden", {0, 0, 0}, {4, 1, 4}, &kRed);
  hidden.SetLayer(5);
  view_->SetCullingMask(engine::physics::kAllLayers & ~(1u << 5));
  EXPECT_EQ(At(0, 0), TopView::kBackground);
  Box("Off", {8, 0, 0}, {4, 1, 4}, &kRed).GetComponent<engine::physics::BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(At(8, 0), TopView::kBackground);
}

TEST_F(TopViewTest, ItFollowsItsRigAndCoversOnlyItsViewport) {
  Box("Block", {30, 0, 0}, {4, 1, 4}, &kRed);
  EXPECT_EQ(At(0, 0), TopView::kBackground);
  view_->GetTransform().SetPosition({30, 100, 0});
  // At still assumes a picture centred on 0, so (0, 0) now means the middle of the screen, where
  // the rig's x of 30 is drawn.
  EXPECT_EQ(At(0, 0), kRed) << "the picture is centred on the rig";

  view_->SetSquareAtTopRight(0.5f, 2.f);
  Frames();
  const auto& screen = RenderPipeline::Current().Screen();
  // The square takes columns 75..99 and rows 25..49, so its middle pixel is (87, 37).
  EXPECT_EQ(screen.Pixel(87, 37), kRed) << "top right, 25 px square: the rig sits at its centre";
  EXPECT_EQ(screen.Pixel(99, 49), TopView::kBackground);
  EXPECT_NE(screen.Pixel(10, 10), kRed) << "the rest is the scene";
}

}  // namespace
