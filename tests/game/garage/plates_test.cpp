/*
 * Tests licence plates from the bare text checks up to the garage screen: the template checks run
 * on strings, then plates are drawn on a car, generated for a country code, and typed and saved
 * through the plate window. The fixtures stack: CarPlateTest boots a garage for a stored country,
 * and PlateWindowTest adds opening the window and typing into it. Results are read back from the
 * stored preferences and from the labels. Order matters: the country is stored before the boot,
 * and the ads get simulated time before a save, because a plate is stored after a rewarded video.
 */
#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/input_field.h"
#include "engine/ui/notification_popup.h"
#include "engine/ui/unicode_class.h"
#include "engine/ui/utf8.h"
#include "game/garage/money_text.h"
#include "game/vehicle/number_settings_manager.h"
#include "garage_fixture.h"
#include "services/ads/ads_answers.h"
#include "services/ads/local_ads_client.h"

namespace {

using game::NumberSettingsManager;
using testing_support::kWindows;
using testing_support::TuningTest;

// What the entry label shows after the typed text.
const std::string kZeroWidthSpace = "\u200B";

// One row of the table. The check is a plain function pointer, so the manager's static functions
// can be listed directly; typed leaves out the zero-width space, which the test adds itself.
struct TemplateCase {
  const char* typed;
  bool (*check)(const std::string&);
  bool accepted;
};

class PlateTemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(PlateTemplateTest, ChecksTheLabelTextAgainstTheCountrysTemplates) {
  // The checks receive the label's text, so the trailing space has to be tolerated without being
  // counted. "123ABC" arrives as seven code points and must pass, while "12ABC" arrives as six,
  // the length of a good plate, and must still be refused.
  EXPECT_EQ(GetParam().check(GetParam().typed + kZeroWidthSpace), GetParam().accepted) << GetParam().typed;
}

// The USA rows sit one digit either side of the accepted form: three digits pass, two and four
// fail. The Turkish rows show that the letter group may hold one, two or three letters, followed
// here by four, three and three digits.
INSTANTIATE_TEST_SUITE_P(
    Countries, PlateTemplateTest,
    ::testing::Values(TemplateCase{"123ABC", NumberSettingsManager::CheckStringFormatAsUSA, true},
                      TemplateCase{"ABC123", NumberSettingsManager::CheckStringFormatAsUSA, true},
                      TemplateCase{"12ABC", NumberSettingsManager::CheckStringFormatAsUSA, false},
                      TemplateCase{"1234ABC", NumberSettingsManager::CheckStringFormatAsUSA, false},
                      TemplateCase{"34A1234", NumberSettingsManager::CheckStringFormatAsTurkey, true},
                      TemplateCase{"34AB123", NumberSettingsManager::CheckStringFormatAsTurkey, true},
                      TemplateCase{"34ABC123", NumberSettingsManager::CheckStringFormatAsTurkey, true},
                      TemplateCase{"ABC1D23", NumberSettingsManager::CheckStringFormatAsBrasil, true},
                      TemplateCase{"ABC12345", NumberSettingsManager::CheckStringFormatAsBrasil, false},
                      TemplateCase{"A123BC", NumberSettingsManager::CheckStringFormatAsUzbekistan, true},
                      // Cyrillic and Turkish letters are letters; each counts as one character.
                      TemplateCase{"Д123ЖЯ", NumberSettingsManager::CheckStringFormatAsUzbekistan, true},
                      TemplateCase{"34ĞŞ123", NumberSettingsManager::CheckStringFormatAsTurkey, true},
                      TemplateCase{"1234567", NumberSettingsManager::CheckStringFormatAsUzbekistan, false}));

TEST(UnicodeClassTest, LettersAndDigitsAreToldByCodePoint) {
  for (const char32_t letter : {U'A', U'z', U'Ж', U'я', U'Ğ', U'ı', U'é'}) EXPECT_TRUE(engine::ui::IsLetter(letter));
  // The multiplication sign lies among the accented letters of Latin-1, so a test by range alone
  // would take it for a letter. The zero-width space must not count as one either, since it ends
  // the label texts checked above.
  for (const char32_t other : {U'1', U'_', U' ', U'×', U'\u200B', U'-'}) EXPECT_FALSE(engine::ui::IsLetter(other));
  // The last entry is an Arabic-Indic three: IsDigit goes beyond the ASCII digits.
  for (const char32_t digit : {U'0', U'9', U'٣'}) EXPECT_TRUE(engine::ui::IsDigit(digit));
  EXPECT_FALSE(engine::ui::IsDigit(U'A'));
  EXPECT_TRUE(engine::ui::IsControl(U'\n'));
  // 0xFF cannot occur in valid UTF-8, yet it must come out as one code point and not be dropped.
  // The four bytes here give three points: two bytes for the Cyrillic letter, one for the digit,
  // one for the stray byte.
  EXPECT_EQ(engine::ui::CodePoints("Ж1\xFF").size(), 3u);
}

TEST(MoneyTextTest, DigitsWithoutSeparatorsUnderAGroupingLocale) {
  // A facet that groups digits by three: the byte \3 is the size of a group, not the character 3.
  // A stream that follows this locale would print 190000 as 190,000, so the test fails if
  // MoneyText formats through the global locale.
  struct Grouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
  };
  // The locale takes ownership of the facet, so the new needs no delete. The call returns the
  // locale it replaces, which is kept for the last line.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Grouping));
  EXPECT_EQ(game::MoneyText(190000), "190000$");
  // The global locale belongs to the whole process. Left in place, the grouping would leak into
  // the tests that run afterwards. The check above is an EXPECT, so a failure there still reaches
  // this line.
  std::locale::global(previous);
}

