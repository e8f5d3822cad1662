/*
 * Serves one JSON answer over real HTTP from a thread of its own, so that client code can be
 * tested against a true connection. The test's thread sets the answer, holds or releases it and
 * reads the request count while the server's threads answer; the atomics and mutex_ carry that
 * shared state between them.
 */
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

// A real HTTP server on a free loopback port that serves the version document and counts how
// often it was asked. A held server answers only once released.
class VersionServer {
 public:
  static constexpr const char* kPath = "/config/kestrin_version.json";

  VersionServer() {
    server_.Get(kPath, [this](const httplib::Request&, httplib::Response& response) {
      ++requests_;
      while (held_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      // Taken only after the hold ends, so a test can call Answer while a request waits and the
      // waiting request gets the new answer.
      const std::lock_guard lock(mutex_);
      response.status = status_;
      response.set_content(body_, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  VersionServer(const VersionServer&) = delete;
  VersionServer& operator=(const VersionServer&) = delete;
  ~VersionServer() {
    // Must come first: a handler still waiting on held_ would never return, and the join below
    // would wait for it.
    held_ = false;
    server_.stop();
    thread_.join();
  }

  void Answer(int status, std::string body) {
    const std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  void Hold() { held_ = true; }
  void Release() { held_ = false; }

  [[nodiscard]] std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + kPath; }
  [[nodiscard]] int Requests() const { return requests_; }

 private:
  httplib::Server server_;
  std::mutex mutex_;
  int status_ = 200;
  std::string body_ = R"({"min_android":"1.0"})";
  std::atomic<bool> held_{false};
  std::atomic<int> requests_{0};
  int port_ = 0;
  std::thread thread_;
};

}  // namespace testing_support
