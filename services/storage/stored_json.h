#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace services {

// How deeply arrays and objects may nest in what a store keeps. Far above anything the game writes,
// and low enough that copying or printing a value, which recurse, cannot run out of stack.
inline constexpr int kMaxStoredDepth = 128;

// The deepest nesting of arrays and objects in text, in one pass over it, outside strings; exact for
// valid JSON.
int NestingDepth(std::string_view text);

// False, with fault saying so, when text nests deeper than kMaxStoredDepth.
bool FitsStoredDepth(std::string_view text, std::string& fault);

// Text handed to a store, parsed: a discarded value, and fault saying why, when it nests too deeply
// or is not valid JSON.
nlohmann::json ParseStoredJson(std::string_view text, std::string& fault);

// A store's file as read and parsed.
struct StoredDocument {
  std::string text;
  nlohmann::json value;
  // Where a string held bytes that are not UTF-8, each by the keys from the top down to it: to the
  // member it is the key or the value of, or that holds the array it is in. Only when asked for.
  std::vector<std::vector<std::string>> brokenText;
};

// What a string with bytes that are not UTF-8 does to a document: makes it unreadable, or is read
// with U+FFFD in their place and listed, for a store that skips entry by entry.
enum class BrokenText { Unreadable, Listed };

// The file read whole and parsed, when it is JSON of the given shape (object or array); else nothing,
// with fault saying why. Parsing and freeing a value never recurse, so any depth is safe here: each
// store bounds what it keeps, entry by entry, so that one deep entry costs only itself.
std::optional<StoredDocument> ReadStoredDocument(const std::filesystem::path& file, nlohmann::json::value_t shape,
                                                 std::string& fault, BrokenText brokenText = BrokenText::Unreadable);

}  // namespace services
