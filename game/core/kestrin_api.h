#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world_local.h"

namespace services {
struct HttpResponse;
}

namespace game {

// A small client of the game's own user registry: register a name with a promo code, ask whether a
// name is taken, and test whether the internet is reachable. One request per call; nothing in the
// game calls it yet.
class KestrinAPI : public engine::Component {
 public:
  // A user record of the registry; no operation reads or writes it.
  struct UserData {
    std::string userID;
    std::string username;
    int balance = 0;
    std::string promocode;
    std::string lastSession;
  };
  // The answer of a lookup.
  struct Status {
    bool status = false;
  };
  // What a call comes to, for a routine to wait on: a value, or an error instead of one.
  struct Answer {
    bool done = false;
    std::optional<bool> value;
    std::string error;

    [[nodiscard]] bool IsDone() const { return done; }
    [[nodiscard]] bool Failed() const { return done && !error.empty(); }
  };
  using AnswerPtr = std::shared_ptr<Answer>;

  static constexpr const char* kObjectName = "MongoDBManager";
  static constexpr double kTimeout = 10.0;

  // The stored instance; else the first one in the scene; else a new one on its own object. Never
  // one that is being destroyed.
  static KestrinAPI& Instance();

  // Registers the name with the promo code. No value; a failure is an error in the log.
  AnswerPtr NewUser(const std::string& username, const std::string& promocode);
  // Whether the name is registered.
  AnswerPtr CheckUser(const std::string& username);
  // Whether the probe page answers.
  AnswerPtr CheckInternet();

  // Scheme, host and port; paths are appended directly. From the game's links unless set.
  std::string API_URL;
  std::string probeUrl;
  double timeoutSeconds = kTimeout;

 protected:
  void OnCreate() override;

 private:
  static inline const engine::WorldLocal<engine::Ref<KestrinAPI>> instance;
};

}  // namespace game
