#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

namespace services {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A fresh folder per test, removed afterwards, and the warnings the stores gave.
class StorageTest : public ::testing::Test {
 protected:
  StorageTest() {
    std::string pattern = (fs::temp_directory_path() / "kestrin-storage-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  ~StorageTest() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  fs::path Path(const std::string& name) const { return folder_ / name; }

  std::function<void(const std::string&)> Warn() {
    return [this](const std::string& message) { warnings_.push_back(message); };
  }

  std::vector<std::string> FileNames(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<fs::path> FilesNamed(const std::string& pattern) const {
    std::vector<fs::path> found;
    const std::regex wanted(pattern);
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (std::regex_match(entry.path().filename().string(), wanted)) found.push_back(entry.path());
    }
    return found;
  }

  static void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }

  static std::string Text(const fs::path& file) { return ReadWholeFile(file).value_or("<missing>"); }

  fs::path folder_;
  std::vector<std::string> warnings_;
};

// --- atomic files ---

TEST_F(StorageTest, AtomicWriteCreatesTheFolderAndReplacesTheWholeFile) {
  const fs::path file = Path("a/b/prefs.json");
  ASSERT_TRUE(WriteFileAtomically(file, "a long first version"));
  ASSERT_TRUE(WriteFileAtomically(file, "short"));
  EXPECT_EQ(Text(file), "short");
  EXPECT_THAT(FileNames(Path("a/b")), ElementsAre("prefs.json"));  // no temporary left behind
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(StorageTest, AtomicWriteLeavesTheOldEntryWhenTheRenameCannotHappen) {
  const fs::path target = Path("save.json");
  fs::create_directory(target);
  WriteText(target / "inside", "old");

  std::string error;
  EXPECT_FALSE(WriteFileAtomically(target, "new", &error));

  EXPECT_THAT(error, HasSubstr("save.json"));
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(Text(target / "inside"), "old");
  EXPECT_THAT(FileNames(folder_), ElementsAre("save.json"));
}

TEST_F(StorageTest, AtomicWriteFailsWhenTheFolderCannotBeMade) {
  WriteText(Path("blocker"), "a file, not a folder");
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(Path("blocker/save.json"), "new", &error));
  EXPECT_THAT(error, Not(IsEmpty()));
  EXPECT_EQ(Text(Path("blocker")), "a file, not a folder");
}

TEST_F(StorageTest, KeepAsideNeverOverwritesAnEarlierCopy) {
  const fs::path file = Path("prefs.json");
  std::vector<fs::path> kept;
  for (int copy = 1; copy <= 3; ++copy) {
    WriteText(file, "copy " + std::to_string(copy));
    kept.push_back(KeepAside(file));
  }
  EXPECT_FALSE(fs::exists(file));
  for (int copy = 1; copy <= 3; ++copy) {
    const fs::path& path = kept[static_cast<size_t>(copy - 1)];
    EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex(R"(prefs\.json\.unreadable-\d{8}-\d{6}(-\d+)?)")))
        << path;
    EXPECT_EQ(Text(path), "copy " + std::to_string(copy));
  }
}

// --- preferences ---

TEST_F(StorageTest, PreferencesKeepSavedWritesAndLoseUnsavedOnes) {
  const fs::path file = Path("prefs.json");
  {
    Preferences prefs(file);
    EXPECT_TRUE(prefs.Save());  // nothing changed: nothing written
    EXPECT_FALSE(fs::exists(file));
    prefs.SetInt("Cups", 5);
    prefs.SetFloat("volume", 0.1f);
    prefs.SetString("username", "Алишер");
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("Cups", 6);
    prefs.SetString("ch", "lost");
  }  // the process dies here without saving

  const Preferences reloaded(file);
  EXPECT_EQ(reloaded.GetInt("Cups"), 5);
  EXPECT_EQ(reloaded.GetFloat("volume"), 0.1f);
  EXPECT_EQ(reloaded.GetString("username"), "Алишер");
  EXPECT_FALSE(reloaded.HasKey("ch"));
  EXPECT_THAT(reloaded.Keys(), ElementsAre("Cups", "username", "volume"));
}

