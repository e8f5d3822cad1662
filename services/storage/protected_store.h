#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace services {

class Preferences;

// Ints and strings under names, each entry sealed with its own random nonce under a key made on first
// use and kept in its own file (0600). Names and values never reach the disk or the log in the clear.
// Writes stay in memory until Flush(), like the preferences.
// A name the store does not hold itself falls back to the plain preference of that name, which older
// versions wrote; plain must outlive the store.
class ProtectedStore {
 public:
  using Warn = std::function<void(const std::string&)>;

  // A file that cannot be read is kept aside (warn names where) and the store starts empty; so is one
  // whose key file is missing, and a new key is made. An entry that does not open with the key is
  // skipped with a warning that names it by its place, and a copy of the file is kept aside (once per
  // distinct content) before a flush leaves the entry out.
  ProtectedStore(std::filesystem::path file, std::filesystem::path keyFile, Preferences& plain, Warn warn = {});
  ~ProtectedStore();
  ProtectedStore(const ProtectedStore&) = delete;
  ProtectedStore& operator=(const ProtectedStore&) = delete;

  // True for an own entry or a plain preference of that name, whatever its type.
  bool HasKey(const std::string& name) const;
  // True only for an entry of the store itself.
  bool HoldsOwnEntry(const std::string& name) const { return values_.contains(name); }
  // The own entry (the default when it is of the other type); without one, the plain preference of
  // that name and type; else the default.
  int GetInt(const std::string& name, int defaultValue = 0) const;
  std::string GetString(const std::string& name, const std::string& defaultValue = "") const;

  void SetInt(const std::string& name, int value);
  void SetString(const std::string& name, const std::string& value);
  // Removes the own entry and a plain preference of that name, so an old value cannot come back.
  void DeleteKey(const std::string& name);

  // Writes the key file when new and the store atomically when anything changed; false (and a
  // warning) when it failed.
  bool Flush();

  // Own entries, sorted.
  std::vector<std::string> Keys() const;

 private:
  using Value = std::variant<int, std::string>;
  using Key = std::array<unsigned char, 32>;

  void LoadKey();
  void LoadEntries();
  void Set(const std::string& name, Value value);
  void Warning(const std::string& message) const;

  std::filesystem::path file_;
  std::filesystem::path keyFile_;
  Preferences& plain_;
  Warn warn_;
  std::map<std::string, Value> values_;
  std::optional<Key> key_;
  bool keyOnDisk_ = false;
  bool changed_ = false;
  // A file on disk could not be kept aside; writing over it would lose it.
  bool mustNotWrite_ = false;
};

}  // namespace services
