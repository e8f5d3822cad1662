#pragma once

#include <string>

#include "game/core/ads_system.h"
#include "services/ads/ads_answers.h"
#include "services/ads/local_ads_client.h"
#include "support/game_fixture.h"

namespace testing_support {

// A registered player on a device whose ads are answered by the local stand-in.
class AdsTest : public GameTest {
 protected:
  // Boots into the garage (the start scene goes straight on for a registered player); the ad
  // client starts 3 s later.
  void EnterGarage(int memoryMB = 4096) {
    world().Device().systemMemoryMB = memoryMB;
    RegisterPlayer();
    Boot();
    // Behind the loading curtain: the garage's first frame has just run.
    WaitForMain();
  }
  // In the garage with the client started and its first ads loaded.
  void StartAds(int memoryMB = 4096) {
    EnterGarage(memoryMB);
    Seconds(4.5);
  }
  // "KEY=VALUE" as the console takes it.
  void Answer(const std::string& setting) {
    services::AdsAnswers answers = Stand().Answers();
    const std::size_t equals = setting.find('=');
    std::string error;
    ASSERT_TRUE(services::ApplyAdsSetting(answers, setting.substr(0, equals), setting.substr(equals + 1), &error))
        << error;
    Stand().SetAnswers(answers);
  }

  game::AdsSystem& Ads() { return *game::AdsSystem::Instance(); }
  services::LocalAdsClient& Stand() { return services::LocalAdsClient::Of(world()); }
  // Log lines from `from` on, joined by newlines.
  std::string LogSince(std::size_t from) {
    std::string text;
    const auto& entries = world().GetLog().Entries();
    for (std::size_t i = from; i < entries.size(); ++i) text += entries[i].text + "\n";
    return text;
  }
  std::size_t LogSize() { return world().GetLog().Entries().size(); }
  // Log lines that are exactly this text.
  std::size_t Lines(const std::string& text) {
    std::size_t count = 0;
    for (const auto& entry : world().GetLog().Entries()) count += entry.text == text ? 1 : 0;
    return count;
  }
};

}  // namespace testing_support
