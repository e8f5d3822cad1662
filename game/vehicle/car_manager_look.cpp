// The car's look: paint, tint, parts, wheels and the appearance string.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "engine/core/parse_number.h"
#include "game/core/global_game_constants.h"
#include "game/core/player_prefs_manager.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/localization.h"
#include "services/storage/storage.h"
#include "game/vehicle/car_flashlight.h"
#include "game/vehicle/car_honk.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_wheel.h"
#include "game/vehicle/html_color.h"
#include "game/online/net/room_text.h"

namespace game {

namespace {

// Puts a car's look on its materials and part objects, and carries it to and from the preferences
// and the appearance string. CarData holds the look in between: ReadLookPreferences fills it from
// storage and ParseString from a received text, both without showing anything, and the Update
// methods for parts and wheels then show it. The Preview methods show an index without storing it.
// GetStingToSend and ParseString are the two halves of one format, so a change to the field order
// or the separator must be made in both. Metallic is capped only while painting, so CarData and
// the sent text keep the uncapped value.
constexpr float kMaxMetallic = 0.7F;
// Windows are never tinted lighter than this, so the glass keeps looking like glass.
constexpr float kMaxWindowChannel = 145.F / 255.F;

// Switches on the option at index and switches off the others. An index outside the list, such as
// -1, hides them all. Empty slots keep their number, so the options after them do not shift.
void ShowOnly(const std::vector<engine::Ref<engine::Object>>& options, int index) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i]) options[i]->SetActive(static_cast<int>(i) == index);
  }
}

void Paint(engine::render::Material& material, const engine::Color& color, float smoothness, float metallic) {
  material.SetColor("_Color", color);
  material.SetFloat("_Smoothness", smoothness);
  material.SetFloat("_Metallic", metallic);
}

engine::render::MeshRenderer* FirstMeshRenderer(const engine::Object& object) {
  return object.GetComponentInChildren<engine::render::MeshRenderer>(true);
}

// Keeps empty fields, so "a__b" gives "a", "" and "b", and a text without a separator gives one
// field. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t separator = text.find('_', start);
    fields.push_back(text.substr(start, separator == std::string_view::npos ? std::string_view::npos : separator - start));
    if (separator == std::string_view::npos) return fields;
    start = separator + 1;
  }
}

// Whole text only; "nan" and "inf" are no numbers for a look.
template <class Number>
Number NumberOr(std::string_view text, Number fallback) {
  return engine::ParseNumber<Number>(text).value_or(fallback);
}

// "_" separates the fields; a text keeps its place with "-" in its stead.
std::string FieldText(std::string_view text) {
  std::string field(text);
  std::replace(field.begin(), field.end(), '_', '-');
  return field;
}

// Colours travel and are stored without the leading "#", which is put back here for the parser. A
// field that is no colour leaves the old colour in place.
void ReadColor(std::string_view field, engine::Color& color) {
  if (const auto parsed = ParseHtmlColor("#" + std::string(field))) color = *parsed;
}

}  // namespace

void CarManager::UpdateColor(const engine::Color& color, float smoothness, float metallic) {
  const float clampedMetallic = std::clamp(metallic, 0.F, kMaxMetallic);
  for (const auto& renderer : CarData.meshes) {
    if (!renderer) continue;
    for (const auto& material : renderer->Materials()) {
      const std::string& name = material->Name();
      // Both tests are needed: "Body 2" contains "Body" as well and would otherwise be painted
      // too.
      if (name.find("Body") != std::string::npos && name.find("Body 2") == std::string::npos) {
        Paint(*material, color, smoothness, clampedMetallic);
      }
    }
  }
  const int spoiler = CarData.SpoilerIndex;
  // Index 0 is the standard spoiler, which keeps its own finish. The bounds are checked because
  // the index can come from the preferences or from another player's text.
  if (spoiler == 0 || spoiler < 0 || spoiler >= static_cast<int>(_spoilers.size())) return;
  if (const auto& object = _spoilers[static_cast<std::size_t>(spoiler)]) {
    if (auto* renderer = FirstMeshRenderer(*object)) {
      if (const auto material = renderer->GetMaterial()) Paint(*material, color, smoothness, clampedMetallic);
    }
  }
}

void CarManager::UpdateWindowColor(const engine::Color& color, float smoothness, float metallic) {
  // White comes out as about 0.57 in each channel; alpha passes through unchanged.
  const engine::Color tint{std::clamp(color.r, 0.F, kMaxWindowChannel), std::clamp(color.g, 0.F, kMaxWindowChannel),
                           std::clamp(color.b, 0.F, kMaxWindowChannel), color.a};
  const float clampedMetallic = std::clamp(metallic, 0.F, kMaxMetallic);
  for (const auto& renderer : CarData.meshes) {
    if (!renderer) continue;
    for (const auto& material : renderer->Materials()) {
      if (material->Name().find("Windows") != std::string::npos) Paint(*material, tint, smoothness, clampedMetallic);
    }
  }
}

