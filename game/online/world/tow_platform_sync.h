#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace services {
class NetworkView;
struct RemoteCallInfo;
}  // namespace services

namespace game {

class TowPlatform;

// The truck's networked half: only its owner sends "RPC_AttachCar" and "RPC_DetachCar", and every
// client, the owner too, makes or removes the same joint. Calls from anyone else are refused.
class TowPlatformSync : public engine::Component {
 public:
  static constexpr const char* AttachCall = "RPC_AttachCar";
  static constexpr const char* DetachCall = "RPC_DetachCar";

  engine::Ref<TowPlatform> towPlatform;
  bool debugLog = false;

  void RequestAttachCar(int carViewId);
  void RequestDetachCar(int carViewId);
  void RPC_AttachCar(int carViewId);
  void RPC_DetachCar(int carViewId);

 protected:
  void OnCreate() override;

 private:
  [[nodiscard]] services::NetworkView* View() const;
  [[nodiscard]] bool FromOwner(const services::RemoteCallInfo& info) const;
};

}  // namespace game
