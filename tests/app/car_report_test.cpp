/*
 * Checks that the car report follows the car as it looks now, including a part that is only being
 * tried on.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/car_report.h"
#include "game/garage/garage_fixture.h"

namespace {

using testing_support::kWindows;

class CarReportTest : public testing_support::TuningTest {};

TEST_F(CarReportTest, ShowsThePreviewOnTheCarNotTheStoredLook) {
  Seed(1000, {"Cobalt"}, "Cobalt");
  EnterGarage();
  EXPECT_NE(app::DescribeActiveCar(world()).find("car Cobalt"), std::string::npos);
  EnterTuning();
  Open("Spoilers");
  // Picking an option puts it on the car without buying it, so the report says spoiler 2.
  ASSERT_TRUE(Click(std::string(kWindows) + "SpoilersWindow/Option2").ok);
  const std::string previewed = app::DescribeActiveCar(world());
  EXPECT_NE(previewed.find("spoiler 2"), std::string::npos) << previewed;
  EXPECT_NE(previewed.find("plate: US \"ABC123\""), std::string::npos) << previewed;
  ASSERT_TRUE(Click(std::string(kWindows) + "SpoilersWindow/Close").ok);
  // Closing the window drops the preview and the car is back to spoiler 0.
  EXPECT_NE(app::DescribeActiveCar(world()).find("spoiler 0"), std::string::npos);
}

}  // namespace
