/*
 * Pairs a text with the device, inode, size and modification time its file had when remembered, so
 * a later check costs one stat and no read.
 */
#include "services/storage/known_file_content.h"

#include <sys/stat.h>

namespace services {

void KnownFileContent::Remember(const std::filesystem::path& file, std::string text) {
  const std::optional<Version> version = VersionOf(file);
  if (!version) {
    text_.reset();
    return;
  }
  version_ = *version;
  text_ = std::move(text);
}

bool KnownFileContent::Holds(const std::filesystem::path& file, std::string_view text) const {
  // The text is compared first, so differing content never reaches the disk.
  if (!text_ || *text_ != text) return false;
  const std::optional<Version> now = VersionOf(file);
  // Device and inode tell apart a file renamed over this path, even one of equal size and time.
  return now && now->device == version_.device && now->inode == version_.inode && now->size == version_.size &&
         now->modified.tv_sec == version_.modified.tv_sec && now->modified.tv_nsec == version_.modified.tv_nsec;
}

std::optional<KnownFileContent::Version> KnownFileContent::VersionOf(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return Version{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

}  // namespace services
