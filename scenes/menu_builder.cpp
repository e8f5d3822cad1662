/*
 * Assembles the menus of the main scene as trees of UI objects, attaching game components to the
 * panels and filling their fields with the labels, buttons and groups just made. Buttons built
 * with a null callback are handed over through those fields; the others carry a callback that
 * holds engine::Ref handles and tests them before use. The garage, the lobby and the region
 * selector are built beforehand, since the menus refer to them. Object names matter, because the
 * widget step that runs last finds several of these objects by path.
 */
#include "scenes/menu_builder.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "game/garage/choose_game_mode_panel.h"
#include "game/garage/header_canvas.h"
#include "game/garage/main_scene_ui.h"
#include "game/garage/money_shop_window.h"
#include "game/garage/money_ui.h"
#include "game/garage/shop_money_panel.h"
#include "game/online/lobby/mp_window_lobby.h"
#include "game/online/net/region_selector.h"
#include "services/storage/storage.h"
#include "scenes/pause_builder.h"
#include "scenes/menu_widgets_builder.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

// Lies over a group while shown: nothing in the group takes a touch until it hides again.
class CoverWhileShown : public engine::Component {
 public:
  // Assigned once the component is on its object; while it is empty, both handlers do nothing.
  engine::Ref<engine::ui::PanelGroup> covered;

 protected:
  void OnEnable() override {
    if (covered) covered->SetInteractable(false);
  }
  void OnDisable() override {
    if (covered) covered->SetInteractable(true);
  }
};

void BuildActionButtons(engine::World& world, engine::Object& canvas) {
  engine::Object& container = ui::Panel(world, &canvas, "ActionButtons");
  auto& menu = container.AddComponent<game::MainSceneUI>();
  menu._actionButtonsContainer = container;
  menu._playButton = ui::Button(world, &container, "PlayButton", "menu.play", "", nullptr);
  // The quest screen is the garage's; the button only opens it.
  const engine::Ref<engine::Object> questScreen(world.FindByPath("GarageCanvas/QuestScreen", true));
  // The screen is looked up once, while building, so the garage has to come first; without it the
  // button is still there but does nothing. The field takes the button's object, not the button.
  menu._questButton = ui::Button(world, &container, "QuestButton", "menu.quest", "", [questScreen] {
                        if (questScreen) questScreen->SetActive(true);
                      }).GetObject();
}

// A button drawn as a picture whose material carries the shine's position.
engine::ui::Button& ShiningButton(engine::World& world, engine::Object& parent, const std::string& name,
                                  engine::Ref<engine::ui::Image>& image) {
  engine::Object& object = world.CreateObject(name, &parent);
  auto& button = object.AddComponent<engine::ui::Button>();
  auto& picture = object.AddComponent<engine::ui::Image>();
  picture.SetSprite("ui/shine_button");
  // Each call makes a material of its own, so moving _ShineLocation on one button leaves the
  // others where they are.
  auto material = std::make_shared<engine::render::Material>("UI/Shine");
  material->SetFloat("_ShineLocation", 0.F);
  picture.SetMaterial(std::move(material));
  // Hands the picture back through the caller's field, next to the button that is returned.
  image = picture;
  return button;
}

void BuildMoneyPanel(engine::World& world, engine::Object& panel) {
  auto& money = panel.AddComponent<game::MoneyUI>();
  money._moneyValue = ui::Label(world, &panel, "MoneyValue", "");
  money._cupsValue = ui::Label(world, &panel, "CupsValue", "");
  auto& rewarded = ShiningButton(world, panel, "RewardedButton", money._rewardedButtonImage);
  money._rewardedButton = rewarded;
  // A child of the button, so it hides and shows together with it.
  money._rewardedButtonValue = ui::Label(world, &rewarded.GetObject(), "Value", "");
  // Shown by the header once a video is ready.
  rewarded.GetObject().SetActive(false);
}