void CarManager::UpdateAntennas() { ShowOnly(_antennas, CarData.AntennaIndex); }
void CarManager::UpdateSpoiler() { ShowOnly(_spoilers, CarData.SpoilerIndex); }
void CarManager::UpdateSticker() { ShowOnly(_stickers, CarData.StickerIndex); }
void CarManager::PreviewAntenna(int index) { ShowOnly(_antennas, index); }
void CarManager::PreviewSticker(int index) { ShowOnly(_stickers, index); }

void CarManager::PreviewSpoiler(int index) {
  ShowOnly(_spoilers, index);
  // The standard spoiler keeps its own finish.
  if (index <= 0 || index >= static_cast<int>(_spoilers.size()) || !_spoilers[static_cast<std::size_t>(index)]) return;
  auto* renderer = FirstMeshRenderer(*_spoilers[static_cast<std::size_t>(index)]);
  if (renderer == nullptr) return;
  // A previewed spoiler is painted here in the stored body colour, because UpdateColor reaches
  // only the spoiler at CarData.SpoilerIndex. The cap is the same one, so the preview matches the
  // body.
  const float metallic = std::clamp(CarData.metallic, 0.F, kMaxMetallic);
  for (const auto& material : renderer->Materials()) Paint(*material, CarData.color, CarData.smoothness, metallic);
}

void CarManager::UpdateWheels() {
  for (const auto& wheel : _wheels) {
    if (!wheel) continue;
    wheel->OnChangeWheelColor(CarData.WheelColor);
    wheel->OnChangeWheelForm(CarData.WheelFormNumber);
    wheel->OnChangeWheelSize(CarData.WheelFormSize);
  }
}

void CarManager::ReadLookPreferences() {
  const services::Preferences& prefs = services::Storage::Current().Prefs();
  const std::string& car = CarData.name;
  auto key = [&car](std::string_view suffix) { return GlobalGameConstants::CarKey(car, suffix); };
  // A missing key gives the fallback; a stored value is checked against the range the look accepts
  // before it is used.
  auto floatOr = [&prefs](const std::string& name, float fallback, StoredRange<float> range) {
    if (!prefs.HasKey(name)) return fallback;
    return CheckStoredValue("[CarManager]", name, prefs.GetFloat(name, fallback), fallback, range);
  };

  // The colour key decides for the whole group: without it the stored gloss and metallic are not
  // read, and CarData keeps its values. The window group below works the same way.
  if (prefs.HasKey(key(GlobalGameConstants::BodyColor))) {
    ReadColor(prefs.GetString(key(GlobalGameConstants::BodyColor), "000000"), CarData.color);
    CarData.smoothness = floatOr(key(GlobalGameConstants::Smoothness), 0.8F, SmoothnessRange);
    CarData.metallic = floatOr(key(GlobalGameConstants::Metallic), 0.F, MetallicRange);
  }
  if (prefs.HasKey(key(GlobalGameConstants::WindowColor))) {
    ReadColor(prefs.GetString(key(GlobalGameConstants::WindowColor), "000000"), CarData.windowColor);
    CarData.windowSmoothness = floatOr(key(GlobalGameConstants::WindowSmoothness), 1.F, SmoothnessRange);
    CarData.windowMetallic = floatOr(key(GlobalGameConstants::WindowMetallic), 0.F, MetallicRange);
  }
  if (prefs.HasKey(key(GlobalGameConstants::CarWheelColor))) {
    ReadColor(prefs.GetString(key(GlobalGameConstants::CarWheelColor), "000000"), CarData.WheelColor);
  }
  CarData.WheelFormNumber = PlayerPrefsManager::GetInt(key(GlobalGameConstants::CarWheelNumber), CarData.WheelFormNumber);
  if (const std::string size = key(GlobalGameConstants::CarWheelSize); prefs.HasKey(size)) {
    // The size is stored as a whole number, so the fallback is cut to one as well: a current 17.5
    // is offered as 17. Without the key this block is skipped and the exact size stays.
    const int current = static_cast<int>(CarData.WheelFormSize);
    const int stored = PlayerPrefsManager::GetInt(size, current);
    CarData.WheelFormSize = static_cast<float>(CheckStoredValue("[CarManager]", size, stored, current, CarWheel::SizeRange));
  }
  // Antenna, extra light and horn fall back to 0 without a stored value, while spoiler and sticker
  // fall back to what CarData already holds.
  CarData.AntennaIndex = PlayerPrefsManager::GetInt(key(GlobalGameConstants::AntennaIndex), 0);
  CarData.SpoilerIndex = PlayerPrefsManager::GetInt(key(GlobalGameConstants::SpoilerIndex), CarData.SpoilerIndex);
  CarData.FlashlightIndex = PlayerPrefsManager::GetInt(key(GlobalGameConstants::FlashlightIndex), 0);
  CarData.HonkIndex = PlayerPrefsManager::GetInt(key(GlobalGameConstants::HonkIndex), 0);
  CarData.StickerIndex = PlayerPrefsManager::GetInt(key(GlobalGameConstants::StickerIndex), CarData.StickerIndex);
}

