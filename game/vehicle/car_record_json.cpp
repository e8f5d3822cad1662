/*
 * Reads typed members of a JSON object into values the caller owns, turning bad input into
 * std::invalid_argument. A record's reader calls RequireObject, then RejectUnknown, then Read for
 * each member. The object check has to come first: find on a non-object returns end, so every
 * member would simply look missing. A value is assigned only after it has passed its checks.
 */
#include "game/vehicle/car_record_json.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "game/core/stored_values.h"

namespace game::car_record_json {

namespace {

using nlohmann::json;

const json* Member(const json& in, std::string_view name) {
  const auto found = in.find(name);
  return found == in.end() ? nullptr : &*found;
}

float AsFloat(const json& value, std::string_view name) {
  if (!value.is_number())
    throw std::invalid_argument(fmt::format("{}: expected a number, found {}", name, value.dump()));
  const double number = value.get<double>();
  // Checked while still a double, because narrowing a number that float cannot hold is undefined:
  // 1e39 is refused, as the largest float is about 3.4e38.
  if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max()) {
    throw std::invalid_argument(fmt::format("{}: {} is out of range", name, value.dump()));
  }
  return static_cast<float>(number);
}

int AsInt(const json& value, std::string_view name) {
  const std::optional<int> number = StoredInt(value);
  if (!number) throw std::invalid_argument(fmt::format("{}: expected a whole number, found {}", name, value.dump()));
  return *number;
}

template <class T, class Convert>
void ReadList(const json& in, std::string_view name, std::vector<T>& values, Convert convert) {
  const json* stored = Member(in, name);
  if (stored == nullptr) return;
  if (!stored->is_array()) {
    throw std::invalid_argument(fmt::format("{}: expected a list, found {}", name, stored->type_name()));
  }
  // Filled aside and moved in at the end, so a bad third entry throws with the caller's list
  // untouched. An empty array does replace the list, unlike a missing member.
  std::vector<T> read;
  read.reserve(stored->size());
  // Entries are converted under the list's name, so a complaint shows the bad value but not its
  // position.
  for (const json& entry : *stored) read.push_back(convert(entry, name));
  values = std::move(read);
}

}  // namespace

void RequireObject(const json& in) {
  if (!in.is_object()) throw std::invalid_argument(fmt::format("expected an object, found {}", in.type_name()));
}

void RejectUnknown(const json& in, std::initializer_list<std::string_view> known) {
  for (const auto& [key, value] : in.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      throw std::invalid_argument(fmt::format("{}: not a member of the record", key));
    }
  }
}

void Read(const json& in, std::string_view name, float& value) {
  if (const json* stored = Member(in, name)) value = AsFloat(*stored, name);
}

void Read(const json& in, std::string_view name, int& value) {
  if (const json* stored = Member(in, name)) value = AsInt(*stored, name);
}

void Read(const json& in, std::string_view name, bool& value) {
  const json* stored = Member(in, name);
  if (stored == nullptr) return;
  if (!stored->is_boolean()) {
    throw std::invalid_argument(fmt::format("{}: expected true or false, found {}", name, stored->dump()));
  }
  value = stored->get<bool>();
}

void Read(const json& in, std::string_view name, std::vector<float>& values) { ReadList(in, name, values, AsFloat); }

void Read(const json& in, std::string_view name, std::vector<int>& values) { ReadList(in, name, values, AsInt); }

}  // namespace game::car_record_json
