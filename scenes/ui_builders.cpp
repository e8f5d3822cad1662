/*
 * Builds small interface pieces as objects under a given parent and hands back a reference the
 * caller can go on to set up. The compound pieces reuse the simple ones: a button or an input
 * field first gets its own object, then labels made by the label builders as children of it. No
 * state is kept here between calls, since the world passed in creates every object.
 */
#include "scenes/ui_builders.h"

#include "game/core/localize_text_gui.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"

namespace scenes::ui {

engine::Object& Panel(engine::World& world, engine::Object* parent, const std::string& name) {
  return world.CreateObject(name, parent);
}

engine::ui::PanelGroup& FadingPanel(engine::World& world, engine::Object* parent, const std::string& name,
                                    float alpha) {
  auto& group = world.CreateObject(name, parent).AddComponent<engine::ui::PanelGroup>();
  group.SetAlpha(alpha);
  return group;
}

engine::ui::TextLabel& LocalizedLabel(engine::World& world, engine::Object* parent, const std::string& name,
                                      const std::string& key) {
  engine::Object& object = world.CreateObject(name, parent);
  auto& label = object.AddComponent<engine::ui::TextLabel>();
  // Only the key is stored and no text is set on the label, so what it shows is left to the
  // LocalizeTextGUI beside it.
  object.AddComponent<game::LocalizeTextGUI>().key = key;
  return label;
}

engine::ui::TextLabel& Label(engine::World& world, engine::Object* parent, const std::string& name,
                             const std::string& text) {
  auto& label = world.CreateObject(name, parent).AddComponent<engine::ui::TextLabel>();
  label.SetText(text);
  return label;
}

engine::ui::Button& Button(engine::World& world, engine::Object* parent, const std::string& name,
                           const std::string& key, const std::string& text, std::function<void()> onClick) {
  engine::Object& object = world.CreateObject(name, parent);
  auto& button = object.AddComponent<engine::ui::Button>();
  // An empty function is not added, so a button can be built without an action.
  if (onClick) button.onClick.AddPersistentListener(std::move(onClick));
  if (key.empty()) {
    // `text` is used on this branch alone; with a key given it is dropped, not kept as a fallback.
    Label(world, &object, "Label", text);
  } else {
    LocalizedLabel(world, &object, "Label", key);
  }
  return button;
}

engine::ui::InputField& InputField(engine::World& world, engine::Object* parent, const std::string& name,
                                   const std::string& placeholderKey) {
  engine::Object& object = world.CreateObject(name, parent);
  auto& field = object.AddComponent<engine::ui::InputField>();
  field.SetTextComponent(Label(world, &object, "Text", ""));
  field.SetPlaceholder(LocalizedLabel(world, &object, "Placeholder", placeholderKey));
  return field;
}

}  // namespace scenes::ui
