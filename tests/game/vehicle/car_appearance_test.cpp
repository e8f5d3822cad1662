/*
 * Checks the underscore-separated text that carries a car's look, by parsing strings into a
 * spawned car and by reading what the car writes. Each test boots the app and spawns a car first,
 * then works on that car's CarData and its plate and nickname fields. ParseString fills those
 * fields and GetStingToSend builds the text from them, so several tests send one's output through
 * the other. The cases cover a full string, a short one, separators inside text, length limits and
 * a Russian device.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/html_color.h"
#include "tests/game/vehicle/car_fixture.h"

namespace {

using vehicle_testing::CarTest;

TEST_F(CarTest, AFullAppearanceStringGivesTheWholeLook) {
  Boot();
  Spawn();
  game::CarManager& car = Car();
  // Twenty fields, read by position: plate number, region, country, body paint with gloss and
  // metallic, the same three for the windows, antenna, spoiler, extra light, wheel form, wheel
  // colour, wheel size, sticker, three statuses and the nickname.
  car.ParseString("B123CD_77_RUS_FF0000_0.70_0.30_000000_0.90_0.10_1_2_1_3_00FF00_50_1_0_1_0_Alice");
  const game::CarInfo& data = car.CarData;
  EXPECT_EQ(car.localNumber, "B123CD");
  EXPECT_EQ(car.localRegion, "77");
  EXPECT_EQ(car.localCountry, "RUS");
  EXPECT_EQ(game::ToHtmlStringRGB(data.color), "FF0000");
  EXPECT_FLOAT_EQ(data.smoothness, 0.7F);
  EXPECT_FLOAT_EQ(data.metallic, 0.3F);
  EXPECT_EQ(game::ToHtmlStringRGB(data.windowColor), "000000");
  EXPECT_FLOAT_EQ(data.windowSmoothness, 0.9F);
  EXPECT_FLOAT_EQ(data.windowMetallic, 0.1F);
  EXPECT_EQ(data.AntennaIndex, 1);
  EXPECT_EQ(data.SpoilerIndex, 2);
  EXPECT_EQ(data.FlashlightIndex, 1);
  EXPECT_EQ(data.WheelFormNumber, 3);
  EXPECT_EQ(game::ToHtmlStringRGB(data.WheelColor), "00FF00");
  EXPECT_FLOAT_EQ(data.WheelFormSize, 50);
  EXPECT_EQ(data.StickerIndex, 1);
  EXPECT_EQ(data.LightStatus, 0);
  EXPECT_EQ(data.FlashlightStatus, 1);
  EXPECT_EQ(data.HonkStatus, 0);
  EXPECT_EQ(car.nickname, "Alice");
  // What the car writes reads back as the same look.
  EXPECT_EQ(car.GetStingToSend(), "B123CD_77_RUS_FF0000_0.70_0.30_000000_0.90_0.10_1_2_1_3_00FF00_50_1_0_1_0_Alice");
}

TEST_F(CarTest, AShortAppearanceStringFallsBackFieldGroupByFieldGroup) {
  Boot();
  Spawn();
  game::CarManager& car = Car();
  const std::string sticker = std::to_string(car.CarData.StickerIndex);
  const std::string body = game::ToHtmlStringRGB(car.CarData.color);
  const std::string wheels = game::ToHtmlStringRGB(car.CarData.WheelColor);
  // Raised to 1 first, so the zero sum below proves that missing status fields are reset and not
  // merely left alone.
  car.CarData.LightStatus = car.CarData.FlashlightStatus = car.CarData.HonkStatus = 1;
  car.ParseString("X1_02_UZ");
  const game::CarInfo& data = car.CarData;
  EXPECT_EQ(car.localNumber + " " + car.localRegion + " " + car.localCountry, "X1 02 UZ");
  EXPECT_FLOAT_EQ(data.smoothness, 0.8F);
  EXPECT_FLOAT_EQ(data.metallic, 0);
  EXPECT_FLOAT_EQ(data.windowSmoothness, 1);
  EXPECT_FLOAT_EQ(data.windowMetallic, 0);
  EXPECT_EQ(data.AntennaIndex + data.SpoilerIndex + data.FlashlightIndex + data.WheelFormNumber, 0);
  EXPECT_FLOAT_EQ(data.WheelFormSize, 0);
  EXPECT_EQ(std::to_string(data.StickerIndex), sticker) << "no sticker field: unchanged";
  EXPECT_EQ(game::ToHtmlStringRGB(data.color), body);
  EXPECT_EQ(game::ToHtmlStringRGB(data.WheelColor), wheels);
  EXPECT_EQ(data.LightStatus + data.FlashlightStatus + data.HonkStatus, 0);
  EXPECT_EQ(car.nickname, "Player") << "the localised default";

  // A string of 21 fields is read as its first 20.
  car.ParseString("A_1_USA_FF0000_0.50_0.00_000000_1.00_0.00_0_0_0_0_000000_0_0_0_0_0_Bob_extra");
  EXPECT_EQ(car.nickname, "Bob");
}

TEST_F(CarTest, TextFieldsNeverBreakTheStringAndComeBackBounded) {
  Boot();
  Spawn();
  game::CarManager& car = Car();
  car.localNumber = "A_1";
  car.localRegion = "4_7";
  car.localCountry = "U_S";
  car.nickname = "road_king";
  const std::string sent = car.GetStingToSend();
  // The underscore separates fields, so one inside a text value is written as a hyphen. Unchanged,
  // "A_1" would fill two fields and shift each later one by a place.
  EXPECT_TRUE(sent.starts_with("A-1_4-7_U-S_")) << sent;
  EXPECT_TRUE(sent.ends_with("_road-king")) << sent;
  car.ParseString(sent);
  EXPECT_EQ(car.nickname, "road-king");
  EXPECT_EQ(car.localRegion, "4-7");

  // An older writer's "_" in a nickname cuts it there.
  car.ParseString("A_1_USA_FF0000_0.50_0.00_000000_1.00_0.00_0_0_0_0_000000_0_0_0_0_0_road_king");
  EXPECT_EQ(car.nickname, "road");

  // The nickname stops at 64 characters, so 100 letters come back as 64.
  const std::string longName(100, 'n');
  car.ParseString("A_1_USA_FF0000_0.50_0.00_000000_1.00_0.00_0_0_0_0_000000_0_0_0_0_0_" + longName);
  EXPECT_EQ(car.nickname, std::string(64, 'n'));
  // Characters, not bytes: a Cyrillic name keeps 64 letters whole.
  std::string cyrillic;
  // Each letter takes two bytes in UTF-8. With no separator the whole text lands in the plate
  // number, where 70 letters are cut to 64, which is 128 bytes.
  for (int i = 0; i < 70; ++i) cyrillic += "\xD0\x96";
  car.ParseString(cyrillic);
  EXPECT_EQ(car.localNumber.size(), 128U);
}

TEST_F(CarTest, ARussianPhoneWritesAndReadsNumbersWithAPoint) {
  world().Device().language = "Russian";
  Boot();
  Spawn();
  game::CarManager& car = Car();
  car.CarData.smoothness = 0.75F;
  car.CarData.WheelFormSize = 12.5F;
  const std::string sent = car.GetStingToSend();
  // Russian formatting normally uses a decimal comma, which would make the text depend on the
  // sender's language. Gloss has two decimals, while the wheel size is written as short as it
  // goes: 12.5 here, 50 in the full string.
  EXPECT_NE(sent.find("_0.75_"), std::string::npos) << sent;
  EXPECT_NE(sent.find("_12.5_"), std::string::npos) << sent;
  car.ParseString(sent);
  EXPECT_FLOAT_EQ(car.CarData.smoothness, 0.75F);
  EXPECT_FLOAT_EQ(car.CarData.WheelFormSize, 12.5F);
}

}  // namespace
