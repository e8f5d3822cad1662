/*
 * Gives each request outcome its enumerator's name as static text.
 */
#include "services/http/http_response.h"

namespace services {

const char* ToString(HttpOutcome outcome) {
  switch (outcome) {
    case HttpOutcome::InProgress: return "InProgress";
    case HttpOutcome::Success: return "Success";
    case HttpOutcome::ConnectionError: return "ConnectionError";
    case HttpOutcome::HttpError: return "HttpError";
    case HttpOutcome::DataError: return "DataError";
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above.
  return "?";
}

}  // namespace services
