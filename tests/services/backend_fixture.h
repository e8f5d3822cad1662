/*
 * Gives backend tests a set of simulated phones, each an engine world with its own client, joined
 * to one service in the same process. The clients answer through callbacks while worlds are
 * stepped; Await turns that into a plain return value, and the request helpers are thin wrappers
 * round it. Tests unpack the reply with Ok when they expect success and with ErrorOf when they
 * expect a refusal. Phones are numbered from 1, and the helpers act on phone 1 unless told
 * otherwise.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/world.h"
#include "services/backend/local_backend_client.h"
#include "services/backend/local_backend_service.h"
#include "support/world_fixture.h"

namespace testing_support {

// Phones on one in-process backend, fresh per test, hashing passwords at the least cost. Player 1
// has the data folder itself, the others a folder each inside it, as the console lays them out.
class BackendTest : public ::testing::Test {
 protected:
  static constexpr const char* kTitle = "T1TLE";

  // Phone 1 is there before the test body starts. AddPlayer needs dataDir_ and service_, which
  // their member initialisers have set up by now.
  BackendTest() { AddPlayer(); }

  // The cheapest hashing keeps tests that register many accounts quick. Restart uses the same
  // options.
  static services::LocalBackendService::Options FastOptions() {
    services::LocalBackendService::Options options;
    options.passwordHashing = services::PasswordHashLimits::Minimum();
    return options;
  }

  int AddPlayer() {
    // Players are held by pointer, so growing the vector does not move a Player that is in use.
    auto& player = *players_.emplace_back(std::make_unique<Player>());
    // Taken after the insertion, so the first phone is 1. Phone 2 is named player2 and keeps its
    // data in the player2 folder inside phone 1's.
    const int number = static_cast<int>(players_.size());
    engine::WorldOptions options;
    options.name = "player" + std::to_string(number);
    options.dataDir = number == 1 ? dataDir_.Path() : dataDir_.Path() / options.name;
    player.world = std::make_unique<engine::World>(options);
    services::LocalBackendClient::Install(*player.world, *service_).SetTitleId(kTitle);
    return number;
  }

  // The process ends and starts again on the same folders: a new service, new phones.
  void Restart() {
    // The phones go first because their clients were installed on the old service. With the list
    // empty, AddPlayer numbers from 1 again: whatever the number of phones before, one is left,
    // logged out, and references to the old worlds, clients and service are no longer valid.
    players_.clear();
    service_ = std::make_unique<services::LocalBackendService>(FastOptions());
    AddPlayer();
  }

  // A number that was never added throws from at(); 0 does too, as it wraps round to a huge index.
  engine::World& World(int player = 1) { return *players_.at(static_cast<std::size_t>(player - 1))->world; }
  services::LocalBackendClient& Client(int player = 1) {
    // Tests need the local client's settings and request record, which the cast gives them; it
    // throws if the world holds another kind of client.
    return dynamic_cast<services::LocalBackendClient&>(services::BackendClient::Of(World(player)));
  }
  services::LocalBackendService& Service() { return *service_; }
  // Worked out from the fixture's folder rather than asked of the service, so a test can compare
  // the two.
  std::filesystem::path DatabaseFile() const { return dataDir_.Path() / services::LocalBackendService::kDatabaseFile; }
  const std::filesystem::path& Folder() const { return dataDir_.Path(); }

  void Frames(int count = 1) {
    for (int i = 0; i < count; ++i) {
      // Phones advance together, frame by frame, so one phone's delay also passes for the others.
      for (const auto& player : players_) player->world->Step();
    }
  }

  // Asks through ask and steps every phone until the answer is in.
  template <class Result>
  services::BackendReply<Result> Await(const std::function<void(services::BackendAnswer<Result>)>& ask) {
    std::optional<services::BackendReply<Result>> reply;
    // The null owner ties the answer to no component. Either callback fills reply, which ends the
    // loop below.
    ask({nullptr, [&](const Result& result) { reply = result; },
         [&](const services::BackendError& error) { reply = error; }});
    // 600 frames at 60 a second are the 10 s named in the message. That text tells a timeout from
    // an outage reported by the service, as both carry ServiceUnavailable.
    for (int frame = 0; frame < 600 && !reply; ++frame) Frames();
    if (!reply) return services::BackendError{services::BackendErrorCode::ServiceUnavailable, "no answer in 10 s"};
    return *reply;
  }

  services::BackendReply<services::RegisterResult> Register(const std::string& email, const std::string& password,
                                                             int player = 1) {
    // Result has to be written out, since it cannot be deduced from a lambda passed as a
    // std::function.
    return Await<services::RegisterResult>(
        [&](auto answer) { Client(player).Register(email, password, std::move(answer)); });
  }
  services::BackendReply<services::LoginResult> Login(const std::string& email, const std::string& password,
                                                       int player = 1) {
    return Await<services::LoginResult>([&](auto answer) { Client(player).Login(email, password, std::move(answer)); });
  }
  services::BackendReply<services::DisplayNameResult> SetDisplayName(const std::string& name, int player = 1) {
    return Await<services::DisplayNameResult>(
        [&](auto answer) { Client(player).SetDisplayName(name, std::move(answer)); });
  }
  services::BackendReply<services::BackendDone> SetUserData(const std::map<std::string, std::string>& data,
                                                             int player = 1) {
    return Await<services::BackendDone>([&](auto answer) {
      // User data set through this helper is Public.
      Client(player).SetUserData(data, services::UserDataPermission::Public, std::move(answer));
    });
  }
  services::BackendReply<services::PlayerProfile> GetProfile(const std::string& playerId, int player = 1) {
    return Await<services::PlayerProfile>(
        [&](auto answer) { Client(player).GetProfile(playerId, std::move(answer)); });
  }
  services::BackendReply<std::vector<services::LeaderboardEntry>> GetLeaderboard(
      const services::LeaderboardQuery& query, int player = 1) {
    return Await<std::vector<services::LeaderboardEntry>>(
        [&](auto answer) { Client(player).GetLeaderboard(query, std::move(answer)); });
  }
  services::BackendReply<services::BackendDone> UpdateStatistic(const std::string& statistic, int value,
                                                                 int player = 1) {
    return Await<services::BackendDone>(
        [&](auto answer) { Client(player).UpdateStatistic(statistic, value, std::move(answer)); });
  }

  // The error a reply carries; none for a success.
  template <class Result>
  static std::optional<services::BackendErrorCode> ErrorOf(const services::BackendReply<Result>& reply) {
    if (const auto* error = std::get_if<services::BackendError>(&reply)) return error->code;
    return std::nullopt;
  }
  // The result of a success; a failure fails the test and gives an empty result.
  template <class Result>
  static Result Ok(const services::BackendReply<Result>& reply) {
    if (const auto* error = std::get_if<services::BackendError>(&reply)) {
      // Marks the test as failed but lets it run on, so Result must be default constructible and
      // later checks may fail as a consequence.
      ADD_FAILURE() << "backend error " << error->Report();
      return {};
    }
    return std::get<Result>(reply);
  }

  // A registered account, and the login it leaves the phone in.
  std::string SignUp(const std::string& email, int player = 1) {
    // The password follows from the e-mail, so a test can log in again with "secret-" and the same
    // address without keeping it.
    return Ok(Register(email, "secret-" + email, player)).playerId;
  }

  bool Logged(const std::string& text, int player = 1) { return World(player).GetLog().Contains(text); }

 private:
  struct Player {
    std::unique_ptr<engine::World> world;
  };

  // Member order matters. The folder is made before the service and the service before the phones;
  // on destruction the phones go first, then the service they use, then the folder.
  TempDir dataDir_;
  std::unique_ptr<services::LocalBackendService> service_ =
      std::make_unique<services::LocalBackendService>(FastOptions());
  std::vector<std::unique_ptr<Player>> players_;
};

}  // namespace testing_support
