/*
 * Keeps typed values in one in-memory map, filled from a JSON file at construction and written
 * back as a whole by Save. The setters and deletes change only the map and raise changed_; while
 * that flag is down, Save returns at once. Otherwise Save builds the full text and compares it
 * with known_ before it writes. mustNotWrite_ is decided during loading and then blocks writing
 * for the life of the object.
 */
#include "services/storage/preferences.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <fmt/std.h>
#include <nlohmann/json.hpp>

#include "services/storage/atomic_file.h"
#include "services/storage/stored_json.h"

namespace services {
namespace {

using nlohmann::json;

// The order counts twice: Save picks a section by the variant's index, and Load lets the earlier
// section win a duplicate key.
constexpr std::string_view kSections[] = {"int", "float", "string"};  // in the order of Preferences::Value

// The parser holds non-negative integers as unsigned and negative ones as signed, hence two range
// checks: 2147483648 fails the first, -5 passes the second. 5.0 is a floating-point number to the
// parser and is refused.
std::optional<int> AsInt(const json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(number);
    return std::nullopt;
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
      return static_cast<int>(number);
    }
  }
  return std::nullopt;
}

std::optional<float> AsFloat(const json& value) {
  if (!value.is_number()) return std::nullopt;
  // Whole numbers are accepted too, so 3 in the float section reads as 3.0f. A number beyond
  // float's range, such as 1e39, turns infinite here and is refused.
  const auto number = static_cast<float>(value.get<double>());
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

// The shortest text that reads back as the same float, read as a double.
double ShortestDouble(float value) {
  const std::string text = fmt::format("{}", value);
  // Starts as the plain widening, which stays the result if the parse fails.
  double result = value;
  std::from_chars(text.data(), text.data() + text.size(), result);
  return result;
}

// As a JSON string, quotes and line breaks come out escaped. The replace handler matters because
// dump throws on broken UTF-8 by default.
std::string Quoted(const std::string& text) { return json(text).dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

Preferences::Preferences(std::filesystem::path file, Warn warn) : file_(std::move(file)), warn_(std::move(warn)) {
  // warn_ may be called from here on, before the constructor has returned.
  RemoveStaleTemporaries(file_, "Preferences file", warn_);
  Load();
}

void Preferences::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;

  std::string fault;
  const std::optional<StoredDocument> document =
      ReadStoredDocument(file_, json::value_t::object, fault, BrokenText::Listed);
  if (!document) {
    // Once the file has been moved away, the path is free for a new one; if the move failed, Save
    // must refuse.
    mustNotWrite_ = !KeepUnreadableAside(file_, "Preferences file", fault, warn_);
    return;
  }
  // Remembers the raw text as read, skipped entries included, so a save that leaves them out
  // differs from it and is written.
  known_.Remember(file_, document->text);
  // Entries by section and key. A section whose own name is broken is unknown, and skipped as such.
  std::set<std::pair<std::string, std::string>> brokenEntries;
  for (const std::vector<std::string>& keys : document->brokenText) {
    if (keys.size() >= 2) brokenEntries.emplace(keys[0], keys[1]);
  }

  // What cannot be read is left out and the rest kept: one bad entry must not cost a player the others.
  bool skipped = false;
  const auto skip = [&](const std::string& what) {
    Warning(fmt::format("Preferences file {}: {}, skipped", file_, what));
    skipped = true;
  };
  for (const auto& [section, members] : document->value.items()) {
    if (std::find(std::begin(kSections), std::end(kSections), section) == std::end(kSections)) {
      skip(fmt::format("unknown section \"{}\"", section));
    } else if (!members.is_object()) {
      skip(fmt::format("section \"{}\" is not an object", section));
    }
  }
  // Sections in a fixed order, so that of a key in two of them the same one is kept every time.
  for (const std::string_view section : kSections) {
    const auto members = document->value.find(section);
    if (members == document->value.end() || !members->is_object()) continue;
    for (const auto& [key, member] : members->items()) {
      if (brokenEntries.contains({std::string(section), key})) {
        skip(fmt::format("\"{}\" is not valid UTF-8", key));
        continue;
      }
      std::optional<Value> value;
      if (section == "int") {
        if (const auto number = AsInt(member)) value = *number;
      } else if (section == "float") {
        if (const auto number = AsFloat(member)) value = *number;
      } else if (member.is_string()) {
        value = member.get<std::string>();
      }
      // Still empty when the member's type or range does not fit its section, such as "abc" under
      // "int".
      if (!value) {
        skip(fmt::format("\"{}\" is not a valid {}", key, section));
      } else if (!values_.emplace(key, std::move(*value)).second) {
        skip(fmt::format("\"{}\" in section \"{}\" is already in an earlier one", key, section));
      }
    }
  }
  // The file stays as it is until the next save; the copy keeps what that save leaves out.
  if (skipped) mustNotWrite_ = !CopyPartlyReadableAside(file_, document->text, "Preferences file", warn_);
}

// Null means either no such key or a value of another type, so the getters need one check for
// both. The pointer leads into values_ and must not be kept across a change of the entry.
template <class T>
const T* Preferences::Find(const std::string& key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

bool Preferences::HasKey(const std::string& key) const { return values_.contains(key); }

int Preferences::GetInt(const std::string& key, int defaultValue) const {
  const int* value = Find<int>(key);
  return value != nullptr ? *value : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
  const float* value = Find<float>(key);
  return value != nullptr ? *value : defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
  const std::string* value = Find<std::string>(key);
  return value != nullptr ? *value : defaultValue;
}

void Preferences::Set(const std::string& key, Value value) {
  const auto it = values_.find(key);
  // Variants compare by type first: int 1 over float 1.0 is a change, int 1 over int 1 is not.
  if (it != values_.end() && it->second == value) return;
  values_.insert_or_assign(key, std::move(value));
  changed_ = true;
}

void Preferences::SetInt(const std::string& key, int value) { Set(key, value); }

void Preferences::SetFloat(const std::string& key, float value) {
  // JSON has no form for NaN or infinity; dump would write null, which the next Load would skip.
  if (!std::isfinite(value)) {
    Warning(fmt::format("Preferences: \"{}\" not set, {} is not a finite number", key, value));
    return;
  }
  Set(key, value);
}

void Preferences::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void Preferences::DeleteKey(const std::string& key) {
  if (values_.erase(key) > 0) changed_ = true;
}

void Preferences::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  changed_ = true;
}

bool Preferences::Save() {
  // Comes before the mustNotWrite_ check, so a blocked store with nothing to save still reports
  // success.
  if (!changed_) return true;
  if (mustNotWrite_) {
    Warning(fmt::format("Preferences not saved: {} could not be kept aside and would be lost", file_.string()));
    return false;
  }
  json document = json::object();
  for (const std::string_view section : kSections) document[std::string(section)] = json::object();
  for (const auto& [key, value] : values_) {
    // The index of the held type selects the name: a float has index 1 and goes under "float".
    json& section = document[std::string(kSections[value.index()])];
    if (const int* whole = std::get_if<int>(&value)) {
      section[key] = *whole;
    } else if (const float* number = std::get_if<float>(&value)) {
      // So the file says 0.1 and not 0.10000000149011612.
      section[key] = ShortestDouble(*number);
    } else {
      section[key] = std::get<std::string>(value);
    }
  }
  // Strings come from players too; a broken UTF-8 sequence must not stop the save.
  std::string text = document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  // changed_ can be up though the content is back where it was, as after setting 1, then 2, then 1
  // again; then nothing is written.
  if (!known_.Holds(file_, text)) {
    std::string error;
    if (!WriteFileAtomically(file_, text, &error)) {
      Warning(fmt::format("Preferences not saved: {}", error));
      // changed_ stays up, so the next Save tries again.
      return false;
    }
    known_.Remember(file_, std::move(text));
  }
  changed_ = false;
  return true;
}

// Sorted by key, as the map iterates.
std::vector<std::string> Preferences::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}

std::optional<std::string> Preferences::Describe(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  const Value& value = it->second;
  if (const int* number = std::get_if<int>(&value)) return fmt::format("int {}", *number);
  if (const float* number = std::get_if<float>(&value)) return fmt::format("float {}", *number);
  return "string " + Quoted(std::get<std::string>(value));
}

void Preferences::Warning(const std::string& message) const {
  // Calling an empty std::function would throw, and warn is optional.
  if (warn_) warn_(message);
}

}  // namespace services
