/*
 * Adds the finishing components to menus that already exist, finding each target by its object
 * path. A target that is not found is logged and only its own piece is skipped, so the rest of the
 * menu is still completed. The partner links and the notice's channel address come from one
 * GameLinks value loaded at the start.
 */
#include "scenes/menu_widgets_builder.h"

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/game_links.h"
#include "game/garage/mmenu_mng.h"
#include "game/garage/partners_manager.h"
#include "game/garage/shine_button.h"
#include "game/garage/shop_canvas.h"
#include "game/garage/start_game_canvas.h"
#include "game/garage/still_development_panel.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

// Returns null after logging the path, so callers only have to test the pointer and leave.
engine::Object* Found(engine::World& world, const char* path) {
  engine::Object* object = world.FindByPath(path, true);
  if (object == nullptr) engine::LogError(std::string("Main menu: no ") + path);
  return object;
}

// The button's picture gets a material with the shine's position, and the sweep over it.
void AddShine(engine::World& world, const char* path) {
  engine::Object* button = Found(world, path);
  if (button == nullptr) return;
  auto* picture = button->GetComponent<engine::ui::Image>();
  // Reuses a picture the button already has, with its sprite; only a button without one gets the
  // default shine sprite.
  if (picture == nullptr) {
    picture = &button->AddComponent<engine::ui::Image>();
    picture->SetSprite("ui/shine_button");
  }
  auto material = std::make_shared<engine::render::Material>("UI/Shine");
  material->SetFloat("_ShineLocation", 0.F);
  picture->SetMaterial(std::move(material));
  // Added last, when the picture and its material are already in place.
  button->AddComponent<game::ShineButton>();
}

void BuildPartners(engine::World& world, const game::GameLinks& links) {
  engine::Object* panel = Found(world, "HeaderCanvas/PartnersPanel");
  if (panel == nullptr) return;
  auto& partners = panel->AddComponent<game::PartnersManager>();
  partners._back = panel->AddComponent<engine::ui::Image>();
  partners._back->SetSprite("ui/partners_back");
  const engine::Ref<game::PartnersManager> ref(partners);
  for (const auto& [name, url] : links.partners) {
    // The text key is empty and the caption is given directly: "ru" shows "RU", "uz" shows "UZ",
    // and any other partner shows its name as written in the links.
    auto& button = ui::Button(world, panel, name, "", name == "ru" ? "RU" : name == "uz" ? "UZ" : name,
                              [ref, address = url] {
                                if (ref) ref->ToUrl(address);
                              });
    if (name == "ru") partners.ru = button.GetObject();
    if (name == "uz") partners.uz = button.GetObject();
  }
}

void BuildStillDevelopment(engine::World& world, const game::GameLinks& links) {
  engine::Object& canvas = ui::Panel(world, nullptr, "StillDevelopmentCanvas");
  // The component sits on the canvas and not on "Panel", so deactivating the panel below leaves
  // the component's own object active.
  auto& notice = canvas.AddComponent<game::StillDevelopmentPanel>();
  notice._channelUrl = links.messenger;
  engine::Object& panel = ui::Panel(world, &canvas, "Panel");
  ui::LocalizedLabel(world, &panel, "Text", "menu.stilldev.text");
  notice._followButton = ui::Button(world, &panel, "FollowButton", "menu.stilldev.follow", "", nullptr);
  notice._closeButton = ui::Button(world, &panel, "CloseButton", "menu.close", "", nullptr);
  notice._panel = panel;
  panel.SetActive(false);
}

}  // namespace

// Runs after the header, chooser and shop are built, because every Found() path here names an
// object they create.
void BuildMenuWidgets(engine::World& world) {
  const game::GameLinks links = game::GameLinks::Load();
  if (engine::Object* menu = Found(world, "MenuCanvas")) menu->AddComponent<game::MMenuMng>();
  if (engine::Object* shop = Found(world, "MoneyShopWindow")) shop->AddComponent<game::ShopCanvas>();
  if (engine::Object* chooser = Found(world, "MenuCanvas/ChooseGameModePanel")) {
    chooser->AddComponent<game::StartGameCanvas>();
  }
  AddShine(world, "MenuCanvas/ActionButtons/PlayButton");
  AddShine(world, "MenuCanvas/ActionButtons/QuestButton");
  BuildPartners(world, links);
  BuildStillDevelopment(world, links);
}

}  // namespace scenes
