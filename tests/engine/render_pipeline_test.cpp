/*
 * Steps a world through frames with small passes of its own, compares the resulting pixels with a
 * scene image drawn separately, and reads an encoded screenshot back with libpng. A test first
 * makes its cameras and passes, then lets Frames() run and looks at Screen(). The journal tells
 * which frames a tint pass was offered, the pixels tell which passes took effect. Pixel row 0 is
 * the bottom of the image throughout.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/render/camera.h"
#include "engine/render/camera_data.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/full_screen_pass.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_pipeline_asset.h"
#include "engine/render/render_settings.h"
#include "engine/render/scene_image.h"
#include "engine/render/screenshot.h"
#include "engine/render/top_view.h"
#include "support/world_fixture.h"

namespace {

using engine::Color;
using engine::render::Camera;
using engine::render::CameraData;
using engine::render::CameraFrame;
using engine::render::CameraRenderType;
using engine::render::FrameBuffer;
using engine::render::FullScreenPass;
using engine::render::RenderPassEvent;
using engine::render::RenderPipeline;
using engine::render::SceneImage;

// Multiplies the image by a colour and notes every frame it takes.
class TintPass : public FullScreenPass {
 public:
  TintPass(std::string name, Color tint, std::vector<std::string>& journal,
           RenderPassEvent event = RenderPassEvent::AfterPostProcessing)
      : FullScreenPass(std::move(name), event), tint_(tint), journal_(journal) {}
  // Whether overlay frames are accepted; base camera frames are accepted either way.
  bool takeOverlays = true;

  // Notes the frame before deciding on it, so the journal lists offers and not executions: a
  // declined overlay still leaves "Red 20x10 overlay".
  bool AddToFrame(const CameraFrame& frame) override {
    journal_.push_back(fmt::format("{} {}x{}{}", Name(), frame.width, frame.height, frame.isBaseCamera ? "" : " overlay"));
    return frame.isBaseCamera || takeOverlays;
  }
  void Execute(const FrameBuffer& source, FrameBuffer& target) override {
    for (int y = 0; y < source.Height(); ++y) {
      for (int x = 0; x < source.Width(); ++x) target.SetPixel(x, y, source.Pixel(x, y) * tint_);
    }
  }

 private:
  Color tint_;
  // Held by reference, so the vector must live for as long as frames are offered to the pass.
  std::vector<std::string>& journal_;
};

// Inverts the colour channels and keeps alpha. Unlike a second tint, it gives another result when
// it changes places with a tint, which makes the order of passes visible.
class InvertPass : public FullScreenPass {
 public:
  using FullScreenPass::FullScreenPass;
  void Execute(const FrameBuffer& source, FrameBuffer& target) override {
    for (int y = 0; y < source.Height(); ++y) {
      for (int x = 0; x < source.Width(); ++x) {
        const Color c = source.Pixel(x, y);
        target.SetPixel(x, y, {1 - c.r, 1 - c.g, 1 - c.b, c.a});
      }
    }
  }
};

class RenderPipelineTest : public testing_support::WorldTest {
 protected:
  // A 40x20 device at scale 0.5 gives the 20x10 frames that the tests expect.
  RenderPipelineTest() {
    world().Device().screenWidth = 40;
    world().Device().screenHeight = 20;
    engine::render::QualitySettings::Current().RenderPipeline()->SetRenderScale(0.5f);
  }

  // The tag is what marks the camera as the main one; Camera::Main() returns it while it is
  // enabled and null after that.
  Camera& MainCamera() {
    engine::Object& object = Make("Camera");
    object.SetTag(Camera::kMainCameraTag);
    return object.AddComponent<Camera>();
  }

  // Draws from the settings as they stand at the call, so a test that changes the light has to do
  // so before it asks for the expected image.
  [[nodiscard]] static FrameBuffer SceneAt(int width, int height) {
    FrameBuffer expected(width, height);
    SceneImage::From(engine::render::RenderSettings::Current()).Draw(expected);
    return expected;
  }

  // Bound after the WorldTest base is built and before the constructor body runs.
  RenderPipeline& pipeline_ = RenderPipeline::Current();
  std::vector<std::string> journal_;
};

TEST_F(RenderPipelineTest, PassesRunInOrderOnTheSceneImageAtRenderScale) {
  MainCamera();
  // Added first but runs last: it asks for the point after post-processing.
  pipeline_.DefaultRenderer().AddPass<InvertPass>("Invert", RenderPassEvent::AfterPostProcessing);
  pipeline_.DefaultRenderer().AddPass<TintPass>("Red", Color{1, 0, 0, 1}, journal_, RenderPassEvent::BeforePostProcessing);
  Frames();

  EXPECT_EQ(journal_, (std::vector<std::string>{"Red 20x10"}));
  const FrameBuffer& screen = pipeline_.Screen();
  ASSERT_EQ(screen.Width(), 20);
  ASSERT_EQ(screen.Height(), 10);
  const FrameBuffer scene = SceneAt(20, 10);
  for (const auto& [x, y] : std::array<std::pair<int, int>, 3>{{{0, 0}, {5, 5}, {19, 9}}}) {
    // Red first leaves (r, 0, 0), and inverting that gives (1 - r, 1, 1). In the opposite order
    // green and blue would end as 0.
    const Color expected{1 - scene.Pixel(x, y).r, 1, 1, 1};
    EXPECT_EQ(screen.Pixel(x, y), expected) << "tinted red, then inverted, at " << x << "," << y;
  }
}

TEST_F(RenderPipelineTest, OnlyEnabledPassesThatTakeTheFrameRun) {
  MainCamera();
  auto& overlayObject = Make("Overlay");
  overlayObject.AddComponent<Camera>().SetDepth(1);
  overlayObject.AddComponent<CameraData>().SetRenderType(CameraRenderType::Overlay);
  auto& invert = pipeline_.DefaultRenderer().AddPass<InvertPass>("Invert");
  invert.SetEnabled(false);
  auto& red = pipeline_.DefaultRenderer().AddPass<TintPass>("Red", Color{1, 0, 0, 1}, journal_);
  red.takeOverlays = false;
  Frames();

  // Both frames are offered, the declined overlay included. The pixel below shows that the
  // disabled invert did not run.
  EXPECT_EQ(journal_, (std::vector<std::string>{"Red 20x10", "Red 20x10 overlay"}));
  const FrameBuffer scene = SceneAt(20, 10);
  EXPECT_EQ(pipeline_.Screen().Pixel(3, 8), scene.Pixel(3, 8) * Color(1, 0, 0, 1));
}

TEST_F(RenderPipelineTest, EveryPassHearsOfEachFrameAlsoWithoutACamera) {
  struct FrameCounter : FullScreenPass {
    using FullScreenPass::FullScreenPass;
    int frames = 0;
    void BeginFrame(engine::World& /*world*/) override { ++frames; }
    void Execute(const FrameBuffer& /*source*/, FrameBuffer& /*target*/) override {}
  };
  auto& counter = pipeline_.DefaultRenderer().AddPass<FrameCounter>("Counter");
  Frames(3);
  EXPECT_EQ(counter.frames, 3);
  // Nothing was drawn, so the three counts above came from BeginFrame alone.
  EXPECT_EQ(pipeline_.DrawnFrames(), 0);
}

