#pragma once

#include <functional>
#include <string>

namespace engine {
class Object;
class World;
namespace ui {
class Button;
class InputField;
class PanelGroup;
class TextLabel;
}  // namespace ui
}  // namespace engine

// Small pieces every scene's interface is made of, built the way the editor would lay them out.
namespace scenes::ui {

engine::Object& Panel(engine::World& world, engine::Object* parent, const std::string& name);
engine::ui::PanelGroup& FadingPanel(engine::World& world, engine::Object* parent, const std::string& name, float alpha);
// A label whose text comes from a localisation key.
engine::ui::TextLabel& LocalizedLabel(engine::World& world, engine::Object* parent, const std::string& name,
                                      const std::string& key);
engine::ui::TextLabel& Label(engine::World& world, engine::Object* parent, const std::string& name, const std::string& text);
// A button with its label as the child "Label"; a key makes the label localised, else `text` is shown.
engine::ui::Button& Button(engine::World& world, engine::Object* parent, const std::string& name,
                           const std::string& key, const std::string& text, std::function<void()> onClick);
// An input field with its text label and a localised placeholder.
engine::ui::InputField& InputField(engine::World& world, engine::Object* parent, const std::string& name,
                                   const std::string& placeholderKey);

}  // namespace scenes::ui
