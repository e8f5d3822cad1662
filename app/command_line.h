#pragma once

#include <cstddef>
#include <optional>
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

// Gathers input bytes into lines. Of a line longer than kLongestCommandLine only the first
// kLongestCommandLine + 1 bytes are kept, so a runaway line costs neither memory nor time; its whole
// length is counted for the refusal.
class LineGatherer {
 public:
  struct Line {
    std::string text;
    std::size_t length = 0;  // as it was sent, before anything was dropped
    [[nodiscard]] bool TooLong() const { return length > kLongestCommandLine; }
  };

  // The lines that bytes complete, in order.
  std::vector<Line> Feed(std::string_view bytes);
  // The unfinished last line at the end of input, if it holds anything.
  std::optional<Line> Finish();

 private:
  Line pending_;
};

}  // namespace app