TEST_F(StorageTest, PreferencesHoldOneTypePerKey) {
  Preferences prefs(Path("prefs.json"), Warn());
  prefs.SetInt("key", 5);
  EXPECT_EQ(prefs.GetFloat("key", 1.5f), 1.5f);
  EXPECT_EQ(prefs.GetString("key", "none"), "none");
  EXPECT_EQ(prefs.Describe("key"), "int 5");

  prefs.SetString("key", "abc");
  EXPECT_EQ(prefs.GetInt("key", 7), 7);
  EXPECT_EQ(prefs.Describe("key"), "string \"abc\"");

  prefs.SetFloat("key", 0.5f);
  EXPECT_EQ(prefs.GetFloat("key"), 0.5f);
  EXPECT_EQ(prefs.Describe("key"), "float 0.5");
  EXPECT_EQ(prefs.Describe("missing"), std::nullopt);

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
    prefs.Save();
  }
  EXPECT_THAT(Preferences(file).Keys(), IsEmpty());
}

// --- one table over the three stores: an unreadable file is kept aside, defaults are used ---

enum class Store { Preferences, SaveFile, Protected };

struct UnreadableCase {
  const char* name;
  Store store;
  std::string bytes;
};
void PrintTo(const UnreadableCase& testCase, std::ostream* out) { *out << testCase.name; }

class UnreadableFileTest : public StorageTest, public ::testing::WithParamInterface<UnreadableCase> {
 protected:
  // Opens the store on the file, checks it starts empty, writes one value and flushes.
  void OpenWriteAndFlush(const fs::path& file) {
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
    WriteText(Path("store.key"), std::string(32, 'k'));
  }
  WriteText(file, GetParam().bytes);

  OpenWriteAndFlush(file);

  const std::vector<fs::path> kept = FilesNamed(R"(store\.json\.unreadable-\d{8}-\d{6})");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Text(kept[0]), GetParam().bytes);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr(kept[0].string()));
  EXPECT_NE(Text(file), GetParam().bytes);  // the new file is the store's own
}

INSTANTIATE_TEST_SUITE_P(
    Stores, UnreadableFileTest,
    ::testing::Values(UnreadableCase{"PreferencesBadJson", Store::Preferences, "{\"int\": {\"a\": 1"},
                      UnreadableCase{"PreferencesEmptyFile", Store::Preferences, ""},
                      UnreadableCase{"PreferencesNotAnObject", Store::Preferences, "[1, 2]"},
                      UnreadableCase{"PreferencesValueOfWrongType", Store::Preferences, R"({"int": {"a": "x"}})"},
                      UnreadableCase{"PreferencesIntOutOfRange", Store::Preferences, R"({"int": {"a": 9999999999}})"},
                      UnreadableCase{"PreferencesUnknownSection", Store::Preferences, R"({"bool": {"a": true}})"},
                      UnreadableCase{"PreferencesKeyOfTwoTypes", Store::Preferences,
                                     R"({"int": {"a": 1}, "string": {"a": "b"}})"},
                      UnreadableCase{"SaveFileBadJson", Store::SaveFile, "{\"cars\": "},
                      UnreadableCase{"SaveFileNotAnObject", Store::SaveFile, "\"cars\""},
                      UnreadableCase{"ProtectedBadJson", Store::Protected, "[\"abc"},
                      UnreadableCase{"ProtectedNotAnArray", Store::Protected, R"({"fnf": 1})"},
                      UnreadableCase{"ProtectedEntryNotSealed", Store::Protected, "[\"" + std::string(56, 'A') + "\"]"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& testInfo) { return testInfo.param.name; });

// --- protected store ---

class ProtectedStoreTest : public StorageTest {
 protected:
  fs::path StoreFile() const { return Path("protected.json"); }
  fs::path KeyFile() const { return Path("protected.key"); }
  Preferences plain_{Path("prefs.json")};
};

TEST_F(ProtectedStoreTest, KeepsNamesAndValuesOutOfTheFile) {
  ProtectedStore store(StoreFile(), KeyFile(), plain_, Warn());
  store.SetString("password", "hunter2-secret");
  store.SetString("email", "player@example.com");
  store.SetInt("fnf", 987654321);
  ASSERT_TRUE(store.Flush());

  const std::string text = Text(StoreFile());
  for (const char* clear : {"hunter2", "player@example", "987654321", "password", "email", "fnf"}) {
    EXPECT_THAT(text, Not(HasSubstr(clear)));
  }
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
    store.DeleteKey("gone");
    ASSERT_TRUE(store.Flush());
    store.SetInt("m8", 1);  // never flushed
  }
  const ProtectedStore reloaded(StoreFile(), KeyFile(), plain_, Warn());
  EXPECT_EQ(reloaded.GetInt("amg"), 1);
  EXPECT_EQ(reloaded.GetInt("negative"), -42);
  EXPECT_EQ(reloaded.GetString("email"), "игрок@example.com");
  EXPECT_TRUE(reloaded.HasKey("empty"));
  EXPECT_THAT(reloaded.Keys(), ElementsAre("amg", "email", "empty", "negative"));
  EXPECT_THAT(warnings_, IsEmpty());
}

