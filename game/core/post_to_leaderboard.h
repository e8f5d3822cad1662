#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/time/routine.h"

namespace game {

// Sends the cup rating to the backend after a match, at most once per `minPostIntervalSeconds` of
// unscaled time: a post inside the interval is dropped, not delayed, so the next one carries the
// then current rating. A post before the login waits up to 5 s for it.
class PostToLeaderboard : public engine::Component {
 public:
  static constexpr const char* PP_LAST_CUPS = "pf_last_sent_rating_classic";
  static constexpr const char* Statistic = "rating_cups";
  static constexpr double LoginWaitSeconds = 5.0;

  int minPostIntervalSeconds = 10;
  // Unscaled time of the last successful post.
  float _lastPostClassicTs = -999.F;

  void PostValueOnLeaderboard(int score, bool refresh);

 private:
  void Post(int score);
  engine::Routine WaitForLoginAndPost(int score);
};

}  // namespace game
