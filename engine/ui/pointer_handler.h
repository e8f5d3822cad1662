#pragma once

namespace engine::ui {

// Implemented by components that answer a press on their object's UI element. The UI driver calls
// every enabled component of the pressed object that implements it: down, then up.
class IPointerHandler {
 public:
  IPointerHandler() = default;
  IPointerHandler(const IPointerHandler&) = default;
  IPointerHandler& operator=(const IPointerHandler&) = default;
  virtual ~IPointerHandler() = default;

  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
};

}  // namespace engine::ui
