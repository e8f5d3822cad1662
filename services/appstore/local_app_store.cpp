/*
 * Simulates an app store by queueing answers and delivering them on a later frame. A request
 * returns a shared object at once and posts a closure that fills it in; Deliver runs the closures
 * that are due in the service-notice phase. Callers watch the object's done flag. The closures
 * share the configured answers, the used tickets and the on-screen flag, and mostly read them at
 * delivery time, so a setting changed in between still counts.
 */
#include "services/appstore/local_app_store.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace services {

// Without this hook nothing would call Deliver, and no request would ever be done.
void LocalAppStore::OnAttach(engine::World& /*world*/) {
  AddFrameHook(engine::FramePhase::ServiceNotices, [this] { Deliver(); });
}

double LocalAppStore::Now() const { return GetWorld().GetClock().RealTime(); }

void LocalAppStore::Record(const std::string& text) {
  calls_.push_back(Call{Now(), text});
  engine::LogTo(GetWorld(), engine::LogLevel::Info, "[AppStore] " + text);
}

// The due time is fixed here, so changing the delay later does not move an answer already queued.
// The rising order number settles ties between equal due times.
void LocalAppStore::Post(double delay, std::function<void()> answer) {
  pending_.push_back(Pending{Now() + delay, order_++, std::move(answer)});
}

// The tiny margin added to the current time lets an answer count as due when rounding has put its
// due time just above the clock.
void LocalAppStore::Deliver() {
  // Only what was due as the phase began: an answer's own request is answered in a later frame.
  const double now = Now() + 1e-9;
  std::vector<Pending> due;
  // Due entries are moved out before any of them runs, because an answer may call Post and grow
  // pending_, which would upset a loop over it.
  std::erase_if(pending_, [&](Pending& pending) {
    if (pending.due > now) return false;
    due.push_back(std::move(pending));
    return true;
  });
  // Earlier due times go first, then earlier requests: with both due at 1.2 s, order 3 runs before
  // order 4.
  std::sort(due.begin(), due.end(),
            [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (const Pending& pending : due) pending.answer();
}

std::shared_ptr<ReviewTicketRequest> LocalAppStore::RequestReviewTicket() {
  auto request = std::make_shared<ReviewTicketRequest>();
  Record("review ticket requested");
  // The closure holds its own share of the request, so the answer has somewhere to go even if the
  // caller has let go of it.
  Post(answers_.delay, [this, request] {
    request->done = true;
    if (answers_.ticketFails) {
      request->error = "review service unavailable";
      Record("review ticket refused: " + request->error);
      return;
    }
    request->ticket = ReviewTicket{nextTicket_++};
    ++counters_.ticketsGiven;
    Record(fmt::format("review ticket {} given", request->ticket->id));
  });
  return request;
}

std::shared_ptr<StoreOperation> LocalAppStore::LaunchReview(const std::optional<ReviewTicket>& ticket) {
  auto operation = std::make_shared<StoreOperation>();
  Record(ticket ? fmt::format("review launched with ticket {}", ticket->id) : std::string("review launched without a ticket"));
  // The ticket is captured by value, since the caller's optional may be gone by the time the
  // answer runs.
  Post(answers_.delay, [this, operation, ticket] {
    operation->done = true;
    if (!ticket) {
      operation->error = "no review ticket";
    } else if (std::ranges::find(usedTickets_, ticket->id) != usedTickets_.end()) {
      operation->error = fmt::format("review ticket {} already used", ticket->id);
    } else if (answers_.reviewFails) {
      operation->error = "review flow failed";
    }
    // A ticket is spent by any launch, even a refused one. If ticket 1 meets a failing review,
    // launching it again answers "already used" whatever the settings say by then. This must
    // follow the check above, or a first launch would find its own ticket used.
    if (ticket) usedTickets_.push_back(ticket->id);
    if (!operation->error.empty()) {
      Record("review refused: " + operation->error);
      return;
    }
    ++counters_.reviewsShown;
    Record("review prompt shown");
  });
  return operation;
}

std::shared_ptr<AppUpdateInfoRequest> LocalAppStore::RequestUpdateInfo() {
  auto request = std::make_shared<AppUpdateInfoRequest>();
  Record("update info requested");
  Post(answers_.delay, [this, request] {
    request->done = true;
    if (answers_.update == AppStoreAnswers::Update::Fail) {
      request->error = "update service unavailable";
      Record("update info refused: " + request->error);
      return;
    }
    request->info.updateAvailable = answers_.update == AppStoreAnswers::Update::Available;
    Record(request->info.updateAvailable ? "update info: update available" : "update info: no update");
  });
  return request;
}

std::shared_ptr<StoreOperation> LocalAppStore::StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options) {
  auto operation = std::make_shared<StoreOperation>();
  Record(fmt::format("{} update started{}", options.immediate ? "immediate" : "flexible",
                     options.allowAssetPackDeletion ? " (asset packs may go)" : ""));
  // The reason for a refusal is captured now, because the flow on screen may have ended before the
  // answer is delivered.
  if (!info.updateAvailable || flowOnScreen_) {
    Post(answers_.delay, [this, operation, shown = flowOnScreen_] {
      operation->done = true;
      operation->error = shown ? "an update flow is already on screen" : "no update available";
      Record("update flow not shown: " + operation->error);
    });
    return operation;
  }
  // Set at once rather than on delivery, so a second start is refused for as long as the flow
  // lasts. The closure below clears it when the flow length has passed, and only then is the
  // operation done.
  flowOnScreen_ = true;
  ++counters_.updateFlowsShown;
  Record("immediate update flow shown");
  Post(answers_.flowLength, [this, operation] {
    operation->done = true;
    flowOnScreen_ = false;
    Record("immediate update flow ended");
  });
  return operation;
}

std::string LocalAppStore::Describe() const {
  // The qualified name is needed because this member function hides the free Describe that prints
  // the answers.
  std::string text = "answers:\n" + services::Describe(answers_);
  text += fmt::format("tickets given {}, reviews shown {}, update flows shown {}{}\n", counters_.ticketsGiven,
                      counters_.reviewsShown, counters_.updateFlowsShown,
                      flowOnScreen_ ? "; update flow on screen" : "");
  text += "calls:" + std::string(calls_.empty() ? " none" : "") + "\n";
  for (const Call& call : calls_) text += fmt::format("  {:.1f} s {}\n", call.time, call.text);
  return text;
}

}  // namespace services
