/*
 * Tests how one key=value text changes a device profile. Accepted texts are compared with a
 * profile edited by hand, and refused ones must leave the profile as it was and give a telling
 * error. Both groups are parameterized, so a new rule is normally covered by adding a case to a
 * list. Comparing whole profiles also catches a change to a field the text did not name.
 */
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/device/device_profile.h"

namespace engine {
namespace {

using Reachability = DeviceProfile::NetworkReachability;
using ::testing::HasSubstr;

// Pairs a text with the edit it should amount to.
struct AcceptedCase {
  std::string assignment;
  std::function<void(DeviceProfile&)> expected;  // applied to a default profile
};
// Found by gtest through the namespace of its argument, so a failing case is shown by its text and
// not by raw bytes. It has to stay beside the struct.
void PrintTo(const AcceptedCase& testCase, std::ostream* out) { *out << testCase.assignment; }

class AcceptedOverrideTest : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedOverrideTest, ChangesOnlyItsField) {
  DeviceProfile profile;
  DeviceProfile expected;
  // Starts from the same defaults as the profile under test, so the two may differ only by the
  // override.
  GetParam().expected(expected);
  std::string error;
  EXPECT_TRUE(ApplyDeviceOverride(profile, GetParam().assignment, &error)) << error;
  EXPECT_EQ(profile, expected);
}

// Some cases mark the edges of the format. A value may contain spaces, and only the first equals
// sign separates: version=1.2=beta has the value 1.2=beta. Turning development off matches the
// default, so its edit is empty.
INSTANTIATE_TEST_SUITE_P(
    Device, AcceptedOverrideTest,
    ::testing::Values(AcceptedCase{"language=Russian", [](DeviceProfile& p) { p.language = "Russian"; }},
                      AcceptedCase{"language=Uzbek", [](DeviceProfile& p) { p.language = "Uzbek"; }},
                      AcceptedCase{"memory=1024", [](DeviceProfile& p) { p.systemMemoryMB = 1024; }},
                      AcceptedCase{"gpu=Mali-G57 MC2", [](DeviceProfile& p) { p.graphicsDeviceName = "Mali-G57 MC2"; }},
                      AcceptedCase{"resolution=720x1600",
                                   [](DeviceProfile& p) {
                                     p.screenWidth = 720;
                                     p.screenHeight = 1600;
                                   }},
                      AcceptedCase{"resolution=2400X1080",
                                   [](DeviceProfile& p) {
                                     // The separator may be a capital X, and the width may be
                                     // larger than the height; the numbers are kept in the order
                                     // given and not sorted.
                                     p.screenWidth = 2400;
                                     p.screenHeight = 1080;
                                   }},
                      AcceptedCase{"reachability=none", [](DeviceProfile& p) { p.reachability = Reachability::NotReachable; }},
                      AcceptedCase{"reachability=carrier",
                                   [](DeviceProfile& p) { p.reachability = Reachability::ReachableViaCarrierDataNetwork; }},
                      AcceptedCase{"reachability=wifi",
                                   [](DeviceProfile& p) { p.reachability = Reachability::ReachableViaLocalAreaNetwork; }},
                      AcceptedCase{"version=0.9.2", [](DeviceProfile& p) { p.appVersion = "0.9.2"; }},
                      AcceptedCase{"version=1.2=beta", [](DeviceProfile& p) { p.appVersion = "1.2=beta"; }},
                      AcceptedCase{"development=on", [](DeviceProfile& p) { p.developmentBuild = true; }},
                      AcceptedCase{"development=off", [](DeviceProfile&) {}}));

struct RefusedCase {
  std::string assignment;
  // A part of the message is enough, so the wording can change as long as the offending value, key
  // or allowed choices are still named.
  std::string errorMentions;
};
// The counterpart for refused cases, needed because the lookup goes by parameter type.
void PrintTo(const RefusedCase& testCase, std::ostream* out) { *out << testCase.assignment; }

class RefusedOverrideTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedOverrideTest, ChangesNothingAndSaysWhy) {
  DeviceProfile profile;
  profile.reachability = Reachability::NotReachable;  // so that "unchanged" is not just "default"
  // Copied after the edit above, so a refusal that reset the profile to its defaults would be
  // caught as well.
  const DeviceProfile before = profile;
  std::string error;
  EXPECT_FALSE(ApplyDeviceOverride(profile, GetParam().assignment, &error));
  EXPECT_EQ(profile, before);
  EXPECT_THAT(error, HasSubstr(GetParam().errorMentions));
}

// A text without an equals sign is told the format, and an empty value is refused by key. Numbers
// must be plain digits above zero, so a sign or a unit fails, and 99999999999 is too large for a
// 32-bit int, whose limit is 2147483647. In 0x2340 the x is the separator, which gives a width of
// 0. Keys are case-sensitive, so Language is unknown.
INSTANTIATE_TEST_SUITE_P(Device, RefusedOverrideTest,
                         ::testing::Values(RefusedCase{"language", "key=value"},
                                           RefusedCase{"", "key=value"},
                                           RefusedCase{"language=", "language"},
                                           RefusedCase{"gpu=", "gpu"},
                                           RefusedCase{"version=", "version"},
                                           RefusedCase{"memory=abc", "abc"},
                                           RefusedCase{"memory=0", "memory"},
                                           RefusedCase{"memory=-512", "-512"},
                                           RefusedCase{"memory=+512", "+512"},
                                           RefusedCase{"memory=512MB", "512MB"},
                                           RefusedCase{"memory=99999999999", "99999999999"},
                                           RefusedCase{"resolution=1080", "1080"},
                                           RefusedCase{"resolution=1080x", "1080x"},
                                           RefusedCase{"resolution=x2340", "x2340"},
                                           RefusedCase{"resolution=0x2340", "0x2340"},
                                           RefusedCase{"resolution=1080x2340x3", "1080x2340x3"},
                                           RefusedCase{"reachability=5g", "none, carrier or wifi"},
                                           RefusedCase{"reachability=", "reachability"},
                                           RefusedCase{"development=yes", "on or off"},
                                           RefusedCase{"Language=Russian", "unknown device key \"Language\""},
                                           RefusedCase{"platform=iOS", "unknown device key \"platform\""}));

TEST(DeviceProfileTest, RefusalWithoutAnErrorStringStillRefuses) {
  DeviceProfile profile;
  // The error text is optional: a null pointer must neither crash the refusal nor turn it into a
  // success.
  EXPECT_FALSE(ApplyDeviceOverride(profile, "memory=lots", nullptr));
  EXPECT_EQ(profile, DeviceProfile{});
}

TEST(DeviceProfileTest, ReachabilityNames) {
  // These long names differ from the short words that an override accepts, such as none or wifi.
  // The device command's output uses the same spelling, so renaming one would also change what
  // console tests expect.
  EXPECT_EQ(ToString(Reachability::NotReachable), "NotReachable");
  EXPECT_EQ(ToString(Reachability::ReachableViaCarrierDataNetwork), "ReachableViaCarrierDataNetwork");
  EXPECT_EQ(ToString(Reachability::ReachableViaLocalAreaNetwork), "ReachableViaLocalAreaNetwork");
}

}  // namespace
}  // namespace engine
