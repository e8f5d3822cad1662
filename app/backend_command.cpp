/*
 * Prints one player's backend client and the accounts of the backend service as plain text.
 * DescribeBackend stops early when the world has no client or one of another class, so the rest
 * can rely on LocalBackendClient. Its settings line comes from DescribeBackendSettings, which also
 * serves callers that have just the settings in hand.
 */
#include "app/backend_command.h"

#include <ostream>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "services/backend/local_backend_client.h"
#include "services/backend/local_backend_service.h"

namespace app {

std::string DescribeBackendSettings(const services::BackendClientSettings& settings) {
  // A delay of 0.5 without a country gives "delay 0.5 s, country none"; each failure set is then
  // added to the same line.
  std::string text = fmt::format("delay {} s, country {}", settings.answerDelay,
                                 settings.loginCountry ? *settings.loginCountry : "none");
  for (const auto& [operation, code] : settings.failures) {
    text += fmt::format(", {} fails {}", services::ToString(operation), services::ToString(code));
  }
  return text;
}

void DescribeBackend(engine::World& world, services::LocalBackendService& service, std::ostream& out) {
  if (!services::BackendClient::IsInstalled(world)) {
    out << "no backend client\n";
    return;
  }
  // The pointer form of the cast gives null for a client of another class, so that case ends in a
  // message and not in an exception.
  auto* client = dynamic_cast<services::LocalBackendClient*>(&services::BackendClient::Of(world));
  if (client == nullptr) {
    out << "the backend client is not the stand-in\n";
    return;
  }
  out << "title: " << (client->TitleId().empty() ? "none" : client->TitleId()) << '\n';
  out << "login: " << (client->IsLoggedIn() ? client->PlayerId() : "none") << '\n';
  out << "settings: " << DescribeBackendSettings(client->Settings()) << '\n';
  out << "requests:" << (client->Requests().empty() ? " none" : "") << '\n';
  for (const services::BackendRequestRecord& request : client->Requests()) {
    // A request without an answer so far is shown as waiting. The detail is escaped to keep the
    // record on one line.
    out << fmt::format("  {:.1f} s {} {} -> {}\n", request.time, services::ToString(request.operation), engine::EscapeForLog(request.detail),
                       request.answer ? *request.answer : "waiting");
  }
  if (!service.IsAvailable()) out << "service: unavailable\n";
  const auto accounts = service.Accounts();
  out << "accounts:" << (accounts.empty() ? " none" : "") << '\n';
  for (const services::BackendAccount& account : accounts) {
    std::string statistics;
    for (const auto& [name, value] : account.statistics) statistics += fmt::format(" {}={}", name, value);
    // Display names are other players' nicknames: one line each, escaped.
    out << fmt::format("  {} {} \"{}\"{}\n", account.playerId, engine::EscapeForLog(account.email),
                       engine::EscapeForLog(account.displayName), statistics);
  }
}

}  // namespace app
