/*
 * Plays a person's part on a world's widgets: it finds an object by path, checks that it can be
 * seen and used, acts, and reports the outcome as a result with a message. Each action first goes
 * through Reach, and the checks come before the first handler or listener runs, so a refusal
 * leaves the widgets as they were. Handlers and listeners may destroy the very widget being
 * operated, so whatever is needed after them is held as a Ref or copied beforehand. Screen takes
 * the opposite direction and walks the object tree to list what is showing.
 */
#include "engine/ui/ui_driver.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/notification_popup.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_queries.h"
#include "engine/ui/utf8.h"

namespace engine::ui {

namespace {

UiResult Done(std::string message) { return UiResult{true, std::move(message)}; }

// Looks at the widget alone; callers add IsInteractable for the panel groups around it.
bool Usable(const Selectable& widget) { return widget.Enabled() && widget.Interactable(); }

// The object's enabled components that answer pointer presses, taken before any of them runs.
std::vector<Ref<Component>> PointerTargets(const Object& object) {
  std::vector<Ref<Component>> targets;
  for (const auto& component : object.Components()) {
    if (component->IsDestroying() || !component->IsActiveAndEnabled()) continue;
    // IPointerHandler is not a Component, so this casts sideways across the whole object and finds
    // the handler only on components that inherit both.
    if (dynamic_cast<IPointerHandler*>(component.get()) != nullptr) targets.emplace_back(component.get());
  }
  return targets;
}

void PointerDown(const std::vector<Ref<Component>>& targets) {
  for (const Ref<Component>& target : targets) {
    // Get gives null for a component destroyed by an earlier handler. The reference cast holds
    // because PointerTargets kept only components that implement the interface.
    if (Component* component = target.Get()) dynamic_cast<IPointerHandler&>(*component).OnPointerDown();
  }
}

void PointerUp(const std::vector<Ref<Component>>& targets) {
  for (const Ref<Component>& target : targets) {
    // Only being alive counts here: a component disabled since the press still gets its release,
    // so it is not left thinking it is pressed.
    if (Component* component = target.Get()) dynamic_cast<IPointerHandler&>(*component).OnPointerUp();
  }
}

// Texts stay as they are, except what would break the one-line-per-item listing or the terminal:
// beyond ASCII, the log's escape takes C1 controls, direction overrides and broken UTF-8.
std::string Quote(std::string_view text) {
  std::string quoted = "\"";
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // The whole run of non-ASCII bytes is escaped in one piece, because a multi-byte character
      // cut in two would look like broken UTF-8.
      std::size_t end = at;
      while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
      quoted += EscapeForLog(text.substr(at, end - at));
      // The loop's own increment then lands on the first byte after the run.
      at = end - 1;
      continue;
    }
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default:
        // The remaining control characters, DEL included, become hex escapes: byte 7 is written as
        // \x07.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          quoted += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        } else {
          quoted += c;
        }
    }
  }
  quoted += '"';
  return quoted;
}

// The suffix that marks a widget's line in the listing; empty for a usable one, so it can be
// appended without a test.
std::string Locked(bool usable) { return usable ? "" : " [not interactable]"; }

// "RRGGBBAA", each channel to 8 bits.
std::string Hex(const glm::vec4& color) {
  std::string text;
  for (int channel = 0; channel < 4; ++channel) {
    // Clamping keeps each channel at two digits even for a colour outside 0..1. A channel of 0.5
    // gives 127.5, which rounds to 128 and prints as 80.
    text += fmt::format("{:02X}", static_cast<int>(std::lround(std::clamp(color[channel], 0.F, 1.F) * 255.F)));
  }
  return text;
}

// "RRGGBB" (opaque) or "RRGGBBAA", hex digits in either case.
std::optional<glm::vec4> ParseHex(std::string_view text) {
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // Alpha starts at 1 and is overwritten only when the text has a fourth pair of digits.
  glm::vec4 color{0, 0, 0, 1};
  for (std::size_t channel = 0; channel * 2 < text.size(); ++channel) {
    int value = 0;
    for (const char c : text.substr(channel * 2, 2)) {
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return std::nullopt;
      // For "FF8000" the second pair gives 8 * 16 + 0 = 128, so green becomes 128 / 255, about
      // 0.502.
      value = value * 16 + digit;
    }
    color[static_cast<int>(channel)] = static_cast<float>(value) / 255.F;
  }
  return color;
}

