// One console line of any bytes: the splitter must stay in bounds, take time and memory in step
// with the line, and agree with itself about where each word's rest begins.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/command_line.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const app::CommandLine line(text);
  Check(line.Line() == text);

  std::size_t wordBytes = 0;
  std::size_t previousRest = 0;
  for (std::size_t i = 0; i < line.Words().size(); ++i) {
    wordBytes += line.Words()[i].size();
    // Each rest is a tail of the line, later than the one before, and starts at no blank.
    const std::string_view rest = line.RestAfter(i);
    const std::size_t start = text.size() - rest.size();
    Check(std::string_view(text).substr(start) == rest);
    Check(i == 0 || start > previousRest);
    Check(rest.empty() || std::string_view(" \t\n\r\v\f").find(rest.front()) == std::string_view::npos);
    previousRest = start;
  }
  Check(wordBytes <= text.size());
  Check(line.RestAfter(line.Words().size()).empty());
  // Only the last word can hold an open quote, and it runs to the end of the line.
  if (line.Unterminated()) Check(!line.Words().empty() && line.RestAfter(line.Words().size() - 1).empty());

  // The rest after the first word splits into the words after it, as `type PATH TEXT` relies on.
  if (!line.Words().empty()) {
    const app::CommandLine rest{std::string(line.RestAfter(0))};
    Check(rest.Words().size() + 1 == line.Words().size());
    for (std::size_t i = 0; i < rest.Words().size(); ++i) Check(rest.Words()[i] == line.Words()[i + 1]);
    Check(rest.Unterminated() == (line.Unterminated() && line.Words().size() > 1));
  }
  return 0;
}