// ---- The car's plates ---------------------------------------------------------------------------

class CarPlateTest : public TuningTest {
 protected:
  // Boots into the garage with a Cobalt owned and selected and 1000 in money. The preferences are
  // written before Boot, so the first plate drawn already follows the given country.
  void InGarage(const std::string& country) {
    storage().Prefs().SetString("country", country);
    Seed(1000, {"Cobalt"}, "Cobalt");
    storage().Prefs().SetString("username", "Tester");
    storage().Prefs().SetString("language", "EN");
    Boot();
    WaitForGarage();
  }
  std::string Label(const engine::Ref<engine::ui::TextLabel>& label) { return label ? label->Text() : "<none>"; }
  std::vector<char32_t> Points(const std::string& text) { return engine::ui::CodePoints(text); }
};

TEST_F(CarPlateTest, TheGarageCarShowsItsDefaultPlateOnTheStoredCountrysLayout) {
  InGarage("UZ");
  auto& plates = Car().CarData.countriesNumber;
  EXPECT_TRUE(plates.uzbekistan.parent->ActiveSelf());
  EXPECT_FALSE(plates.usa.parent->ActiveSelf());
  // The cut goes by position and not by the kind of character: the middle group takes B, C and 1,
  // where a plate of the Uzbek form would have its three digits.
  EXPECT_EQ(Label(plates.uzbekistan.frontNumber), "A BC1 23") << "ABC123 cut one, three, two";
  // The region reads US although the stored country is UZ, so the default plate's region does not
  // follow the country.
  EXPECT_EQ(Label(plates.uzbekistan.frontRegion), "US");
}

TEST_F(CarPlateTest, RussianAndUzbekPlatesShowBySixCodePoints) {
  InGarage("RU");
  game::CarManager& car = Car();
  auto& russia = car.CarData.countriesNumber.russia;
  // The Cyrillic letters take two bytes each, so this text is nine bytes long but six characters.
  // The expected groups of one, three, one and one come out right only if the cut counts code
  // points.
  car.UpdateNumberData("А123ВС", "77", "RU");
  EXPECT_EQ(Label(russia.frontNumber), "А 123 В С");
  EXPECT_EQ(Label(russia.backRegion), "77");
  // A text too short to cut must still fill the layout, with 111 in the digit group, and not be
  // read past its end.
  car.UpdateNumberData("ABC", "77", "RU");
  EXPECT_EQ(Label(russia.backNumber), "A 111 B C") << "five characters or fewer";
  car.UpdateNumberData("Ж123ЯЮ", "01", "UZ");
  EXPECT_EQ(Label(car.CarData.countriesNumber.uzbekistan.frontNumber), "Ж 123 ЯЮ");
  EXPECT_TRUE(car.CarData.countriesNumber.uzbekistan.parent->ActiveSelf());
  EXPECT_FALSE(russia.parent->ActiveSelf());
  // The Uzbek plate was switched on by the call before, so this step depends on that one having
  // run.
  car.UpdateNumberData("XYZ", "01", "FR");
  EXPECT_TRUE(car.CarData.countriesNumber.uzbekistan.parent->ActiveSelf()) << "an unknown country switches nothing";
}

// The length of shape doubles as the expected length of the plate, and region is the exact text
// stored beside it.
struct GeneratedCase {
  const char* country;
  const char* shape;  // L letter, C Cyrillic letter, D digit
  const char* region;
};

// The parameter comes through WithParamInterface because CarPlateTest already brings in the test
// base class; TestWithParam would bring in a second one.
class GeneratedPlateTest : public CarPlateTest, public ::testing::WithParamInterface<GeneratedCase> {};