// Appends a line for each thing the object shows, grouped by component type. The caller has
// already checked that the object is active and visible.
void DescribeObject(const Object& object, std::vector<std::string>& lines) {
  const std::string path = object.Path();
  // Asked once for the object, since the answer is the same for all its widgets; each widget's own
  // state is added by the lambda below.
  const bool groupsAllow = IsInteractable(object);
  const auto usable = [&](const Selectable& widget) { return groupsAllow && Usable(widget); };

  for (const PanelGroup* group : object.GetComponents<PanelGroup>()) {
    if (!group->Enabled()) continue;
    std::string line = fmt::format("panel {} alpha {}", path, group->Alpha());
    if (!group->Interactable()) line += " [not interactable]";
    if (!group->BlocksRaycasts()) line += " [passes touches]";
    lines.push_back(std::move(line));
  }
  for (const Image* image : object.GetComponents<Image>()) {
    if (!image->Enabled()) continue;
    // What only a picture tells: a tint that is not plain white, a gauge not full.
    std::string line = fmt::format("image {} {}", path, Quote(image->Sprite()));
    // The comparison is made on the 8-bit form, so a tint too close to white to differ there is
    // left out.
    if (const std::string color = Hex(image->Color()); color != "FFFFFFFF") line += " " + color;
    // Two decimals would turn 0.996 into 1.00 and make the gauge look full, so the printed figure
    // stops at 0.99.
    if (image->FillAmount() < 1.F) line += fmt::format(" fill {:.2f}", std::min(image->FillAmount(), 0.99F));
    lines.push_back(std::move(line));
  }
  for (const NotificationPopup* popup : object.GetComponents<NotificationPopup>()) {
    if (popup->IsShown()) lines.push_back(fmt::format("popup {} {} {}", path, Quote(popup->Title()), Quote(popup->Message())));
  }
  for (const TextLabel* label : object.GetComponents<TextLabel>()) {
    if (label->Enabled()) lines.push_back(fmt::format("text {} {}", path, Quote(label->Text())));
  }
  for (const Button* button : object.GetComponents<Button>()) {
    lines.push_back(fmt::format("button {}{}", path, Locked(usable(*button))));
  }
  for (const Toggle* toggle : object.GetComponents<Toggle>()) {
    lines.push_back(fmt::format("toggle {} {}{}", path, toggle->IsOn() ? "on" : "off", Locked(usable(*toggle))));
  }
  for (const Slider* slider : object.GetComponents<Slider>()) {
    lines.push_back(fmt::format("slider {} {} ({}..{}){}", path, slider->Value(), slider->MinValue(), slider->MaxValue(),
                                Locked(usable(*slider))));
  }
  for (const InputField* field : object.GetComponents<InputField>()) {
    lines.push_back(fmt::format("input {} {}{}", path, Quote(field->Text()), Locked(usable(*field))));
  }
  for (const ColorPicker* picker : object.GetComponents<ColorPicker>()) {
    lines.push_back(fmt::format("picker {} {}{}", path, Hex(picker->Color()), Locked(groupsAllow && picker->Enabled())));
  }
  for (const Dropdown* dropdown : object.GetComponents<Dropdown>()) {
    lines.push_back(fmt::format("dropdown {} {} (item {} of {}){}", path, Quote(dropdown->CaptionText()),
                                dropdown->Value(), dropdown->Options().size(), Locked(usable(*dropdown))));
  }
  // Objects with a Selectable already have a line of their own; this one covers those that only
  // answer presses, which Click and Hold accept as well.
  if (object.GetComponent<Selectable>() == nullptr && !PointerTargets(object).empty()) {
    lines.push_back(fmt::format("pointer {}{}", path, Locked(groupsAllow)));
  }
}

void DescribeTree(const Object& object, std::vector<std::string>& lines) {
  // An inactive object takes everything below it out of the listing.
  if (object.IsDestroying() || !object.ActiveInHierarchy()) return;
  // A faded parent hides only what does not ignore it, so children are looked at one by one.
  if (IsVisible(object)) DescribeObject(object, lines);
  for (const Object* child : object.Children()) DescribeTree(*child, lines);
}

}  // namespace

// The outcome of looking up a path, passed from check to check. The first refusal set is the one
// reported, and the object may be used only while there is none.
struct UiDriver::Target {
  Object* object = nullptr;
  std::string path;
  std::string refusal;  // empty when a person can reach the object

