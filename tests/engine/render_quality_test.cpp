/*
 * Switches between quality levels and checks the values, the pipeline asset and the render size
 * that come with each. SetLevels installs a list of levels and picks one of them; SetQualityLevel
 * then replaces the current values with that level's. The render pipeline follows the level's
 * asset or falls back to its default one, and the target size is the screen size times that
 * asset's render scale.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/quality_settings.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_pipeline_asset.h"
#include "support/world_fixture.h"

namespace {

using engine::render::AnisotropicFiltering;
using engine::render::QualityLevel;
using engine::render::QualitySettings;
using engine::render::QualityValues;
using engine::render::RenderPipeline;
using engine::render::RenderPipelineAsset;

class RenderQualityTest : public testing_support::WorldTest {
 protected:
  RenderQualityTest() {
    low_->SetRenderScale(0.5f);
    world().Device().screenWidth = 1080;
    world().Device().screenHeight = 2340;
  }

  // The two sets differ in every field, so a value left over from the other level makes the
  // comparison fail.
  const QualityValues lowValues_{3, AnisotropicFiltering::Disable, 0, 10, 0.5f, 0};
  const QualityValues highValues_{0, AnisotropicFiltering::ForceEnable, 4, 60, 1.5f, 1};
  std::shared_ptr<RenderPipelineAsset> low_ = std::make_shared<RenderPipelineAsset>("Low asset");
  std::shared_ptr<RenderPipelineAsset> fallback_ = std::make_shared<RenderPipelineAsset>("Fallback");
};

TEST_F(RenderQualityTest, ANewWorldHasThreeNamedLevelsAndStartsHigh) {
  const QualitySettings& quality = QualitySettings::Current();
  EXPECT_EQ(quality.Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
  EXPECT_EQ(quality.GetQualityLevel(), 2);
  EXPECT_NE(quality.RenderPipeline(), nullptr);
}

TEST_F(RenderQualityTest, SwitchingLevelsBringsTheirValuesAndPipelineAsset) {
  QualitySettings& quality = QualitySettings::Current();
  RenderPipeline& pipeline = RenderPipeline::Current();
  pipeline.SetDefaultAsset(fallback_);
  // It starts at level 1, so going to level 0 is a real change.
  ASSERT_TRUE(quality.SetLevels({{"Low", low_, lowValues_}, {"High", nullptr, highValues_}}, 1));

  ASSERT_TRUE(quality.SetQualityLevel(0));
  EXPECT_EQ(quality.CurrentName(), "Low");
  EXPECT_EQ(quality.Values(), lowValues_);
  EXPECT_EQ(pipeline.AssetInUse(), low_);
  EXPECT_EQ(pipeline.TargetSize(), glm::ivec2(540, 1170)) << "render scale 0.5";

  // A value changed by hand does not survive a switch: the next level brings its own LOD bias of
  // 1.5.
  quality.SetLodBias(0.8f);
  ASSERT_TRUE(quality.SetQualityLevel(1, /*applyExpensiveChanges=*/false));
  EXPECT_EQ(pipeline.AssetInUse(), fallback_) << "a level without an asset uses the default one";
  EXPECT_EQ(pipeline.TargetSize(), glm::ivec2(1080, 2340));
  EXPECT_FLOAT_EQ(quality.LodBias(), 1.5f);
  EXPECT_EQ(quality.AntiAliasing(), 0) << "antialiasing waits for expensive changes";
  // Level 1 is already current, yet asking for it again with expensive changes allowed applies the
  // antialiasing that was held back.
  ASSERT_TRUE(quality.SetQualityLevel(1));
  EXPECT_EQ(quality.AntiAliasing(), 4);
}

TEST_F(RenderQualityTest, BadLevelsAndValuesAreRefusedAndChangeNothing) {
  QualitySettings& quality = QualitySettings::Current();
  ASSERT_TRUE(quality.SetLevels({{"Low", low_, lowValues_}, {"High", nullptr, highValues_}}, 1));

  EXPECT_FALSE(quality.SetQualityLevel(2));
  EXPECT_FALSE(quality.SetQualityLevel(-1));
  // An empty list is refused and the two old levels stay, as does a sample count of 3.
  EXPECT_FALSE(quality.SetLevels({}, 0));
  EXPECT_FALSE(quality.SetAntiAliasing(3));
  EXPECT_EQ(quality.GetQualityLevel(), 1);
  EXPECT_EQ(quality.Count(), 2);
  EXPECT_EQ(quality.Values(), highValues_);
  EXPECT_TRUE(Logged("Quality level 2 refused: there are 2 levels"));

  // Unlike the calls above, this one is not refused: a scale of 0 is raised to the minimum.
  low_->SetRenderScale(0);
  EXPECT_FLOAT_EQ(low_->RenderScale(), RenderPipelineAsset::kMinRenderScale);
}

}  // namespace
