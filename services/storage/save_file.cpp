#include "services/storage/save_file.h"

#include <cctype>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "services/storage/atomic_file.h"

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

// Indented to sit as a member of the file's top-level object.
std::string RecordText(const json& value) {
  const std::string text = value.dump(2);
  std::string indented;
  indented.reserve(text.size());
  for (const char c : text) {
    indented += c;
    if (c == '\n') indented += "  ";
  }
  return indented;
}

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

SaveFile::SaveFile(std::filesystem::path file, Warn warn) : file_(std::move(file)), warn_(std::move(warn)) { Load(); }

void SaveFile::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;

  const std::optional<std::string> text = ReadWholeFile(file_);
  std::string fault;
  if (!text) {
    fault = "it cannot be opened";
  } else if (json document = json::parse(*text, nullptr, false); document.is_discarded()) {
    fault = "not valid JSON";
  } else if (!document.is_object()) {
    fault = "not a JSON object";
  } else {
    std::map<std::string, std::string> texts = MemberTexts(*text);
    for (auto& [key, value] : document.items()) {
      records_[key] = Record{std::move(value), std::move(texts[key])};
    }
    return;
  }
  mustNotWrite_ = !KeepUnreadableAside(file_, "Save file", fault, warn_);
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
  std::map<std::string, Record> records = records_;
  records.insert_or_assign(key, Record{std::move(value), std::move(text)});
  if (!Write(records)) return false;
  records_ = std::move(records);
  return true;
}

bool SaveFile::DeleteKey(const std::string& key) {
  if (!records_.contains(key)) return false;
  std::map<std::string, Record> records = records_;
  records.erase(key);
  if (!Write(records)) return false;
  records_ = std::move(records);
  return true;
}

bool SaveFile::Write(const std::map<std::string, Record>& records) {
  if (mustNotWrite_) {
    Warning(fmt::format("Save file not written: {} could not be kept aside and would be lost", file_.string()));
    return false;
  }
  std::string text = "{";
  const char* separator = "\n";
  for (const auto& [key, record] : records) {
    text += fmt::format("{}  {}: {}", separator, json(key).dump(), record.text);
    separator = ",\n";
  }
  text += "\n}\n";
  std::string error;
  if (!WriteFileAtomically(file_, text, &error)) {
    Warning(fmt::format("Save file not written: {}", error));
    return false;
  }
  return true;
}

std::optional<std::filesystem::path> SaveFile::KeepAsideRecord(const std::string& key) {
  const auto it = records_.find(key);
  if (it == records_.end()) return std::nullopt;
  const std::string base =
      fmt::format("{}.{}.unreadable-{}", file_.stem().string(), FileNamePart(key), KeepAsideStamp());
  const std::filesystem::path folder = file_.parent_path();
  std::string error;
  std::optional<std::filesystem::path> kept = WriteFileUnderFreeName(
      [&](int attempt) {
        return folder / (attempt == 1 ? base + ".json" : fmt::format("{}-{}.json", base, attempt));
      },
      it->second.text, &error);
  if (!kept) Warning(fmt::format("Save file: record \"{}\" could not be kept aside: {}", key, error));
  return kept;
}

void SaveFile::Warning(const std::string& message) const {
  if (warn_) warn_(message);
}

}  // namespace services
