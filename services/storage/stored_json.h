#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace services {

// How deeply arrays and objects may nest in a stored file. Far above anything the game writes, and
// low enough that copying or printing a value, which recurse, cannot run out of stack.
inline constexpr int kMaxStoredDepth = 128;

// The deepest nesting of arrays and objects in text, in one pass over it, outside strings; exact for
// valid JSON.
int NestingDepth(std::string_view text);

// False, with fault saying so, when text nests deeper than kMaxStoredDepth.
bool FitsStoredDepth(std::string_view text, std::string& fault);

// A stored file's text parsed; like nlohmann's parse without exceptions, a discarded value (and fault
// saying why) when it nests too deeply or is not valid JSON. Json is nlohmann::json, or
// nlohmann::ordered_json for a store that needs the file's order.
template <class Json = nlohmann::json>
Json ParseStoredJson(std::string_view text, std::string& fault) {
  if (!FitsStoredDepth(text, fault)) return Json(Json::value_t::discarded);
  Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded()) fault = "not valid JSON";
  return document;
}

}  // namespace services