void BuildHeader(engine::World& world) {
  engine::Object& canvas = ui::Panel(world, nullptr, "HeaderCanvas");
  auto& header = canvas.AddComponent<game::HeaderCanvas>();
  engine::Object& nickname = ui::Panel(world, &canvas, "NicknamePanel");
  // Read once, while building, and the label is not kept in a field here: a name stored later does
  // not reach it through this code.
  ui::Label(world, &nickname, "Nickname", services::Storage::Of(world).Prefs().GetString("username"));
  header._nicknamePanel = nickname;
  engine::Object& money = ui::Panel(world, &canvas, "MoneyPanel");
  BuildMoneyPanel(world, money);
  header._moneyPanel = money;
  // Stays empty here; BuildPartners finds it as "HeaderCanvas/PartnersPanel" and fills it with
  // link buttons, so renaming either object means changing that path too.
  header._partnersPanel = ui::Panel(world, &canvas, "PartnersPanel");
}

void BuildMoneyShop(engine::World& world) {
  auto& group = ui::FadingPanel(world, nullptr, "MoneyShopWindow", 0.F);
  engine::tween::SetHidden(group);
  engine::Object& window = group.GetObject();
  auto& shop = window.AddComponent<game::MoneyShopWindow>();
  shop._canvasGroup = group;
  ui::LocalizedLabel(world, &window, "Title", "shop.title");

  engine::Object& panels = ui::Panel(world, &window, "Panels");
  engine::Object& tile = ui::Panel(world, &panels, "FreeMoney");
  auto& freeMoney = tile.AddComponent<game::ShopMoneyPanel>();
  // The tile gets the text key, while its title label starts out empty.
  freeMoney._placementLocalName = "shop.free.title";
  freeMoney._placementNameText = ui::Label(world, &tile, "Title", "");
  freeMoney._placementAmountText = ui::Label(world, &tile, "Amount", "");
  auto& buy = ShiningButton(world, tile, "BuyButton", freeMoney._buyButtonImage);
  freeMoney._buyButton = buy;
  freeMoney._buyButtonText = ui::Label(world, &buy.GetObject(), "Text", "");
  // The shop receives its tiles through this list; a further tile needs an entry of its own.
  shop._panels.emplace_back(freeMoney);
  shop._closeButton = ui::Button(world, &window, "CloseButton", "menu.close", "", nullptr);
}

// Item by item the server it stands for: "ru" is the first server's region, "eu" the second's.
constexpr std::array<const char*, 2> kServers{"server1", "server2"};

// The item index ties three places together: the options, kServers and the ternary that shows the
// stored region. Item 1 is "eu" and selects "server2", and a stored "eu" shows item 1 again.
// Reordering or adding a region means changing all three.
engine::ui::Dropdown& BuildRegionDropdown(engine::World& world, engine::Object& panel,
                                          game::RegionSelector& selector) {
  auto& dropdown = world.CreateObject("Dropdown", &panel).AddComponent<engine::ui::Dropdown>();
  dropdown.AddOptions(std::vector<std::string>{"ru", "eu"});
  // Shows the region in use, quietly (showing it must not switch servers), once the selector has
  // drawn or read it when the scene wakes.
  const engine::Ref<engine::ui::Dropdown> shown(dropdown);
  dropdown.Invoke("ShowRegionInUse", 0.0, [shown] {
    const std::string region =
        services::Storage::Current().Prefs().GetString(game::RegionSelector::RegionPref);
    // Any other stored text, including an empty one, leaves the dropdown as it is.
    if (shown && (region == "ru" || region == "eu")) shown->SetValueWithoutNotify(region == "ru" ? 0 : 1);
  });
  const engine::Ref<game::RegionSelector> regionSelector(selector);
  dropdown.onValueChanged.AddPersistentListener([regionSelector](int item) {
    // An index outside the list, such as -1 or 2, is ignored; testing for a negative item first
    // also keeps the cast to size_t from turning it into a huge index.
    if (regionSelector && item >= 0 && item < static_cast<int>(kServers.size())) {
      regionSelector->SetServer(kServers[static_cast<std::size_t>(item)]);
    }
  });
  return dropdown;
}

// A message panel with its buttons, hidden until the chooser shows it.
engine::Object& MessagePanel(engine::World& world, engine::Object& parent, const std::string& name,
                             const std::string& textKey) {
  engine::Object& panel = ui::Panel(world, &parent, name);
  ui::LocalizedLabel(world, &panel, "Text", textKey);
  panel.SetActive(false);
  return panel;
}

