/*
 * Writes, damages and reopens the files of the preferences, the save file and the protected store,
 * and checks what survives. Each test works in a temporary folder of its own and collects the
 * stores' warnings, so a test can compare the files left, the values read and the messages given.
 * The usual path is to write through a store, let it go out of scope, change the file if needed,
 * and open a new store on it, since only that shows what reached the disk. Damaged content has to
 * be kept aside under a new name, while the rest is read or defaults are used.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "services/storage/atomic_file.h"
#include "services/storage/preferences.h"
#include "services/storage/protected_store.h"
#include "services/storage/save_file.h"
#include "services/storage/storage.h"

namespace services {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

// How deep a stored file may nest, and a hostile depth far beyond it.
constexpr int kDepthBound = 128;
// Code that calls itself once per level would risk running out of stack at this depth.
constexpr int kHostileDepth = 100000;

// Arrays nested depth levels deep.
std::string Nested(int depth) {
  // The innermost array is empty, so Nested(2) is [[]]. A depth of 0 gives empty text, which is
  // not JSON.
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// A fresh folder per test, removed afterwards, and the warnings the stores gave.
class StorageTest : public ::testing::Test {
 protected:
  StorageTest() {
    // mkdtemp replaces the six X characters in the buffer it is given, so the pattern has to be a
    // writable string.
    std::string pattern = (fs::temp_directory_path() / "kestrin-storage-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  ~StorageTest() override {
    // The overload with an error code does not throw, which matters in a destructor: a failed
    // cleanup must not end the test run.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  fs::path Path(const std::string& name) const { return folder_ / name; }

  std::function<void(const std::string&)> Warn() {
    // The callback holds a pointer to the fixture, so a store given it must not outlive the test.
    // Messages stay in the order in which they were given.
    return [this](const std::string& message) { warnings_.push_back(message); };
  }

  std::vector<std::string> FileNames(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // The order of a directory listing is not specified, so the names are sorted to make exact
    // comparisons possible. Names that start with a dot are listed too, which is how leftover
    // temporaries show up.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<fs::path> FilesNamed(const std::string& pattern) const {
    std::vector<fs::path> found;
    const std::regex wanted(pattern);
    for (const auto& entry : fs::directory_iterator(folder_)) {
      // The pattern has to cover the whole name, so a temporary with a leading dot is not taken
      // for a finished copy.
      if (std::regex_match(entry.path().filename().string(), wanted)) found.push_back(entry.path());
    }
    return found;
  }

  static void WriteText(const fs::path& file, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the whole text is in
    // the file before a store opens it.
    std::ofstream(file, std::ios::binary) << text;
  }

  // A file that cannot be read gives a marker text, so a comparison fails with a readable message
  // instead of reading an empty optional.
  static std::string Text(const fs::path& file) { return ReadWholeFile(file).value_or("<missing>"); }

  fs::path folder_;
  std::vector<std::string> warnings_;
};

// --- atomic files ---

TEST_F(StorageTest, AtomicWriteCreatesTheFolderAndReplacesTheWholeFile) {
  const fs::path file = Path("a/b/prefs.json");
  ASSERT_TRUE(WriteFileAtomically(file, "a long first version"));
  // The second text is shorter on purpose. Written over the first in place, without cutting the
  // file, it would leave "shortg first version".
  ASSERT_TRUE(WriteFileAtomically(file, "short"));
  EXPECT_EQ(Text(file), "short");
  EXPECT_THAT(FileNames(Path("a/b")), ElementsAre("prefs.json"));  // no temporary left behind
  // Readable and writable by the owner alone, whatever the file holds.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(StorageTest, AtomicWriteLeavesTheOldEntryWhenTheRenameCannotHappen) {
  const fs::path target = Path("save.json");
  // A file cannot be renamed over a directory, which makes the last step of the write fail after
  // the temporary has been written.
  fs::create_directory(target);
  WriteText(target / "inside", "old");

  std::string error;
  EXPECT_FALSE(WriteFileAtomically(target, "new", &error));

  EXPECT_THAT(error, HasSubstr("save.json"));
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(Text(target / "inside"), "old");
  // The temporary must be removed on failure too, so the folder holds nothing but the old entry.
  EXPECT_THAT(FileNames(folder_), ElementsAre("save.json"));
}

TEST_F(StorageTest, AtomicWriteFailsWhenTheFolderCannotBeMade) {
  WriteText(Path("blocker"), "a file, not a folder");
  std::string error;
  // The parent of the target is a regular file, so the folder cannot be created and the write
  // fails before there is anything to rename.
  EXPECT_FALSE(WriteFileAtomically(Path("blocker/save.json"), "new", &error));
  EXPECT_THAT(error, Not(IsEmpty()));
  EXPECT_EQ(Text(Path("blocker")), "a file, not a folder");
}

TEST_F(StorageTest, KeepAsideNeverOverwritesAnEarlierCopy) {
  const fs::path file = Path("prefs.json");
  std::vector<fs::path> kept;
  // The copies are made so quickly that they will usually share a timestamp, so KeepAside has to
  // find a free name by adding a number.
  for (int copy = 1; copy <= 3; ++copy) {
    WriteText(file, "copy " + std::to_string(copy));
    kept.push_back(KeepAside(file));
  }
  // KeepAside moves the file away, which leaves the original name free for a new one.
  EXPECT_FALSE(fs::exists(file));
  for (int copy = 1; copy <= 3; ++copy) {
    const fs::path& path = kept[static_cast<size_t>(copy - 1)];
    // The number at the end is optional in the pattern because the second may change between two
    // copies.
    EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex(R"(prefs\.json\.unreadable-\d{8}-\d{6}(-\d+)?)")))
        << path;
    EXPECT_EQ(Text(path), "copy " + std::to_string(copy));
  }
}

// Writes cut short by a kill leave their temporary files; the stores sweep their own, and only those.
TEST_F(StorageTest, OpeningTheStoresRemovesTheirOwnStaleTemporariesOnly) {
  // A temporary is named with a dot, the name of the final file, ".tmp-" and six letters or
  // digits. The last two belong to copies kept aside, of a whole file and of one record.
  const std::vector<std::string> stale = {".preferences.json.tmp-a1B2c3", ".save.json.tmp-ZZZZZZ",
                                          ".protected.json.tmp-000000", ".protected.key.tmp-q9Q9q9",
                                          // copies kept aside, cut short
                                          ".preferences.json.unreadable-20261226-154502.tmp-a1B2c3",
                                          ".save.TuningData.unreadable-20261226-154502-2.json.tmp-a1B2c3"};
  // Near misses that must stay: another program's file, five or seven characters at the end
  // instead of six, a dot among the six, no leading dot, nothing after the dash, and kept copies
  // whose names do not begin with a store's file name.
  const std::vector<std::string> others = {".notes.json.tmp-a1B2c3",  ".save.json.tmp-a1B2c",
                                           ".save.json.tmp-a1B2c3d",   ".save.json.tmp-a1.2c3",
                                           "save.json.tmp-a1B2c3",     ".save.json.tmp-",
                                           ".saved.unreadable-1.tmp-a1B2c3", ".notes.unreadable-1.tmp-a1B2c3"};
  for (const std::string& name : stale) WriteText(Path(name), "cut short");
  for (const std::string& name : others) WriteText(Path(name), "not the stores'");
  fs::create_directory(Path(".save.json.tmp-dir123"));  // named like one, but no write of ours makes folders

  { const Storage storage(folder_, Warn()); }

  std::vector<std::string> left = others;
  left.push_back(".save.json.tmp-dir123");
  EXPECT_THAT(FileNames(folder_), UnorderedElementsAreArray(left));
  // The sweep is routine and must not be reported as a problem.
  EXPECT_THAT(warnings_, IsEmpty());
}

// --- preferences ---

TEST_F(StorageTest, PreferencesKeepSavedWritesAndLoseUnsavedOnes) {
  const fs::path file = Path("prefs.json");
  {
    Preferences prefs(file);
    EXPECT_TRUE(prefs.Save());  // nothing changed: nothing written
    EXPECT_FALSE(fs::exists(file));
    prefs.SetInt("Cups", 5);
    // 0.1 has no exact binary form, so the text in the file needs enough digits for the reload to
    // give back the very same float.
    prefs.SetFloat("volume", 0.1f);
    prefs.SetString("username", "Алишер");
    ASSERT_TRUE(prefs.Save());
    // Changes after the last Save live in memory only, and the destructor must not write them.
    prefs.SetInt("Cups", 6);
    prefs.SetString("ch", "lost");
  }  // the process dies here without saving

  const Preferences reloaded(file);
  EXPECT_EQ(reloaded.GetInt("Cups"), 5);
  EXPECT_EQ(reloaded.GetFloat("volume"), 0.1f);
  EXPECT_EQ(reloaded.GetString("username"), "Алишер");
  EXPECT_FALSE(reloaded.HasKey("ch"));
  // The keys of the three types come in one list sorted by byte value, so capital letters go
  // before small ones.
  EXPECT_THAT(reloaded.Keys(), ElementsAre("Cups", "username", "volume"));
}

TEST_F(StorageTest, PreferencesHoldOneTypePerKey) {
  Preferences prefs(Path("prefs.json"), Warn());
  prefs.SetInt("key", 5);
  // A key holding another type counts as missing for this getter: there is no conversion from 5 to
  // 5.0, and the caller's default comes back.
  EXPECT_EQ(prefs.GetFloat("key", 1.5f), 1.5f);
  EXPECT_EQ(prefs.GetString("key", "none"), "none");
  EXPECT_EQ(prefs.Describe("key"), "int 5");

  // Setting a key with another type replaces the old entry, so the int is gone and GetInt falls
  // back to its default.
  prefs.SetString("key", "abc");
  EXPECT_EQ(prefs.GetInt("key", 7), 7);
  EXPECT_EQ(prefs.Describe("key"), "string \"abc\"");

  prefs.SetFloat("key", 0.5f);
  EXPECT_EQ(prefs.GetFloat("key"), 0.5f);
  EXPECT_EQ(prefs.Describe("key"), "float 0.5");
  EXPECT_EQ(prefs.Describe("missing"), std::nullopt);

  // JSON has no way to write NaN. The value is refused with a warning and the earlier 0.5 stays.
  prefs.SetFloat("key", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(prefs.GetFloat("key"), 0.5f);
  EXPECT_EQ(warnings_.size(), 1u);

  prefs.DeleteKey("key");
  EXPECT_FALSE(prefs.HasKey("key"));
  EXPECT_EQ(prefs.GetFloat("key", 2.f), 2.f);
}

TEST_F(StorageTest, PreferencesDeleteAllEmptiesTheFile) {
  const fs::path file = Path("prefs.json");
  {
    Preferences prefs(file);
    prefs.SetInt("a", 1);
    prefs.SetString("b", "x");
    prefs.Save();
    prefs.DeleteAll();
    // DeleteAll changes memory only; without this second save the file would still hold both keys.
    prefs.Save();
  }
  EXPECT_THAT(Preferences(file).Keys(), IsEmpty());
}

// --- a save of what the file holds already writes nothing ---

// Every write puts a new file in place, so a file left alone keeps its inode.
ino_t InodeOf(const fs::path& file) {
  struct stat info {};
  // A missing file gives 0, which differs from the inode noted after a write, so a file that
  // vanished is not taken for one left alone.
  return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(StorageTest, ASaveOfWhatTheFileHoldsWritesNothing) {
  const fs::path prefsFile = Path("preferences.json");
  const fs::path saveFile = Path("save.json");
  {
    Preferences prefs(prefsFile);
    SaveFile save(saveFile);
    prefs.SetInt("Cups", 5);
    ASSERT_TRUE(prefs.Save());
    ASSERT_TRUE(save.Save("iap", 250));
  }
  const ino_t prefsWritten = InodeOf(prefsFile);
  const ino_t saveWritten = InodeOf(saveFile);

  Preferences prefs(prefsFile, Warn());
  SaveFile save(saveFile, Warn());
  // The value goes to 6 and back to 5, so the store has been changed but its content equals the
  // file's. The comparison has to be by content and not by a flag set on each change.
  prefs.SetInt("Cups", 6);
  prefs.SetInt("Cups", 5);
  ASSERT_TRUE(prefs.Save());
  ASSERT_TRUE(save.Save("iap", 250));
  EXPECT_EQ(InodeOf(prefsFile), prefsWritten);
  EXPECT_EQ(InodeOf(saveFile), saveWritten);

  ASSERT_TRUE(save.Save("iap", 300));
  // The new file is made while the old one still exists, so the two cannot share an inode.
  EXPECT_NE(InodeOf(saveFile), saveWritten);
  // The same content again, over a file that something else changed or removed, is written.
  WriteText(saveFile, "{}");
  ASSERT_TRUE(save.Save("iap", 300));
  EXPECT_EQ(SaveFile(saveFile).Load("iap", 0), 300);
  // A comparison with remembered content alone would find nothing to do here and leave the file
  // missing.
  fs::remove(prefsFile);
  prefs.SetInt("Cups", 6);
  prefs.SetInt("Cups", 5);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Preferences(prefsFile).GetInt("Cups"), 5);
  EXPECT_THAT(warnings_, IsEmpty());
}

// --- one table over the three stores: an unreadable file is kept aside, defaults are used ---

enum class Store { Preferences, SaveFile, Protected };

struct UnreadableCase {
  // Becomes part of the test's name, so it must be unique in the suite and use only letters and
  // digits.
  const char* name;
  Store store;
  // The damaged content as written to the file, compared byte for byte with the copy kept aside.
  std::string bytes;
  const char* reason;
};
// GoogleTest finds this by the type's namespace and prints the name in place of the raw bytes of
// the case.
void PrintTo(const UnreadableCase& testCase, std::ostream* out) { *out << testCase.name; }

class UnreadableFileTest : public StorageTest, public ::testing::WithParamInterface<UnreadableCase> {
 protected:
  // Opens the store on the file, checks it starts empty, writes one value and flushes.
  void OpenWriteAndFlush(const fs::path& file) {
    // The stores write at different moments: SaveFile with each Save, Preferences with Save() and
    // ProtectedStore with Flush(), so each branch ends with the call that puts its file on disk.
    switch (GetParam().store) {
      case Store::Preferences: {
        Preferences prefs(file, Warn());
        EXPECT_THAT(prefs.Keys(), IsEmpty());
        EXPECT_EQ(prefs.GetInt("a", 7), 7);
        prefs.SetInt("a", 1);
        EXPECT_TRUE(prefs.Save());
        break;
      }
      case Store::SaveFile: {
        SaveFile save(file, Warn());
        EXPECT_FALSE(save.KeyExists("a"));
        EXPECT_EQ(save.Load("a", 7), 7);
        EXPECT_TRUE(save.Save("a", 1));
        break;
      }
      case Store::Protected: {
        // The protected store falls back to plain preferences. These are empty, so the default of
        // 7 shows that nothing was read from either.
        Preferences plain(Path("prefs.json"));
        ProtectedStore store(file, Path("store.key"), plain, Warn());
        EXPECT_THAT(store.Keys(), IsEmpty());
        EXPECT_EQ(store.GetInt("a", 7), 7);
        store.SetInt("a", 1);
        EXPECT_TRUE(store.Flush());
        break;
      }
    }
  }
};

TEST_P(UnreadableFileTest, IsKeptAsideAndTheStoreStartsWithDefaults) {
  const fs::path file = Path("store.json");
  if (GetParam().store == Store::Protected) {
    // A key of the expected 32 bytes has to be there first, so that the store's trouble is with
    // its data file and not with its key.
    WriteText(Path("store.key"), std::string(32, 'k'));
  }
  WriteText(file, GetParam().bytes);

  OpenWriteAndFlush(file);

  const std::vector<fs::path> kept = FilesNamed(R"(store\.json\.unreadable-\d{8}-\d{6})");
  ASSERT_EQ(kept.size(), 1u);
  // The damaged bytes must survive unchanged, since they may be all that is left of the player's
  // data.
  EXPECT_EQ(Text(kept[0]), GetParam().bytes);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], AllOf(HasSubstr(kept[0].string()), HasSubstr(GetParam().reason)));
  EXPECT_NE(Text(file), GetParam().bytes);  // the new file is the store's own
}

// The cases are of two kinds: text that does not parse, including an empty file, and valid JSON
// with the wrong outer type. Preferences and SaveFile need an object, ProtectedStore an array, so
// {"fnf": 1} is wrong for the last though its form would suit the others.
INSTANTIATE_TEST_SUITE_P(
    Stores, UnreadableFileTest,
    ::testing::Values(
        UnreadableCase{"PreferencesBadJson", Store::Preferences, "{\"int\": {\"a\": 1", "not valid JSON"},
        UnreadableCase{"PreferencesEmptyFile", Store::Preferences, "", "not valid JSON"},
        UnreadableCase{"PreferencesNotAnObject", Store::Preferences, "[1, 2]", "not a JSON object"},
        UnreadableCase{"SaveFileBadJson", Store::SaveFile, "{\"cars\": ", "not valid JSON"},
        UnreadableCase{"SaveFileNotAnObject", Store::SaveFile, "\"cars\"", "not a JSON object"},
        UnreadableCase{"ProtectedBadJson", Store::Protected, "[\"abc", "not valid JSON"},
        UnreadableCase{"ProtectedNotAnArray", Store::Protected, R"({"fnf": 1})", "not a JSON array"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& testInfo) { return testInfo.param.name; });

// --- a pipe or a folder where a store's file should be ---

struct NotAFileCase {
  const char* name;
  const char* file;
  // A regular expression for the whole name of the copy kept aside; the test expects one match.
  const char* keptPattern;
  fs::file_type type;
};
void PrintTo(const NotAFileCase& testCase, std::ostream* out) { *out << testCase.name; }

class NotARegularFileTest : public StorageTest, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotARegularFileTest, IsKeptAsideWithoutBlockingAndTheStoresStartWithDefaults) {
  const fs::path file = Path(GetParam().file);
  const fs::path keyFile = Path(Storage::kProtectedKeyFile);
  // When the key file is itself the subject of the case, it must not be written here, since the
  // pipe or folder takes its place below.
  if (file != keyFile) WriteText(keyFile, std::string(32, 'k'));  // so the protected store reads its file
  if (GetParam().type == fs::file_type::fifo) {
    // Opening a pipe for reading normally waits until somebody opens it for writing, and nobody
    // does here. A store has to look at the file type before it reads.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  } else {
    fs::create_directory(file);
    // Something inside keeps the folder from being removed as an empty one, so it has to be moved
    // aside whole.
    WriteText(file / "inside", "old");
  }

  // On another thread, so that a store blocking on the pipe fails the test instead of hanging it.
  std::future<void> opened = std::async(std::launch::async, [this] {
    Storage storage(folder_, Warn());
    EXPECT_EQ(storage.Prefs().GetInt("a", 7), 7);
    EXPECT_EQ(storage.Save().Load("a", 7), 7);
    EXPECT_EQ(storage.Protected().GetInt("b", 7), 7);
    storage.Prefs().SetInt("a", 1);
    storage.Protected().SetInt("b", 1);
    EXPECT_TRUE(storage.Save().Save("a", 1));
    // Writes the preferences and the protected store, whose values were only set so far; the save
    // file was written by its own call just before.
    storage.Flush();
  });
  if (opened.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
    ADD_FAILURE() << "opening the stores blocks on " << file;
    // Without O_NONBLOCK this open could itself wait for a reader. With one waiting, opening and
    // closing the pipe gives it an end of file; with none, the open fails and there is nothing to
    // release.
    const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);  // lets the blocked reader go on
    if (writer >= 0) ::close(writer);
  }
  // Waits for the thread and passes on an exception from it. This must come before the checks
  // below, because the thread fills warnings_ and changes the folder.
  opened.get();

  const std::vector<fs::path> kept = FilesNamed(GetParam().keptPattern);
  ASSERT_EQ(kept.size(), 1u);
  // The kept item still has its old type, so it was renamed and not read and copied.
  EXPECT_EQ(fs::symlink_status(kept[0]).type(), GetParam().type);
  EXPECT_TRUE(fs::is_regular_file(file));  // the store wrote its own file in its place
  EXPECT_THAT(warnings_, Contains(AllOf(HasSubstr("not a regular file"), HasSubstr(kept[0].string()))));
}

// Each name stands for one of the files that Storage opens in its folder. A pipe tests that
// opening does not wait, a folder that the stores can replace something they cannot write over.
INSTANTIATE_TEST_SUITE_P(
    Stores, NotARegularFileTest,
    ::testing::Values(
        NotAFileCase{"PreferencesPipe", "preferences.json", R"(preferences\.json\.unreadable-.*)", fs::file_type::fifo},
        NotAFileCase{"SaveFilePipe", "save.json", R"(save\.json\.unreadable-.*)", fs::file_type::fifo},
        NotAFileCase{"ProtectedPipe", "protected.json", R"(protected\.json\.unreadable-.*)", fs::file_type::fifo},
        NotAFileCase{"ProtectedKeyPipe", "protected.key", R"(protected\.key\.unreadable-.*)", fs::file_type::fifo},
        NotAFileCase{"PreferencesFolder", "preferences.json", R"(preferences\.json\.unreadable-.*)",
                     fs::file_type::directory},
        NotAFileCase{"SaveFileFolder", "save.json", R"(save\.json\.unreadable-.*)", fs::file_type::directory},
        NotAFileCase{"ProtectedKeyFolder", "protected.key", R"(protected\.key\.unreadable-.*)",
                     fs::file_type::directory}),
    [](const ::testing::TestParamInfo<NotAFileCase>& testInfo) { return testInfo.param.name; });

// --- one bad entry does not throw the rest of the file away ---

struct BadEntryCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> read;  // "key: description" of what the store still holds
  std::string warned;             // what the warning about the skipped part names
};
void PrintTo(const BadEntryCase& testCase, std::ostream* out) { *out << testCase.name; }

class PreferencesBadEntryTest : public StorageTest, public ::testing::WithParamInterface<BadEntryCase> {
 protected:
  static std::vector<std::string> Described(const Preferences& prefs) {
    std::vector<std::string> described;
    // The question mark would show a key that is listed but cannot be described, instead of
    // stopping the test there.
    for (const std::string& key : prefs.Keys()) described.push_back(key + ": " + prefs.Describe(key).value_or("?"));
    return described;
  }
};

TEST_P(PreferencesBadEntryTest, IsSkippedAndTheFileCopiedAsideOnce) {
  const fs::path file = Path("preferences.json");
  WriteText(file, GetParam().bytes);

  // Each start finds the same bad file. The first makes the copy; the later ones have to recognise
  // that this content was already kept.
  for (int start = 1; start <= 3; ++start) {
    const Preferences prefs(file, Warn());
    EXPECT_THAT(Described(prefs), ElementsAreArray(GetParam().read)) << "start " << start;
  }

  const std::vector<fs::path> copies = FilesNamed(R"(preferences\.json\.unreadable-\d{8}-\d{6})");
  ASSERT_EQ(copies.size(), 1u);  // however often the file is opened
  EXPECT_EQ(Text(copies[0]), GetParam().bytes);
  EXPECT_EQ(Text(file), GetParam().bytes);  // copied, not moved: it stays until the next save
  EXPECT_THAT(warnings_, Contains(AllOf(HasSubstr("Preferences file"), HasSubstr(GetParam().warned))));
  EXPECT_THAT(warnings_, Contains(HasSubstr(copies[0].string())));

  {
    // The first save after a change writes only the entries that were read, and this is the moment
    // the bad one leaves the file.
    Preferences prefs(file, Warn());
    prefs.SetInt("new", 1);
    ASSERT_TRUE(prefs.Save());
  }
  warnings_.clear();
  const Preferences saved(file, Warn());
  EXPECT_THAT(warnings_, IsEmpty());  // the save left the bad entry out
  std::vector<std::string> expected = GetParam().read;
  expected.push_back("new: int 1");
  // "new" was added at the end of the expected list, while Keys() sorts it among the others, so
  // the order is not compared.
  EXPECT_THAT(Described(saved), UnorderedElementsAreArray(expected));
}

// 99999999999 is beyond the 2147483647 that a 32-bit int can hold, so it is skipped and not cut
// down. For a key in two sections the int one wins, even when the string section comes first in
// the text. The broken texts are a byte that UTF-8 does not use, an overlong form and an encoded
// surrogate; they stand in a value, in a key and inside a nested value, and each costs one entry.
INSTANTIATE_TEST_SUITE_P(
    Entries, PreferencesBadEntryTest,
    ::testing::Values(
        BadEntryCase{"IntOutOfRange", R"({"int": {"Cups": 5, "XP": 99999999999}, "string": {"username": "Dilnoza"}})",
                     {"Cups: int 5", "username: string \"Dilnoza\""}, "\"XP\""},
        BadEntryCase{"ValueOfWrongType", R"({"float": {"music": 0.5, "volume": "loud"}, "int": {"Cups": 5}})",
                     {"Cups: int 5", "music: float 0.5"}, "\"volume\""},
        BadEntryCase{"KeyInTwoSectionsKeepsTheIntOne", R"({"string": {"a": "text"}, "int": {"Cups": 5, "a": 1}})",
                     {"Cups: int 5", "a: int 1"}, "\"a\""},
        BadEntryCase{"ValueNestedDeeplyCostsOnlyItself",
                     R"({"int": {"Cups": 5, "deep": )" + Nested(kHostileDepth) + "}}",
                     {"Cups: int 5"}, "\"deep\""},
        BadEntryCase{"UnknownSection", R"({"bool": {"sound": true}, "int": {"Cups": 5}})", {"Cups: int 5"},
                     "\"bool\""},
        BadEntryCase{"SectionNotAnObject", R"({"float": [0.5], "int": {"Cups": 5}})", {"Cups: int 5"},
                     "\"float\""},
        BadEntryCase{"BrokenUtf8InAValue",
                     "{\"int\": {\"Cups\": 5}, \"string\": {\"username\": \"Eve\xFF\", \"country\": \"UZ\"}}",
                     {"Cups: int 5", "country: string \"UZ\""}, "\"username\" is not valid UTF-8"},
        BadEntryCase{"BrokenUtf8InAKey", "{\"int\": {\"Cups\": 5, \"XP\xC0\x80\": 1}}", {"Cups: int 5"},
                     "is not valid UTF-8"},
        BadEntryCase{"BrokenUtf8DeepInsideAnEntry", "{\"int\": {\"Cups\": [\"\xED\xA0\x80\"], \"XP\": 3}}",
                     {"XP: int 3"}, "\"Cups\""}),
    [](const ::testing::TestParamInfo<BadEntryCase>& testInfo) { return testInfo.param.name; });

// --- protected store ---

class ProtectedStoreTest : public StorageTest {
 protected:
  fs::path StoreFile() const { return Path("protected.json"); }
  fs::path KeyFile() const { return Path("protected.key"); }
  // The base class has made the folder before this member is initialised, so Path can be used
  // here. Stores made in the tests refer to these preferences and must go first.
  Preferences plain_{Path("prefs.json")};
};

TEST_F(ProtectedStoreTest, KeepsNamesAndValuesOutOfTheFile) {
  ProtectedStore store(StoreFile(), KeyFile(), plain_, Warn());
  store.SetString("password", "hunter2-secret");
  store.SetString("email", "player@example.com");
  store.SetInt("fnf", 987654321);
  ASSERT_TRUE(store.Flush());

  const std::string text = Text(StoreFile());
  // The names of the entries have to be hidden as well as their values, so both are searched for.
  for (const char* clear : {"hunter2", "player@example", "987654321", "password", "email", "fnf"}) {
    EXPECT_THAT(text, Not(HasSubstr(clear)));
  }
  // The store makes the key file itself, as no test code wrote one.
  EXPECT_EQ(fs::file_size(KeyFile()), 32u);
  EXPECT_EQ(fs::status(KeyFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_THAT(warnings_, IsEmpty());
}

TEST_F(ProtectedStoreTest, KeepsWhatWasFlushedAndLosesTheRest) {
  {
    ProtectedStore store(StoreFile(), KeyFile(), plain_);
    store.SetInt("amg", 1);
    store.SetInt("negative", -42);
    store.SetString("email", "игрок@example.com");
    store.SetString("empty", "");
    store.SetInt("gone", 1);
    ASSERT_TRUE(store.Flush());
    // A deletion reaches the file like any other change, with the next flush, so "gone" was in the
    // file after the first flush and is not after the second.
    store.DeleteKey("gone");
    ASSERT_TRUE(store.Flush());
    store.SetInt("m8", 1);  // never flushed
  }
  const ProtectedStore reloaded(StoreFile(), KeyFile(), plain_, Warn());
  EXPECT_EQ(reloaded.GetInt("amg"), 1);
  EXPECT_EQ(reloaded.GetInt("negative"), -42);
  EXPECT_EQ(reloaded.GetString("email"), "игрок@example.com");
  // An empty string is an entry of its own and must not be taken for a missing key.
  EXPECT_TRUE(reloaded.HasKey("empty"));
  EXPECT_THAT(reloaded.Keys(), ElementsAre("amg", "email", "empty", "negative"));
  EXPECT_THAT(warnings_, IsEmpty());
}

TEST_F(ProtectedStoreTest, FallsBackToThePlainPreferenceOfTheSameName) {
  Preferences plain(Path("prefs.json"));
  plain.SetInt("ch", 3);
  // A stored zero tells a value that is present from one that is missing: GetInt has to give 0
  // here and not the default of -1.
  plain.SetInt("fnf", 0);
  plain.SetString("username", "Dilnoza");
  ProtectedStore store(StoreFile(), KeyFile(), plain);

  EXPECT_TRUE(store.HasKey("ch"));
  EXPECT_EQ(store.GetInt("ch", -1), 3);
  EXPECT_EQ(store.GetString("ch", "none"), "none");  // the plain value is an int
  EXPECT_TRUE(store.HasKey("fnf"));
  EXPECT_EQ(store.GetInt("fnf", -1), 0);
  EXPECT_EQ(store.GetString("username"), "Dilnoza");
  EXPECT_FALSE(store.HasKey("crn"));
  EXPECT_EQ(store.GetInt("crn", 7), 7);
  // Keys() lists the store's own entries and leaves out the plain ones, although HasKey and the
  // getters see those.
  EXPECT_THAT(store.Keys(), IsEmpty());

  store.SetInt("fnf", 1);
  EXPECT_EQ(store.GetInt("fnf", -1), 1);  // its own entry comes first
  store.SetString("ch", "text");
  EXPECT_EQ(store.GetInt("ch", -1), -1);  // an own entry of the other type hides the plain one

  store.DeleteKey("fnf");  // both the own entry and the old plain one go
  EXPECT_FALSE(store.HasKey("fnf"));
  EXPECT_EQ(store.GetInt("fnf", -1), -1);
  // Had the plain value stayed, the deleted key would seem to come back through the fallback.
  EXPECT_FALSE(plain.HasKey("fnf"));
}

struct TamperCase {
  const char* name;
  // Changes the files on disk after the store has been closed, so the damage is met by the next
  // store that opens them.
  std::function<void(const fs::path& file, const fs::path& keyFile, const fs::path& folder)> tamper;
  std::vector<std::string> survivors;  // own entries still read after the tampering
  std::string warned;                  // what the warning about the bad entry names
};
void PrintTo(const TamperCase& testCase, std::ostream* out) { *out << testCase.name; }

class ProtectedStoreTamperTest : public ProtectedStoreTest, public ::testing::WithParamInterface<TamperCase> {
 protected:
  // A flushed store holding "fnf" (entry 1) and "password" (entry 2), then tampered with.
  std::string Tampered() {
    {
      // The inner block closes the store before the files are touched. The entries stand in the
      // file in the order in which the cases count them.
      ProtectedStore store(StoreFile(), KeyFile(), plain_);
      store.SetInt("fnf", 1);
      store.SetString("password", "secret");
      EXPECT_TRUE(store.Flush());
    }
    GetParam().tamper(StoreFile(), KeyFile(), folder_);
    return Text(StoreFile());
  }

  // Nothing of the entries reaches the log in the clear, not even the name of a duplicate.
  void ExpectNoClearTextWarned() const {
    for (const std::string& warning : warnings_) {
      // These texts cover both names and the secret value, so a warning has to point at an entry
      // by its number.
      for (const char* clear : {"secret", "password", "fnf"}) EXPECT_THAT(warning, Not(HasSubstr(clear)));
    }
  }
};

// A sealed entry as the file holds it, changed in the middle.
void ChangeEntry(json& entries, size_t index) {
  std::string entry = entries.at(index).get<std::string>();
  // Picks a letter that differs from the present one: an 'A' becomes 'B' and anything else becomes
  // 'A'. The length stays the same, so only the content of the entry is wrong.
  entry[entry.size() / 2] = entry[entry.size() / 2] == 'A' ? 'B' : 'A';
  entries.at(index) = entry;
}

// One sealed entry of a store under another key.
std::string EntryUnderAnotherKey(const fs::path& folder) {
  Preferences plain(folder / "other-prefs.json");
  // Its own key file gives it a key of its own, so the entry is properly sealed but cannot be
  // opened with the key of the store under test.
  ProtectedStore other(folder / "other.json", folder / "other.key", plain);
  other.SetInt("fnf", 1);
  other.Flush();
  // Read from the file, so the flush above has to come first. The file is a JSON array of strings
  // and this is its single entry.
  return json::parse(*ReadWholeFile(folder / "other.json")).at(0).get<std::string>();
}

// Adds to the entries of file.
std::function<void(const fs::path&, const fs::path&, const fs::path&)> Appending(
    std::function<json(const json& entries, const fs::path& folder)> entry) {
  // The function returned is called long after Appending has ended, so it keeps its own copy of
  // entry.
  return [entry](const fs::path& file, const fs::path&, const fs::path& folder) {
    json entries = json::parse(*ReadWholeFile(file));
    entries.push_back(entry(entries, folder));
    WriteFileAtomically(file, entries.dump());
  };
}

using ProtectedStoreBadEntryTest = ProtectedStoreTamperTest;

// The alias gives the same fixture a second suite name, so these cases get this test and the key
// cases further down get the other one.
TEST_P(ProtectedStoreBadEntryTest, IsSkippedAndTheFileCopiedAsideOnce) {
  const std::string tampered = Tampered();

  for (int start = 1; start <= 3; ++start) {
    const ProtectedStore store(StoreFile(), KeyFile(), plain_, Warn());
    // Keys() is sorted, so the survivors of a case have to be listed in that order.
    EXPECT_THAT(store.Keys(), ElementsAreArray(GetParam().survivors)) << "start " << start;
    // "password" survives in every case of this suite, so its value shows that good entries are
    // still opened and not merely counted.
    EXPECT_EQ(store.GetString("password"), "secret");
  }

  const std::vector<fs::path> copies = FilesNamed(R"(protected\.json\.unreadable-\d{8}-\d{6})");
  ASSERT_EQ(copies.size(), 1u);  // however often the store is opened
  EXPECT_EQ(Text(copies[0]), tampered);
  EXPECT_EQ(Text(StoreFile()), tampered);  // copied, not moved: it stays until the next flush
  EXPECT_THAT(warnings_, Contains(AllOf(HasSubstr("Protected store"), HasSubstr(GetParam().warned))));
  EXPECT_THAT(warnings_, Contains(HasSubstr(copies[0].string())));
  ExpectNoClearTextWarned();

  {
    ProtectedStore store(StoreFile(), KeyFile(), plain_, Warn());
    store.SetInt("crn", 1);
    // Rewrites the file from the entries that could be opened, together with the new one.
    ASSERT_TRUE(store.Flush());
  }
  warnings_.clear();
  const ProtectedStore flushed(StoreFile(), KeyFile(), plain_, Warn());
  EXPECT_THAT(warnings_, IsEmpty());  // the flush left the bad entry out
  EXPECT_TRUE(flushed.HoldsOwnEntry("crn"));
  EXPECT_EQ(flushed.Keys().size(), GetParam().survivors.size() + 1);
}

// The warnings count entries from 1. The store holds two, so changing index 0 gives "entry 1" and
// whatever is appended is "entry 3". A repeated entry opens correctly but names a key that was
// already read, so the first stays and the third is skipped.
INSTANTIATE_TEST_SUITE_P(
    Entries, ProtectedStoreBadEntryTest,
    ::testing::Values(
        TamperCase{"ChangedEntry",
                   [](const fs::path& file, const fs::path&, const fs::path&) {
                     json entries = json::parse(*ReadWholeFile(file));
                     ChangeEntry(entries, 0);
                     WriteFileAtomically(file, entries.dump());
                   },
                   {"password"}, "entry 1"},
        TamperCase{"EntryFromAnotherKey",
                   Appending([](const json&, const fs::path& folder) { return EntryUnderAnotherKey(folder); }),
                   {"fnf", "password"}, "entry 3"},
        TamperCase{"EntryTwice", Appending([](const json& entries, const fs::path&) { return entries.at(0); }),
                   {"fnf", "password"}, "entry 3"},
        TamperCase{"EntryNotAString", Appending([](const json&, const fs::path&) { return json(5); }),
                   {"fnf", "password"}, "entry 3"},
        TamperCase{"EmptyEntry", Appending([](const json&, const fs::path&) { return json(""); }),
                   {"fnf", "password"}, "entry 3"},
        TamperCase{"EntryNestedDeeply",
                   [](const fs::path& file, const fs::path&, const fs::path&) {
                     std::string text = *ReadWholeFile(file);
                     // The last closing bracket ends the outer array, so the nested value goes in
                     // as its third element. Editing the text spares the test from building such a
                     // deep value itself.
                     text.insert(text.rfind(']'), ", " + Nested(kHostileDepth));
                     WriteFileAtomically(file, text);
                   },
                   {"fnf", "password"}, "entry 3"},
        TamperCase{"EntryNotSealed",
                   Appending([](const json&, const fs::path&) { return json(std::string(56, 'A')); }),
                   {"fnf", "password"}, "entry 3"}),
    [](const ::testing::TestParamInfo<TamperCase>& testInfo) { return testInfo.param.name; });

TEST_P(ProtectedStoreTamperTest, KeepsTheFileAsideAndStartsEmpty) {
  const std::string tampered = Tampered();

  {
    ProtectedStore store(StoreFile(), KeyFile(), plain_, Warn());
    // Without the right key no entry can be opened, so the whole file counts as unreadable instead
    // of being read in part.
    EXPECT_THAT(store.Keys(), IsEmpty());
    EXPECT_FALSE(store.HasKey("fnf"));
    store.SetInt("crn", 1);
    ASSERT_TRUE(store.Flush());
  }

  const std::vector<fs::path> kept = FilesNamed(R"(protected\.json\.unreadable-.*)");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Text(kept[0]), tampered);
  ASSERT_FALSE(warnings_.empty());
  // Earlier warnings may tell of the key, but the last one has to say where the old file went.
  EXPECT_THAT(warnings_.back(), HasSubstr(kept[0].string()));
  ExpectNoClearTextWarned();

  const ProtectedStore reopened(StoreFile(), KeyFile(), plain_);
  // The new entry has to open at the next start, so the key used for the flush must be the one now
  // in the key file.
  EXPECT_THAT(reopened.Keys(), ElementsAre("crn"));
}

// The three cases differ in what the store finds: a key of the right length that opens nothing, no
// key at all, and the first 16 of the 32 bytes. The result has to be the same, so no entry
// survives in any of them.
INSTANTIATE_TEST_SUITE_P(
    Tampering, ProtectedStoreTamperTest,
    ::testing::Values(TamperCase{"OtherKey",
                                 [](const fs::path&, const fs::path& keyFile, const fs::path&) {
                                   WriteFileAtomically(keyFile, std::string(32, 'x'));
                                 },
                                 {}, ""},
                      TamperCase{"KeyFileMissing",
                                 [](const fs::path&, const fs::path& keyFile, const fs::path&) { fs::remove(keyFile); },
                                 {}, ""},
                      TamperCase{"KeyFileCut",
                                 [](const fs::path&, const fs::path& keyFile, const fs::path&) {
                                   WriteFileAtomically(keyFile, ReadWholeFile(keyFile)->substr(0, 16));
                                 },
                                 {}, ""}),
    [](const ::testing::TestParamInfo<TamperCase>& testInfo) { return testInfo.param.name; });

// --- save file ---

struct TuningRecord {
  std::string car;
  int level = 0;
  float grip = 0.f;
  std::vector<int> parts;
  bool operator==(const TuningRecord&) const = default;
};
// Makes the conversions to and from JSON. Reading needs all four members with fitting types, and a
// record that lacks one fails as a whole.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(TuningRecord, car, level, grip, parts)

TEST_F(StorageTest, SaveFileRecordsSurviveAReload) {
  const fs::path file = Path("save.json");
  // 0.75 is exact in binary, so the records can be compared with plain equality.
  const TuningRecord tuning{"Supra", 3, 0.75f, {1, 4, 2}};
  {
    SaveFile save(file, Warn());
    // Opening the store must not create the file; the first Save does.
    EXPECT_FALSE(save.FileExists());
    ASSERT_TRUE(save.Save("TuningData", tuning));
    ASSERT_TRUE(save.Save("iap", 250));
    ASSERT_TRUE(save.Save("gone", std::string("x")));
    ASSERT_TRUE(save.DeleteKey("gone"));
    EXPECT_TRUE(save.FileExists());
  }
  // Nothing was flushed above: each Save and DeleteKey of this store writes the file before it
  // returns.
  const SaveFile reloaded(file, Warn());
  EXPECT_EQ(reloaded.Load("TuningData", TuningRecord{}), tuning);
  EXPECT_EQ(reloaded.Load("iap", 0), 250);
  EXPECT_FALSE(reloaded.KeyExists("gone"));
  EXPECT_EQ(reloaded.LoadRaw("iap"), json(250));
  EXPECT_THAT(warnings_, IsEmpty());
}

TEST_F(StorageTest, SaveFileRecordSavedAsTextKeepsItsMemberOrderAndRefusesWhatIsNotJson) {
  const fs::path file = Path("save.json");
  {
    SaveFile save(file, Warn());
    ASSERT_TRUE(save.SaveText("cars", "{\n  \"Zeta\": 1,\n  \"Alpha\": [2]\n}"));
    // json sorts the members of an object by name, so this comparison says nothing about their
    // order. The order is checked further down on the text.
    EXPECT_EQ(save.LoadRaw("cars"), (json{{"Alpha", {2}}, {"Zeta", 1}}));
    EXPECT_FALSE(save.SaveText("cars", "{\"Zeta\": "));
    // 200 levels is past the bound of 128, so well-formed JSON is refused here for its depth.
    EXPECT_FALSE(save.SaveText("deep", std::string(200, '[') + std::string(200, ']')));
    EXPECT_FALSE(save.KeyExists("deep"));
  }
  EXPECT_EQ(warnings_.size(), 2U);
  const SaveFile reloaded(file, Warn());
  const std::string text = reloaded.LoadText("cars").value_or("");
  // Zeta was written first, though sorting would put Alpha in front, so the record was kept as
  // text and not rebuilt from a parsed value.
  EXPECT_LT(text.find("Zeta"), text.find("Alpha")) << text;
  EXPECT_EQ(json::parse(text), (json{{"Alpha", {2}}, {"Zeta", 1}})) << "a refused save keeps the record";
}

TEST_F(StorageTest, SaveFileRecordOfAnotherShapeGivesTheDefault) {
  const fs::path file = Path("save.json");
  WriteText(file, R"({"TuningData": {"car": "Supra", "level": "high"}, "cars": "oops"})");
  const SaveFile save(file, Warn());
  const TuningRecord fallback{"Cobalt", 1, 1.f, {}};

  // "level" is text and "grip" and "parts" are missing. The caller gets its whole default and not
  // a mix with the car that could be read.
  EXPECT_EQ(save.Load("TuningData", fallback), fallback);
  EXPECT_EQ(save.Load("cars", std::vector<std::string>{"Cobalt"}), std::vector<std::string>{"Cobalt"});
  EXPECT_EQ(save.Load("missing", 4), 4);
  EXPECT_TRUE(save.KeyExists("cars"));
  // Failing to fit a type does not harm the record; it is still there for a caller who asks for
  // the raw value.
  EXPECT_EQ(save.LoadRaw("cars"), json("oops"));
  EXPECT_THAT(warnings_, IsEmpty());
}

TEST_F(StorageTest, SaveFileKeepsTheExactTextOfRecordsItCannotRead) {
  const fs::path file = Path("save.json");
  // Parsing and writing this again would change it: the spacing would go, 1.50 would become 1.5
  // and the long number would lose digits. The string holds braces, a comma and an escaped quote,
  // so a search for the end of the record must know when it is inside a string.
  const std::string cars = "{ \"a\" : 1.50,\n    \"big\": 123456789012345678901234567890, \"s\": \"}\\\",{\" }";
  // The three bytes at the front are a UTF-8 byte order mark, which the store has to skip before
  // the JSON begins.
  WriteText(file, "\xEF\xBB\xBF{\"iap\": 3, \"cars\":" + cars + " }\n");
  SaveFile save(file, Warn());

  ASSERT_TRUE(save.Save("iap", 4));  // the untouched record is written back as it stood
  EXPECT_THAT(Text(file), HasSubstr(cars));

  const std::optional<fs::path> kept = save.KeepAsideRecord("cars");
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->parent_path(), folder_);
  EXPECT_TRUE(std::regex_match(kept->filename().string(), std::regex(R"(save\.cars\.unreadable-\d{8}-\d{6}\.json)")))
      << *kept;
  // The copy holds the record's text alone, without its key or the space that follows it in the
  // file.
  EXPECT_EQ(Text(*kept), cars);

  EXPECT_EQ(save.KeepAsideRecord("missing"), std::nullopt);
  // Keeping one record aside leaves the others in the save file readable.
  EXPECT_EQ(SaveFile(file).Load("iap", 0), 4);
}

TEST_F(StorageTest, SaveFileKeepsOneCopyOfEachDistinctRecordText) {
  const fs::path file = Path("save.json");
  WriteText(file, R"({"cars": "oops", "TuningData": "oops"})");
  std::optional<fs::path> first;
  for (int start = 1; start <= 3; ++start) {  // the game asks at every start, the cars twice
    SaveFile save(file, Warn());
    for (int ask = 1; ask <= 2; ++ask) {
      const std::optional<fs::path> kept = save.KeepAsideRecord("cars");
      ASSERT_TRUE(kept.has_value());
      if (!first) first = kept;
      // Asking again, in this store or in a later one, has to give the path of the copy already
      // made.
      EXPECT_EQ(kept, first) << "start " << start << ", ask " << ask;
    }
  }
  // The pattern is open at the end, so a second copy with a number added would be found as well.
  EXPECT_EQ(FilesNamed(R"(save\.cars\.unreadable-.*)"), std::vector<fs::path>{*first});

  // Another record of the same text, and the same record changed, are kept on their own.
  SaveFile save(file, Warn());
  const std::optional<fs::path> tuning = save.KeepAsideRecord("TuningData");
  ASSERT_TRUE(tuning.has_value());
  EXPECT_THAT(tuning->filename().string(), HasSubstr("save.TuningData.unreadable-"));
  // A changed text is new content under the same key. The earlier copy must not be reused or
  // overwritten for it.
  WriteText(file, R"({"cars": "changed"})");
  const std::optional<fs::path> changed = SaveFile(file, Warn()).KeepAsideRecord("cars");
  ASSERT_TRUE(changed.has_value());
  EXPECT_NE(changed, first);
  EXPECT_EQ(Text(*changed), "\"changed\"");
  EXPECT_EQ(Text(*first), "\"oops\"");
  EXPECT_THAT(warnings_, IsEmpty());
}

TEST_F(StorageTest, SaveFileHoldsRecordsUpToTheDepthBound) {
  // The file's own object is one level above its records.
  const fs::path file = Path("save.json");
  // 127 arrays and the object of the file around them make exactly 128 levels, the deepest that is
  // still read.
  WriteText(file, "{\"deep\": " + Nested(kDepthBound - 1) + "}");
  {
    SaveFile save(file, Warn());
    ASSERT_EQ(save.LoadRaw("deep"), json::parse(Nested(kDepthBound - 1)));
    EXPECT_TRUE(save.Save("deeper", json::parse(Nested(kDepthBound - 1))));
    // It would make the whole file unreadable at the next start.
    EXPECT_FALSE(save.Save("tooDeep", json::parse(Nested(kDepthBound))));
    // The refused record must not stay in memory either, or the next save of another record would
    // write it.
    EXPECT_FALSE(save.KeyExists("tooDeep"));
  }
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr("\"tooDeep\" not saved"));
  const SaveFile reloaded(file, Warn());
  EXPECT_TRUE(reloaded.KeyExists("deep"));
  EXPECT_TRUE(reloaded.KeyExists("deeper"));
  EXPECT_FALSE(reloaded.KeyExists("tooDeep"));
  // Still the one warning from the refused save: the reload found nothing to complain about.
  EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(StorageTest, SaveFileRecordNestedTooDeeplyGoesAsideAloneAndTheOthersStay) {
  const fs::path file = Path("save.json");
  const std::string deep = Nested(kHostileDepth);
  WriteText(file, "{\"iap\": 250, \"deep\": " + deep + ", \"cars\": [\"Cobalt\"]}");
  for (int start = 1; start <= 3; ++start) {
    const SaveFile save(file, Warn());
    EXPECT_EQ(save.Load("iap", 0), 250) << "start " << start;
    // This record stands after the deep one in the text, so the store has to find where the deep
    // value ends and go on from there.
    EXPECT_EQ(save.LoadRaw("cars"), json::parse(R"(["Cobalt"])"));
    EXPECT_FALSE(save.KeyExists("deep"));
  }
  const std::vector<fs::path> kept = FilesNamed(R"(save\.deep\.unreadable-\d{8}-\d{6}\.json)");
  ASSERT_EQ(kept.size(), 1u);  // however often the file is opened
  // Compared inside EXPECT_TRUE so that a failure does not print two texts of 200000 characters.
  EXPECT_TRUE(Text(kept[0]) == deep);
  EXPECT_THAT(warnings_, Contains(AllOf(HasSubstr("\"deep\" is nested deeper than 128 levels"),
                                        HasSubstr(kept[0].string()))));

  {
    SaveFile save(file, Warn());
    // The deep record is no longer among those held, so this write drops it from the file; its
    // text lives on in the copy.
    ASSERT_TRUE(save.Save("iap", 300));
  }
  warnings_.clear();
  const SaveFile saved(file, Warn());
  EXPECT_THAT(warnings_, IsEmpty()) << "the save left the deep record out";
  EXPECT_EQ(saved.Load("iap", 0), 300);
  EXPECT_TRUE(saved.KeyExists("cars"));
}

TEST_F(StorageTest, SaveFileThatCannotBeWrittenKeepsTheOldRecord) {
  const fs::path file = Path("save.json");
  SaveFile save(file, Warn());
  ASSERT_TRUE(save.Save("iap", 1));
  // The store has already read the file and keeps its records in memory, so what follows tests a
  // failed write and not a failed read.
  fs::remove(file);
  fs::create_directory(file);  // the rename now fails

  EXPECT_FALSE(save.Save("iap", 2));
  EXPECT_FALSE(save.Save("cars", 3));
  // A deletion that cannot be written is undone as well, so the key stays.
  EXPECT_FALSE(save.DeleteKey("iap"));

  // Memory goes back to the last state that was written: 1 and not 2, and no "cars". The game then
  // does not go on with values that would be lost at the next start.
  EXPECT_EQ(save.Load("iap", 0), 1);
  EXPECT_FALSE(save.KeyExists("cars"));
  // One warning for each of the three failed writes.
  EXPECT_EQ(warnings_.size(), 3u);
}

}  // namespace
}  // namespace services
