/*
 * Runs an HTTP server on a loopback port, with its accept loop on a thread of its own, and answers
 * one path with a fixed JSON text.
 */
#include "app/version_doc_server.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace app {

struct VersionDocServer::Server {
  httplib::Server http;
  std::thread thread;
};

VersionDocServer::VersionDocServer(std::string document) : server_(std::make_unique<Server>()) {
  server_->http.Get(kPath, [document = std::move(document)](const httplib::Request&, httplib::Response& response) {
    response.set_content(document, "application/json");
  });
  const int port = server_->http.bind_to_any_port("127.0.0.1");
  // Without a port no thread starts and url_ stays empty; the destructor tells this case by
  // joinable().
  if (port <= 0) return;
  server_->thread = std::thread([this] { server_->http.listen_after_bind(); });
  while (!server_->http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  url_ = "http://127.0.0.1:" + std::to_string(port) + kPath;
}

VersionDocServer::~VersionDocServer() {
  if (!server_->thread.joinable()) return;
  server_->http.stop();
  server_->thread.join();
}

}  // namespace app