// Links chooser and lobby both ways: the chooser gets the lobby window, and the lobby gets the
// search panel that is built here. Callbacks capture `ref` and not the local references, because
// they run long after this function has returned.
void BuildChooser(engine::World& world, engine::Object& canvas, game::RegionSelector& selector,
                  game::MPWindowLobby& lobby) {
  auto& group = ui::FadingPanel(world, &canvas, "ChooseGameModePanel", 0.F);
  engine::tween::SetHidden(group);
  engine::Object& panel = group.GetObject();
  auto& chooser = panel.AddComponent<game::ChooseGameModePanel>();
  const engine::Ref<game::ChooseGameModePanel> ref(chooser);
  chooser._panel = panel;
  chooser._canvasGroup = group;
  chooser.lobbyWindow = lobby;
  ui::LocalizedLabel(world, &panel, "Title", "menu.mode.title");

  // The four mode buttons sit in a group of their own so that a search can block just them. The
  // close button, the region dropdown and the search panel with its cancel button hang on the
  // outer panel, so switching this group off does not touch them.
  auto& modes = ui::FadingPanel(world, &panel, "Modes", 1.F);
  engine::Object& buttons = modes.GetObject();
  // The panel wires the five buttons itself while it is enabled.
  chooser._offlineButton = ui::Button(world, &buttons, "OfflineButton", "menu.mode.offline", "", nullptr);
  chooser._onlineButton = ui::Button(world, &buttons, "OnlineButton", "menu.mode.online", "", nullptr);
  chooser._kingButton = ui::Button(world, &buttons, "KingButton", "menu.mode.king", "", nullptr);
  chooser._duelButton = ui::Button(world, &buttons, "DuelButton", "menu.mode.duel", "", nullptr);
  chooser._closeButton = ui::Button(world, &panel, "CloseButton", "menu.close", "", nullptr);
  chooser.dropdown = BuildRegionDropdown(world, panel, selector);

  engine::Object& networkError = MessagePanel(world, panel, "NetworkErrorPanel", "menu.error.network");
  ui::Button(world, &networkError, "CloseButton", "menu.close", "", [ref] {
    if (ref) ref->CloseError();
  });
  chooser.networkErrorPanel = networkError;
  engine::Object& versionError = MessagePanel(world, panel, "VersionErrorPanel", "menu.error.version");
  ui::Button(world, &versionError, "StoreButton", "menu.error.version.store", "", [ref] {
    if (ref) ref->OpenStore();
  });
  ui::Button(world, &versionError, "CloseButton", "menu.close", "", [ref] {
    if (ref) ref->CloseVersionError();
  });
  chooser.versionErrorPanel = versionError;
  // Made like the error panels but with no button, so nothing built here lets the player dismiss
  // it; the chooser has to hide it.
  chooser._versionLoader = MessagePanel(world, panel, "VersionLoader", "menu.loading");

  // Over the mode buttons while a search runs; the lobby window hides it when the search ends.
  engine::Object& search = MessagePanel(world, panel, "SearchPanel", "duel.waiting");
  search.AddComponent<CoverWhileShown>().covered = modes;
  const engine::Ref<game::MPWindowLobby> lobbyRef(lobby);
  ui::Button(world, &search, "CancelButton", "menu.search.cancel", "", [lobbyRef] {
    if (lobbyRef) lobbyRef->CancelQuickDuelSearch();
  });
  // Chooser and lobby hold the same object: hiding it through either one also makes the mode
  // buttons usable again, through CoverWhileShown.
  chooser.searchPanel = search;
  lobby._searchPanel = search;
}

}  // namespace

// The action buttons and the chooser share "MenuCanvas", while the header and the shop are roots
// of their own. BuildMenuWidgets has to stay last: it looks for the play and quest buttons, the
// partners panel, the shop window and the chooser by path, and skips whatever it does not find.
void BuildMenus(engine::World& world, game::RegionSelector& regionSelector, game::MPWindowLobby& lobby) {
  engine::Object& canvas = ui::Panel(world, nullptr, "MenuCanvas");
  BuildActionButtons(world, canvas);
  BuildHeader(world);
  BuildChooser(world, canvas, regionSelector, lobby);
  BuildMoneyShop(world);
  BuildPauseCanvas(world, true);
  BuildMenuWidgets(world);
}

}  // namespace scenes