TEST_F(RenderPipelineTest, AFrameWithoutPassesShowsTheSceneAndNoCameraShowsBlack) {
  Camera& camera = MainCamera();
  engine::render::RenderSettings::Current().SetFog(true);
  Frames();
  EXPECT_EQ(pipeline_.Screen(), SceneAt(20, 10));
  EXPECT_NE(pipeline_.Screen().Pixel(0, 0), pipeline_.Screen().Pixel(0, 9)) << "ground below, sky above";
  EXPECT_EQ(Camera::Main(), &camera);

  camera.SetEnabled(false);
  Frames();
  EXPECT_EQ(Camera::Main(), nullptr);
  // A new buffer is the black picture: no pixel of the scene from the frame before may remain.
  EXPECT_EQ(pipeline_.Screen(), FrameBuffer(20, 10));
}

// Frames of one scene paint again only where a top view drew; whatever else drew over the scene
// must not stay in the picture.
TEST_F(RenderPipelineTest, NothingAMinimapOrAPassDrewStaysOnceTheyAreGone) {
  MainCamera();
  auto& view = Make("Rig").AddComponent<engine::render::TopView>();
  view.SetSquareAtTopRight(0.5f, 2.f);
  Frames();
  // (19, 9) is the top right pixel of 20x10, inside the square the view was given.
  ASSERT_NE(pipeline_.Screen().Pixel(19, 9), SceneAt(20, 10).Pixel(19, 9)) << "the minimap is drawn";

  // Moves the view to the bottom left and asks for the picture without a frame in between, so by
  // the time it is switched off it has drawn in two places. Painting again only the last one would
  // leave the first behind.
  view.SetViewport({0, 0, 0.25f, 0.5f});
  (void)pipeline_.Screen();
  view.SetEnabled(false);
  Frames();
  EXPECT_EQ(pipeline_.Screen(), SceneAt(20, 10)) << "both places it drew in";

  // The invert changes the whole picture, so here it is not enough to paint again where a top view
  // drew.
  auto& invert = pipeline_.DefaultRenderer().AddPass<InvertPass>("Invert");
  Frames();
  ASSERT_NE(pipeline_.Screen(), SceneAt(20, 10));
  invert.SetEnabled(false);
  Frames();
  EXPECT_EQ(pipeline_.Screen(), SceneAt(20, 10)) << "after a pass";

  view.SetEnabled(true);
  Frames();
  (void)pipeline_.Screen();
  view.SetEnabled(false);
  // The light changes in the same frame in which the view disappears. Painting again just the
  // square it covered would leave the rest of the picture without fog.
  engine::render::RenderSettings::Current().SetFog(true);
  Frames();
  EXPECT_EQ(pipeline_.Screen(), SceneAt(20, 10)) << "in other light";
}