  // The widget a person would use here; none, with the refusal set, when there is none to use.
  template <class Widget>
  Widget* Use(std::string_view kind) {
    // Must come first: after a failed lookup the object is null.
    if (!refusal.empty()) return nullptr;
    Widget* widget = object->GetComponent<Widget>();
    if (widget == nullptr) {
      refusal = fmt::format("not {}: {}", kind, path);
    } else if (!IsInteractable(*object) || !Usable(*widget)) {
      refusal = "not interactable: " + path;
    }
    // A widget that was found but is locked is withheld too, so a non-null result means it can be
    // operated now.
    return refusal.empty() ? widget : nullptr;
  }
};

UiDriver::UiDriver(World& world, std::function<void(double seconds)> passTime)
    : world_(world), passTime_(std::move(passTime)) {
  // The default captures this driver, which works because the class cannot be copied and so the
  // pointer stays with its owner.
  if (!passTime_) passTime_ = [this](double seconds) { world_.StepSeconds(seconds); };
}

UiDriver::Target UiDriver::Reach(std::string_view path) const {
  Target target;
  target.path = std::string(path);
  target.object = world_.FindByPath(path, true);
  // The null test has to precede IsVisible, which needs an object. A hidden object stays in the
  // target, but with a refusal.
  if (target.object == nullptr) {
    target.refusal = "not found: " + target.path;
  } else if (!IsVisible(*target.object)) {
    target.refusal = "hidden: " + target.path;
  }
  return target;
}

UiResult UiDriver::Refuse(std::string message) const {
  // Refusals are logged as well as returned; successes from Done are only returned. The log line
  // is built before the message is moved away.
  LogWarning("[UiDriver] " + message);
  return UiResult{false, std::move(message)};
}

UiResult UiDriver::Click(std::string_view path) {
  const World::Scope scope(world_);
  const Target target = Reach(path);
  if (!target.refusal.empty()) return Refuse(target.refusal);
  Object& object = *target.object;
  // Held as Refs because the pointer handlers and the click listeners run before the last use, and
  // either may destroy them.
  const Ref<Button> button = object.GetComponent<Button>();
  const Ref<Toggle> toggle = object.GetComponent<Toggle>();
  const auto pointerTargets = PointerTargets(object);
  if (!button && !toggle && pointerTargets.empty()) return Refuse("not a button: " + target.path);
  // With both a button and a toggle on the object, one locked widget refuses the whole tap. This
  // stands before the pointer calls so that a refused click presses nothing.
  if (!IsInteractable(object) || (button && !Usable(*button)) || (toggle && !Usable(*toggle))) {
    return Refuse("not interactable: " + target.path);
  }
  // A tap: pointer down and up, then the click.
  PointerDown(pointerTargets);
  PointerUp(pointerTargets);
  if (button) button->onClick.Invoke();
  // Reads the state at this moment: if a click listener has just switched the toggle on, this flip
  // switches it off again.
  if (toggle) toggle->SetIsOn(!toggle->IsOn());
  return Done("clicked: " + target.path);
}

UiResult UiDriver::Type(std::string_view path, const std::string& text) {
  const World::Scope scope(world_);
  Target target = Reach(path);
  // A colour picker takes its colour typed in hex.
  if (target.refusal.empty() && target.object->GetComponent<InputField>() == nullptr) {
    // Reached only when the object has no input field, so with both present the text goes to the
    // field.
    if (const Ref<ColorPicker> picker = target.object->GetComponent<ColorPicker>()) {
      if (!IsInteractable(*target.object) || !picker->Enabled()) return Refuse("not interactable: " + target.path);
      const std::optional<glm::vec4> color = ParseHex(text);
      if (!color) return Refuse("bad value: " + text + " for " + target.path + " (RRGGBB or RRGGBBAA)");
      picker->SetColor(*color);
      // The colour listeners may have destroyed the picker, so it is tested again before its
      // colour is read back.
      if (!picker) return Done("typed: " + target.path + " (the picker is gone)");
      return Done("typed: " + target.path + " " + Hex(picker->Color()));
    }
  }
  // A refusal left by Reach passes through Use unchanged, so "not found" or "hidden" is reported
  // rather than a missing field.
  const Ref<InputField> field = target.Use<InputField>("an input field");
  if (!field) return Refuse(target.refusal);
  // Typed text ends up in preferences and save files, which must stay readable.
  if (!IsValidUtf8(text)) return Refuse("bad value: text for " + target.path + " is not UTF-8");
  field->SetText(text);
  // A listener may have quit the app, taking the field with it: there is no editing left to end.
  if (!field) return Done("typed: " + target.path + " (the field is gone)");
  // Read back after SetText, so it is the text the field kept. The copy outlives the field, should
  // an end-edit listener destroy it before the message is built.
  const std::string typed = field->Text();
  field->onEndEdit.Invoke(typed);
  return Done("typed: " + target.path + " " + Quote(typed));
}

