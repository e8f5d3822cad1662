/*
 * Drives the product and event analytics clients against the local recorder of a test world and
 * checks what it kept. In these tests a call either lands in Calls(), in the order made, or adds
 * one to Dropped(), depending on whether the event client was initialised first and whether the
 * service is set unreachable. The last test instead loads the shipped configuration and checks the
 * lengths of its three keys.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/analytics/analytics_config.h"
#include "services/analytics/local_analytics.h"
#include "support/world_fixture.h"

namespace {

using services::LocalAnalytics;

class AnalyticsStandInTest : public testing_support::WorldTest {
 protected:
  LocalAnalytics& Analytics() { return LocalAnalytics::Of(world()); }
  std::string Record() {
    std::string text;
    for (const auto& call : Analytics().Calls()) text += services::Describe(call) + "\n";
    return text;
  }
};

// Seven calls go in. The event sent before Initialize is dropped and the other six are recorded,
// so Dropped() is 1 and Calls() holds 6. A second Activate is no error, but it is recorded under a
// different operation.
TEST_F(AnalyticsStandInTest, CallsAreRecordedInOrderWithoutTheirKeys) {
  services::ProductAnalyticsConfig config;
  config.apiKey = "11111111-2222-3333-4444-555555555555";
  auto& events = services::EventAnalyticsClient::Of(world());
  events.DesignEvent("Early", 1);
  services::ProductAnalyticsClient::Of(world()).Activate(config);
  services::ProductAnalyticsClient::Of(world()).Activate(config);
  events.Initialize("aaaabbbbccccddddaaaabbbbccccdddd", "secretsecretsecretsecretsecretsecretsecr");
  events.DesignEvent("Playtime:10_min", 1);
  events.ResourceEvent(services::ResourceFlow::Sink, "Money", 250, "Money", "Money");
  events.AdEvent(services::AdAction::Show, services::AdType::Interstitial, "local", "Car_Color");

  EXPECT_EQ(Analytics().Dropped(), 1) << "an event before initialising goes nowhere";
  EXPECT_TRUE(Analytics().ProductActive());
  const auto& calls = Analytics().Calls();
  ASSERT_EQ(calls.size(), 6u) << Record();
  EXPECT_EQ(calls[0].operation, "activate");
  EXPECT_EQ(calls[1].operation, "activate again");
  EXPECT_EQ(calls[2].operation, "initialize");
  // No frame is stepped in this test, so the recorded times read 0.0 s.
  EXPECT_EQ(services::Describe(calls[3]), "0.0 s events design \"Playtime:10_min\" value=1");
  EXPECT_EQ(services::Describe(calls[4]),
            "0.0 s events resource \"Money\" flow=sink amount=250 itemType=Money itemId=Money");
  EXPECT_EQ(services::Describe(calls[5]), "0.0 s events ad \"Car_Color\" action=show type=interstitial network=local");
  const std::string record = Record();
  // Beginnings of the keys are searched for, so a record that cut a key to its first dozen
  // characters would fail too.
  for (const char* secret : {"11111111", "aaaabbbb", "secretsecret"}) {
    EXPECT_EQ(record.find(secret), std::string::npos) << secret << " in\n" << record;
  }
}

TEST_F(AnalyticsStandInTest, WhileUnreachableEveryCallIsDroppedAndCounted) {
  bool unreachable = false;
  std::string error;
  for (const auto& [key, value] : {std::pair{"unreachable", "maybe"}, std::pair{"offline", "yes"}}) {
    // A bad value for a known key and an unknown key must both leave the flag as it was.
    EXPECT_FALSE(services::ApplyAnalyticsSetting(unreachable, key, value, &error)) << key;
    EXPECT_FALSE(unreachable);
  }
  ASSERT_TRUE(services::ApplyAnalyticsSetting(unreachable, "unreachable", "yes", &error));
  Analytics().SetUnreachable(unreachable);
  services::ProductAnalyticsClient::Of(world()).Activate({.apiKey = "k"});
  services::EventAnalyticsClient::Of(world()).Initialize("g", "s");
  services::EventAnalyticsClient::Of(world()).DesignEvent("Playtime:10_min", 1);
  EXPECT_TRUE(Analytics().Calls().empty());
  // Activate, Initialize and DesignEvent count one each: 3 in total.
  EXPECT_EQ(Analytics().Dropped(), 3);
  EXPECT_FALSE(Analytics().ProductActive());
}

TEST_F(AnalyticsStandInTest, TheShippedKeysAreConfigured) {
  const auto config = services::AnalyticsConfig::Load();
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->productApiKey.size(), 36u);
  EXPECT_EQ(config->eventGameKey.size(), 32u);
  EXPECT_EQ(config->eventSecretKey.size(), 40u);
  EXPECT_FALSE(Logged("Game data"));
}

}  // namespace
