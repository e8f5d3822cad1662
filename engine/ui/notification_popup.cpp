/*
 * Shows a notice and hides it after a delay. Show and Hide set shown_, and ShowState carries it
 * over to the panel group.
 */
#include "engine/ui/notification_popup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"

namespace engine::ui {

namespace {

// Names the pending close, so that Show and Hide cancel the same call.
constexpr const char* kCloseCall = "Hide";

}  // namespace

void NotificationPopup::Show(std::string title, std::string message) {
  title_ = std::move(title);
  message_ = std::move(message);
  shown_ = true;
  if (TextLabel* label = titleLabel_.Get()) label->SetText(title_);
  if (TextLabel* label = messageLabel_.Get()) label->SetText(message_);
  ShowState();
  // A second notice starts its own full duration.
  CancelInvoke(kCloseCall);
  if (duration_ > 0) Invoke(kCloseCall, duration_, [this] { Hide(); });
}

void NotificationPopup::Hide() {
  shown_ = false;
  CancelInvoke(kCloseCall);
  ShowState();
}

void NotificationPopup::SetDuration(double seconds) {
  // NaN and infinity leave the old duration; -2 becomes 0, which schedules no close.
  if (!std::isfinite(seconds)) return;
  duration_ = std::max(seconds, 0.0);
}

// Without this a popup not yet shown would keep whatever alpha its group started with.
void NotificationPopup::OnCreate() { ShowState(); }

void NotificationPopup::ShowState() {
  PanelGroup* group = GetObject().GetComponent<PanelGroup>();
  if (group == nullptr) return;
  group->SetAlpha(shown_ ? 1.0f : 0.0f);
  group->SetInteractable(shown_);
  group->SetBlocksRaycasts(shown_);
}

}  // namespace engine::ui
