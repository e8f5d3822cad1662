/*
 * Reads a scene's required values and logs each one that is missing or malformed, with the file's
 * name, the key and what happens instead. The public methods are thin: single values go through
 * Read, which picks a parser by type, and lists go through ReadList, which is handed a parser for
 * its entries. The parsers return an empty optional on bad input and do not log; Report writes the
 * messages. An error does not stop the build, so callers must handle an empty result.
 */
#include "scenes/required_scene_values.h"


#include <fmt/format.h>

#include "engine/core/log.h"

namespace scenes {

namespace {

constexpr const char* kNotPlaced = "it is not placed";
constexpr const char* kDefaultStays = "the default stays";

std::optional<float> NumberOf(const nlohmann::json& value) {
  // Whole numbers pass too, so 3 is read as 3.0; text, booleans and null do not.
  if (!value.is_number()) return std::nullopt;
  return value.get<float>();
}

std::optional<int> IntegerOf(const nlohmann::json& value) {
  // Stricter than NumberOf: 2.0 is stored as a floating number in JSON and is refused, so a value
  // meant for an int field must be written as 2.
  if (!value.is_number_integer()) return std::nullopt;
  return value.get<int>();
}

std::optional<glm::vec3> PositionOf(const nlohmann::json& value) {
  // Exactly three numbers are needed; a list of two or four is refused, not padded or cut.
  if (!value.is_array() || value.size() != 3) return std::nullopt;
  glm::vec3 position(0.F);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<float> number = NumberOf(value[i]);
    if (!number) return std::nullopt;
    position[static_cast<glm::length_t>(i)] = *number;
  }
  return position;
}

std::optional<RequiredSceneValues::Point> PointOf(const nlohmann::json& value) {
  if (!value.is_object() || !value.contains("position")) return std::nullopt;
  RequiredSceneValues::Point point;
  const std::optional<glm::vec3> position = PositionOf(value.at("position"));
  if (!position) return std::nullopt;
  point.position = *position;
  if (value.contains("rotation")) {
    const std::optional<glm::vec3> euler = PositionOf(value.at("rotation"));
    // A rotation that is present but bad rejects the whole point, while one left out gives zero
    // angles. An object is thus not placed facing a wrong way by mistake.
    if (!euler) return std::nullopt;
    point.euler = *euler;
  }
  return point;
}

// The general form has no body, so a new value type needs its own specialization here, placed
// before Read uses it.
template <class T>
std::optional<T> Parse(const nlohmann::json& value);
template <>
std::optional<float> Parse(const nlohmann::json& value) {
  return NumberOf(value);
}
template <>
std::optional<int> Parse(const nlohmann::json& value) {
  return IntegerOf(value);
}
template <>
std::optional<glm::vec3> Parse(const nlohmann::json& value) {
  return PositionOf(value);
}

}  // namespace

void RequiredSceneValues::Report(std::string_view key, std::string_view what, std::string_view leftOut) const {
  // For a scene "Town" and a missing key "lamp" the line is "[Scene] Town.lamp is missing; it is
  // not placed".
  engine::LogError(fmt::format("[Scene] {}.{} {}; {}", name_, key, what, leftOut));
}

template <class T>
std::optional<T> RequiredSceneValues::Read(std::string_view key, const char* leftOut) const {
  // Presence is checked first so that a missing key and an unreadable value get different
  // messages; both return an empty optional.
  if (!values_.Has(key)) {
    Report(key, "is missing", leftOut);
    return std::nullopt;
  }
  std::optional<T> value = Parse<T>(values_.Raw(key));
  if (!value) Report(key, "cannot be read", leftOut);
  return value;
}

template <class T>
std::vector<T> RequiredSceneValues::ReadList(std::string_view key, std::optional<T> (*entry)(const nlohmann::json&)) const {
  std::vector<T> list;
  if (!values_.Has(key)) {
    Report(key, "is missing", "the scene has none");
    return list;
  }
  const nlohmann::json& entries = values_.Raw(key);
  if (!entries.is_array()) {
    Report(key, "is not a list", "the scene has none");
    return list;
  }
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (std::optional<T> value = entry(entries[index])) {
      list.push_back(*value);
    } else {
      // The index is the one in the file, but the result closes the gap: with entry 1 of three
      // bad, the log names key[1] and the list holds two values. Callers must not match results to
      // file positions.
      Report(fmt::format("{}[{}]", key, index), "cannot be read", kNotPlaced);
    }
  }
  return list;
}

std::optional<float> RequiredSceneValues::Number(std::string_view key) const { return Read<float>(key, kNotPlaced); }

std::optional<glm::vec3> RequiredSceneValues::Position(std::string_view key) const {
  return Read<glm::vec3>(key, kNotPlaced);
}

std::vector<float> RequiredSceneValues::Numbers(std::string_view key) const { return ReadList<float>(key, NumberOf); }

std::vector<glm::vec3> RequiredSceneValues::Positions(std::string_view key) const {
  return ReadList<glm::vec3>(key, PositionOf);
}

std::vector<RequiredSceneValues::Point> RequiredSceneValues::Points(std::string_view key) const {
  return ReadList<Point>(key, PointOf);
}

void RequiredSceneValues::Set(std::string_view key, float& field) const {
  // The field is written only after a good read, so it must already hold its default when this is
  // called.
  if (const std::optional<float> value = Read<float>(key, kDefaultStays)) field = *value;
}

void RequiredSceneValues::Set(std::string_view key, int& field) const {
  if (const std::optional<int> value = Read<int>(key, kDefaultStays)) field = *value;
}

}  // namespace scenes
