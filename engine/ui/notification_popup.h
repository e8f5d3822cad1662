#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {

class TextLabel;

// A small popup with a title and a message that closes itself after a while of game time.
// It shows and hides through the panel group on its own object when there is one, and writes
// into its title and message labels when they are wired.
class NotificationPopup : public Component {
 public:
  void Show(std::string title, std::string message);
  void Hide();
  [[nodiscard]] bool IsShown() const { return shown_; }
  [[nodiscard]] const std::string& Title() const { return title_; }
  [[nodiscard]] const std::string& Message() const { return message_; }

  // Seconds of game time before the popup closes itself; 0 = it stays until hidden. Read at Show.
  [[nodiscard]] double Duration() const { return duration_; }
  void SetDuration(double seconds);

  void SetTitleLabel(Ref<TextLabel> label) { titleLabel_ = std::move(label); }
  void SetMessageLabel(Ref<TextLabel> label) { messageLabel_ = std::move(label); }

 protected:
  void OnCreate() override;

 private:
  void ShowState();

  std::string title_;
  std::string message_;
  double duration_ = 3;
  bool shown_ = false;
  Ref<TextLabel> titleLabel_;
  Ref<TextLabel> messageLabel_;
};

}  // namespace engine::ui
