/*
 * Parses the text of stores and measures how deeply it nests, without recursion in the measuring.
 * ParseStoredJson checks the depth before it parses, while ReadStoredDocument checks only syntax
 * and the outermost type and leaves the depth to its caller.
 */
#include "services/storage/stored_json.h"

#include <algorithm>

#include <fmt/format.h>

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

std::optional<StoredDocument> ReadStoredDocument(const std::filesystem::path& file, nlohmann::json::value_t shape,
                                                 std::string& fault) {
  std::optional<std::string> text = ReadWholeFile(file, &fault);
  if (!text) return std::nullopt;
  nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
  if (value.is_discarded()) {
    fault = "not valid JSON";
    return std::nullopt;
  }
  // The outermost type must match exactly; a valid file holding just null is refused too.
  if (value.type() != shape) {
    fault = shape == nlohmann::json::value_t::array ? "not a JSON array" : "not a JSON object";
    return std::nullopt;
  }
  return StoredDocument{std::move(*text), std::move(value)};
}

}  // namespace services