TEST_F(ProtectedStoreTest, FallsBackToThePlainPreferenceOfTheSameName) {
  Preferences plain(Path("prefs.json"));
  plain.SetInt("ch", 3);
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
  EXPECT_THAT(store.Keys(), IsEmpty());

  store.SetInt("fnf", 1);
  EXPECT_EQ(store.GetInt("fnf", -1), 1);  // its own entry comes first
  store.SetString("ch", "text");
  EXPECT_EQ(store.GetInt("ch", -1), -1);  // an own entry of the other type hides the plain one

  store.DeleteKey("fnf");  // both the own entry and the old plain one go
  EXPECT_FALSE(store.HasKey("fnf"));
  EXPECT_EQ(store.GetInt("fnf", -1), -1);
  EXPECT_FALSE(plain.HasKey("fnf"));
}

struct TamperCase {
  const char* name;
  std::function<void(const fs::path& file, const fs::path& keyFile, const fs::path& folder)> tamper;
};
void PrintTo(const TamperCase& testCase, std::ostream* out) { *out << testCase.name; }

class ProtectedStoreTamperTest : public ProtectedStoreTest, public ::testing::WithParamInterface<TamperCase> {};

// One sealed entry of a store under another key.
std::string EntryUnderAnotherKey(const fs::path& folder) {
  Preferences plain(folder / "other-prefs.json");
  ProtectedStore other(folder / "other.json", folder / "other.key", plain);
  other.SetInt("fnf", 1);
  other.Flush();
  return json::parse(*ReadWholeFile(folder / "other.json")).at(0).get<std::string>();
}

TEST_P(ProtectedStoreTamperTest, KeepsTheFileAsideAndStartsEmpty) {
  {
    ProtectedStore store(StoreFile(), KeyFile(), plain_);
    store.SetInt("fnf", 1);
    store.SetString("password", "secret");
    ASSERT_TRUE(store.Flush());
  }
  GetParam().tamper(StoreFile(), KeyFile(), folder_);
  const std::string tampered = Text(StoreFile());

  {
    ProtectedStore store(StoreFile(), KeyFile(), plain_, Warn());
    EXPECT_THAT(store.Keys(), IsEmpty());
    EXPECT_FALSE(store.HasKey("fnf"));
    store.SetInt("crn", 1);
    ASSERT_TRUE(store.Flush());
  }

  const std::vector<fs::path> kept = FilesNamed(R"(protected\.json\.unreadable-.*)");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Text(kept[0]), tampered);
  ASSERT_FALSE(warnings_.empty());
  EXPECT_THAT(warnings_.back(), HasSubstr(kept[0].string()));
  for (const std::string& warning : warnings_) EXPECT_THAT(warning, Not(HasSubstr("secret")));

  const ProtectedStore reopened(StoreFile(), KeyFile(), plain_);
  EXPECT_THAT(reopened.Keys(), ElementsAre("crn"));
}

INSTANTIATE_TEST_SUITE_P(
    Tampering, ProtectedStoreTamperTest,
    ::testing::Values(
        TamperCase{"ChangedEntry",
                   [](const fs::path& file, const fs::path&, const fs::path&) {
                     json entries = json::parse(*ReadWholeFile(file));
                     std::string entry = entries.at(0).get<std::string>();
                     entry[entry.size() / 2] = entry[entry.size() / 2] == 'A' ? 'B' : 'A';
                     entries.at(0) = entry;
                     WriteFileAtomically(file, entries.dump());
                   }},
        TamperCase{"EntryFromAnotherKey",
                   [](const fs::path& file, const fs::path&, const fs::path& folder) {
                     json entries = json::parse(*ReadWholeFile(file));
                     entries.push_back(EntryUnderAnotherKey(folder));
                     WriteFileAtomically(file, entries.dump());
                   }},
        TamperCase{"EntryTwice",
                   [](const fs::path& file, const fs::path&, const fs::path&) {
                     json entries = json::parse(*ReadWholeFile(file));
                     entries.push_back(entries.at(0));
                     WriteFileAtomically(file, entries.dump());
                   }},
        TamperCase{"OtherKey",
                   [](const fs::path&, const fs::path& keyFile, const fs::path&) {
                     WriteFileAtomically(keyFile, std::string(32, 'x'));
                   }},
        TamperCase{"KeyFileMissing",
                   [](const fs::path&, const fs::path& keyFile, const fs::path&) { fs::remove(keyFile); }},
        TamperCase{"KeyFileCut",
                   [](const fs::path&, const fs::path& keyFile, const fs::path&) {
                     WriteFileAtomically(keyFile, ReadWholeFile(keyFile)->substr(0, 16));
                   }}),
    [](const ::testing::TestParamInfo<TamperCase>& testInfo) { return testInfo.param.name; });

