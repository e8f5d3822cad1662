/*
 * Builds the hidden rename panel and connects it to two parts made earlier: the header's nickname
 * panel, which opens it, and the account manager, which supplies the leaderboard panel and button.
 * If either is absent, the rest of the panel is still built without that connection.
 */
#include "scenes/profile_panel_builder.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text_label.h"
#include "game/core/account_manager.h"
#include "game/garage/player_info_ui.h"
#include "scenes/ui_builders.h"

namespace scenes {

void BuildProfilePanel(engine::World& world) {
  engine::Object& canvas = ui::Panel(world, nullptr, "ProfileCanvas");
  auto& profile = canvas.AddComponent<game::PlayerInfoUI>();
  const engine::Ref<game::PlayerInfoUI> ref(profile);
  profile._flagRu = "flags/RU";
  profile._flagUz = "flags/UZ";
  profile._flagEng = "flags/US";
  profile._flagBr = "flags/BR";
  profile._flagTr = "flags/TR";

  engine::Object& panel = ui::Panel(world, &canvas, "ChangeNamePanel");
  ui::LocalizedLabel(world, &panel, "Title", "profile.title");
  profile._nickname = ui::Label(world, &panel, "Nickname", "");
  profile._userId = ui::Label(world, &panel, "UserId", "");
  profile._flag = world.CreateObject("Flag", &panel).AddComponent<engine::ui::Image>();
  profile._inputFiled = ui::InputField(world, &panel, "Name", "profile.name");
  ui::Button(world, &panel, "ConfirmButton", "profile.confirm", "", [ref] {
    if (ref) ref->ChangeName();
  });
  const engine::Ref<engine::Object> shown(panel);
  // Closing has two steps with separate references: the component's own ClosePanel(), then hiding
  // the panel object, which still happens if the component is gone.
  ui::Button(world, &panel, "CloseButton", "menu.close", "", [ref, shown] {
    if (ref) ref->ClosePanel();
    if (shown) shown->SetActive(false);
  });
  profile._changeNamePanel = panel;
  // Only the panel is hidden; the profile component is on the canvas above it, so its object stays
  // active.
  panel.SetActive(false);

  // The header's nickname panel opens the rename panel and locks a spent rename.
  if (engine::Object* nickname = world.FindByPath("HeaderCanvas/NicknamePanel", true)) {
    nickname->AddComponent<engine::ui::Button>().onClick.AddPersistentListener([ref] {
      if (!ref) return;
      ref->OpenPanel();
      // Checked on each opening, not once at build time.
      ref->CheckChangeName();
    });
  } else {
    engine::LogError("Main: no HeaderCanvas/NicknamePanel for the profile panel");
  }

  if (auto* account = world.FindObjectOfType<game::AccountManager>(true)) {
    profile._accountManager = *account;
    // The account shows its names in the profile's field and limits what can be typed there.
    account->inputName = profile._inputFiled;
    // Taken as they are at this moment, so the leaderboard has to be built first; with no button
    // set, no listener is added.
    profile._leaderBoard = account->leaderboardPanel;
    profile._ratingButton = account->leaderboardBtn;
    if (profile._ratingButton) {
      profile._ratingButton->onClick.AddPersistentListener([ref] {
        if (ref) ref->OnRatingButtonClick();
      });
    }
  }
}

}  // namespace scenes
