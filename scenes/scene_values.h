#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace scenes {

// What a scene's designer set for it: data/scenes/<scene>.json. A missing or broken file, or a
// value of the wrong type, leaves the component's own default, with an error naming it.
class SceneValues {
 public:
  explicit SceneValues(std::string_view scene);

  [[nodiscard]] bool Has(std::string_view key) const { return values_.contains(key); }
  [[nodiscard]] const nlohmann::json& Raw(std::string_view key) const;

  // The value under `key`, or `fallback` when it is absent or cannot be read as a T.
  template <class T>
  [[nodiscard]] T Get(std::string_view key, T fallback) const {
    if (!Has(key)) return fallback;
    try {
      return Raw(key).get<T>();
    } catch (const nlohmann::json::exception& error) {
      ReportBad(key, error.what());
      return fallback;
    }
  }

 private:
  void ReportBad(std::string_view key, std::string_view why) const;

  std::string scene_;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace scenes
