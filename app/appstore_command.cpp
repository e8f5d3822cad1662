/*
 * Parses the arguments of an app-store command and either prints the current player's local store
 * or changes a player's answers. The arguments are first gathered as text pairs, then applied in
 * order to a copy of the answers. The copy goes back to the store only once each pair has been
 * accepted, so a refusal leaves the store as it was.
 */
#include "app/appstore_command.h"

#include <ostream>

#include "engine/core/parse_number.h"
#include "engine/core/world.h"
#include "services/appstore/local_app_store.h"

namespace app {

namespace {

constexpr const char* kUsage = "usage: appstore | appstore set KEY=VALUE... [player=N]";

bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

}  // namespace

bool AppStoreCommand(const std::vector<std::unique_ptr<engine::World>>& worlds, std::size_t current,
                     const std::vector<std::string>& args, std::ostream& out, std::string* error) {
  if (args.empty()) {
    out << services::LocalAppStore::Of(*worlds.at(current)).Describe();
    return true;
  }
  if (args[0] != "set" || args.size() < 2) return Fail(error, kUsage);
  std::size_t player = current;
  std::vector<std::pair<std::string, std::string>> assignments;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // This may stand anywhere after set, and the last one wins. With three worlds, player=3 gives
    // index 2 and player=4 is refused.
    if (args[i].starts_with("player=")) {
      const auto number = engine::ParseNumber<int>(args[i].substr(7));
      if (!number || *number < 1 || static_cast<std::size_t>(*number) > worlds.size()) {
        return Fail(error, "no player " + args[i].substr(7));
      }
      player = static_cast<std::size_t>(*number - 1);
      continue;
    }
    // The first equals sign splits the pair, so A=b=c gives key A and value b=c.
    const std::size_t equals = args[i].find('=');
    if (equals == std::string::npos) return Fail(error, "expected KEY=VALUE, not '" + args[i] + "'");
    assignments.emplace_back(args[i].substr(0, equals), args[i].substr(equals + 1));
  }
  if (assignments.empty()) return Fail(error, kUsage);
  auto& store = services::LocalAppStore::Of(*worlds[player]);
  services::AppStoreAnswers answers = store.Answers();
  for (const auto& [key, value] : assignments) {
    if (!services::ApplyAppStoreSetting(answers, key, value, error)) return false;
  }
  store.SetAnswers(answers);
  out << "player " << player + 1 << ":\n" << services::Describe(answers);
  return true;
}

}  // namespace app
