#include "services/storage/stored_json.h"

#include <algorithm>

#include <fmt/format.h>

namespace services {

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

}  // namespace services
