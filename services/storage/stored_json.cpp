#include "services/storage/stored_json.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/ui/utf8.h"
#include "services/storage/atomic_file.h"

namespace services {

// Counts open brackets and keeps the highest count: {"a":[1]} reaches 1 at the brace and 2 at the
// bracket, so 2. Brackets inside strings do not count, so ["[["] gives 1.
int NestingDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (inString) {
      if (c == '\\') {
        ++at;  // an escaped quote does not end the string
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;  // unbalanced text is not JSON; the parser refuses it
    }
  }
  return deepest;
}

bool FitsStoredDepth(std::string_view text, std::string& fault) {
  if (NestingDepth(text) <= kMaxStoredDepth) return true;
  fault = fmt::format("nested deeper than {} levels", kMaxStoredDepth);
  return false;
}

nlohmann::json ParseStoredJson(std::string_view text, std::string& fault) {
  if (!FitsStoredDepth(text, fault)) return nlohmann::json(nlohmann::json::value_t::discarded);
  // With false as the last argument a syntax error gives a discarded value instead of an
  // exception.
  nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) fault = "not valid JSON";
  return document;
}

namespace {

using nlohmann::json;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The text with every byte inside a string that is not UTF-8 replaced by U+FFFD, and which strings
// held one, by their number in the text from 0. Outside strings nothing changes: there such a byte
// leaves the text unreadable anyway.
struct RepairedText {
  std::string text;
  std::vector<std::size_t> brokenStrings;
};

RepairedText RepairStrings(std::string_view text) {
  RepairedText repaired;
  repaired.text.reserve(text.size());
  bool inString = false;
  std::size_t strings = 0;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    std::size_t length = 1;
    if (!inString) {
      inString = c == '"';
    } else if (c == '"') {
      inString = false;
      ++strings;
    } else if (c == '\\') {
      length = 2;  // an escaped quote does not end the string
    } else if (const auto decoded = engine::ui::DecodeAt(text, at)) {
      length = decoded->length;
    } else {
      repaired.text += kReplacement;
      if (repaired.brokenStrings.empty() || repaired.brokenStrings.back() != strings) {
        repaired.brokenStrings.push_back(strings);
      }
      ++at;
      continue;
    }
    repaired.text.append(text.substr(at, length));
    at += length;
  }
  return repaired;
}

// Parses repaired text, listing where each broken string stands. The parser tells of every key and
// every value in the order of the text, so the n-th string it tells of is the n-th string of the text.
json ParseListingBrokenText(const RepairedText& repaired, std::vector<std::vector<std::string>>& brokenText) {
  struct Open {
    bool isObject;
    std::string key;
  };
  std::vector<Open> open;
  std::size_t strings = 0;
  auto next = repaired.brokenStrings.begin();
  const json::parser_callback_t listBroken = [&](int /*depth*/, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start: open.push_back({true, {}}); break;
      case json::parse_event_t::array_start: open.push_back({false, {}}); break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end: open.pop_back(); break;
      case json::parse_event_t::key:
      case json::parse_event_t::value:
        if (event == json::parse_event_t::key) open.back().key = parsed.get<std::string>();
        if (!parsed.is_string()) break;
        if (next != repaired.brokenStrings.end() && *next == strings) {
          std::vector<std::string>& keys = brokenText.emplace_back();
          for (const Open& container : open) {
            if (container.isObject) keys.push_back(container.key);
          }
          ++next;
        }
        ++strings;
        break;
    }
    return true;
  };
  return json::parse(repaired.text, listBroken, false);
}

}  // namespace

std::optional<StoredDocument> ReadStoredDocument(const std::filesystem::path& file, nlohmann::json::value_t shape,
                                                 std::string& fault, BrokenText brokenText) {
  std::optional<std::string> text = ReadWholeFile(file, &fault);
  if (!text) return std::nullopt;
  RepairedText repaired;
  if (brokenText == BrokenText::Listed) repaired = RepairStrings(*text);
  std::vector<std::vector<std::string>> broken;
  nlohmann::json value = repaired.brokenStrings.empty() ? nlohmann::json::parse(*text, nullptr, false)
                                                        : ParseListingBrokenText(repaired, broken);
  if (value.is_discarded()) {
    fault = "not valid JSON";
    return std::nullopt;
  }
  if (value.type() != shape) {
    fault = shape == nlohmann::json::value_t::array ? "not a JSON array" : "not a JSON object";
    return std::nullopt;
  }
  return StoredDocument{std::move(*text), std::move(value), std::move(broken)};
}

}  // namespace services
