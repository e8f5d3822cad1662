#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class World;
}
namespace services {
struct BackendClientSettings;
class LocalBackendService;
}

namespace app {

// What `backend` prints: `world`'s client (title, login, settings, every request with its answer)
// and the accounts on the shared file.
void DescribeBackend(engine::World& world, services::LocalBackendService& service, std::ostream& out);

// The settings as `backend set` and `--service backend.` show them.
std::string DescribeBackendSettings(const services::BackendClientSettings& settings);

}  // namespace app
