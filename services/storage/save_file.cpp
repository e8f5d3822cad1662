#include "services/storage/save_file.h"

#include <cctype>
#include <string_view>
#include <system_error>

#include <fmt/format.h>
#include <fmt/std.h>

#include "services/storage/atomic_file.h"
#include "services/storage/stored_json.h"

namespace services {
namespace {

using nlohmann::json;

// The scanners below only ever see text that already parsed as JSON, so they need not check it.

size_t SkipSpace(std::string_view text, size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  return at;
}

// at is on the opening quote; returns the index after the closing one.
size_t EndOfString(std::string_view text, size_t at) {
  for (++at; at < text.size(); ++at) {
    if (text[at] == '\\') {
      ++at;
    } else if (text[at] == '"') {
      return at + 1;
    }
  }
  return at;
}

// at is on the first character of a value; returns the index after its last one.
size_t EndOfValue(std::string_view text, size_t at) {
  int depth = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '"') {
      at = EndOfString(text, at);
      if (depth == 0) return at;
      continue;
    }
    if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (depth == 0) break;
      if (--depth == 0) return at + 1;
    } else if (depth == 0 && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      break;
    }
    ++at;
  }
  return at;
}

// Each top-level member's value text; a repeated key keeps its last text, as the parser keeps its
// last value.
std::map<std::string, std::string> MemberTexts(std::string_view text) {
  std::map<std::string, std::string> members;
  size_t at = 0;
  if (text.starts_with("\xEF\xBB\xBF")) at = 3;  // the parser allows a byte-order mark
  at = SkipSpace(text, at) + 1;                   // '{'
  while (true) {
    at = SkipSpace(text, at);
    if (at >= text.size() || text[at] == '}') break;
    const size_t keyEnd = EndOfString(text, at);
    std::string key = json::parse(text.substr(at, keyEnd - at)).get<std::string>();
    at = SkipSpace(text, SkipSpace(text, keyEnd) + 1);  // past ':'
    const size_t valueEnd = EndOfValue(text, at);
    members.insert_or_assign(std::move(key), std::string(text.substr(at, valueEnd - at)));
    at = SkipSpace(text, valueEnd);
    if (at < text.size() && text[at] == ',') ++at;
  }
  return members;
}

// Indented to sit as a member of the file's top-level object. JSON text holds no raw line break
// inside a string, so only blanks are added.
std::string IndentedAsMember(std::string_view text) {
  std::string indented;
  indented.reserve(text.size());
  for (const char c : text) {
    indented += c;
    if (c == '\n') indented += "  ";
  }
  return indented;
}

std::string RecordText(const json& value) { return IndentedAsMember(value.dump(2)); }

// Keys are the game's, but they end up in a file name: keep them to one harmless path element.
std::string FileNamePart(const std::string& key) {
  std::string part;
  for (const char c : key) {
    const bool safe = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
    part += safe ? c : '_';
  }
  return part;
}

}  // namespace

SaveFile::SaveFile(std::filesystem::path file, Warn warn) : file_(std::move(file)), warn_(std::move(warn)) {
  RemoveStaleTemporaries(file_, "Save file", warn_);
  Load();
}

void SaveFile::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;

  std::string fault;
  std::optional<StoredDocument> document = ReadStoredDocument(file_, json::value_t::object, fault);
  if (!document) {
    mustNotWrite_ = !KeepUnreadableAside(file_, "Save file", fault, warn_);
    return;
  }
  known_.Remember(file_, document->text);
  std::map<std::string, std::string> texts = MemberTexts(document->text);
  for (auto& [key, value] : document->value.items()) {
    std::string& text = texts[key];
    // Copying or printing a value recurses: a record nested this deep would take the stack with it.
    // It goes aside alone; the game starts it afresh and keeps the others.
    if (NestingDepth(text) + 1 > kMaxStoredDepth) {
      std::string error;
      const auto kept = KeepTextAside(key, text, &error);
      Warning(kept ? fmt::format("Save file: record \"{}\" is nested deeper than {} levels; kept aside as {}", key,
                                 kMaxStoredDepth, *kept)
                   : fmt::format("Save file: record \"{}\" is nested deeper than {} levels and could not be kept "
                                 "aside ({}); the file will not be written over",
                                 key, kMaxStoredDepth, error));
      if (!kept) mustNotWrite_ = true;
      continue;
    }
    records_[key] = Record{std::move(value), std::move(text)};
  }
}

