#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "services/storage/known_file_content.h"

namespace services {

// Typed key-value preferences, one type per key. Writes stay in memory until Save(), so a process
// killed before it loses them, as on the phone; the destructor does not save.
// File: {"int": {...}, "float": {...}, "string": {...}}.
class Preferences {
 public:
  using Warn = std::function<void(const std::string&)>;

  // Loads file; an unreadable one is kept aside (warn names where) and the store starts empty. An
  // entry or section it cannot read (also one whose text is not UTF-8) is skipped with a warning,
  // and a copy of the file is kept aside (once per distinct content) before a save leaves the entry
  // out. Of a key in two sections the first one in the file is kept.
  explicit Preferences(std::filesystem::path file, Warn warn = {});

  bool HasKey(const std::string& key) const;
  // A key of another type reads as the default.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

  // Setting a key of another type replaces it.
  void SetInt(const std::string& key, int value);
  // A value that is not finite is refused with a warning: the file could not hold it.
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the whole file atomically when it would hold something else than it does; false (and a
  // warning) when that failed.
  bool Save();

  std::vector<std::string> Keys() const;
  // "int 5", "float 0.5", "string \"abc\"", for the console.
  std::optional<std::string> Describe(const std::string& key) const;

 private:
  using Value = std::variant<int, float, std::string>;

  void Load();
  void Set(const std::string& key, Value value);
  template <class T>
  const T* Find(const std::string& key) const;
  void Warning(const std::string& message) const;

  std::filesystem::path file_;
  Warn warn_;
  std::map<std::string, Value> values_;
  bool changed_ = false;
  KnownFileContent known_;
  // The file on disk could not be kept aside; writing over it would lose it.
  bool mustNotWrite_ = false;
};

}  // namespace services
