/*
 * Reads string members out of JSON and checks the shape of hexadecimal identifiers, reporting
 * failure only as false. IsGuid builds on IsHexDigits, group by group.
 */
#include "services/config_text.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace services {

namespace {
// The cast matters: isxdigit is undefined for negative char values.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
}  // namespace

bool ReadConfigString(const nlohmann::json& object, const char* name, std::string* value) {
  if (!object.is_object()) return false;
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return false;
  *value = found->get<std::string>();
  return true;
}

bool IsHexDigits(std::string_view text, std::size_t count) {
  return text.size() == count && std::all_of(text.begin(), text.end(), IsHex);
}

bool IsGuid(std::string_view text) {
  static constexpr std::size_t kGroups[] = {8, 4, 4, 4, 12};
  std::size_t at = 0;
  for (std::size_t group = 0; group < std::size(kGroups); ++group) {
    if (group > 0) {
      if (at >= text.size() || text[at] != '-') return false;
      ++at;
    }
    // A group cut short fails the length check, so `at` never passes the end and substr cannot
    // throw.
    if (!IsHexDigits(text.substr(at, kGroups[group]), kGroups[group])) return false;
    at += kGroups[group];
  }
  return at == text.size();
}

}  // namespace services
