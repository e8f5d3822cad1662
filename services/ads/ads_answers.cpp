/*
 * Turns one key and value into a change of the ad answers, and prints the answers back as text. A
 * setting is worked out on a copy that replaces the caller's answers only once it has been
 * accepted, so a refusal halfway leaves them as they were. A prefix before a dot narrows a
 * per-kind setting to one ad kind; without it the value goes to the kinds that have such a
 * setting.
 */
#include "services/ads/ads_answers.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "engine/core/parse_number.h"

namespace services {

namespace {

constexpr double kLongest = 3600;

// Returns false so that a caller can refuse in one statement; a null `error` just drops the
// reason.
bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

// Both ends of the range are accepted, so 0 and 3600 pass while -1 and 3601 do not, and *seconds
// is left alone on failure. Refusing negative input keeps values below 0 free to mean "never".
bool ParseSeconds(const std::string& value, double* seconds) {
  const auto parsed = engine::ParseNumber<double>(value);
  if (!parsed || *parsed < 0 || *parsed > kLongest) return false;
  *seconds = *parsed;
  return true;
}

std::string Seconds(double seconds) { return fmt::format("{:g} s", seconds); }

const char* ToString(AdsAnswers::Show show) {
  switch (show) {
    case AdsAnswers::Show::Ok: return "ok";
    case AdsAnswers::Show::Fail: return "fail";
    case AdsAnswers::Show::Silent: return "silent";
  }
  return "ok";
}

}  // namespace

AdsAnswers::Kind& AdsAnswers::Of(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return interstitial;
    case AdKind::Banner: return banner;
    case AdKind::RewardedVideo: return rewarded;
  }
  return interstitial;
}

// The cast lets both overloads share one switch; the other one only picks a member and writes
// nothing, and the result is const again on return.
const AdsAnswers::Kind& AdsAnswers::Of(AdKind kind) const { return const_cast<AdsAnswers&>(*this).Of(kind); }

bool ApplyAdsSetting(AdsAnswers& answers, const std::string& key, const std::string& value, std::string* error) {
  AdsAnswers changed = answers;
  // Matched as whole keys before any dot is looked for, so "rewarded" is a setting here while
  // "rewarded.fill" goes on to be split into kind and name.
  if (key == "rewarded" || key == "duplicate") {
    bool* flag = key == "rewarded" ? &changed.closeRewardedEarly : &changed.duplicateFinished;
    const char* on = key == "rewarded" ? "early" : "yes";
    const char* off = key == "rewarded" ? "watch" : "no";
    if (value != on && value != off) {
      return Fail(error, fmt::format("{} takes {} or {}, not '{}'", key, off, on, value));
    }
    *flag = value == on;
    answers = changed;
    return true;
  }

  std::vector<AdKind> kinds{AdKind::Interstitial, AdKind::Banner, AdKind::RewardedVideo};
  std::string name = key;
  // Splits at the first dot: "banner.delay" becomes prefix "banner" and name "delay". A second dot
  // stays in the name, which then matches no setting.
  if (const std::size_t dot = key.find('.'); dot != std::string::npos) {
    const std::string prefix = key.substr(0, dot);
    name = key.substr(dot + 1);
    kinds.clear();
    for (const AdKind kind : {AdKind::Interstitial, AdKind::Banner, AdKind::RewardedVideo}) {
      if (prefix == ToString(kind)) kinds.push_back(kind);
    }
    if (kinds.empty()) return Fail(error, "unknown ad kind '" + prefix + "' (banner, interstitial, rewarded)");
  }
  // A matched prefix leaves one kind in the list; without a prefix it still holds three.
  const bool prefixed = kinds.size() == 1;

  if (name == "fill" || name == "load" || name == "show") {
    // Does not check the value itself, so it must run only after the test below: an unlisted word
    // would quietly count as "no" or "ok".
    const auto set = [&](AdsAnswers::Kind& kind) {
      if (name == "fill") kind.fill = value == "yes";
      if (name == "load") kind.loadFails = value == "fail";
      if (name == "show") kind.show = value == "fail" ? AdsAnswers::Show::Fail
                                     : value == "silent" ? AdsAnswers::Show::Silent
                                                         : AdsAnswers::Show::Ok;
    };
    const bool known = name == "fill"   ? value == "yes" || value == "no"
                       : name == "load" ? value == "ok" || value == "fail"
                                        : value == "ok" || value == "fail" || value == "silent";
    if (!known) {
      const char* choices = name == "fill" ? "yes or no" : name == "load" ? "ok or fail" : "ok, fail or silent";
      return Fail(error, fmt::format("{} takes {}, not '{}'", key, choices, value));
    }
    for (const AdKind kind : kinds) set(changed.Of(kind));
  } else if (name == "delay" || name == "length" || name == "expire") {
    double seconds = -1;
    // "never" for expire skips the parse and keeps seconds at -1, the below-zero form that stands
    // for no expiry.
    if (!(name == "expire" && value == "never") && !ParseSeconds(value, &seconds)) {
      return Fail(error, fmt::format("{} takes seconds (0 to {:g}){}, not '{}'", key, kLongest,
                                     name == "expire" ? " or never" : "", value));
    }
    if (name == "length") {
      // Only full-screen ads have a length; the banner stays up until hidden.
      if (prefixed && kinds.front() == AdKind::Banner) return Fail(error, "a banner has no length");
      // Without a prefix the banner is passed over, not refused: "length=8" sets the interstitial
      // and the rewarded video.
      std::erase(kinds, AdKind::Banner);
    }
    for (const AdKind kind : kinds) {
      AdsAnswers::Kind& of = changed.Of(kind);
      (name == "delay" ? of.delay : name == "length" ? of.length : of.expire) = seconds;
    }
  } else {
    return Fail(error, "unknown key '" + key + "' (fill, load, show, delay, length, expire, rewarded, duplicate)");
  }
  answers = changed;
  return true;
}

std::string Describe(const AdsAnswers& answers) {
  std::string text;
  for (const AdKind kind : {AdKind::Interstitial, AdKind::Banner, AdKind::RewardedVideo}) {
    const AdsAnswers::Kind& of = answers.Of(kind);
    text += fmt::format("  {}: fill {}, load {}, show {}, delay {}", ToString(kind), of.fill ? "yes" : "no",
                        of.loadFails ? "fail" : "ok", ToString(of.show), Seconds(of.delay));
    if (kind != AdKind::Banner) text += ", length " + Seconds(of.length);
    text += ", expire " + (of.expire < 0 ? std::string("never") : Seconds(of.expire));
    // These two flags are stored once for the whole set of answers, so they are printed on the
    // rewarded line alone.
    if (kind == AdKind::RewardedVideo) {
      text += fmt::format(", {}{}", answers.closeRewardedEarly ? "closed early" : "watched",
                          answers.duplicateFinished ? ", end reported twice" : "");
    }
    text += '\n';
  }
  return text;
}

}  // namespace services
