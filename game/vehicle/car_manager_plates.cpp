// The car's licence plates.

#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/ui/text_label.h"
#include "engine/ui/unicode_class.h"
#include "engine/ui/utf8.h"
#include "game/core/global_game_constants.h"
#include "game/vehicle/car_manager.h"
#include "services/storage/storage.h"

namespace game {

namespace {

// The Cyrillic letters that look like Latin ones, the only ones plates carry.
constexpr std::array<const char*, 12> kRussianLetters{"А", "В", "Е", "К", "М", "Н", "О", "Р", "С", "Т", "У", "Х"};

// Reads the current storage on each call, so a plate that GenerateNumber has just written is what
// the next call returns.
std::string Pref(const std::string& key, const std::string& fallback) {
  return services::Storage::Current().Prefs().GetString(key, fallback);
}

// Unset labels are skipped, so a layout that lacks one still gets its other texts.
void SetText(const engine::Ref<engine::ui::TextLabel>& label, const std::string& text) {
  if (label) label->SetText(text);
}

void Show(const engine::Ref<engine::Object>& layout, bool shown) {
  if (layout) layout->SetActive(shown);
}

// The first six characters of a plate by code points; a plate of five or fewer shows as A111BC.
std::vector<std::string> SixCharacters(const std::string& number) {
  std::string_view text = number;
  if (engine::ui::CodePointCount(text) <= 5) text = "A111BC";
  std::vector<std::string> characters;
  for (std::size_t at = 0; at < text.size() && characters.size() < 6;) {
    // The length is in bytes, so a Cyrillic letter of two bytes stays one entry: "А123ВС" is nine
    // bytes long but yields six characters.
    const std::size_t length = engine::ui::SequenceLength(text, at);
    characters.emplace_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

}  // namespace

// Either mode leaves the number, region and country in the local fields and on the plate before
// the map point is refreshed.
void CarManager::UpdateNumber() {
  if (_isGalleryMode) {
    SetModeForGallery();
  } else {
    SetModeForGame();
  }
  UpdateMapPoint();
}

// Returns a string, not a char, because each of these letters takes two bytes in UTF-8. The upper
// bound of Range is exclusive, so the array size gives indices 0 to 11.
std::string CarManager::GenerateRandomRussianLetter() {
  return kRussianLetters[static_cast<std::size_t>(GetWorld().GetRandom().Range(0, static_cast<int>(kRussianLetters.size())))];
}

char CarManager::GenerateRandomLetter() { return static_cast<char>('A' + GetWorld().GetRandom().Range(0, 26)); }

// The fallbacks are not empty, so a car with no saved plate shows ABC123 in the USA layout and
// nothing is generated or saved for it. CheckEmptyNumber steps in only when the stored number is
// itself empty.
void CarManager::SetModeForGallery() {
  localNumber = Pref(GlobalGameConstants::CarKey(CarData.name, GlobalGameConstants::CarNumber), "ABC123");
  localRegion = Pref(GlobalGameConstants::CarKey(CarData.name, GlobalGameConstants::CarRegion), "US");
  localCountry = Pref("country", "USA");
  CheckEmptyNumber();
  UpdateNumberData(localNumber, localRegion, localCountry);
}

// Only the own car reads the preferences; any other car keeps the values already in its local
// fields. The fallbacks are empty here so that a missing number reaches CheckEmptyNumber, which
// then generates one.
void CarManager::SetModeForGame() {
  if (IsOwnCar()) {
    localNumber = Pref(GlobalGameConstants::CarKey(CarData.name, GlobalGameConstants::CarNumber), "");
    localRegion = Pref(GlobalGameConstants::CarKey(CarData.name, GlobalGameConstants::CarRegion), "");
    localCountry = Pref("country", "");
  }
  CheckEmptyNumber();
  UpdateNumberData(localNumber, localRegion, localCountry);
}

void CarManager::CheckEmptyNumber() {
  if (localNumber.empty() && IsOwnCar()) {
    // GenerateNumber returns nothing and only writes the preferences, so the fields have to be
    // read back afterwards. It doesn't store the country, which therefore stays what the player's
    // preference says.
    GenerateNumber(localCountry);
    localNumber = Pref(GlobalGameConstants::CarKey(CarData.name, GlobalGameConstants::CarNumber), "");
    localRegion = Pref(GlobalGameConstants::CarKey(CarData.name, GlobalGameConstants::CarRegion), "");
    localCountry = Pref("country", "");
  }
  // Reached with an empty number by another player's car. All three fields are replaced together,
  // so the number always goes with a country that has a layout.
  if (localNumber.empty()) {
    localNumber = "G123OLD";
    localRegion = "47";
    localCountry = "USA";
  }
}

// Builds a plate in the country's pattern and saves it with its region under this car's name.
// Samples are A123BC for UZ and RU (Cyrillic letters in RU), 34K5678 for TR, ABC1234 for BR and
// 123ABC for USA; other countries use the UZ pattern with region 47. The bounds fix the digit
// count, so the digits of UZ and RU plates always land at positions 1 to 3, where UpdateNumberData
// expects them.
void CarManager::GenerateNumber(const std::string& country) {
  engine::Random& random = GetWorld().GetRandom();
  // Upper bounds as the plates draw them: N(a..b) includes b.
  auto number = [&random](int first, int last) { return random.Range(first, last + 1); };
  std::string plate;
  std::string region = "47";
  if (country == "UZ") {
    plate = fmt::format("{}{}{}{}", GenerateRandomLetter(), number(100, 998), GenerateRandomLetter(), GenerateRandomLetter());
    region = "01";
  } else if (country == "RU") {
    plate = GenerateRandomRussianLetter() + std::to_string(number(100, 998));
    plate += GenerateRandomRussianLetter();
    plate += GenerateRandomRussianLetter();
  } else if (country == "TR") {
    plate = fmt::format("{}{}{}", number(11, 98), GenerateRandomLetter(), number(1000, 9998));
  } else if (country == "BR") {
    plate = fmt::format("{}{}{}{}", GenerateRandomLetter(), GenerateRandomLetter(), GenerateRandomLetter(), number(1000, 9998));
  } else if (country == "USA") {
    plate = fmt::format("{}{}{}{}", number(100, 998), GenerateRandomLetter(), GenerateRandomLetter(), GenerateRandomLetter());
  } else {
    plate = fmt::format("{}{}{}{}", GenerateRandomLetter(), number(100, 998), GenerateRandomLetter(), GenerateRandomLetter());
  }
  services::Preferences& prefs = services::Storage::Current().Prefs();
  prefs.SetString(GlobalGameConstants::CarKey(CarData.name, GlobalGameConstants::CarNumber), plate);
  prefs.SetString(GlobalGameConstants::CarKey(CarData.name, GlobalGameConstants::CarRegion), region);
}

// Writes the texts into the country's layout, then shows that layout and hides the other four.
// Only the RU and UZ layouts have their region filled in.
void CarManager::UpdateNumberData(const std::string& number, const std::string& region, const std::string& country) {
  CarInfo::CountriesNumber& plates = CarData.countriesNumber;
  const engine::Ref<engine::Object>* shown = nullptr;
  if (country == "RU" || country == "UZ") {
    const std::vector<std::string> c = SixCharacters(number);
    auto at = [&c](std::size_t i) { return i < c.size() ? c[i] : std::string(); };
    CarInfo::CountriesNumber::Uzbekistan& layout = country == "RU" ? plates.russia : plates.uzbekistan;
    // The two differ in the last gap: А123ВС becomes "А 123 В С" for RU, while A123BC becomes "A
    // 123 BC" for UZ. Characters past the sixth are dropped.
    const std::string text = country == "RU"
                                 ? at(0) + " " + at(1) + at(2) + at(3) + " " + at(4) + " " + at(5)
                                 : at(0) + " " + at(1) + at(2) + at(3) + " " + at(4) + at(5);
    SetText(layout.frontNumber, text);
    SetText(layout.backNumber, text);
    SetText(layout.frontRegion, region);
    SetText(layout.backRegion, region);
    shown = &layout.parent;
  } else if (country == "TR" || country == "BR" || country == "EN" || country == "US" || country == "USA") {
    // EN, US and USA share one layout. The casts give the branches a common type, so one reference
    // can serve all three plates.
    CarInfo::CountriesNumber::Turkey& layout = country == "TR"   ? plates.turkey
                                               : country == "BR" ? static_cast<CarInfo::CountriesNumber::Turkey&>(plates.brasil)
                                                                 : static_cast<CarInfo::CountriesNumber::Turkey&>(plates.usa);
    SetText(layout.frontNumber, number);
    SetText(layout.backNumber, number);
    shown = &layout.parent;
  } else {
    // An unknown or empty country leaves the texts and the visible layout as they were.
    return;
  }
  for (const engine::Ref<engine::Object>* layout :
       {&plates.uzbekistan.parent, &plates.russia.parent, &plates.turkey.parent, &plates.usa.parent, &plates.brasil.parent}) {
    // Compares addresses of the fields, not the objects they refer to, so exactly one entry
    // matches even if several are unset.
    Show(*layout, layout == shown);
  }
}

}  // namespace game
