#pragma once

#include <string>

namespace services {

// How a request ended. A time-out, a refused or unreachable host and a bad address are connection
// errors; an answer whose status is not 2xx is an HTTP error; a body cut short or over the size limit
// is a data error.
enum class HttpOutcome { InProgress, Success, ConnectionError, HttpError, DataError };

[[nodiscard]] const char* ToString(HttpOutcome outcome);

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::InProgress;
  long statusCode = 0;  // 0 until a status line arrived
  std::string error;    // empty on success
  std::string body;     // empty for a connection or data error

  [[nodiscard]] bool IsDone() const { return outcome != HttpOutcome::InProgress; }
  [[nodiscard]] bool Succeeded() const { return outcome == HttpOutcome::Success; }
};

}  // namespace services
