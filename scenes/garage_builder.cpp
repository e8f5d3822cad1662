/*
 * Sets up the garage in one pass: the stand with its detector, one parked car per catalogue
 * template, the car panel with its two screens, and tuning. CarSelectorManager is the shared
 * centre: the carousel fills its list of cars, and the car panel gives it labels, colours and
 * button objects. ActionCarPanel receives many of the same buttons as components, plus the two
 * screens. Click handlers hold a Ref to their target and test it, since they run long after these
 * functions have returned.
 */
#include "scenes/garage_builder.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/core/global_game_constants.h"
#include "game/core/xp_manager.h"
#include "game/garage/action_car_panel.h"
#include "game/garage/car_selector_manager.h"
#include "game/garage/mm_car_detector.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_templates.h"
#include "scenes/main_scene.h"
#include "scenes/quest_panel_builder.h"
#include "scenes/scene_values.h"
#include "scenes/tuning_builder.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

constexpr glm::vec3 kStandSize{8.F, 1.F, 8.F};
constexpr glm::vec3 kCarOnStand{0.F, 0.6F, 0.F};
constexpr glm::vec3 kDetectorSize{6.F, 3.F, 6.F};

engine::Color ColorValue(const SceneValues& values, std::string_view key, const engine::Color& fallback) {
  const auto rgba = values.Get<std::vector<float>>(key, {});
  // A colour needs exactly four numbers. A missing key gives an empty list and a colour without
  // alpha gives three; both return the whole fallback, never a mix of the two.
  if (rgba.size() != 4) return fallback;
  return engine::Color{rgba[0], rgba[1], rgba[2], rgba[3]};
}

void BuildStand(engine::World& world) {
  engine::Object& stand = world.CreateObject("Stand");
  stand.GetTransform().SetPosition({0.F, -0.5F, 0.F});
  stand.AddComponent<engine::physics::BoxCollider>().SetSize(kStandSize);
  // The car on show is switched on inside it, so it always names that car.
  engine::Object& detector = world.CreateObject("CarDetector");
  // Centred at 1.5 with a height of 3, the volume reaches from the stand's top at 0 up to 3, so a
  // car placed at 0.6 is inside it.
  detector.GetTransform().SetPosition({0.F, 1.5F, 0.F});
  auto& volume = detector.AddComponent<engine::physics::BoxCollider>();
  volume.SetSize(kDetectorSize);
  // A trigger reports what is inside without pushing it; as a solid box it would collide with the
  // car on show.
  volume.SetTrigger(true);
  detector.AddComponent<game::MMCarDetector>();
}

// Every catalogue car in catalogue order, each parked and switched off until the selector shows it.
void BuildCarousel(engine::World& world, game::CarSelectorManager& selector) {
  engine::Object& cars = world.CreateObject("GarageCars");
  // Built switched off so that only the car on show wakes.
  cars.SetActive(false);
  for (std::string_view name : game::GlobalGameConstants::CarNames) {
    engine::Object* car = world.GetResources().Instantiate(game::CarTemplatePath(name), &cars);
    // A template that fails to load is skipped, and later cars move up: if the third name fails,
    // the fourth car gets index 2. An index into `_cars` therefore matches the catalogue only when
    // every template before it has loaded.
    if (car == nullptr) continue;
    car->GetTransform().SetPosition(kCarOnStand);
    // Must happen before the parent is switched on below, or every car would wake together with
    // it.
    car->SetActive(false);
    // Gallery mode and the loss of control are set while the car is still asleep, so both hold
    // from its first waking. A template lacking either component is still added to the carousel.
    if (auto* manager = car->GetComponent<game::CarManager>()) manager->_isGalleryMode = true;
    if (auto* vehicle = car->GetComponent<engine::vehicle::CarController>()) vehicle->SetCanControl(false);
    selector._cars.push_back(game::Cars{car, false});
  }
  cars.SetActive(true);
}

// The screen comes back switched on, for the caller to fill and then hide. Close hides it and
// destroys nothing, so the same object can be shown again with its contents in place.
engine::Object& BuildScreen(engine::World& world, engine::Object& canvas, const std::string& name,
                            const std::string& titleKey) {
  engine::Object& screen = ui::Panel(world, &canvas, name);
  ui::LocalizedLabel(world, &screen, "Title", titleKey);
  const engine::Ref<engine::Object> ref(screen);
  ui::Button(world, &screen, "Close", "garage.close", "", [ref] {
    if (ref) ref->SetActive(false);
  });
  return screen;
}

// The experience bar pays the milestones reached when its screen opens.
void BuildExperienceBar(engine::World& world, engine::Object& screen) {
  engine::Object& bar = world.CreateObject("ExperienceBar", &screen);
  auto& xp = bar.AddComponent<game::XPManager>();
  xp.experienceFillImage = world.CreateObject("Fill", &bar).AddComponent<engine::ui::Image>();
  xp.experienceFillImage->SetSprite("ui/xp_bar");
  xp._xpCount = ui::Label(world, &bar, "Count", "");
  // Both popups are children of the screen, not of the bar. Each is given its text first and then
  // hidden, so opening the screen does not show a reward by itself.
  auto& popup = ui::Panel(world, &screen, "RewardMoney");
  xp.rewardMoneyText = ui::Label(world, &popup, "Amount", "");
  popup.SetActive(false);
  xp.rewardMoneyPopup = popup;
  auto& carPopup = ui::Panel(world, &screen, "RewardCar");
  ui::LocalizedLabel(world, &carPopup, "Text", "garage.xp.car");
  carPopup.SetActive(false);
  xp.rewardCarPopup = carPopup;
}

