#pragma once

#include <memory>

#include "services/http/http_response.h"

namespace services {

class HttpClient;

// What a request and its starter share: the answer once it is in, and the way back to the client
// while it is in flight.
struct HttpRequestState {
  HttpResponse response;
  HttpClient* client = nullptr;  // none once the request ended or its client went
};

// A GET as its starter holds it, for a routine to wait on. Move-only; letting go of a request still
// in flight cancels it, so a routine stopped with its component takes its request with it.
class HttpRequest {
 public:
  HttpRequest() = default;
  HttpRequest(HttpRequest&& other) noexcept = default;
  HttpRequest& operator=(HttpRequest&& other) noexcept;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  ~HttpRequest();

  // False for a request never started (a default-made handle).
  [[nodiscard]] bool IsStarted() const { return state_ != nullptr; }
  [[nodiscard]] bool IsDone() const { return state_ != nullptr && state_->response.IsDone(); }
  // In progress until done; a handle never started reads as a connection error.
  [[nodiscard]] const HttpResponse& Response() const;

 private:
  friend class HttpClient;
  explicit HttpRequest(std::shared_ptr<HttpRequestState> state) : state_(std::move(state)) {}
  void Release();

  std::shared_ptr<HttpRequestState> state_;
};

}  // namespace services
