#pragma once

#include <string>

namespace services {

// How a request ended. A time-out, a refused or unreachable host and a bad address are connection
// errors; an answer whose status is not 2xx is an HTTP error; a body cut short or over the size limit
// is a data error.
enum class HttpOutcome { InProgress, Success, ConnectionError, HttpError, DataError };

[[nodiscard]] const char* ToString(HttpOutcome outcome);

// The standard phrase of a status code ("Not Found"), or "Unknown Status".
[[nodiscard]] const char* StandardReasonPhrase(long statusCode);

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::InProgress;
  long statusCode = 0;  // 0 until a status line arrived
  std::string error;    // empty on success
  std::string body;     // empty for a connection or data error
  // As the status line gave it, or the standard phrase when it gave none; empty without a status.
  std::string reasonPhrase;

  [[nodiscard]] bool IsDone() const { return outcome != HttpOutcome::InProgress; }
  [[nodiscard]] bool Succeeded() const { return outcome == HttpOutcome::Success; }
};

}  // namespace services
