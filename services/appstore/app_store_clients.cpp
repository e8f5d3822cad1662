/*
 * Thin review and update clients that forward each request to their world's LocalAppStore. They
 * hold no state beyond a reference to it, so clients of one world share its tickets, answers and
 * update flow.
 */
#include "services/appstore/app_store_clients.h"

namespace services {

// Only a reference is kept, so the store must outlive the client. Making a client already leaves a
// line in the store's record.
ReviewClient::ReviewClient(engine::World& world) : store_(LocalAppStore::Of(world)) {
  store_.Record("review client made");
}

std::shared_ptr<ReviewTicketRequest> ReviewClient::RequestReviewFlow() { return store_.RequestReviewTicket(); }

std::shared_ptr<StoreOperation> ReviewClient::LaunchReviewFlow(const std::optional<ReviewTicket>& ticket) {
  return store_.LaunchReview(ticket);
}

AppUpdateClient::AppUpdateClient(engine::World& world) : store_(LocalAppStore::Of(world)) {
  store_.Record("update client made");
}

std::shared_ptr<AppUpdateInfoRequest> AppUpdateClient::GetAppUpdateInfo() { return store_.RequestUpdateInfo(); }

std::shared_ptr<StoreOperation> AppUpdateClient::StartUpdate(const AppUpdateInfo& info,
                                                              const AppUpdateOptions& options) {
  return store_.StartUpdate(info, options);
}

}  // namespace services
