#pragma once

#include <string>

#include "services/ads/ad_kind.h"

namespace services {

// How the local ad stand-in answers, per kind, as tests and the console set it.
struct AdsAnswers {
  enum class Show { Ok, Fail, Silent };  // Silent: neither shown nor any end notice

  struct Kind {
    bool fill = true;        // false: no ad to give, the load fails
    bool loadFails = false;  // the load fails with an error
    Show show = Show::Ok;
    double delay = 1;     // seconds from a cache call to its load notice
    double length = 0;    // seconds a full-screen ad stays up
    double expire = -1;   // seconds from loaded to expired while not on screen; below 0: never
  };

  Kind banner;
  Kind interstitial{.length = 5};
  Kind rewarded{.length = 15};
  bool closeRewardedEarly = false;  // the person closes a video halfway
  bool duplicateFinished = false;   // a watched video reports its end twice

  [[nodiscard]] Kind& Of(AdKind kind);
  [[nodiscard]] const Kind& Of(AdKind kind) const;
};

// One "KEY=VALUE": fill=yes|no, load=ok|fail, show=ok|fail|silent, delay=S, length=S,
// expire=S|never, each for every kind or, prefixed, for one (banner., interstitial., rewarded.);
// rewarded=watch|early, duplicate=yes|no. False, and why in *error, changes nothing.
bool ApplyAdsSetting(AdsAnswers& answers, const std::string& key, const std::string& value, std::string* error);

// One line per kind, for the console.
[[nodiscard]] std::string Describe(const AdsAnswers& answers);

}  // namespace services
