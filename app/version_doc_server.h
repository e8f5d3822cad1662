#pragma once

#include <memory>
#include <string>

namespace app {

// Serves one text as the version document on a free loopback port for as long as it lives, so a
// console run can try the version gate without a server of its own.
class VersionDocServer {
 public:
  static constexpr const char* kPath = "/config/kestrin_version.json";

  explicit VersionDocServer(std::string document);
  VersionDocServer(const VersionDocServer&) = delete;
  VersionDocServer& operator=(const VersionDocServer&) = delete;
  ~VersionDocServer();

  // Empty when no port could be had.
  [[nodiscard]] const std::string& Url() const { return url_; }

 private:
  struct Server;
  std::unique_ptr<Server> server_;
  std::string url_;
};

}  // namespace app
