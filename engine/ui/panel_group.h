#pragma once

#include "engine/core/component.h"

namespace engine::ui {

// Fades, locks and lets input through a whole panel: it acts on its own object and everything
// below, together with the groups above it unless it ignores them.
class PanelGroup : public Component {
 public:
  [[nodiscard]] float Alpha() const { return alpha_; }
  // Clamped to 0..1; a value that is not a number is ignored.
  void SetAlpha(float alpha);

  [[nodiscard]] bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }

  // Off: touches pass through the panel to whatever lies behind it.
  [[nodiscard]] bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocksRaycasts) { blocksRaycasts_ = blocksRaycasts; }

  [[nodiscard]] bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool ignoreParentGroups) { ignoreParentGroups_ = ignoreParentGroups; }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine::ui
