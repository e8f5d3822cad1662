#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/event_handlers.h"
#include "engine/core/world_service.h"

namespace engine {
class World;
}

namespace engine::ui {

// The interface texts of one world: a table per language (text key -> text) read from the game
// data, and the language currently shown.
class Localization : public WorldService<Localization> {
 public:
  struct Language {
    std::string_view name;  // as the device names it
    std::string_view file;  // under the game data folder
  };
  static constexpr std::array<Language, 5> kLanguages{{
      {"English", "localization/en.json"},
      {"Russian", "localization/ru.json"},
      {"Uzbek", "localization/uz.json"},
      {"Turkish", "localization/tr.json"},
      {"Portuguese", "localization/pt.json"},
  }};
  static constexpr std::string_view kDefaultLanguage = "English";

  using Table = std::map<std::string, std::string, std::less<>>;

  Localization() = default;

  // The first use in a world picks the device's language when the game has it, else English.

  [[nodiscard]] static bool IsLanguage(std::string_view name);

  // Reads every table the first time; later calls keep what was read. A file that cannot be read
  // or is not a flat object of texts is logged as an error and leaves that table empty.
  void LoadTables();
  [[nodiscard]] bool TablesLoaded() const { return loaded_; }

  // Switches the shown language and raises onLanguageChanged. A name outside kLanguages is
  // refused with a warning; setting the current language again changes nothing and raises nothing.
  bool SetLanguage(std::string_view language);
  [[nodiscard]] const std::string& CurrentLanguage() const { return current_; }

  // The key's text in the current language (the tables are loaded first if nobody has). A key the
  // table lacks gives the key itself, with one warning per key, so a gap shows but never blanks.
  [[nodiscard]] std::string GetText(std::string_view key);

  // One language's table as read; empty for an unknown name or an unread file.
  [[nodiscard]] const Table& TableOf(std::string_view language) const;

  // Raised after the current language changed; labels add and remove their refresh here.
  EventHandlers<> onLanguageChanged;

 private:
  friend class WorldService<Localization>;
  void OnAttach(World& world);
  [[nodiscard]] Table ParseTable(std::string_view file, const std::string& text) const;

  std::string current_{kDefaultLanguage};
  std::map<std::string, Table, std::less<>> tables_;
  std::set<std::string, std::less<>> warnedKeys_;
  bool loaded_ = false;
};

}  // namespace engine::ui
