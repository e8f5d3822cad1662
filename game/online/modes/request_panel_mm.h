#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

namespace engine {
class Object;
}
namespace engine::ui {
class InputField;
class TextLabel;
}  // namespace engine::ui

namespace game {

// The race-request panel: the sending half shows while another car is near; the receiving half
// shows a request for 10 s.
class RequestPanelMM : public engine::Component {
 public:
  struct DefaultPanel {
    engine::Ref<engine::Object> panel;
    engine::Ref<engine::ui::TextLabel> catchedPlayerText;
    engine::Ref<engine::ui::InputField> betSum;
  };
  struct ReceivePanel {
    engine::Ref<engine::Object> panel;
    engine::Ref<engine::ui::TextLabel> requestText;
    int betSum = 0;
    int apponentViewID = 0;
  };

  DefaultPanel defaultPanel;
  ReceivePanel receivePanel;

  static inline const engine::StaticEvent<> OnRequestToRace;
  static inline const engine::StaticEvent<int, int> onRequestAccept;

  // The send and accept buttons.
  void SendRequest() { OnRequestToRace.Raise(); }
  void AcceptRequest() { onRequestAccept.Raise(receivePanel.betSum, receivePanel.apponentViewID); }
};

}  // namespace game
