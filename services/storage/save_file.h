#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/storage/known_file_content.h"

namespace services {

// Typed records as JSON under string keys in one file. Every Save writes the whole file atomically,
// unless the file already holds exactly what it would write.
// Records the game has not touched keep their text exactly as it stood in the file, so a record that
// this version cannot read is carried along unchanged.
class SaveFile {
 public:
  using Warn = std::function<void(const std::string&)>;

  // Loads file; an unreadable one is kept aside (warn names where) and the store starts empty. A
  // record nested deeper than kMaxStoredDepth is kept aside alone and left out.
  explicit SaveFile(std::filesystem::path file, Warn warn = {});

  // The record converted with nlohmann's from_json; the default when missing or of another shape.
  template <class T>
  T Load(const std::string& key, const T& defaultValue) const {
    const auto it = records_.find(key);
    if (it == records_.end()) return defaultValue;
    try {
      return it->second.value.template get<T>();
    } catch (const std::exception&) {
      return defaultValue;
    }
  }

  // Stores the record and writes the file; on failure warns, returns false and keeps the old record.
  // A record too deep for the file to be read back is refused.
  template <class T>
  bool Save(const std::string& key, const T& value) {
    nlohmann::json record;
    try {
      record = value;
    } catch (const std::exception& error) {
      Warning(std::string("Save file: \"") + key + "\" not saved: " + error.what());
      return false;
    }
    return Store(key, std::move(record));
  }

  // For a record whose member order matters: its text as it stands in the file (or as the last
  // save of it wrote it), and a save of JSON text that keeps the text's order. SaveText refuses text
  // that is not JSON, like Save, with a warning.
  std::optional<std::string> LoadText(const std::string& key) const;
  bool SaveText(const std::string& key, std::string_view text);

  std::optional<nlohmann::json> LoadRaw(const std::string& key) const;
  bool KeyExists(const std::string& key) const;
  bool FileExists() const;
  // Removes the record and writes the file; false when there was none or the write failed.
  bool DeleteKey(const std::string& key);

  // Writes the stored text of one record to "<stem>.<key>.unreadable-<stamp>.json" beside the save
  // file, never over another file, so a record the game cannot read is not lost when it is replaced.
  // A copy of that key with exactly this text already there is reused: asking again writes nothing.
  std::optional<std::filesystem::path> KeepAsideRecord(const std::string& key);

 private:
  struct Record {
    nlohmann::json value;
    std::string text;  // as it stands in the file
  };

  void Load();
  bool Store(const std::string& key, nlohmann::json value);
  bool Store(const std::string& key, Record record);
  // Writes the file as it stands with changedKey set to *changed, or left out when changed is null.
  bool Write(const std::string& changedKey, const Record* changed);
  // The text under "<stem>.<key>.unreadable-<stamp>.json", once per distinct content.
  std::optional<std::filesystem::path> KeepTextAside(const std::string& key, const std::string& text,
                                                     std::string* error) const;
  void Warning(const std::string& message) const;

  std::filesystem::path file_;
  Warn warn_;
  std::map<std::string, Record> records_;
  KnownFileContent known_;
  // The file on disk could not be kept aside; writing over it would lose it.
  bool mustNotWrite_ = false;
};

}  // namespace services
