/*
 * Sends GET requests to a registry and a probe page and reports through a shared Answer. Each call
 * returns its Answer at once, still open, and the response handler fills it in later; the handler
 * shares ownership, so the caller may drop its pointer early. NewUser and CheckUser turn a failed
 * request into an error through Fail, whereas CheckInternet turns it into the value false.
 */
#include "game/core/kestrin_api.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/core/game_links.h"
#include "game/core/url_query.h"
#include "services/http/http_client.h"
#include "services/http/web_addresses.h"

namespace game {

namespace {

constexpr const char* kTag = "[KestrinAPI] ";

// What a failed request says: the status and its phrase, or the transport's own words.
std::string FailureText(const services::HttpResponse& response) {
  if (response.statusCode > 0 && response.outcome == services::HttpOutcome::HttpError) {
    return std::to_string(response.statusCode) + " " + response.reasonPhrase;
  }
  // Never empty, because Answer::Failed reads an empty error as no failure.
  return response.error.empty() ? std::string("no answer") : response.error;
}

void Fail(KestrinAPI::Answer& answer, const std::string& operation, const std::string& why) {
  answer.done = true;
  answer.error = why;
  engine::LogError(kTag + operation + " failed: " + why);
}

// The promo code is the player's to keep: never in the log, also not echoed in an answer.
std::string Masked(std::string text, const std::string& secret) {
  // An empty secret matches at every position, so the loop would fill the text with asterisks.
  if (secret.empty()) return text;
  // The search resumes behind the three inserted characters; otherwise a secret of "*" would be
  // found again forever. With "AB1", "code AB1 ok" matches at 5, becomes "code *** ok" and is
  // searched on from 8.
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
    text.replace(at, secret.size(), "***");
  }
  return text;
}

}  // namespace

KestrinAPI& KestrinAPI::Instance() {
  engine::World& world = engine::World::Current();
  engine::Ref<KestrinAPI>& stored = instance.Get(world);
  // The component and its object are tested separately, as either may be on its way out while the
  // reference still holds.
  if (stored && !stored->IsDestroying() && !stored->GetObject().IsDestroying()) return *stored;
  KestrinAPI* found = world.FindObjectOfType<KestrinAPI>();
  if (found == nullptr || found->IsDestroying() || found->GetObject().IsDestroying()) {
    found = &world.CreateObject(kObjectName).AddComponent<KestrinAPI>();
  }
  stored = engine::Ref<KestrinAPI>(found);
  return *found;
}

void KestrinAPI::OnCreate() {
  if (API_URL.empty()) API_URL = GameLinks::Load().registry;
  if (probeUrl.empty()) probeUrl = services::WebAddresses::Of(GetWorld()).probeUrl;
}

KestrinAPI::AnswerPtr KestrinAPI::NewUser(const std::string& username, const std::string& promocode) {
  auto answer = std::make_shared<Answer>();
  // Both values are encoded, since a raw "&" in a name would start another parameter.
  const std::string url =
      API_URL + "/newUser?username=" + EncodeQueryValue(username) + "&promocode=" + EncodeQueryValue(promocode);
  // The promo code is copied because the caller's string may be gone when the response arrives.
  const auto done = [answer, promocode](const services::HttpResponse& response) {
    if (!response.Succeeded()) return Fail(*answer, "newUser", FailureText(response));
    answer->done = true;
    engine::LogInfo(kTag + std::string("newUser: ") + Masked(response.body, promocode));
  };
  services::HttpClient::Of(GetWorld()).Get(url, timeoutSeconds, {}, done);
  return answer;
}

KestrinAPI::AnswerPtr KestrinAPI::CheckUser(const std::string& username) {
  auto answer = std::make_shared<Answer>();
  const std::string url = API_URL + "/findUser?username=" + EncodeQueryValue(username);
  const auto done = [answer](const services::HttpResponse& response) {
    if (!response.Succeeded()) return Fail(*answer, "findUser", FailureText(response));
    // With exceptions turned off, malformed text comes back as a discarded value.
    const auto json = nlohmann::json::parse(response.body, nullptr, false);
    if (json.is_discarded()) return Fail(*answer, "findUser", "the answer is not JSON");
    if (!json.is_object()) return Fail(*answer, "findUser", "the answer is not a JSON object");
    Status status;
    // A missing status counts as false: {} gives the value false, while {"status": 1} is an error.
    if (const auto found = json.find("status"); found != json.end()) {
      if (!found->is_boolean()) return Fail(*answer, "findUser", "status is not true or false");
      status.status = found->get<bool>();
    }
    answer->done = true;
    answer->value = status.status;
  };
  services::HttpClient::Of(GetWorld()).Get(url, timeoutSeconds, {}, done);
  return answer;
}

KestrinAPI::AnswerPtr KestrinAPI::CheckInternet() {
  auto answer = std::make_shared<Answer>();
  const auto done = [answer](const services::HttpResponse& response) {
    answer->done = true;
    // Being offline is a result here, not an error: Failed() stays false and the value says it.
    answer->value = response.Succeeded();
    if (!response.Succeeded()) engine::LogWarning(kTag + std::string("No internet: ") + FailureText(response));
  };
  services::HttpClient::Of(GetWorld()).Get(probeUrl, timeoutSeconds, {}, done);
  return answer;
}

}  // namespace game
