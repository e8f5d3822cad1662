#include "services/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include <fmt/format.h>
#include <fmt/std.h>

namespace services {
namespace {

namespace fs = std::filesystem;

// Enough for many kept copies within one second; a bound so a broken folder cannot spin us forever.
constexpr int kMaxNameAttempts = 1000;

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

void Report(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  // Closing can report a late write error, so the writer checks it.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

fs::path FolderOf(const fs::path& file) {
  const fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// So that a rename survives a power cut; best effort, the rename itself already happened.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A synced temporary file beside target holding contents.
std::optional<fs::path> WriteTemporary(const fs::path& target, std::string_view contents, std::string* error) {
  if (target.filename().empty()) {
    Report(error, fmt::format("{} is not a file path", target));
    return std::nullopt;
  }
  const fs::path folder = FolderOf(target);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    Report(error, fmt::format("cannot create folder {}: {}", folder, ec.message()));
    return std::nullopt;
  }
  std::string temporary = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.Get() < 0) {
    Report(error, fmt::format("cannot create a temporary file in {}: {}", folder, ErrorText(errno)));
    return std::nullopt;
  }
  if (!WriteAll(fd.Get(), contents) || ::fsync(fd.Get()) != 0 || fd.Close() != 0) {
    const int cause = errno;
    ::unlink(temporary.c_str());
    Report(error, fmt::format("cannot write {}: {}", fs::path(temporary), ErrorText(cause)));
    return std::nullopt;
  }
  return fs::path(temporary);
}

// 0, or the errno of the failure; EEXIST when the target is taken.
int MoveWithoutReplacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int cause = errno;
  if (cause != EINVAL && cause != ENOSYS && cause != ENOTSUP) return cause;
  // The file system cannot refuse a replace by itself; check first instead.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves from to the first free name; the new path, or the errno of the failure.
std::pair<fs::path, int> MoveToFreeName(const fs::path& from,
                                        const std::function<fs::path(int attempt)>& nameForAttempt) {
  int cause = EEXIST;
  for (int attempt = 1; attempt <= kMaxNameAttempts && cause == EEXIST; ++attempt) {
    const fs::path candidate = nameForAttempt(attempt);
    cause = MoveWithoutReplacing(from, candidate);
    if (cause == 0) {
      SyncFolder(FolderOf(candidate));
      return {candidate, 0};
    }
  }
  return {fs::path(), cause};
}

}  // namespace

bool WriteFileAtomically(const fs::path& file, std::string_view contents, std::string* error) {
  const std::optional<fs::path> temporary = WriteTemporary(file, contents, error);
  if (!temporary) return false;
  if (::rename(temporary->c_str(), file.c_str()) != 0) {
    const int cause = errno;
    ::unlink(temporary->c_str());
    Report(error, fmt::format("cannot replace {}: {}", file, ErrorText(cause)));
    return false;
  }
  SyncFolder(FolderOf(file));
  return true;
}

std::optional<std::string> ReadWholeFile(const fs::path& file) {
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string contents;
  char buffer[16384];
  while (true) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) return contents;
    contents.append(buffer, static_cast<size_t>(got));
  }
}

fs::path KeepAside(const fs::path& file) {
  const std::string base = file.filename().string() + ".unreadable-" + KeepAsideStamp();
  const fs::path folder = file.parent_path();
  return MoveToFreeName(file, [&](int attempt) {
           return folder / (attempt == 1 ? base : fmt::format("{}-{}", base, attempt));
         }).first;
}

std::optional<fs::path> WriteFileUnderFreeName(const std::function<fs::path(int attempt)>& nameForAttempt,
                                               std::string_view contents, std::string* error) {
  const fs::path first = nameForAttempt(1);
  const std::optional<fs::path> temporary = WriteTemporary(first, contents, error);
  if (!temporary) return std::nullopt;
  const auto [moved, cause] = MoveToFreeName(*temporary, nameForAttempt);
  if (cause != 0) {
    ::unlink(temporary->c_str());
    Report(error, fmt::format("cannot write {}: {}", first, ErrorText(cause)));
    return std::nullopt;
  }
  return moved;
}

bool KeepUnreadableAside(const fs::path& file, std::string_view what, std::string_view reason,
                         const std::function<void(const std::string&)>& warn) {
  const fs::path kept = KeepAside(file);
  if (warn) {
    warn(kept.empty() ? fmt::format("{} {} could not be read ({}) nor moved aside; it is left as it is "
                                    "and will not be written over",
                                    what, file, reason)
                      : fmt::format("{} {} could not be read ({}); kept aside as {}, starting with defaults",
                                    what, file, reason, kept));
  }
  return !kept.empty();
}

std::string KeepAsideStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace services