TEST_P(GeneratedPlateTest, FollowsTheCountrysPattern) {
  // The stored country stays US for the whole table, so a generator that read the preference
  // instead of its argument would fail on the other patterns.
  InGarage("US");
  game::CarManager& car = Car();
  // Repeated draws give a character outside the pattern more chances to turn up.
  for (int draw = 0; draw < 20; ++draw) {
    car.GenerateNumber(GetParam().country);
    const std::string plate = storage().Prefs().GetString("Cobalt_car_nm_number", "");
    EXPECT_EQ(storage().Prefs().GetString("Cobalt_car_nm_region", ""), GetParam().region);
    const std::vector<char32_t> points = Points(plate);
    const std::string shape = GetParam().shape;
    // The plate is compared by code points because a Russian one holds two-byte letters. The sizes
    // must match before the loop, which indexes points by positions in shape.
    ASSERT_EQ(points.size(), shape.size()) << plate;
    for (std::size_t i = 0; i < shape.size(); ++i) {
      const char32_t c = points[i];
      // The Cyrillic set is the twelve letters in the literal. A Latin A looks the same as the
      // first of them but has another code point, so it does not fit a C position.
      const bool fits = shape[i] == 'L'   ? c >= U'A' && c <= U'Z'
                        : shape[i] == 'D' ? c >= U'0' && c <= U'9'
                                          : std::u32string(U"АВЕКМНОРСТУХ").find(c) != std::u32string::npos;
      EXPECT_TRUE(fits) << plate << " at " << i;
    }
  }
}

// USA gives digits before letters, while US and an empty code share the one, three, two form. UZ
// is the one row with region 01.
INSTANTIATE_TEST_SUITE_P(Countries, GeneratedPlateTest,
                         ::testing::Values(GeneratedCase{"UZ", "LDDDLL", "01"}, GeneratedCase{"RU", "CDDDCC", "47"},
                                           GeneratedCase{"TR", "DDLDDDD", "47"}, GeneratedCase{"BR", "LLLDDDD", "47"},
                                           GeneratedCase{"USA", "DDDLLL", "47"}, GeneratedCase{"US", "LDDDLL", "47"},
                                           GeneratedCase{"", "LDDDLL", "47"}),
                         [](const ::testing::TestParamInfo<GeneratedCase>& param) {
                           // Test names may not be empty, so the row with no country is called
                           // None.
                           return std::string(*param.param.country != '\0' ? param.param.country : "None");
                         });

// ---- The plate window ---------------------------------------------------------------------------

struct PanelCase {
  const char* country;
  const char* panel;
};

class PlatePanelChoiceTest : public CarPlateTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PlatePanelChoiceTest, ShowsThePanelOfThePlayersCountry) {
  InGarage(GetParam().country);
  EnterTuning();
  Open("Plate");
  // Going through the five panels also proves that the other four are hidden, not just that the
  // right one is shown.
  for (const char* panel : {"RU", "UZ", "BR", "US", "TR"}) {
    EXPECT_EQ(Shown(std::string(kWindows) + "PlateWindow/" + panel), std::string(panel) == GetParam().panel) << panel;
  }
}

// EN and lower-case us match no panel by name and land on the US one, which makes it the fallback.
INSTANTIATE_TEST_SUITE_P(Countries, PlatePanelChoiceTest,
                         ::testing::Values(PanelCase{"RU", "RU"}, PanelCase{"UZ", "UZ"}, PanelCase{"BR", "BR"},
                                           PanelCase{"TR", "TR"}, PanelCase{"US", "US"}, PanelCase{"EN", "US"},
                                           PanelCase{"us", "US"}),
                         [](const ::testing::TestParamInfo<PanelCase>& param) { return std::string(param.param.country); });

class PlateWindowTest : public CarPlateTest {
 protected:
  // Leaves the plate window open with the ads free for a rewarded video. The two waits are needed
  // by tests that save: while the interstitial is up the video would not start, and nothing would
  // be stored.
  void OpenPlate(const std::string& country) {
    InGarage(country);
    Seconds(4.5);  // the ad client has started and loaded
    EnterTuning();
    Open("Plate");
    Seconds(8);  // entering tuning brought an interstitial; no other video starts while it is up
  }
  // The driver gets a callback into the fixture's clock, so typing takes simulated time. The
  // result is handed back because a refused entry is for the caller to judge.
  engine::ui::UiResult TypePlate(const std::string& panel, const std::string& text) {
    engine::ui::UiDriver driver(world(), [this](double seconds) { Seconds(seconds); });
    return driver.Type(std::string(kWindows) + "PlateWindow/" + panel + "/Number", text);
  }
  engine::ui::NotificationPopup& Error(const std::string& panel) {
    return *world().Find(std::string(kWindows) + "PlateWindow/" + panel + "/Error")->GetComponent<engine::ui::NotificationPopup>();
  }
};