// --- save file ---

struct TuningRecord {
  std::string car;
  int level = 0;
  float grip = 0.f;
  std::vector<int> parts;
  bool operator==(const TuningRecord&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(TuningRecord, car, level, grip, parts)

TEST_F(StorageTest, SaveFileRecordsSurviveAReload) {
  const fs::path file = Path("save.json");
  const TuningRecord tuning{"Supra", 3, 0.75f, {1, 4, 2}};
  {
    SaveFile save(file, Warn());
    EXPECT_FALSE(save.FileExists());
    ASSERT_TRUE(save.Save("TuningData", tuning));
    ASSERT_TRUE(save.Save("iap", 250));
    ASSERT_TRUE(save.Save("gone", std::string("x")));
    ASSERT_TRUE(save.DeleteKey("gone"));
    EXPECT_TRUE(save.FileExists());
  }
  const SaveFile reloaded(file, Warn());
  EXPECT_EQ(reloaded.Load("TuningData", TuningRecord{}), tuning);
  EXPECT_EQ(reloaded.Load("iap", 0), 250);
  EXPECT_FALSE(reloaded.KeyExists("gone"));
  EXPECT_EQ(reloaded.LoadRaw("iap"), json(250));
  EXPECT_THAT(warnings_, IsEmpty());
}

TEST_F(StorageTest, SaveFileRecordOfAnotherShapeGivesTheDefault) {
  const fs::path file = Path("save.json");
  WriteText(file, R"({"TuningData": {"car": "Supra", "level": "high"}, "cars": "oops"})");
  const SaveFile save(file, Warn());
  const TuningRecord fallback{"Cobalt", 1, 1.f, {}};

  EXPECT_EQ(save.Load("TuningData", fallback), fallback);
  EXPECT_EQ(save.Load("cars", std::vector<std::string>{"Cobalt"}), std::vector<std::string>{"Cobalt"});
  EXPECT_EQ(save.Load("missing", 4), 4);
  EXPECT_TRUE(save.KeyExists("cars"));
  EXPECT_EQ(save.LoadRaw("cars"), json("oops"));
  EXPECT_THAT(warnings_, IsEmpty());
}

TEST_F(StorageTest, SaveFileKeepsTheExactTextOfRecordsItCannotRead) {
  const fs::path file = Path("save.json");
  const std::string cars = "{ \"a\" : 1.50,\n    \"big\": 123456789012345678901234567890, \"s\": \"}\\\",{\" }";
  WriteText(file, "\xEF\xBB\xBF{\"iap\": 3, \"cars\":" + cars + " }\n");
  SaveFile save(file, Warn());

  ASSERT_TRUE(save.Save("iap", 4));  // the untouched record is written back as it stood
  EXPECT_THAT(Text(file), HasSubstr(cars));

  const std::optional<fs::path> kept = save.KeepAsideRecord("cars");
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->parent_path(), folder_);
  EXPECT_TRUE(std::regex_match(kept->filename().string(), std::regex(R"(save\.cars\.unreadable-\d{8}-\d{6}\.json)")))
      << *kept;
  EXPECT_EQ(Text(*kept), cars);

  const std::optional<fs::path> again = save.KeepAsideRecord("cars");
  ASSERT_TRUE(again.has_value());
  EXPECT_NE(*again, *kept);
  EXPECT_EQ(Text(*kept), cars);
  EXPECT_EQ(save.KeepAsideRecord("missing"), std::nullopt);
  EXPECT_EQ(SaveFile(file).Load("iap", 0), 4);
}

TEST_F(StorageTest, SaveFileThatCannotBeWrittenKeepsTheOldRecord) {
  const fs::path file = Path("save.json");
  SaveFile save(file, Warn());
  ASSERT_TRUE(save.Save("iap", 1));
  fs::remove(file);
  fs::create_directory(file);  // the rename now fails

  EXPECT_FALSE(save.Save("iap", 2));
  EXPECT_FALSE(save.Save("cars", 3));
  EXPECT_FALSE(save.DeleteKey("iap"));

  EXPECT_EQ(save.Load("iap", 0), 1);
  EXPECT_FALSE(save.KeyExists("cars"));
  EXPECT_EQ(warnings_.size(), 3u);
}

}  // namespace
}  // namespace services
