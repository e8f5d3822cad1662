#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "services/realtime/room_stream.h"
#include "services/realtime/room_types.h"

namespace services {

class NetworkView;

// A component of a networked object whose state rides on its view's stream.
class StreamObserver {
 public:
  virtual ~StreamObserver() = default;
  virtual void OnSerializeView(RoomStream& stream) = 0;
};

// A component of a networked object that wants to hear when the object was made by the room.
class InstantiateObserver {
 public:
  virtual ~InstantiateObserver() = default;
  virtual void OnNetworkInstantiate(NetworkView& view) = 0;
};

// The identity of an object made through the room on every client: its view id (owner's actor
// number × 1000 + a count), its owner, and the remote calls its components answer. Ownership
// never moves. The room client wires it before the object's components wake.
class NetworkView : public engine::Component {
 public:
  using RemoteCall = std::function<void(const RoomArray& args, const RemoteCallInfo& info)>;

  [[nodiscard]] int ViewId() const { return viewId_; }
  [[nodiscard]] int OwnerActorNumber() const { return owner_; }
  [[nodiscard]] bool IsMine() const { return mine_; }
  [[nodiscard]] const std::string& ResourcePath() const { return path_; }
  [[nodiscard]] int Group() const { return group_; }

  // A method by name that remote calls to this view run; it dies with its component.
  void AddRemoteCall(engine::Component& receiver, const std::string& method, RemoteCall call);
  // All: this client runs it at once too. Owner: only the view's owner runs it.
  bool RPC(const std::string& method, RpcTarget target, const RoomArray& args = {});

  // Components of the object that observe the stream, in the object's order, enabled or not.
  [[nodiscard]] std::vector<StreamObserver*> Observers() const;

 protected:
  void OnDestroy() override;

 private:
  friend class RoomClient;
  struct Handler {
    engine::Ref<engine::Component> receiver;
    RemoteCall call;
  };

  // False when no live component answers the method.
  bool Run(const std::string& method, const RoomArray& args, const RemoteCallInfo& info);

  int viewId_ = 0;
  int owner_ = 0;
  bool mine_ = false;
  std::string path_;
  int group_ = 0;
  int epoch_ = -1;  // the room stay it belongs to
  bool destroyedByRoom_ = false;
  std::map<std::string, std::vector<Handler>> calls_;
};

}  // namespace services