TEST_F(PlateWindowTest, AMatchingPlateIsStoredAfterTheVideoAndShownOnTheCar) {
  OpenPlate("US");
  ASSERT_TRUE(TypePlate("US", "123ABC").ok);
  ASSERT_TRUE(Click(std::string(kWindows) + "PlateWindow/US/Save").ok);
  Seconds(20);
  // What is stored is the label's text, zero-width space included, and not the bare typed text.
  // The car shows that same string with no spaces put in, unlike the Uzbek and Russian layouts.
  EXPECT_EQ(storage().Prefs().GetString("Cobalt_car_nm_number", ""), "123ABC" + kZeroWidthSpace);
  EXPECT_EQ(Car().CarData.countriesNumber.usa.frontNumber->Text(), "123ABC" + kZeroWidthSpace);
  EXPECT_FALSE(WindowShown("PlateWindow"));

  // Stored at once: a kill keeps it, and the panel opens again next time.
  Restart(false);
  WaitForGarage();
  EXPECT_EQ(storage().Prefs().GetString("Cobalt_car_nm_number", ""), "123ABC" + kZeroWidthSpace);
  EnterTuning();
  Open("Plate");
  EXPECT_TRUE(Shown(std::string(kWindows) + "PlateWindow/US"));
}

TEST_F(PlateWindowTest, NoRewardStoresNothingAndKeepsThePanelOpen) {
  OpenPlate("US");
  // The current answers are read, changed in one setting and handed back, so the other ad settings
  // stay as they were. With "early" the rewarded video ends without its reward.
  services::AdsAnswers answers = services::LocalAdsClient::Of(world()).Answers();
  std::string error;
  ASSERT_TRUE(services::ApplyAdsSetting(answers, "rewarded", "early", &error)) << error;
  services::LocalAdsClient::Of(world()).SetAnswers(answers);
  ASSERT_TRUE(TypePlate("US", "123ABC").ok);
  ASSERT_TRUE(Click(std::string(kWindows) + "PlateWindow/US/Save").ok);
  Seconds(20);
  // The fallback "none" tells a key that was not written from one stored as an empty string.
  EXPECT_EQ(storage().Prefs().GetString("Cobalt_car_nm_number", "none"), "none");
  EXPECT_TRUE(Shown(std::string(kWindows) + "PlateWindow/US"));
}

struct RefusedCase {
  const char* country;
  const char* panel;
  const char* typed;
};

class RefusedPlateTest : public PlateWindowTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPlateTest, ShowsTheErrorAndStoresNothing) {
  OpenPlate(GetParam().country);
  // An empty typed text means the field is left untouched and Save is pressed straight away.
  if (*GetParam().typed != '\0') {
    ASSERT_TRUE(TypePlate(GetParam().panel, GetParam().typed).ok);
  }
  ASSERT_TRUE(Click(std::string(kWindows) + "PlateWindow/" + GetParam().panel + "/Save").ok);
  EXPECT_TRUE(Error(GetParam().panel).IsShown());
  EXPECT_EQ(Error(GetParam().panel).Title(), "Invalid plate");
  // Waits as long as the successful save does, so a plate stored late, after a video, would be
  // caught too.
  Seconds(20);
  EXPECT_EQ(storage().Prefs().GetString("Cobalt_car_nm_number", "none"), "none");
}

// The row with the underscore has six characters, as many as the Russian plates drawn above, so
// its length alone does not give it away. The tab row covers a control character.
INSTANTIATE_TEST_SUITE_P(Plates, RefusedPlateTest,
                         ::testing::Values(RefusedCase{"US", "US", "12ABC"}, RefusedCase{"US", "US", ""},
                                           RefusedCase{"RU", "RU", ""}, RefusedCase{"RU", "RU", "А12_ВС"},
                                           RefusedCase{"RU", "RU", "А1\tВС"}));

// A region is stored by the click itself, with no Save and no video, unlike the plate number. The
// single log line shows that the click was handled once.
TEST_F(PlateWindowTest, ARegionButtonStoresTheRegionForTheCarOnTheStand) {
  OpenPlate("RU");
  ASSERT_TRUE(Click(std::string(kWindows) + "PlateWindow/RU/Regions/77").ok);
  EXPECT_EQ(storage().Prefs().GetString("Cobalt_car_nm_region", ""), "77");
  EXPECT_EQ(Text(std::string(kWindows) + "PlateWindow/RU/Region"), "77");
  EXPECT_EQ(LogCount("Okay region is: 77"), 1u);
}

}  // namespace
