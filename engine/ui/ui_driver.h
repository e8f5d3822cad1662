#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace engine::ui {

struct UiResult {
  bool ok = false;
  std::string message;  // why it was refused ("hidden: Canvas/Play"), or what was done
};

// Operates a world's widgets by object path the way a person would, for the console and tests.
// An action is refused, and changes nothing, when a person could not do it: the object is
// missing, inactive or faded out, lies under a panel group that is locked or lets touches
// through, or its widget is not interactable.
class UiDriver {
 public:
  // passTime lets Hold advance more than this world (the console keeps all players in step);
  // by default it steps this world.
  explicit UiDriver(World& world, std::function<void(double seconds)> passTime = {});
  UiDriver(const UiDriver&) = delete;
  UiDriver& operator=(const UiDriver&) = delete;

  // A button's click or a toggle's flip, after pointer down and up on the object.
  UiResult Click(std::string_view path);
  // The text (cut to the field's limit) replaces the field's, then editing ends.
  UiResult Type(std::string_view path, const std::string& text);
  UiResult SetToggle(std::string_view path, bool on);
  // Refuses a value outside the slider's range.
  UiResult Slide(std::string_view path, float value);
  // Refuses an index that is not one of the dropdown's options.
  UiResult Select(std::string_view path, int index);
  // Pointer down, the world steps for `seconds`, pointer up.
  UiResult Hold(std::string_view path, double seconds);

  // What a person sees, one line per item in hierarchy order: visible panel groups with their
  // alpha, visible images with their sprite (and tint and fill where they tell something), visible
  // text labels, shown popups and the widgets that can be operated with their state.
  [[nodiscard]] std::string Screen() const;

 private:
  struct Target;

  [[nodiscard]] Target Reach(std::string_view path) const;
  UiResult Refuse(std::string message) const;

  World& world_;
  std::function<void(double seconds)> passTime_;
};

}  // namespace engine::ui
