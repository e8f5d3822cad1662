#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world_service.h"
#include "services/appstore/app_store_answers.h"

namespace services {

// One answer of the store, for a routine to wait on frame by frame.
struct StoreOperation {
  bool done = false;
  std::string error;  // empty: no error

  [[nodiscard]] bool IsDone() const { return done; }
  [[nodiscard]] bool Failed() const { return done && !error.empty(); }
};

// A prepared review prompt; it serves one launch.
struct ReviewTicket {
  int id = 0;
};
struct ReviewTicketRequest : StoreOperation {
  std::optional<ReviewTicket> ticket;
};

struct AppUpdateInfo {
  bool updateAvailable = false;
};
struct AppUpdateInfoRequest : StoreOperation {
  AppUpdateInfo info;
};
struct AppUpdateOptions {
  bool immediate = true;
  bool allowAssetPackDeletion = false;
};

// The platform app store standing in on the device: review tickets and prompts, update
// information and the immediate update flow. Every request and answer is recorded and logged under
// "[AppStore]". Answers come `delay` real seconds after the request, in the service-notice phase.
class LocalAppStore : public engine::WorldService<LocalAppStore> {
 public:
  struct Call {
    double time = 0;  // real seconds
    std::string text;
  };
  struct Counters {
    int ticketsGiven = 0;
    int reviewsShown = 0;
    int updateFlowsShown = 0;
  };

  LocalAppStore() = default;

  [[nodiscard]] const AppStoreAnswers& Answers() const { return answers_; }
  void SetAnswers(const AppStoreAnswers& answers) { answers_ = answers; }
  [[nodiscard]] const std::vector<Call>& Calls() const { return calls_; }
  [[nodiscard]] const Counters& Count() const { return counters_; }
  [[nodiscard]] bool UpdateFlowOnScreen() const { return flowOnScreen_; }

  // The review client.
  [[nodiscard]] std::shared_ptr<ReviewTicketRequest> RequestReviewTicket();
  // Without a ticket, or with one already used, the launch answers an error.
  [[nodiscard]] std::shared_ptr<StoreOperation> LaunchReview(const std::optional<ReviewTicket>& ticket);
  // The update client.
  [[nodiscard]] std::shared_ptr<AppUpdateInfoRequest> RequestUpdateInfo();
  // Shows the flow only when an update is available; the operation ends when the flow does.
  [[nodiscard]] std::shared_ptr<StoreOperation> StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options);

  // A record of every call, one line each, for the console.
  [[nodiscard]] std::string Describe() const;
  // Recorded and logged as the store's own line.
  void Record(const std::string& text);

 private:
  friend class engine::WorldService<LocalAppStore>;
  struct Pending {
    double due = 0;
    std::uint64_t order = 0;
    std::function<void()> answer;
  };

  void OnAttach(engine::World& world);
  [[nodiscard]] double Now() const;
  void Post(double delay, std::function<void()> answer);
  void Deliver();

  AppStoreAnswers answers_;
  std::vector<Call> calls_;
  Counters counters_;
  std::vector<Pending> pending_;
  std::uint64_t order_ = 0;
  int nextTicket_ = 1;
  std::vector<int> usedTickets_;
  bool flowOnScreen_ = false;
};

}  // namespace services
