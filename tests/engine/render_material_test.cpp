/*
 * Checks how renderers share or copy materials, how material properties are stored, and how blend
 * shape weights follow a mesh. A renderer draws with the shared material until GetMaterial is
 * called, which swaps in a copy that belongs to it alone. Property values are keyed by an id made
 * from the name, and blend shape weights by index, so names are only another way to the same slot.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "support/world_fixture.h"

namespace {

using engine::Color;
using engine::render::Material;
using engine::render::Mesh;
using engine::render::MeshRenderer;
using engine::render::PropertyToID;
using engine::render::SkinnedMeshRenderer;

class RenderMaterialTest : public testing_support::WorldTest {};

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

TEST_F(RenderMaterialTest, OwnCopiesChangeOneRendererWhileSharedOnesChangeAll) {
  auto body = std::make_shared<Material>("Body");
  body->SetColor("_Color", kRed);
  body->SetFloat("_Metallic", 0.2f);
  auto& painted = Make("Painted").AddComponent<MeshRenderer>();
  auto& other = Make("Other").AddComponent<MeshRenderer>();
  painted.SetSharedMaterials({body});
  other.SetSharedMaterials({body});

  // The first call makes the copy, so the metallic value set earlier is in it and the smoothness
  // set on the template two lines on is not.
  const auto own = painted.GetMaterial();
  own->SetColor("_Color", kBlue);
  body->SetFloat("_Smoothness", 0.5f);

  EXPECT_NE(own, body);
  EXPECT_EQ(own->Name(), "Body (Instance)");
  EXPECT_EQ(painted.GetMaterial(), own) << "copied once, then reused";
  EXPECT_EQ(painted.GetSharedMaterial(), own) << "the renderer now draws with its copy";
  EXPECT_FLOAT_EQ(own->GetFloat("_Metallic"), 0.2f) << "the copy starts with the template's values";
  EXPECT_FALSE(own->HasProperty("_Smoothness")) << "later template changes do not reach the copy";
  EXPECT_EQ(body->GetColor("_Color"), kRed);
  EXPECT_EQ(other.GetSharedMaterial(), body);
  EXPECT_FLOAT_EQ(other.GetSharedMaterial()->GetFloat("_Smoothness"), 0.5f);

  // Assigning the same template again drops the old copy, and the next GetMaterial makes a fresh
  // one.
  painted.SetSharedMaterials({body});
  EXPECT_NE(painted.GetMaterial(), own) << "new shared materials get copies of their own";
}

TEST_F(RenderMaterialTest, PropertiesByNameAndIdAreOneValue) {
  // The id is a compile-time constant, so code can keep it and skip the name at run time.
  constexpr int kShine = PropertyToID("_ShineLocation");
  Material image("Shine");
  image.SetFloat("_ShineLocation", -0.25f);
  image.SetFloat(kShine, 0.5f);
  EXPECT_FLOAT_EQ(image.GetFloat("_ShineLocation"), 0.5f);
  EXPECT_EQ(image.Properties().at(kShine).name, "_ShineLocation");

  image.SetVector("_Center", {0.5f, 0.5f, 0, 0});
  EXPECT_EQ(image.GetColor("_Center"), Color(0.5f, 0.5f, 0, 0)) << "colours and vectors share storage";
  // Reading a value as the wrong type gives 0, just like reading a missing one. HasProperty is
  // what tells a missing property from a zero.
  EXPECT_FLOAT_EQ(image.GetFloat("_Center"), 0) << "a vector is not a float";
  EXPECT_FLOAT_EQ(image.GetFloat("_Missing"), 0);
  EXPECT_FALSE(image.HasProperty("_Missing"));
  image.SetTexture("_MainTex", "flags/UZ");
  EXPECT_EQ(image.GetTexture("_MainTex"), "flags/UZ");
}

TEST_F(RenderMaterialTest, BlendShapeWeightsByIndexAndName) {
  auto wheel = std::make_shared<const Mesh>("Wheel", std::vector<std::string>{"size", "flat"});
  auto& renderer = Make("Wheel").AddComponent<SkinnedMeshRenderer>();
  renderer.SetSharedMesh(wheel);

  renderer.SetBlendShapeWeight(0, 50);
  renderer.SetBlendShapeWeight("flat", 20);
  EXPECT_FLOAT_EQ(renderer.GetBlendShapeWeight("size"), 50);
  EXPECT_FLOAT_EQ(renderer.GetBlendShapeWeight(1), 20);

  // With two shapes the valid indices are 0 and 1. A bad index or name is logged, and the weights
  // already set stay as they were.
  renderer.SetBlendShapeWeight(2, 99);
  renderer.SetBlendShapeWeight("round", 99);
  EXPECT_TRUE(Logged("blend shape index 2 out of bounds"));
  EXPECT_TRUE(Logged("no blend shape named \"round\""));
  EXPECT_FLOAT_EQ(renderer.GetBlendShapeWeight(0), 50);
  EXPECT_FLOAT_EQ(renderer.GetBlendShapeWeight(1), 20);

  // The new mesh has one shape, so only index 0 is left, and it still holds the 50 set for the old
  // mesh.
  renderer.SetSharedMesh(std::make_shared<const Mesh>("Slick", std::vector<std::string>{"size"}));
  EXPECT_EQ(renderer.BlendShapeCount(), 1);
  EXPECT_FLOAT_EQ(renderer.GetBlendShapeWeight("size"), 50) << "weights stay with their index";
}

}  // namespace
