/*
 * Ties a GET to the life of its handle: destroying a handle, or moving another into it, first
 * cancels a request still in flight, then lets the shared state go.
 */
#include "services/http/http_request.h"

#include "services/http/http_client.h"

namespace services {

namespace {

const HttpResponse kNotStarted{HttpOutcome::ConnectionError, 0, "request not started", "", ""};

}  // namespace

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
  // Without this check a self-move would cancel the handle's own request.
  if (this != &other) {
    Release();
    state_ = std::move(other.state_);
  }
  return *this;
}

HttpRequest::~HttpRequest() { Release(); }

const HttpResponse& HttpRequest::Response() const { return state_ != nullptr ? state_->response : kNotStarted; }

void HttpRequest::Release() {
  if (state_ != nullptr && state_->client != nullptr) state_->client->Cancel(*state_);
  state_.reset();
}

}  // namespace services
