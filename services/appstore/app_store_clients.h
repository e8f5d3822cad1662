#pragma once

#include <memory>
#include <optional>

#include "services/appstore/local_app_store.h"

namespace engine {
class World;
}

namespace services {

// The store's review client as the game holds it: made by the game, talking to its world's store.
class ReviewClient {
 public:
  explicit ReviewClient(engine::World& world);

  [[nodiscard]] std::shared_ptr<ReviewTicketRequest> RequestReviewFlow();
  [[nodiscard]] std::shared_ptr<StoreOperation> LaunchReviewFlow(const std::optional<ReviewTicket>& ticket);

 private:
  LocalAppStore& store_;
};

// The store's update client.
class AppUpdateClient {
 public:
  explicit AppUpdateClient(engine::World& world);

  [[nodiscard]] std::shared_ptr<AppUpdateInfoRequest> GetAppUpdateInfo();
  [[nodiscard]] std::shared_ptr<StoreOperation> StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options);

 private:
  LocalAppStore& store_;
};

}  // namespace services
