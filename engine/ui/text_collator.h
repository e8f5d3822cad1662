#pragma once

#include <unicode/uversion.h>

#include <memory>
#include <string_view>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace engine::ui {

// The order in which a person of one language sorts a list of names: letters before their case,
// accents after the letter they sit on, each script where that language puts it. Made where a list
// is sorted; it holds nothing of another world's.
class TextCollator {
 public:
  // The language by its English name, as the device gives it ("English", "Russian"). A name the
  // collation library does not know sorts in its common order, which still keeps scripts and cases
  // apart as most people expect.
  explicit TextCollator(std::string_view languageName);
  ~TextCollator();
  TextCollator(const TextCollator&) = delete;
  TextCollator& operator=(const TextCollator&) = delete;

  // UTF-8 texts; a byte that starts no well-formed sequence sorts as a replacement character. Texts
  // the order holds equal fall back to their bytes, so a sort comes out the same every time.
  [[nodiscard]] bool Less(std::string_view a, std::string_view b) const;

 private:
  std::unique_ptr<icu::Collator> collator_;  // none when the library has no data: byte order
};

}  // namespace engine::ui
