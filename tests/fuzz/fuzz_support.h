#pragma once

// What the store and record fuzz targets share: a scratch data folder, the input as a file, and a
// check that stops the run so libFuzzer keeps the input that broke it.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/storage/atomic_file.h"

// The message is only built when the check fails: the fuzzer runs this millions of times.
#define FUZZ_CHECK(condition, message)                                                  \
  do {                                                                                  \
    if (!(condition)) ::fuzz_support::Fail(std::string(#condition) + ": " + (message)); \
  } while (false)

namespace fuzz_support {

[[noreturn]] inline void Fail(const std::string& message) {
  std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
  std::abort();
}

// The stores sync every write; in memory that costs nothing, on a disk it would cost the fuzzer
// most of its runs.
inline std::filesystem::path ScratchRoot() {
  std::error_code ec;
  const std::filesystem::path memory = "/dev/shm";
  if (std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0) return memory;
  return std::filesystem::temp_directory_path();
}

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (ScratchRoot() / "kestrin-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch folder");
    path_ = pattern;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One folder for the whole run, emptied for every input.
inline const std::filesystem::path& EmptyFolder() {
  static const ScratchFolder folder;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    std::filesystem::remove_all(entry.path(), ec);
  }
  return folder.Path();
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + file.string());
}

inline std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The copies of file that a store kept aside as unreadable.
inline std::vector<std::filesystem::path> KeptAside(const std::filesystem::path& file) {
  const std::string prefix = file.filename().string() + ".unreadable-";
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().starts_with(prefix)) kept.push_back(entry.path());
  }
  return kept;
}

enum class Opened { Taken, MovedAside, CopiedAside };

// How a store opened file, whose bytes were these: it took the file as it stands, moved exactly those
// bytes aside as unreadable, or skipped part of it and kept a copy of exactly those bytes beside the
// file, which it left as it was. Never two copies, never the bytes lost.
inline Opened CheckHowOpened(const std::filesystem::path& file, std::string_view bytes) {
  const std::vector<std::filesystem::path> kept = KeptAside(file);
  std::error_code ec;
  const bool inPlace = std::filesystem::exists(file, ec);
  if (inPlace) FUZZ_CHECK(services::ReadWholeFile(file) == bytes, file.filename().string() + " changed on opening");
  if (kept.empty()) {
    FUZZ_CHECK(inPlace, file.filename().string() + " vanished on opening");
    return Opened::Taken;
  }
  FUZZ_CHECK(kept.size() == 1, "kept aside more than once");
  FUZZ_CHECK(services::ReadWholeFile(kept.front()) == bytes, "the kept copy differs from the file");
  return inPlace ? Opened::CopiedAside : Opened::MovedAside;
}

// How deeply a value nests, without recursing: a hostile value may nest far too deep for that.
inline int Depth(const nlohmann::json& value) {
  int deepest = 0;
  std::vector<std::pair<const nlohmann::json*, int>> pending{{&value, 0}};
  while (!pending.empty()) {
    const auto [current, depth] = pending.back();
    pending.pop_back();
    if (!current->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    for (const nlohmann::json& child : *current) pending.emplace_back(&child, depth + 1);
  }
  return deepest;
}

using Warnings = std::vector<std::string>;
inline std::function<void(const std::string&)> CollectInto(Warnings& warnings) {
  return [&warnings](const std::string& message) { warnings.push_back(message); };
}

}  // namespace fuzz_support
