/*
 * Posts a score to a backend statistic, at once when logged in, otherwise after a bounded wait for
 * the login. Both paths end in Post, whose success handler starts the throttle interval and stores
 * the score in the preferences.
 */
#include "game/core/post_to_leaderboard.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "services/backend/backend_client.h"
#include "services/storage/storage.h"

namespace game {

namespace {

bool LoggedIn(engine::World& world) {
  // The client is asked for its login only once it is known to be installed.
  return services::BackendClient::IsInstalled(world) && services::BackendClient::Of(world).IsLoggedIn();
}

}  // namespace

void PostToLeaderboard::PostValueOnLeaderboard(int score, bool refresh) {
  engine::LogInfo("PostValueOnLeaderboard");
  engine::World& world = GetWorld();
  const double now = world.GetClock().UnscaledTime();
  // The interval runs from the last successful post, so a failed one can be retried at once. With
  // an interval of 10, a success at 100 s blocks calls until 110 s unless refresh is set.
  if (!refresh && now - _lastPostClassicTs < minPostIntervalSeconds) {
    engine::LogInfo(fmt::format("PF {}: throttled", Statistic));
    return;
  }
  if (LoggedIn(world)) {
    Post(score);
    return;
  }
  StartRoutine(WaitForLoginAndPost(score));
}

engine::Routine PostToLeaderboard::WaitForLoginAndPost(int score) {
  engine::World& world = GetWorld();
  const double until = world.GetClock().UnscaledTime() + LoginWaitSeconds;
  while (!LoggedIn(world) && world.GetClock().UnscaledTime() < until) co_await engine::NextFrame();
  // The loop also ends at the deadline, so the login is tested again; the throttle is not.
  if (LoggedIn(world)) {
    Post(score);
  } else {
    engine::LogWarning(fmt::format("PF {}: not logged in, skip post", Statistic));
  }
}

void PostToLeaderboard::Post(int score) {
  const engine::Ref<engine::Component> self(this);
  services::BackendClient::Of(GetWorld())
      .UpdateStatistic(Statistic, score,
                       services::BackendAnswer<services::BackendDone>{
                           self,
                           [this, score](const services::BackendDone&) {
                             engine::LogInfo(fmt::format("PF {0}: score posted {1}", Statistic, score));
                             _lastPostClassicTs = static_cast<float>(GetWorld().GetClock().UnscaledTime());
                             services::Preferences& prefs = services::Storage::Of(GetWorld()).Prefs();
                             prefs.SetInt(PP_LAST_CUPS, score);
                             // Written out now, since setting a value alone does not flush it.
                             prefs.Save();
                           },
                           [](const services::BackendError& error) { engine::LogError(error.Report()); }});
}

}  // namespace game