UiResult UiDriver::SetToggle(std::string_view path, bool on) {
  const World::Scope scope(world_);
  Target target = Reach(path);
  Toggle* toggle = target.Use<Toggle>("a toggle");
  if (toggle == nullptr) return Refuse(target.refusal);
  // Setting the state it already has succeeds without running listeners. The toggle is not touched
  // afterwards, since a listener may have destroyed it; the message uses the requested state.
  toggle->SetIsOn(on);
  return Done(fmt::format("toggled: {} {}", target.path, on ? "on" : "off"));
}

UiResult UiDriver::Slide(std::string_view path, float value) {
  const World::Scope scope(world_);
  Target target = Reach(path);
  const Ref<Slider> slider = target.Use<Slider>("a slider");
  if (!slider) return Refuse(target.refusal);
  // NaN compares false with both bounds and would slip through, hence its own test. The bounds
  // themselves are accepted.
  if (std::isnan(value) || value < slider->MinValue() || value > slider->MaxValue()) {
    return Refuse(fmt::format("bad value: {} for {} ({}..{})", value, target.path, slider->MinValue(), slider->MaxValue()));
  }
  slider->SetValue(value);
  // A listener may have quit the app, taking the slider with it.
  if (!slider) return Done(fmt::format("slid: {} {} (the slider is gone)", target.path, value));
  // Reports the value the slider settled on: 2.6 on a whole-number slider comes back as 3.
  return Done(fmt::format("slid: {} {}", target.path, slider->Value()));
}

UiResult UiDriver::Select(std::string_view path, int index) {
  const World::Scope scope(world_);
  Target target = Reach(path);
  Dropdown* dropdown = target.Use<Dropdown>("a dropdown");
  if (dropdown == nullptr) return Refuse(target.refusal);
  const auto count = static_cast<int>(dropdown->Options().size());
  // Handled apart because the range in the next message would read 0..-1.
  if (count == 0) return Refuse(fmt::format("bad value: {} for {} (no options)", index, target.path));
  if (index < 0 || index >= count) {
    return Refuse(fmt::format("bad value: {} for {} (0..{})", index, target.path, count - 1));
  }
  dropdown->SetValue(index);
  return Done(fmt::format("selected: {} {}", target.path, index));
}

UiResult UiDriver::Hold(std::string_view path, double seconds) {
  const World::Scope scope(world_);
  const Target target = Reach(path);
  if (!target.refusal.empty()) return Refuse(target.refusal);
  Object& object = *target.object;
  const auto pointerTargets = PointerTargets(object);
  // Serves only to tell whether there is a widget at all; it is not used once time has passed.
  const Selectable* widget = object.GetComponent<Selectable>();
  if (widget == nullptr && pointerTargets.empty()) return Refuse("not a button: " + target.path);
  if (!IsInteractable(object)) return Refuse("not interactable: " + target.path);
  // Zero is accepted and still gives a down and an up. NaN, infinity and negative times are turned
  // away before anything is pressed.
  if (!std::isfinite(seconds) || seconds < 0) return Refuse(fmt::format("bad value: {} seconds for {}", seconds, target.path));
  PointerDown(pointerTargets);
  // Anything in the world may change during this call, the held object included; the targets are
  // Refs, so those destroyed meanwhile are skipped on release.
  passTime_(seconds);
  // The finger comes up whatever happened to the widget meanwhile.
  PointerUp(pointerTargets);
  return Done(fmt::format("held: {} {}s", target.path, seconds));
}

std::string UiDriver::Screen() const {
  const World::Scope scope(world_);
  std::vector<std::string> lines;
  for (const Object* root : world_.RootObjects()) DescribeTree(*root, lines);
  std::string screen;
  for (const std::string& line : lines) {
    // Every item ends with a newline, the last one too, so a world that shows nothing gives an
    // empty string.
    screen += line;
    screen += '\n';
  }
  return screen;
}

}  // namespace engine::ui
