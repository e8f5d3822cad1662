#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// What a store last read from its file or wrote to it, so that saving the same content again
// writes nothing. A file that was replaced, changed or removed since then is not known any more.
class KnownFileContent {
 public:
  // The file holds text now, just read or written.
  void Remember(const std::filesystem::path& file, std::string text);
  // The file is still the one remembered, and it held exactly text.
  [[nodiscard]] bool Holds(const std::filesystem::path& file, std::string_view text) const;

 private:
  struct Version {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
  };
  [[nodiscard]] static std::optional<Version> VersionOf(const std::filesystem::path& file);

  std::optional<std::string> text_;
  Version version_;
};

}  // namespace services
