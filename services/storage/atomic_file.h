#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// Writes through a temporary file in the same folder, flushed and synced, then renamed over the
// target: a crash leaves either the old file or the new one, never half of one. Creates the parent
// folder. Files are private to the user (0600). On failure the old file is left as it was and, when
// given, *error says why.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string* error = nullptr);

// The whole file, or nothing when it is missing, cannot be read or is not a regular file (*error says
// which, when given). A pipe or device put in a file's place never blocks the read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* error = nullptr);

// Renames a file the game cannot read to "<name>.unreadable-<YYYYMMDD-HHMMSS>" beside it ("-2",
// "-3"... when taken) so that it is never overwritten; returns the new path, or an empty path when
// the file could not be moved.
std::filesystem::path KeepAside(const std::filesystem::path& file);

// Writes contents atomically under the first name of nameForAttempt(1), nameForAttempt(2), ...
// that is not taken; never replaces an existing file.
std::optional<std::filesystem::path> WriteFileUnderFreeName(
    const std::function<std::filesystem::path(int attempt)>& nameForAttempt, std::string_view contents,
    std::string* error = nullptr);

// Writes contents to "<prefix><stamp><suffix>" in folder ("-2", "-3"... after the stamp when taken),
// never over another file; when an earlier copy named so already holds exactly contents, writes
// nothing and returns that one's path. One copy per distinct content, however often it is asked for.
std::optional<std::filesystem::path> KeepCopy(const std::filesystem::path& folder, std::string_view prefix,
                                              std::string_view suffix, std::string_view contents,
                                              std::string* error = nullptr);

// For a store whose file cannot be read: keeps it aside and tells warn where, naming the store as
// what and the fault as reason. False when the file could not be moved; the store must then not
// write over it.
bool KeepUnreadableAside(const std::filesystem::path& file, std::string_view what, std::string_view reason,
                         const std::function<void(const std::string&)>& warn);

// For a store that skipped what it could not read of file (whose whole text is contents): keeps a copy
// of it beside it under the name KeepAside would give, or reuses one of the same content, and tells
// warn where. The file stays in place. False when no copy could be made; the store must then not
// write over the file.
bool CopyPartlyReadableAside(const std::filesystem::path& file, std::string_view contents, std::string_view what,
                             const std::function<void(const std::string&)>& warn);

// Removes the temporary files that WriteFileAtomically leaves beside file when a write of it, or of a
// copy kept aside from it, is cut short (".<name>.tmp-XXXXXX"), and nothing else; warn names any it
// could not remove.
void RemoveStaleTemporaries(const std::filesystem::path& file, std::string_view what,
                            const std::function<void(const std::string&)>& warn);

// Local time as "YYYYMMDD-HHMMSS", the stamp of kept-aside files.
std::string KeepAsideStamp();

}  // namespace services
