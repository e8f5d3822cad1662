/*
 * Drives the garage's menu widgets on simulated time and checks what they leave behind. The shine
 * tests build two buttons by hand over one material and watch the sweep value, both in the
 * component and in the material the picture draws with. The menu tests enter the real garage,
 * press buttons by path and read the address log of the world, where an opened address ends up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/device/address_opener.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "game/garage/mmenu_mng.h"
#include "game/garage/shine_button.h"
#include "game/garage/shop_canvas.h"
#include "game/garage/start_game_canvas.h"
#include "garage_fixture.h"
#include "support/world_fixture.h"

namespace {

using game::ShineButton;

class ShineButtonTest : public testing_support::WorldTest {
 protected:
  ShineButton& Shining(const std::shared_ptr<engine::render::Material>& material) {
    engine::Object& object = Make("Button");
    object.AddComponent<engine::ui::Image>().SetMaterial(material);
    return object.AddComponent<ShineButton>();
  }
  // Reads the value from the material the picture holds, so it also proves that the button's copy
  // was put on the image.
  static float Shine(const ShineButton& button) { return button._buttonImage->GetMaterial()->GetFloat("_ShineLocation"); }
};

TEST_F(ShineButtonTest, SweepsOnItsOwnCopyAndGoesOnFromWhereItStopped) {
  auto shared = std::make_shared<engine::render::Material>("UI/Shine");
  ShineButton& first = Shining(shared);
  ShineButton& second = Shining(shared);
  Seconds(1);
  const float reached = first._shineEffect;
  // The sweep starts at -0.25 and gains 0.5 a second, so one second brings it to 0.25; the
  // tolerance covers frame steps.
  EXPECT_NEAR(reached, -0.25f + 0.5f, 0.02f);
  EXPECT_NE(first._shineMaterial, shared);
  EXPECT_NE(first._shineMaterial, second._shineMaterial);
  EXPECT_EQ(shared->GetFloat("_ShineLocation"), 0.f) << "the shared material is left alone";

  first.SetEnabled(false);
  Seconds(1);
  EXPECT_EQ(first._shineEffect, reached);
  const auto copy = first._shineMaterial;
  first.SetEnabled(true);
  EXPECT_EQ(first._shineMaterial, copy) << "one copy, made once";
  EXPECT_FLOAT_EQ(Shine(first), reached) << "the sweep goes on from where it stopped";

  // One sweep lasts 2.5 s and starts over at once from -0.25.
  float highest = reached;
  bool startedOver = false;
  // From 0.25 the end at 1 is 1.5 s away, and the loop must run long enough to cross it.
  for (int frame = 0; frame < 150; ++frame) {
    const float before = first._shineEffect;
    Frames(1);
    highest = std::max(highest, first._shineEffect);
    // The exact comparison holds only if the restart sets the start value itself and carries no
    // overshoot over.
    startedOver = startedOver || (first._shineEffect < before && first._shineEffect == -0.25f);
  }
  EXPECT_LT(highest, 1.f);
  EXPECT_TRUE(startedOver);
}

class MenuWidgetsTest : public testing_support::GarageTest {
 protected:
  [[nodiscard]] std::string LastOpened() {
    const auto& opened = engine::AddressOpener::Of(world()).Opened();
    // With nothing opened the answer is empty text, because back() on an empty list is undefined.
    return opened.empty() ? "" : opened.back().url;
  }
};

TEST_F(MenuWidgetsTest, PartnerButtonsOpenTheirAddressesAndTheMarkersAreInPlace) {
  EnterGarage();
  ASSERT_TRUE(Click("HeaderCanvas/PartnersPanel/uz").ok);
  EXPECT_EQ(LastOpened(), "https://partner-uz.kestrin.example/");
  ASSERT_TRUE(Click("HeaderCanvas/PartnersPanel/ru").ok);
  EXPECT_EQ(LastOpened(), "https://partner-ru.kestrin.example/");
  EXPECT_NE(world().FindObjectOfType<game::MMenuMng>(true), nullptr);
  EXPECT_NE(world().FindObjectOfType<game::ShopCanvas>(true), nullptr);
  EXPECT_NE(world().FindObjectOfType<game::StartGameCanvas>(true), nullptr);
  EXPECT_NE(world().Find("MenuCanvas/ActionButtons/PlayButton")->GetComponent<ShineButton>(), nullptr);
}

TEST_F(MenuWidgetsTest, TheStillInDevelopmentNoticeFollowsTheChannelOrJustCloses) {
  EnterGarage();
  EXPECT_FALSE(Shown("StillDevelopmentCanvas/Panel"));
  engine::Object* panel = world().FindByPath("StillDevelopmentCanvas/Panel", true);
  // The test switches the panel on directly, so only its own buttons are under test.
  panel->SetActive(true);
  ASSERT_TRUE(Click("StillDevelopmentCanvas/Panel/CloseButton").ok);
  EXPECT_FALSE(Shown("StillDevelopmentCanvas/Panel"));
  // Closing must open nothing, and this has to be checked before FollowButton adds its entry.
  EXPECT_TRUE(engine::AddressOpener::Of(world()).Opened().empty());
  panel->SetActive(true);
  ASSERT_TRUE(Click("StillDevelopmentCanvas/Panel/FollowButton").ok);
  EXPECT_FALSE(Shown("StillDevelopmentCanvas/Panel"));
  EXPECT_EQ(LastOpened(), "https://messenger.kestrin.example/kestrin_game");
}

}  // namespace
