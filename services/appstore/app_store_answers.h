#pragma once

#include <string>

namespace services {

// How the local app-store stand-in answers, as tests and the console set it.
struct AppStoreAnswers {
  enum class Update { None, Available, Fail };

  bool ticketFails = false;  // a review ticket request answers an error
  bool reviewFails = false;  // a review launch answers an error
  Update update = Update::None;
  double delay = 0.2;       // seconds from a request to its answer
  double flowLength = 3.0;  // seconds the immediate update flow stays on screen
};

// One "KEY=VALUE": ticket=ok|fail, review=ok|fail, update=none|available|fail, delay=S, flow=S.
// False, and why in *error, changes nothing.
bool ApplyAppStoreSetting(AppStoreAnswers& answers, const std::string& key, const std::string& value,
                          std::string* error);

// One line, for the console.
[[nodiscard]] std::string Describe(const AppStoreAnswers& answers);

}  // namespace services
