/*
 * Turns raw input into command lines and lines into words. LineGatherer collects bytes until a
 * newline completes a line, and CommandLine splits one line in a single pass, noting where the
 * text after each word begins.
 */
#include "app/command_line.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

// The C locale's blanks, named here so a locale set elsewhere cannot change how lines split.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

CommandLine::CommandLine(std::string line) : line_(std::move(line)) {
  // One pass; each word's rest is where the next word's search starts, so it is kept as an offset.
  const std::string_view text = line_;
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  while (i < text.size()) {
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      words_.emplace_back(text.substr(i + 1, end - i - 1));
      unterminated_ = close == std::string_view::npos;
      // The search goes on right behind the closing quote, so a quoted word directly followed by
      // letters gives two words even without a blank between.
      i = unterminated_ ? text.size() : close + 1;
    } else {
      const std::size_t start = i;
      while (i < text.size() && !IsBlank(text[i])) ++i;
      words_.emplace_back(text.substr(start, i - start));
    }
    while (i < text.size() && IsBlank(text[i])) ++i;
    restStarts_.push_back(i);
  }
}

std::string_view CommandLine::RestAfter(std::size_t index) const {
  if (index >= restStarts_.size()) return {};
  // After the last word the offset equals the line's length, which substr accepts and answers with
  // an empty view.
  return std::string_view(line_).substr(restStarts_[index]);
}

std::vector<LineGatherer::Line> LineGatherer::Feed(std::string_view bytes) {
  std::vector<Line> lines;
  while (!bytes.empty()) {
    const std::size_t newline = bytes.find('\n');
    const std::string_view part = bytes.substr(0, newline);
    // Once 65537 bytes are held the room is 0: further bytes are dropped from the text but still
    // counted in the length.
    const std::size_t room = kLongestCommandLine + 1 - std::min(pending_.text.size(), kLongestCommandLine + 1);
    pending_.text.append(part.substr(0, room));
    pending_.length += part.size();
    if (newline == std::string_view::npos) break;
    lines.push_back(std::exchange(pending_, Line{}));
    bytes.remove_prefix(newline + 1);
  }
  return lines;
}

std::optional<LineGatherer::Line> LineGatherer::Finish() {
  if (pending_.length == 0) return std::nullopt;
  return std::exchange(pending_, Line{});
}

}  // namespace app
