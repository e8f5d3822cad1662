/*
 * Replaces files as a whole, sets aside copies of files that could not be read, and clears
 * temporaries left by interrupted writes. Each write goes to a synced temporary beside its target,
 * which is then renamed either over the target or to a name not yet taken. The kept-aside
 * functions build names from a prefix, a local time stamp and an attempt number, and the same
 * pattern is used later to recognise earlier copies. Failures come back as a false, an empty path
 * or an empty optional, with the reason going to an optional error string or a warning callback.
 */
#include "services/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <fmt/std.h>

namespace services {
namespace {

namespace fs = std::filesystem;

// Enough for many kept copies within one second; a bound so a broken folder cannot spin us forever.
constexpr int kMaxNameAttempts = 1000;
// mkostemp's "XXXXXX": letters and digits.
constexpr size_t kTemporaryRandomSize = 6;

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

void Report(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
}

// Owns one descriptor and closes it when the scope ends, so early returns need no cleanup. Copying
// is disabled because two owners would close the same number twice.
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
    // Cleared even when closing failed, so the destructor does not close a number that may since
    // have been given to another file.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Loops because write may accept only part of the data: if 4096 of 10000 bytes are taken, the next
// round offers the remaining 5904. On failure errno is left for the caller to read.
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
  // A bare name such as "scores.json" has an empty parent path, which cannot be opened as a
  // folder; "." stands for the same place.
  return folder.empty() ? fs::path(".") : folder;
}

// So that a rename survives a power cut; best effort, the rename itself already happened.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The name of target's temporary files, before the random part.
std::string TemporaryPrefix(const fs::path& target) { return "." + target.filename().string() + ".tmp-"; }

// ".<target>.tmp-XXXXXX": the target of the write it belonged to, or nothing.
std::optional<std::string_view> TargetOfTemporary(std::string_view name) {
  constexpr std::string_view kMarker = ".tmp-";
  // The shortest length let through is 12: the dot, the 5-character marker and 6 random
  // characters. This keeps the cuts below within the text.
  if (name.size() < 1 + kMarker.size() + kTemporaryRandomSize || !name.starts_with('.')) return std::nullopt;
  const std::string_view random = name.substr(name.size() - kTemporaryRandomSize);
  if (!std::all_of(random.begin(), random.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
    return std::nullopt;
  }
  // Peels the name from the end, so a target containing dots survives: ".scores.json.tmp-a1B2c3"
  // loses "a1B2c3", then ".tmp-", then the leading dot, leaving "scores.json". The result is a
  // view into the caller's text, which must outlive it.
  name.remove_suffix(kTemporaryRandomSize);
  if (!name.ends_with(kMarker)) return std::nullopt;
  name.remove_suffix(kMarker.size());
  name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  return name;
}

// The store's own file, and the copies it keeps aside: "<name>.unreadable-..." of the whole file,
// "<stem>.<key>.unreadable-..." of a record.
bool IsWrittenByStoreOf(std::string_view target, const fs::path& file) {
  // For "scores.json" this accepts "scores.json", "scores.json.unreadable-..." and
  // "scores.slot1.unreadable-...", but not "scores.backup", which has the stem but no marker.
  const std::string name = file.filename().string();
  const std::string stem = file.stem().string();
  if (target == name || target.starts_with(name + ".unreadable-")) return true;
  return target.starts_with(stem + ".") && target.find(".unreadable-") != std::string_view::npos;
}

bool IsAllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// "<prefix><stamp><suffix>" for the first attempt, "<prefix><stamp>-<attempt><suffix>" after.
fs::path KeptName(const fs::path& folder, std::string_view prefix, const std::string& stamp, std::string_view suffix,
                  int attempt) {
  return folder / (attempt == 1 ? fmt::format("{}{}{}", prefix, stamp, suffix)
                                : fmt::format("{}{}-{}{}", prefix, stamp, attempt, suffix));
}

// Whether name is one KeptName gives for some stamp and attempt.
bool IsKeptName(std::string_view name, std::string_view prefix, std::string_view suffix) {
  // The length test rejects names in which prefix and suffix would overlap; without it the
  // subtraction below could wrap. With prefix "ab" and suffix "bc", "abc" matches both ends yet is
  // too short.
  if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
    return false;
  }
  std::string_view stamp = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  constexpr size_t kStampSize = 15;  // "YYYYMMDD-HHMMSS"
  // The size is tested first so that reading position 8 and cutting at 9 stay in range.
  if (stamp.size() < kStampSize || !IsAllDigits(stamp.substr(0, 8)) || stamp[8] != '-' ||
      !IsAllDigits(stamp.substr(9, 6))) {
    return false;
  }
  stamp.remove_prefix(kStampSize);
  // What follows the stamp is either nothing or a hyphen with digits, such as "-2"; a lone hyphen
  // fails because IsAllDigits refuses empty text.
  return stamp.empty() || (stamp[0] == '-' && IsAllDigits(stamp.substr(1)));
}

// An earlier copy KeptName named in folder that holds exactly contents.
std::optional<fs::path> FindKeptCopy(const fs::path& folder, std::string_view prefix, std::string_view suffix,
                                     std::string_view contents) {
  std::error_code ec;
  // Using the error code form, a missing or unreadable folder ends the search with no match
  // instead of throwing.
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsKeptName(name, prefix, suffix)) continue;
    std::error_code entryError;
    // The link itself is examined, not what it points to, so symbolic links are never taken for
    // kept copies. Comparing sizes first avoids reading files that cannot match.
    if (it->symlink_status(entryError).type() != fs::file_type::regular ||
        it->file_size(entryError) != contents.size()) {
      continue;
    }
    // A failed read yields no value, which never equals contents, so the search moves on. The path
    // is rebuilt from folder so that an empty folder gives a bare name rather than one starting
    // with "./".
    if (ReadWholeFile(it->path()) == contents) return folder / name;
  }
  return std::nullopt;
}