TEST_F(RenderPipelineTest, ScreenshotIsAReadablePngOfTheImage) {
  FrameBuffer image(3, 2, Color{0, 0, 1, 1});
  image.SetPixel(0, 1, Color{1, 0, 0, 1});  // top-left
  // Channels are clamped and then scaled to bytes: 2 becomes 255, -1 becomes 0, and 0.5 times 255
  // is 127.5, which is rounded to 128.
  image.SetPixel(2, 0, Color{2, -1, 0.5f, 1});  // bottom-right, out of range on purpose
  std::string error;
  const auto encoded = engine::render::EncodePng(image, &error);
  ASSERT_TRUE(encoded.has_value()) << error;
  ASSERT_GE(encoded->size(), 8u);
  EXPECT_EQ(encoded->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  png_image png;
  // libpng's simplified reader needs a cleared struct with the version set before it begins, and
  // the output format set before it finishes.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&png, encoded->data(), encoded->size()), 0) << png.message;
  png.format = PNG_FORMAT_RGBA;
  EXPECT_EQ(png.width, 3u);
  EXPECT_EQ(png.height, 2u);
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(png));
  ASSERT_NE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr), 0) << png.message;
  // PNG rows run from the top down, so the encoder has to flip the image: the first four bytes are
  // pixel (0, 1) and the last four are pixel (2, 0).
  EXPECT_EQ(std::vector<unsigned char>(pixels.begin(), pixels.begin() + 4), (std::vector<unsigned char>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<unsigned char>(pixels.end() - 4, pixels.end()), (std::vector<unsigned char>{255, 0, 128, 255}));
}

TEST_F(RenderPipelineTest, ScreenshotRefusesAnEmptyImage) {
  std::string error;
  EXPECT_FALSE(engine::render::EncodePng(FrameBuffer(), &error).has_value());
  EXPECT_EQ(error, "the image is empty");
}

}  // namespace
