/*
 * Checks how the game decides whether it has internet access, using a local server as the probe
 * target. The access flag depends on two things, the result of the last probe and the network
 * state the device reports. A probe runs only on request, while the periodic check re-evaluates
 * the flag from the stored result without sending anything. The last test covers the request
 * helpers, which poll for an answer and pass it to a callback.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/internet_connection_system.h"
#include "services/http/http_client.h"
#include "services/http/web_addresses.h"
#include "support/game_fixture.h"
#include "support/version_server.h"

namespace {

using game::InternetConnectionSystem;
using Reachability = engine::DeviceProfile::NetworkReachability;

class InternetConnectionTest : public testing_support::GameTest {
 protected:
  InternetConnectionTest() : probe_("/ping") {
    // Points the probe at the local server before Boot, so no check can go to the real address.
    services::WebAddresses::Of(world()).probeUrl = probe_.Url();
    Boot();
  }
  InternetConnectionSystem& System() { return *InternetConnectionSystem::Instance(); }
  // A probe, then long enough for its answer and the half-second polls.
  void Probe() {
    System().CheckInternetConnection();
    Seconds(1.1);
  }

  testing_support::VersionServer probe_;
};

TEST_F(InternetConnectionTest, NothingStartsTheCheckOrAProbe) {
  // Neither the probe nor the periodic check starts by itself, so the flag keeps its initial false
  // and the server hears nothing.
  Seconds(12);
  EXPECT_EQ(probe_.Requests(), 0);
  EXPECT_FALSE(System().HasAccessToInternet());
}

// The server's answer and the device state, then the expected number of requests, the result of
// the probe and the resulting access flag.
struct ProbeCase {
  const char* name;
  int status;
  bool focus;
  Reachability reachability;
  // In the background or without a network the probe fails without sending, so the server counts
  // 0.
  int requests;
  bool lastStatus;
  bool flag;
};

class ProbeTest : public InternetConnectionTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, TheFlagNeedsASucceededProbeAndANetwork) {
  const ProbeCase& probe = GetParam();
  probe_.Answer(probe.status, "ok");
  world().SetFocus(probe.focus);
  world().Device().reachability = probe.reachability;
  Probe();
  EXPECT_EQ(probe_.Requests(), probe.requests);
  EXPECT_EQ(System().LastConnectionStatus(), probe.lastStatus);
  EXPECT_EQ(System().HasAccessToInternet(), probe.flag);
  System().CheckConnection();
  EXPECT_EQ(System().HasAccessToInternet(), probe.flag) << "the periodic step agrees";
}

INSTANTIATE_TEST_SUITE_P(
    Probes, ProbeTest,
    ::testing::Values(ProbeCase{"Reachable", 200, true, Reachability::ReachableViaLocalAreaNetwork, 1, true, true},
                      ProbeCase{"OnCarrierData", 200, true, Reachability::ReachableViaCarrierDataNetwork, 1, true,
                                true},
                      ProbeCase{"PageFails", 503, true, Reachability::ReachableViaLocalAreaNetwork, 1, false, false},
                      ProbeCase{"InTheBackground", 200, false, Reachability::ReachableViaLocalAreaNetwork, 0, false,
                                false},
                      ProbeCase{"NoNetwork", 200, true, Reachability::NotReachable, 0, false, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(InternetConnectionTest, ASucceededProbeWhileTheDeviceReportsNoNetworkLeavesTheFlagDown) {
  // The answer is held back so that the network can disappear while the request is under way; the
  // two frames let it go out first.
  probe_.Hold();
  System().CheckInternetConnection();
  Frames(2);
  world().Device().reachability = Reachability::NotReachable;
  probe_.Release();
  Seconds(1.1);
  // The probe itself counts as succeeded, yet the flag stays down because the device reports no
  // network at that moment.
  EXPECT_TRUE(System().LastConnectionStatus());
  EXPECT_FALSE(System().HasAccessToInternet());
}

TEST_F(InternetConnectionTest, ThePeriodicCheckFollowsTheDeviceEveryPeriod) {
  Probe();
  ASSERT_TRUE(System().HasAccessToInternet());
  // Steps now come every 2 seconds after CheckConnection. The network is lost at 0, still
  // unnoticed at 1.9 and noticed by 2.1; after its return the step at 4 raises the flag again.
  System()._checkConnectPerSeconds = 2.F;
  System().CheckConnection();
  world().Device().reachability = Reachability::NotReachable;
  Seconds(1.9);
  EXPECT_TRUE(System().HasAccessToInternet()) << "until the next step";
  Seconds(0.2);
  EXPECT_FALSE(System().HasAccessToInternet());
  world().Device().reachability = Reachability::ReachableViaLocalAreaNetwork;
  Seconds(2.0);
  EXPECT_TRUE(System().HasAccessToInternet()) << "the last probe still stands";

  // A probe from the background: no request, and the next step clears the flag.
  world().SetFocus(false);
  System().CheckInternetConnection();
  EXPECT_TRUE(System().HasAccessToInternet());
  Seconds(2.0);
  EXPECT_FALSE(System().HasAccessToInternet());
  // Only the probe at the start of the test reached the server; the periodic steps send no
  // request.
  EXPECT_EQ(probe_.Requests(), 1);
}

TEST_F(InternetConnectionTest, ASentRequestIsLookedAtEveryHalfSecondAndAnsweredOnce) {
  int answers = 0;
  services::HttpResponse heard;
  double answeredAt = 0;
  const double sentAt = world().GetClock().RealTime();
  InternetConnectionSystem::SendRequest(probe_.Url(), [&](const services::HttpResponse& result) {
    ++answers;
    heard = result;
    answeredAt = world().GetClock().RealTime();
  });
  // Leaves time for several looks after the first, so a callback that fired again would be
  // counted.
  Seconds(2);
  ASSERT_EQ(answers, 1);
  EXPECT_TRUE(heard.Succeeded());
  EXPECT_NEAR(answeredAt - sentAt, InternetConnectionSystem::kPollSeconds, 0.05) << "at the first look";

  std::string body;
  // This variant hands over the request itself, and the body is read from its response inside the
  // callback.
  InternetConnectionSystem::SendCountryRequest(probe_.Url(), [&](services::HttpRequest& request) {
    body = request.Response().body;
  });
  Seconds(1);
  EXPECT_EQ(body, R"({"min_android":"1.0"})");
}

}  // namespace
