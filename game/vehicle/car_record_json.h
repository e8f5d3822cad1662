#pragma once

#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

// Strict readers for the authored car records: every failure names the member.
namespace game::car_record_json {

void RequireObject(const nlohmann::json& in);
// Throws when `in` has a member not in `known`.
void RejectUnknown(const nlohmann::json& in, std::initializer_list<std::string_view> known);

// Each leaves the value as it is when the member is missing.
void Read(const nlohmann::json& in, std::string_view name, float& value);
void Read(const nlohmann::json& in, std::string_view name, int& value);
void Read(const nlohmann::json& in, std::string_view name, bool& value);
void Read(const nlohmann::json& in, std::string_view name, std::vector<float>& values);
void Read(const nlohmann::json& in, std::string_view name, std::vector<int>& values);

}  // namespace game::car_record_json