// A synced temporary file beside target holding contents.
std::optional<fs::path> WriteTemporary(const fs::path& target, std::string_view contents, std::string* error) {
  // A path ending in a slash names no file and would leave the later rename without a usable
  // target.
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
  // Placed in the target's own folder because rename cannot move a file between file systems.
  std::string temporary = (folder / (TemporaryPrefix(target) + std::string(kTemporaryRandomSize, 'X'))).string();
  // mkostemp overwrites the X characters in place, so the string must be writable, and afterwards
  // it holds the real name. The file is created exclusively.
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.Get() < 0) {
    Report(error, fmt::format("cannot create a temporary file in {}: {}", folder, ErrorText(errno)));
    return std::nullopt;
  }
  // The order matters: data is written, forced to disk and closed before any caller renames the
  // file, so the final name does not come to refer to contents that were still only in memory.
  if (!WriteAll(fd.Get(), contents) || ::fsync(fd.Get()) != 0 || fd.Close() != 0) {
    // Saved before unlink, which may change errno.
    const int cause = errno;
    ::unlink(temporary.c_str());
    Report(error, fmt::format("cannot write {}: {}", fs::path(temporary), ErrorText(cause)));
    return std::nullopt;
  }
  return fs::path(temporary);
}

// 0, or the errno of the failure; EEXIST when the target is taken.
int MoveWithoutReplacing(const fs::path& from, const fs::path& to) {
  // The kernel checks for an existing target and renames in one step, so no file created in
  // between can be replaced.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int cause = errno;
  // These codes mean the flag or the call is unsupported; others, including EEXIST, are real
  // answers and go back unchanged.
  if (cause != EINVAL && cause != ENOSYS && cause != ENOTSUP) return cause;
  // The file system cannot refuse a replace by itself; check first instead.
  std::error_code ec;
  // Looks at the entry without following it, so a dangling symbolic link also counts as taken.
  if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves from to the first free name; the new path, or the errno of the failure.
std::pair<fs::path, int> MoveToFreeName(const fs::path& from,
                                        const std::function<fs::path(int attempt)>& nameForAttempt) {
  // Starting from EEXIST lets the loop begin; from then on only a taken name leads to another
  // attempt, and a different error ends it at once. If all 1000 names are taken, EEXIST is
  // returned with an empty path.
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
  // Comes after the rename, since it is the folder's entry that changed. A failure here is not
  // reported.
  SyncFolder(FolderOf(file));
  return true;
}

std::optional<std::string> ReadWholeFile(const fs::path& file, std::string* error) {
  // Checked before opening: opening a pipe waits for a writer, which may never come.
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    Report(error, fmt::format("it cannot be opened: {}", ErrorText(errno)));
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    Report(error, "not a regular file");
    return std::nullopt;
  }
  // Without blocking and checked again, in case something else took its place in between.
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) {
    Report(error, fmt::format("it cannot be opened: {}", ErrorText(errno)));
    return std::nullopt;
  }
  // Asks about the file actually opened, whatever the path names by now.
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    Report(error, "not a regular file");
    return std::nullopt;
  }
  std::string contents;
  char buffer[16384];
  while (true) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      Report(error, fmt::format("it cannot be read: {}", ErrorText(errno)));
      return std::nullopt;
    }
    // Reading to the end rather than trusting the size from stat copes with a file that changes
    // length. An empty file gives an empty string, distinct from no value.
    if (got == 0) return contents;
    contents.append(buffer, static_cast<size_t>(got));
  }
}

