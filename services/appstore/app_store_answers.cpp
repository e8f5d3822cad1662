#include "services/appstore/app_store_answers.h"

#include <fmt/format.h>

#include "engine/core/parse_number.h"

namespace services {

namespace {

// Upper limit in seconds for both the delay and the flow length.
constexpr double kLongest = 3600;

// Returns false in every case, so a caller can set the reason and refuse in one statement; a null
// error pointer just skips the text.
bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

const char* ToString(AppStoreAnswers::Update update) {
  switch (update) {
    case AppStoreAnswers::Update::None: return "none";
    case AppStoreAnswers::Update::Available: return "available";
    case AppStoreAnswers::Update::Fail: return "fail";
  }
  return "none";
}

}  // namespace

bool ApplyAppStoreSetting(AppStoreAnswers& answers, const std::string& key, const std::string& value,
                          std::string* error) {
  if (key == "ticket" || key == "review") {
    // The value is checked first because the assignment below treats whatever is not "fail" as ok.
    if (value != "ok" && value != "fail") return Fail(error, fmt::format("{} takes ok or fail, not '{}'", key, value));
    (key == "ticket" ? answers.ticketFails : answers.reviewFails) = value == "fail";
    return true;
  }
  if (key == "update") {
    if (value == "none") {
      answers.update = AppStoreAnswers::Update::None;
    } else if (value == "available") {
      answers.update = AppStoreAnswers::Update::Available;
    } else if (value == "fail") {
      answers.update = AppStoreAnswers::Update::Fail;
    } else {
      return Fail(error, fmt::format("update takes none, available or fail, not '{}'", value));
    }
    return true;
  }
  if (key == "delay" || key == "flow") {
    const auto seconds = engine::ParseNumber<double>(value);
    // The empty result of a failed parse is tested first, since the comparisons dereference it.
    // Both bounds are accepted, so 0 and 3600 pass while -1 and 3601 are refused.
    if (!seconds || *seconds < 0 || *seconds > kLongest) {
      return Fail(error, fmt::format("{} takes seconds (0 to {:g}), not '{}'", key, kLongest, value));
    }
    (key == "delay" ? answers.delay : answers.flowLength) = *seconds;
    return true;
  }
  return Fail(error, "unknown key '" + key + "' (ticket, review, update, delay, flow)");
}

// The default answers read: ticket ok, review ok, update none, delay 0.2 s, flow 3 s.
std::string Describe(const AppStoreAnswers& answers) {
  return fmt::format("  ticket {}, review {}, update {}, delay {:g} s, flow {:g} s\n",
                     answers.ticketFails ? "fail" : "ok", answers.reviewFails ? "fail" : "ok",
                     ToString(answers.update), answers.delay, answers.flowLength);
}

}  // namespace services
