#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Button;
class NotificationPopup;
class TextLabel;
}  // namespace engine::ui

namespace game {

enum class NumbersTypes { RU = 0, UZ = 1, Brasil = 2, USA = 3, Turkey = 4 };

// One plate editor panel of a country: checks the typed plate against the country's templates and
// stores it for the car on the stand after a rewarded ad.
class NumberSettingsManager : public engine::Component {
 public:
  struct NumberSettings {
    engine::Ref<engine::ui::TextLabel> regionText;
    // Shows the entry field's text.
    engine::Ref<engine::ui::TextLabel> numberText;
  };

  // A plate was saved.
  static inline const engine::StaticEvent<> OnUpdateCarNumber;
  // The editor closed.
  static inline const engine::StaticEvent<> OnCloseEnterNumber;

  NumbersTypes _type = NumbersTypes::USA;
  NumberSettings numberSettings;
  engine::Ref<engine::ui::NotificationPopup> _errorNotification;
  engine::Ref<engine::Object> _numberPanel;
  engine::Ref<engine::ui::Button> _saveButton;
  engine::Ref<engine::ui::Button> _exitButton;

  void OnSaveButtonClick() { TryToApplyNumber(); }
  void OnExitButtonClick() { Close(); }
  void SetRegion(const std::string& region);
  void TryToApplyNumber();
  // Stores the plate for the car; raised by the ad reward with what was there at the save press.
  void ApplyNumber(const std::string& carName, const std::string& number);
  void Close();

  // The entry label's text against a template: one character longer (the label's own last one),
  // letters where the template has letters and digits where it has digits.
  static bool CheckNumber(const std::string& pattern, const std::string& input);
  static bool CheckStringFormatAsUzbekistan(const std::string& input);
  static bool CheckStringFormatAsUSA(const std::string& input);
  static bool CheckStringFormatAsBrasil(const std::string& input);
  static bool CheckStringFormatAsTurkey(const std::string& input);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The catalogue name of the car on the garage stand; empty without one.
  [[nodiscard]] std::string CarOnStand() const;
  void ShowError();
};

}  // namespace game