std::string CarManager::GetStingToSend() {
  // The defaults are written to the members themselves, so after sending, the car holds these
  // plate texts too.
  if (localNumber.empty()) localNumber = "A477BC";
  if (localRegion.empty()) localRegion = "47";
  if (localCountry.empty()) localCountry = "USA";
  // Gloss and metallic are sent with two decimals, so 0.456 reaches the others as 0.46. Wheel size
  // has no fixed precision and reads back as the same number.
  const CarInfo& data = CarData;
  // fmt writes "." whatever the phone's language, as every reader expects.
  return fmt::format("{}_{}_{}_{}_{:.2f}_{:.2f}_{}_{:.2f}_{:.2f}_{}_{}_{}_{}_{}_{}_{}_{}_{}_{}_{}", FieldText(localNumber),
                     FieldText(localRegion), FieldText(localCountry), ToHtmlStringRGB(data.color), data.smoothness, data.metallic,
                     ToHtmlStringRGB(data.windowColor), data.windowSmoothness, data.windowMetallic, data.AntennaIndex,
                     data.SpoilerIndex, data.FlashlightIndex, data.WheelFormNumber, ToHtmlStringRGB(data.WheelColor),
                     data.WheelFormSize, data.StickerIndex, data.LightStatus, data.FlashlightStatus, data.HonkStatus,
                     FieldText(nickname));
}

// Fields go by position: plate 0 to 2, body 3 to 5, windows 6 to 8, parts 9 to 11, wheels 12 to
// 14, sticker 15, statuses 16 to 18, nickname 19. Only the data changes here; the callers follow
// with LoadStats to bring it onto the car.
void CarManager::ParseString(const std::string& appearance) {
  const std::vector<std::string_view> field = SplitFields(appearance);
  const std::size_t n = field.size();
  CarInfo& data = CarData;
  if (n >= 1) localNumber = LimitRoomText(field[0]);
  if (n >= 2) localRegion = LimitRoomText(field[1]);
  if (n >= 3) localCountry = LimitRoomText(field[2]);
  // A group is taken only when its last field is present. A text of five fields ends inside the
  // body group, so even its colour is ignored: gloss becomes 0.8, metallic 0, and the old colour
  // stays.
  const bool body = n > 5;
  if (body) ReadColor(field[3], data.color);
  data.smoothness = body ? NumberOr(field[4], 0.8F) : 0.8F;
  data.metallic = body ? NumberOr(field[5], 0.F) : 0.F;
  const bool windows = n > 8;
  if (windows) ReadColor(field[6], data.windowColor);
  data.windowSmoothness = windows ? NumberOr(field[7], 1.F) : 1.F;
  data.windowMetallic = windows ? NumberOr(field[8], 0.F) : 0.F;
  const bool parts = n > 11;
  // Part indexes are not bounded here. ShowOnly and PreviewFlashlight compare rather than index,
  // so a received -5 simply shows no part.
  data.AntennaIndex = parts ? NumberOr(field[9], 0) : 0;
  data.SpoilerIndex = parts ? NumberOr(field[10], 0) : 0;
  data.FlashlightIndex = parts ? NumberOr(field[11], 0) : 0;
  const bool wheels = n > 14;
  data.WheelFormNumber = wheels ? NumberOr(field[12], 0) : 0;
  if (wheels) ReadColor(field[13], data.WheelColor);
  data.WheelFormSize = wheels ? NumberOr(field[14], 0.F) : 0.F;
  // Unlike the part indexes above, the sticker keeps its former value when the text ends before
  // it.
  if (n > 15) data.StickerIndex = NumberOr(field[15], 0);
  const bool statuses = n > 18;
  data.LightStatus = statuses ? NumberOr(field[16], 0) : 0;
  data.FlashlightStatus = statuses ? NumberOr(field[17], 0) : 0;
  data.HonkStatus = statuses ? NumberOr(field[18], 0) : 0;
  // A nickname sent as "a_b" arrives as "a-b", because the sender replaced the separator. Fields
  // after the twentieth are ignored.
  nickname = n >= 20 ? LimitRoomText(field[19]) : engine::ui::Localization::Current().GetText("nickname.default");
}

}  // namespace game
