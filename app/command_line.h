#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The console refuses longer lines: nobody types them, and a script that holds one is broken.
inline constexpr std::size_t kLongestCommandLine = 64 * 1024;

// One console line in words. Blanks (space, tab, newline, carriage return, vertical tab, form
// feed) part the words. A word that begins with a double quote runs to the next double quote,
// blanks and all, and leaves the quotes out; a quote inside a plain word is part of it. A quote
// left open runs to the end of the line and marks the line unterminated.
class CommandLine {
 public:
  explicit CommandLine(std::string line);

  [[nodiscard]] const std::string& Line() const { return line_; }
  [[nodiscard]] const std::vector<std::string>& Words() const { return words_; }
  // The line as typed after word `index`, from the next non-blank on (quotes kept); empty after
  // the last word and for an index past it.
  [[nodiscard]] std::string_view RestAfter(std::size_t index) const;
  // What was meant is unknown when a quote is left open.
  [[nodiscard]] bool Unterminated() const { return unterminated_; }

 private:
  std::string line_;
  std::vector<std::string> words_;
  std::vector<std::size_t> restStarts_;  // where the rest after each word begins in line_
  bool unterminated_ = false;
};

}  // namespace app