fs::path KeepAside(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".unreadable-";
  // Taken once, so all attempts share a stamp and differ only in their number even if the second
  // changes meanwhile.
  const std::string stamp = KeepAsideStamp();
  return MoveToFreeName(file, [&](int attempt) {
           return KeptName(file.parent_path(), prefix, stamp, "", attempt);
         }).first;
}

// The temporary is written beside the first name and then renamed, so nameForAttempt should keep
// its candidates on one file system. It is asked for attempt 1 twice: here, and again when the
// move begins.
std::optional<fs::path> WriteFileUnderFreeName(const std::function<fs::path(int attempt)>& nameForAttempt,
                                               std::string_view contents, std::string* error) {
  const fs::path first = nameForAttempt(1);
  const std::optional<fs::path> temporary = WriteTemporary(first, contents, error);
  if (!temporary) return std::nullopt;
  const auto [moved, cause] = MoveToFreeName(*temporary, nameForAttempt);
  // Nothing refers to the temporary once the move has failed, so it is removed rather than left
  // for the stale cleanup.
  if (cause != 0) {
    ::unlink(temporary->c_str());
    Report(error, fmt::format("cannot write {}: {}", first, ErrorText(cause)));
    return std::nullopt;
  }
  return moved;
}

bool KeepUnreadableAside(const fs::path& file, std::string_view what, std::string_view reason,
                         const std::function<void(const std::string&)>& warn) {
  // An empty path means the file is still in its place, which turns into false for the caller
  // whether or not warn is set.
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

std::optional<fs::path> KeepCopy(const fs::path& folder, std::string_view prefix, std::string_view suffix,
                                 std::string_view contents, std::string* error) {
  // Searched before a stamp is made, so asking again later with the same contents finds the
  // earlier copy instead of adding one under a new time.
  if (std::optional<fs::path> kept = FindKeptCopy(folder, prefix, suffix, contents)) return kept;
  const std::string stamp = KeepAsideStamp();
  return WriteFileUnderFreeName([&](int attempt) { return KeptName(folder, prefix, stamp, suffix, attempt); },
                                contents, error);
}

bool CopyPartlyReadableAside(const fs::path& file, std::string_view contents, std::string_view what,
                             const std::function<void(const std::string&)>& warn) {
  std::string error;
  const std::optional<fs::path> kept =
      KeepCopy(file.parent_path(), file.filename().string() + ".unreadable-", "", contents, &error);
  if (warn) {
    warn(kept ? fmt::format("{} {}: what could not be read was skipped; the file as it stood is kept as {}", what,
                            file, *kept)
              : fmt::format("{} {}: what could not be read was skipped, but the file could not be copied aside ({}); "
                            "it will not be written over",
                            what, file, error));
  }
  return kept.has_value();
}

// Call this while no write of the same store is under way: a temporary still in use has the same
// kind of name as an abandoned one.
void RemoveStaleTemporaries(const fs::path& file, std::string_view what,
                            const std::function<void(const std::string&)>& warn) {
  if (file.filename().empty()) return;
  // Collected first and removed afterwards, so the folder does not change while it is being
  // walked.
  std::vector<fs::path> stale;
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    const std::string name = it->path().filename().string();
    const std::optional<std::string_view> target = TargetOfTemporary(name);
    if (target && IsWrittenByStoreOf(*target, file) && it->symlink_status(typeError).type() == fs::file_type::regular) {
      stale.push_back(it->path());
    }
  }
  // Never renamed over the file, so the write they belonged to never happened.
  for (const fs::path& temporary : stale) {
    std::error_code removeError;
    // remove also returns false when the file is already gone; only a set error code counts as a
    // failure worth a warning.
    if (!fs::remove(temporary, removeError) && removeError && warn) {
      warn(fmt::format("{} {}: stale temporary file {} could not be removed: {}", what, file, temporary,
                       removeError.message()));
    }
  }
}

std::string KeepAsideStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // Zero-padded fields always give 15 characters, the length IsKeptName relies on.
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace services