std::optional<json> SaveFile::LoadRaw(const std::string& key) const {
  const auto it = records_.find(key);
  if (it == records_.end()) return std::nullopt;
  return it->second.value;
}

bool SaveFile::KeyExists(const std::string& key) const { return records_.contains(key); }

bool SaveFile::FileExists() const {
  std::error_code ec;
  return std::filesystem::exists(file_, ec);
}

bool SaveFile::Store(const std::string& key, json value) {
  std::string text;
  try {
    text = RecordText(value);
    (void)json(key).dump();  // the key must be writable as well
  } catch (const json::exception& error) {
    Warning(fmt::format("Save file: \"{}\" not saved: {}", key, error.what()));
    return false;
  }
  return Store(key, Record{std::move(value), std::move(text)});
}

bool SaveFile::SaveText(const std::string& key, std::string_view text) {
  std::string fault;
  json value = ParseStoredJson(text, fault);
  if (value.is_discarded()) {
    Warning(fmt::format("Save file: \"{}\" not saved: {}", key, fault));
    return false;
  }
  try {
    (void)json(key).dump();  // the key must be writable as well
  } catch (const json::exception& error) {
    Warning(fmt::format("Save file: \"{}\" not saved: {}", key, error.what()));
    return false;
  }
  return Store(key, Record{std::move(value), IndentedAsMember(text)});
}

bool SaveFile::Store(const std::string& key, Record record) {
  // The record sits one level inside the file; any deeper and the next start could not read the file.
  if (NestingDepth(record.text) + 1 > kMaxStoredDepth) {
    Warning(fmt::format("Save file: \"{}\" not saved: the file would be nested deeper than {} levels", key,
                        kMaxStoredDepth));
    return false;
  }
  if (!Write(key, &record)) return false;
  records_.insert_or_assign(key, std::move(record));
  return true;
}

std::optional<std::string> SaveFile::LoadText(const std::string& key) const {
  const auto it = records_.find(key);
  if (it == records_.end()) return std::nullopt;
  return it->second.text;
}

bool SaveFile::DeleteKey(const std::string& key) {
  if (!records_.contains(key)) return false;
  if (!Write(key, nullptr)) return false;
  records_.erase(key);
  return true;
}

bool SaveFile::Write(const std::string& changedKey, const Record* changed) {
  if (mustNotWrite_) {
    Warning(fmt::format("Save file not written: {} could not be kept aside and would be lost", file_.string()));
    return false;
  }
  std::string text = "{";
  const char* separator = "\n";
  const auto add = [&](const std::string& key, const Record& record) {
    text += fmt::format("{}  {}: {}", separator, json(key).dump(), record.text);
    separator = ",\n";
  };
  // The records in key order, with the changed one in its place.
  bool placed = false;
  for (const auto& [key, record] : records_) {
    if (!placed && changedKey <= key) {
      placed = true;
      if (changed != nullptr) add(changedKey, *changed);
      if (key == changedKey) continue;
    }
    add(key, record);
  }
  if (!placed && changed != nullptr) add(changedKey, *changed);
  text += "\n}\n";
  // Saves come at every focus change and quit; most change nothing.
  if (known_.Holds(file_, text)) return true;
  std::string error;
  if (!WriteFileAtomically(file_, text, &error)) {
    Warning(fmt::format("Save file not written: {}", error));
    return false;
  }
  known_.Remember(file_, std::move(text));
  return true;
}

std::optional<std::filesystem::path> SaveFile::KeepAsideRecord(const std::string& key) {
  const auto it = records_.find(key);
  if (it == records_.end()) return std::nullopt;
  std::string error;
  std::optional<std::filesystem::path> kept = KeepTextAside(key, it->second.text, &error);
  if (!kept) Warning(fmt::format("Save file: record \"{}\" could not be kept aside: {}", key, error));
  return kept;
}

std::optional<std::filesystem::path> SaveFile::KeepTextAside(const std::string& key, const std::string& text,
                                                             std::string* error) const {
  const std::string prefix = fmt::format("{}.{}.unreadable-", file_.stem().string(), FileNamePart(key));
  return KeepCopy(file_.parent_path(), prefix, ".json", text, error);
}

void SaveFile::Warning(const std::string& message) const {
  if (warn_) warn_(message);
}

}  // namespace services