// Wires two components to the same widgets: the selector mostly takes the objects, to show or hide
// them, and the action panel takes the Button components. A new button of this kind has to be
// given to both.
void BuildCarPanel(engine::World& world, engine::Object& canvas, game::CarSelectorManager& selector) {
  const SceneValues values(kMain);
  selector._enoughMoneyColor = ColorValue(values, "_enoughMoneyColor", selector._enoughMoneyColor);
  selector._notEnoughMoneyColor = ColorValue(values, "_notEnoughMoneyColor", selector._notEnoughMoneyColor);

  engine::Object& panel = ui::Panel(world, &canvas, "CarPanel");
  auto& actions = panel.AddComponent<game::ActionCarPanel>();
  selector._currentCarName = ui::Label(world, &panel, "CarName", "");
  const engine::Ref<game::CarSelectorManager> ref(selector);
  // The empty string is the text key: arrows are literal text, not looked up. No click handler is
  // given here; the action panel receives the buttons instead.
  actions._previousButton = ui::Button(world, &panel, "Previous", "", "<", nullptr);
  actions._nextButton = ui::Button(world, &panel, "Next", "", ">", nullptr);
  actions._previousButton->GetTransform().SetLocalPosition({-300.F, 0.F, 0.F});
  actions._nextButton->GetTransform().SetLocalPosition({300.F, 0.F, 0.F});

  engine::Object& selected = ui::Panel(world, &panel, "Selected");
  ui::LocalizedLabel(world, &selected, "Label", "garage.selected");
  // One object under two names: the selector's `_selectedButton` and the action panel's
  // `_selectedPanel` are the same label panel, so hiding it through one hides it for the other.
  selector._selectedButton = selected;
  actions._selectedPanel = selected;

  auto& select = ui::Button(world, &panel, "Select", "garage.select", "", [ref] {
    if (ref) ref->SelectCar();
  });
  selector._selectButton = select.GetObject();
  actions._selectCarButton = select;

  auto& buy = ui::Button(world, &panel, "Buy", "garage.buy", "", [ref] {
    if (ref) ref->BuyCar();
  });
  selector._buyButton = buy.GetObject();
  selector._buyButtonPriceText = ui::Label(world, &buy.GetObject(), "Price", "");
  actions._buyCarButton = buy;

  // The key, quest and experience buttons stand in for Buy on locked cars. They get no handler of
  // their own here, unlike Select and Buy, which call the selector directly.
  auto& key = ui::Button(world, &panel, "BuyKey", "garage.locked.key", "", nullptr);
  selector._buyButtonKey = key.GetObject();
  actions._buyCarButtonKey = key;
  auto& quest = ui::Button(world, &panel, "BuyQuest", "garage.locked.quest", "", nullptr);
  selector._buyButtonQuest = quest.GetObject();
  actions._buyCarButtonQuest = quest;
  auto& xp = ui::Button(world, &panel, "BuyXP", "garage.locked.xp", "", nullptr);
  selector._buyButtonXP = xp.GetObject();
  actions._buyCarButtonXP = xp;
  // The purchase and locked buttons start hidden, so none shows before a car's state is known.
  // Select and the "Selected" panel are left on at this point.
  for (auto* button : {&key.GetObject(), &quest.GetObject(), &xp.GetObject(), &buy.GetObject()}) button->SetActive(false);

  ui::Button(world, &panel, "Shop", "garage.shop", "", [ref] {
    if (ref) ref->OpenShop();
  });

  engine::Object& xpScreen = BuildScreen(world, canvas, "ExperienceScreen", "garage.xp.title");
  BuildExperienceBar(world, xpScreen);
  // Hidden only after its contents are built; the quest screen below follows the same order.
  xpScreen.SetActive(false);
  actions.xpScreen = xpScreen;
  engine::Object& questScreen = BuildScreen(world, canvas, "QuestScreen", "garage.quests.title");
  BuildQuestPanel(world, questScreen);
  questScreen.SetActive(false);
  actions.questScreen = questScreen;
}

}  // namespace

// The selector has to exist before the carousel and the car panel, which both write into it, and
// the canvas before the panel and tuning, which both build under it.
void BuildGarage(engine::World& world) {
  BuildStand(world);
  engine::Object& selectorObject = world.CreateObject("CarSelector");
  auto& selector = selectorObject.AddComponent<game::CarSelectorManager>();
  BuildCarousel(world, selector);

  engine::Object& canvas = ui::Panel(world, nullptr, "GarageCanvas");
  BuildCarPanel(world, canvas, selector);
  BuildTuning(world, canvas);
}

}  // namespace scenes
