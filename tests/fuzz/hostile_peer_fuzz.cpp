// Phone 2 of a two-phone room sends what the room service lets any client send, read from the
// input, in the city, the King arena or the duel. Phone 1 idles, and whatever phone 2 sent, phone 1
// keeps its money, cups, experience, stored files, scene, car and match: no race starts, ends or
// aborts but by the master's rule. Phone 1 made the room, so it is the master in every scene.
//
// The input, read byte by byte (a read past the end gives 0):
//   room     one byte: % 3 the scene (0 city, 1 King, 2 duel); / 3 % 2 the service (0 one that
//            forwards everything, so each phone's own checks are all that stands; 1 as hosted)
//   then up to kMaxActions actions, each a kind byte (% 5) and its fields:
//   0 event   code, options (% 3 receivers: others, all, master; / 3 % 3 caching: none, add,
//             remove; / 9 % 2: 1 unreliable), content value
//   1 room    count (% 4 + 1) of room key and value, then a byte: odd, a compare-and-set expecting
//             (% 2 + 1) room keys and values
//   2 player  whose (% 3: its own, phone 1's, an actor), count (% 3 + 1) of player key and value
//   3 destroy view
//   4 call    view, method, count (% 5) of argument values, target (% 3: every other, phone 1,
//             an actor), stamped (% 2: now, a stamp)
//   code     one byte: % 10 below 9 one of the game's codes (kCodes); else the next byte, any code
//   key      one byte: % (size + 1) one of the game's keys, else a short text of the input's
//   method   one byte: % 5 below 4 one of the game's remote calls, else a short text
//   value    a tag byte (% 15) and its contents: null, bool, int8, int32, float (raw bits), text
//            (length % 24), one of the game's texts, vector, quaternion, array (% 8 values),
//            repeat (1 + byte × 16 copies of one value), table (% 5 keys), actor, stamp, view;
//            an input makes at most kMostValues values, every copy counted, and nulls past that
//   actor    % 5: phone 1, phone 2, one not in the room, 0, -1
//   stamp    % 7: now, the race start, just before it, 30 s ago, in a minute, the clock's least
//            and greatest readings
//   view     % 5: phone 1's car, phone 2's car, one phone 1 knows (next byte picks), phone 1's
//            actor × 1000 + next byte, an int32
// Actors, stamps and views are read against the room as it stands when the input comes.
// The seeds in tests/fuzz/corpus/hostile_peer/ are the directed attacks of the room authority
// tests and a few more, written the same every time from Seeds() below by
//   build-fuzz/hostile_peer_fuzz --write-seeds=tests/fuzz/corpus/hostile_peer
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "app/content.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "fuzz/fuzz_support.h"
#include "game/online/modes/duel/duel_race_manager.h"
#include "game/online/modes/king/king_mode_manager.h"
#include "game/online/net/pause_canvas.h"
#include "services/backend/local_backend_service.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/lockstep.h"
#include "services/realtime/network_view.h"
#include "services/realtime/raw_room_requests.h"
#include "services/realtime/room_client.h"
#include "services/storage/storage.h"
#include "support/hostile_phone.h"
#include "support/phones.h"

namespace {

using services::RoomArray;
using services::RoomTable;
using services::RoomValue;
using testing_support::HostileAction;
namespace hostile = testing_support::hostile;

constexpr std::size_t kMaxActions = 8;
// Each input is followed by this much time on both phones: enough for every message to arrive and
// be handled. What the game only does later (a finish waits 5 s for its car) falls in a later
// input, which is why a failure lists the inputs before it in the same room too.
constexpr double kSettleSeconds = 0.25;
constexpr std::size_t kHistory = 40;
constexpr std::size_t kMostValues = 8192;

constexpr std::array<std::uint8_t, 9> kCodes = {1, 2, 4, 7, 66, 67, 68, 101, 102};
constexpr std::array<const char*, 16> kRoomKeys = {
    "gm",   "st",   "sealed", "track", "car",  "tier", "sp_0", "sp_1", "sp_2", "sp_3", "sp_4", "sp_5",
    "selectedLevel", "winnerActor", "winnerTs", "curScn"};
constexpr std::array<const char*, 4> kPlayerKeys = {"carId", "carTier", "alive", "v"};
constexpr std::array<const char*, 3> kContentKeys = {"actor", "ts", "winner"};
constexpr std::array<const char*, 4> kMethods = {"RPC_AttachCar", "RPC_DetachCar", "ReceiveRequest",
                                                 "RequestAcceptedAtReceiver"};
constexpr std::array<const char*, 20> kTexts = {
    "", "city", "duel", "king", "wait", "ready", "race", "true", "TRUE", "1", "Main", "CityMode", "KingMode",
    "DuelMode", "RacingMode", "Start", "Track_01", "Cobalt", "Sprinter Tow", "VERSUS_BETA_1_vs_2"};

enum class Scene : std::uint8_t { City, King, Duel };
enum class Service : std::uint8_t { Forwarding, Hosted };
enum class Kind : std::uint8_t { Event, RoomWrite, PlayerWrite, Destroy, Call, Count };
enum class Tag : std::uint8_t {
  Null, Bool, Int8, Int32, Float, Text, Known, Vector, Quaternion, Array, Repeat, Table, Actor, Stamp, View, Count
};
enum class Actor : std::uint8_t { Phone1, Phone2, Nobody, Zero, Negative, Count };
enum class Stamp : std::uint8_t { Now, Start, BeforeStart, Old, Future, Least, Greatest, Count };
enum class View : std::uint8_t { Car1, Car2, Known, Phone1Numbered, Raw, Count };

constexpr std::uint8_t Index(auto value) { return static_cast<std::uint8_t>(value); }

// What a hostile phone in this room can aim at, as the room stands now.
struct Targets {
  int phone1 = 0;
  int phone2 = 0;
  int car1 = 0;
  int car2 = 0;
  std::vector<int> views;  // every view phone 1 knows, by id
  std::int32_t now = 0;
  std::optional<std::int32_t> start;  // of the race, where one is scheduled
};

class ActionReader {
 public:
  ActionReader(std::span<const std::uint8_t> bytes, Targets targets) : bytes_(bytes), targets_(std::move(targets)) {}

  [[nodiscard]] bool Done() const { return at_ >= bytes_.size(); }

  HostileAction Action() {
    switch (static_cast<Kind>(Byte() % Index(Kind::Count))) {
      case Kind::Event: {
        hostile::Event event;
        event.code = Code();
        const std::uint8_t options = Byte();
        event.receivers = std::array{services::ReceiverGroup::Others, services::ReceiverGroup::All,
                                     services::ReceiverGroup::MasterClient}[options % 3];
        event.caching = std::array{services::EventCaching::DoNotCache, services::EventCaching::AddToRoomCache,
                                   services::EventCaching::RemoveFromRoomCache}[options / 3 % 3];
        event.reliable = options / 9 % 2 == 0;
        event.content = Value();
        return event;
      }
      case Kind::RoomWrite: {
        hostile::RoomWrite write;
        write.properties = Properties(Byte() % 4 + 1, kRoomKeys);
        if (Byte() % 2 == 1) write.expected = Properties(Byte() % 2 + 1, kRoomKeys);
        return write;
      }
      case Kind::PlayerWrite: {
        hostile::PlayerWrite write;
        const std::uint8_t whose = Byte() % 3;
        write.actor = whose == 0 ? 0 : whose == 1 ? targets_.phone1 : ActorNumber();
        write.properties = Properties(Byte() % 3 + 1, kPlayerKeys);
        return write;
      }
      case Kind::Destroy: return hostile::Destroy{ViewId()};
      default: {
        hostile::Call call;
        call.viewId = ViewId();
        call.method = Name(kMethods, 23);
        for (std::uint8_t count = Byte() % 5; count > 0; --count) call.args.push_back(Value());
        const std::uint8_t target = Byte() % 3;
        call.targetActor = target == 0 ? 0 : target == 1 ? targets_.phone1 : ActorNumber();
        if (Byte() % 2 == 1) call.sent = Time();
        return call;
      }
    }
  }

 private:
  std::uint8_t Byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  std::uint32_t Bits() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | Byte();
    return bits;
  }
  float Float() {
    const std::uint32_t bits = Bits();
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::string ShortText(std::size_t most) {
    std::string text;
    for (std::size_t length = Byte() % (most + 1); length > 0 && !Done(); --length) text += static_cast<char>(Byte());
    return text;
  }
  // Another key than the game's is short: a room keeps every key it was sent.
  template <std::size_t N>
  std::string Name(const std::array<const char*, N>& names, std::size_t most = 3) {
    const std::uint8_t pick = Byte() % (N + 1);
    return pick < N ? names[pick] : ShortText(most);
  }
  std::uint8_t Code() {
    const std::uint8_t pick = Byte() % (kCodes.size() + 1);
    return pick < kCodes.size() ? kCodes[pick] : Byte();
  }
  template <std::size_t N>
  RoomTable Properties(int count, const std::array<const char*, N>& keys) {
    RoomTable properties;
    for (; count > 0; --count) {
      std::string key = Name(keys);
      properties[key] = Value();
    }
    return properties;
  }
  int ActorNumber() {
    switch (static_cast<Actor>(Byte() % Index(Actor::Count))) {
      case Actor::Phone1: return targets_.phone1;
      case Actor::Phone2: return targets_.phone2;
      case Actor::Nobody: return std::max(targets_.phone1, targets_.phone2) + 1;
      case Actor::Zero: return 0;
      default: return -1;
    }
  }
  std::int32_t Time() {
    const std::int32_t start = targets_.start.value_or(targets_.now);
    switch (static_cast<Stamp>(Byte() % Index(Stamp::Count))) {
      case Stamp::Now: return targets_.now;
      case Stamp::Start: return start;
      case Stamp::BeforeStart: return services::WrapTimestamp(static_cast<std::int64_t>(start) - 1);
      case Stamp::Old: return services::WrapTimestamp(static_cast<std::int64_t>(targets_.now) - 30000);
      case Stamp::Future: return services::WrapTimestamp(static_cast<std::int64_t>(targets_.now) + 60000);
      case Stamp::Least: return std::numeric_limits<std::int32_t>::min();
      default: return std::numeric_limits<std::int32_t>::max();
    }
  }
  int ViewId() {
    switch (static_cast<View>(Byte() % Index(View::Count))) {
      case View::Car1: return targets_.car1;
      case View::Car2: return targets_.car2;
      case View::Known: return targets_.views.empty() ? 0 : targets_.views[Byte() % targets_.views.size()];
      case View::Phone1Numbered: return targets_.phone1 * 1000 + Byte();
      default: return static_cast<std::int32_t>(Bits());
    }
  }
  RoomValue Value(int depth = 0) {
    const auto tag = static_cast<Tag>(Byte() % Index(Tag::Count));
    if (valuesLeft_ == 0) return RoomValue();
    --valuesLeft_;
    switch (tag) {
      case Tag::Null: return RoomValue();
      case Tag::Bool: return RoomValue(Byte() % 2 == 1);
      case Tag::Int8: return RoomValue(static_cast<int>(static_cast<std::int8_t>(Byte())));
      case Tag::Int32: return RoomValue(static_cast<int>(static_cast<std::int32_t>(Bits())));
      case Tag::Float: return RoomValue(Float());
      case Tag::Text: return RoomValue(ShortText(23));
      case Tag::Known: return RoomValue(kTexts[Byte() % kTexts.size()]);
      case Tag::Vector: return RoomValue(glm::vec3(Float(), Float(), Float()));
      case Tag::Quaternion: return RoomValue(glm::quat(Float(), Float(), Float(), Float()));
      case Tag::Array: {
        RoomArray items;
        for (std::uint8_t count = Byte() % 8; count > 0 && depth < 3; --count) items.push_back(Value(depth + 1));
        return RoomValue(items);
      }
      case Tag::Repeat: {
        const std::size_t wanted = 1 + std::size_t{Byte()} * 16;
        const std::size_t before = valuesLeft_;
        RoomValue item = depth < 3 ? Value(depth + 1) : RoomValue();
        // Every copy counts: a repeat of a repeat would make millions of values, and a phone would
        // spend its time copying and writing them out, not in anything the room is for.
        const std::size_t each = std::max<std::size_t>(1, before - valuesLeft_);
        const std::size_t count = std::min(wanted, valuesLeft_ / each);
        valuesLeft_ -= count * each;
        return RoomValue(RoomArray(count, item));
      }
      case Tag::Table: {
        RoomTable table;
        for (std::uint8_t count = Byte() % 5; count > 0 && depth < 3; --count) {
          std::string key = Name(kContentKeys);
          table[key] = Value(depth + 1);
        }
        return RoomValue(table);
      }
      case Tag::Actor: return RoomValue(ActorNumber());
      case Tag::Stamp: return RoomValue(static_cast<int>(Time()));
      default: return RoomValue(ViewId());
    }
  }

  std::span<const std::uint8_t> bytes_;
  const Targets targets_;
  std::size_t at_ = 0;
  std::size_t valuesLeft_ = kMostValues;
};

// A value as the log would show it, cut short: a repeat would fill the screen.
std::string Shown(const std::string& text) {
  constexpr std::size_t kMost = 160;
  const std::string escaped = engine::EscapeForLog(text);
  if (escaped.size() <= kMost) return escaped;
  return fmt::format("{}... ({} characters)", escaped.substr(0, kMost), escaped.size());
}

struct Describer {
  std::string operator()(const hostile::Event& event) const {
    static constexpr std::array kReceivers{"others", "all", "master"};
    static constexpr std::array kCaching{"", ", cached", ", cache removal"};
    return fmt::format("event {} to {}{}{}: {}", event.code, kReceivers[static_cast<int>(event.receivers)],
                       kCaching[static_cast<int>(event.caching)], event.reliable ? "" : ", unreliable",
                       Shown(event.content.ToString()));
  }
  std::string operator()(const hostile::RoomWrite& write) const {
    return fmt::format("room write {}{}", Shown(services::ToString(write.properties)),
                       write.expected ? " expecting " + Shown(services::ToString(*write.expected)) : "");
  }
  std::string operator()(const hostile::PlayerWrite& write) const {
    const std::string whose = write.actor == 0 ? std::string("its own") : "actor " + std::to_string(write.actor);
    return fmt::format("player write of {}: {}", whose, Shown(services::ToString(write.properties)));
  }
  std::string operator()(const hostile::Destroy& destroy) const { return fmt::format("destroy {}", destroy.viewId); }
  std::string operator()(const hostile::Call& call) const {
    return fmt::format("call {}.{}{} to {}{}", call.viewId, Shown(call.method), Shown(RoomValue(call.args).ToString()),
                       call.targetActor == 0 ? std::string("every other") : "actor " + std::to_string(call.targetActor),
                       call.sent ? fmt::format(" stamped {}", *call.sent) : "");
  }
};

std::string Describe(const std::vector<HostileAction>& actions) {
  if (actions.empty()) return "  (nothing)\n";
  std::string text;
  for (const HostileAction& action : actions) text += "  " + std::visit(Describer{}, action) + "\n";
  return text;
}

int ViewOf(engine::World& phone) {
  engine::vehicle::CarController* car = engine::vehicle::VehicleManager::ActivePlayerVehicle(phone);
  const auto* view = car != nullptr ? car->GetObject().GetComponent<services::NetworkView>() : nullptr;
  return view != nullptr ? view->ViewId() : 0;
}

// Two phones in one room of a mode, made once and kept for every input of that room.
//
// Phone 1 idles, so that nothing of its own play changes it between two snapshots:
// - city: nothing in the city pays or costs a car that stands still;
// - King: two of the five players the arena waits for, so the master schedules no start and no
//   countdown runs; in a race, phone 2's own "alive" turning false would honestly win it for phone 1;
// - duel: the race is on (both counted down to the master's start) and neither car moves; only a car
//   seen at the line finishes.
// Phone 2 drives a tow truck in the city, so its calls to its own platform are its owner's.
class Room {
 public:
  Room(Scene scene, Service rules)
      : service_(app::RoomServiceOptions(RoomOptions(rules))), backend_(BackendOptions(backendFolder_.Path())) {
    for (int phone = 0; phone < 2; ++phone) {
      const std::string name = fmt::format("Racer{}", phone + 1);
      phones_[phone] = testing_support::StartPhone(folders_[phone].Path(), name, phone + 1, service_, backend_);
      steps_.Add(*phones_[phone]);
      services::Preferences& prefs = services::Storage::Of(*phones_[phone]).Prefs();
      prefs.SetString("ServerKey", "server2");
      if (scene == Scene::City && phone == 1) prefs.SetString("selectedCar", "Sprinter Tow");
      Expect(testing_support::PassFirstRun(steps_, *phones_[phone], name), name);
    }
    const testing_support::RoomMode mode = std::array{testing_support::kCityRoom, testing_support::kKingRoom,
                                                      testing_support::kDuelRoom}[Index(scene)];
    for (auto& phone : phones_) Expect(testing_support::EnterRoom(steps_, *phone, mode, "Hostile"), "a phone");
    if (scene == Scene::Duel &&
        !steps_.Until([this] { return Race(Phone(1)).ControlsEnabled() && Race(Phone(2)).ControlsEnabled(); }, 900)) {
      fuzz_support::Fail("the duel never started");
    }
    // Past what entering sends: the cars' snapshots, the first heartbeats.
    steps_.Seconds(2);
    if (!Client(1).IsMasterClient()) fuzz_support::Fail("phone 1 is not the room's master");
    if (!Whole()) fuzz_support::Fail("the room never had both phones");
  }

  engine::World& Phone(int number) { return *phones_.at(static_cast<std::size_t>(number - 1)); }
  services::RoomClient& Client(int number) { return services::RoomClient::Of(Phone(number)); }

  // Both phones still in the room: phone 2 can have the master close its connection (a heartbeat
  // stamped long ago), and then the room is made again.
  bool Whole() { return Client(1).InRoom() && Client(2).InRoom() && Client(1).PlayerCount() == 2; }

  Targets Aims() {
    Targets targets;
    targets.phone1 = Client(1).LocalActorNumber();
    targets.phone2 = Client(2).LocalActorNumber();
    targets.car1 = ViewOf(Phone(1));
    targets.car2 = ViewOf(Phone(2));
    for (const services::NetworkView* view : Client(1).Views()) targets.views.push_back(view->ViewId());
    std::sort(targets.views.begin(), targets.views.end());
    targets.now = Client(2).ServerTimestamp();
    if (auto* race = Phone(1).FindObjectOfType<game::DuelRaceManager>(true)) targets.start = race->StartServerTs();
    if (auto* king = Phone(1).FindObjectOfType<game::KingModeManager>(true)) targets.start = king->_startServerTs;
    return targets;
  }

  // What changed on phone 1, one line each.
  std::vector<std::string> Attack(const std::vector<HostileAction>& actions) {
    for (auto& phone : phones_) phone->GetLog().Clear();
    const std::vector<engine::World*> phones{&Phone(1), &Phone(2)};
    std::vector<std::string> changes = testing_support::Attack(steps_, phones, 2, actions, kSettleSeconds);
    // The room's cache would grow with every input: what this one cached goes again.
    const services::RawRoomRequests raw(Client(2));
    for (const HostileAction& action : actions) {
      const auto* event = std::get_if<hostile::Event>(&action);
      if (event == nullptr || event->caching != services::EventCaching::AddToRoomCache) continue;
      raw.RaiseEvent(event->code, RoomValue(),
                     {services::ReceiverGroup::All, services::EventCaching::RemoveFromRoomCache});
    }
    RespawnCarOfPhone2();
    return changes;
  }

  // Phone 1's warnings and errors of the last input.
  std::string Complaints() {
    std::string lines;
    for (const engine::LogEntry& entry : Phone(1).GetLog().Entries()) {
      if (entry.level != engine::LogLevel::Info) lines += "  " + entry.text + "\n";
    }
    return lines.empty() ? "  (none)\n" : lines;
  }

 private:
  static services::LocalRoomService::Options RoomOptions(Service rules) {
    services::LocalRoomService::Options options;
    options.serverRules = rules == Service::Hosted;
    return options;
  }
  static services::LocalBackendService::Options BackendOptions(const std::filesystem::path& folder) {
    services::LocalBackendService::Options options;
    options.passwordHashing = services::PasswordHashLimits::Minimum();
    // Not in phone 1's folder, whose files must stay as they are.
    options.folder = folder;
    return options;
  }
  static void Expect(const std::string& failure, const std::string& who) {
    if (!failure.empty()) fuzz_support::Fail("setting the room up: " + who + ": " + failure);
  }
  // Phone 2 destroys its own car as often as any other view, and the room takes it away from phone 1
  // while phone 2 still drives it. Its player respawns it then, as from the pause menu, so that
  // what it sends as a car's owner keeps a car on phone 1 to come from.
  void RespawnCarOfPhone2() {
    if (!Client(2).InRoom() || Client(1).FindView(ViewOf(Phone(2))) != nullptr) return;
    {
      const engine::World::Scope scope(Phone(2));
      game::PauseCanvas::OnRespawnButtonClicked.Raise();
    }
    steps_.Seconds(kSettleSeconds);
  }
  static game::DuelRaceManager& Race(engine::World& phone) {
    return *phone.FindObjectOfType<game::DuelRaceManager>(true);
  }

  fuzz_support::ScratchFolder backendFolder_;
  // Before the phones: their clients go first.
  services::LocalRoomService service_;
  services::LocalBackendService backend_;
  services::Lockstep steps_{service_};
  std::array<fuzz_support::ScratchFolder, 2> folders_;
  std::array<std::unique_ptr<engine::World>, 2> phones_;
};

constexpr std::array<const char*, 3> kSceneNames = {"CityMode", "KingMode", "DuelMode"};

// Every room this run has needed, made on its first input; and what each was sent lately.
class Rooms {
 public:
  void Run(std::span<const std::uint8_t> input) {
    const std::uint8_t first = input.empty() ? 0 : input[0];
    const auto scene = static_cast<Scene>(first % 3);
    const auto rules = static_cast<Service>(first / 3 % 2);
    Slot& slot = slots_[first % 6];
    if (!slot.room) {
      slot.room = std::make_unique<Room>(scene, rules);
      slot.history.clear();
    }
    Room& room = *slot.room;
    ActionReader read(input.subspan(input.empty() ? 0 : 1), room.Aims());
    std::vector<HostileAction> actions;
    while (!read.Done() && actions.size() < kMaxActions) actions.push_back(read.Action());

    const std::vector<std::string> changes = room.Attack(actions);
    FUZZ_CHECK(changes.empty(), Report(slot, scene, rules, actions, changes));
    FUZZ_CHECK(room.Client(1).InRoom(), Report(slot, scene, rules, actions, {"phone 1 left the room"}));
    // Described only when a check fails: a repeat takes long to write out.
    slot.history.push_back(std::move(actions));
    if (slot.history.size() > kHistory) slot.history.pop_front();
    if (!room.Whole()) slot.room.reset();
  }

 private:
  struct Slot {
    std::unique_ptr<Room> room;
    std::deque<std::vector<HostileAction>> history;
  };

  std::string Report(const Slot& slot, Scene scene, Service rules, const std::vector<HostileAction>& actions,
                     const std::vector<std::string>& changes) {
    std::string text = fmt::format("in {} ({} service), phone 2 sent:\n{}and then:\n", kSceneNames[Index(scene)],
                                   rules == Service::Hosted ? "hosted" : "forwarding", Describe(actions));
    for (const std::string& change : changes) text += "  " + change + "\n";
    text += "phone 1 warned:\n" + slot.room->Complaints();
    text += fmt::format("the {} inputs before it in this room, oldest first (each then {} s of play):\n",
                        slot.history.size(), kSettleSeconds);
    for (const std::vector<HostileAction>& earlier : slot.history) text += Describe(earlier) + "  --\n";
    return text;
  }

  std::array<Slot, 6> slots_;
};

// ---- Seeds ---------------------------------------------------------------------------------------

// Writes inputs in the format above.
class Seed {
 public:
  Seed(Scene scene, Service rules) { bytes_.push_back(static_cast<std::uint8_t>(Index(scene) + 3 * Index(rules))); }

  Seed& Event(std::uint8_t code, std::uint8_t options) {
    Put(Kind::Event);
    Code(code);
    bytes_.push_back(options);
    return *this;
  }
  // The keys and values of a write follow, by Key and the value writers.
  Seed& RoomWrite(std::uint8_t count, bool compareAndSet = false) {
    Put(Kind::RoomWrite);
    bytes_.push_back(static_cast<std::uint8_t>(count - 1));
    compareAndSet_ = compareAndSet;
    return *this;
  }
  // After a room write's keys and values: the expected ones follow when it compares.
  Seed& Expecting(std::uint8_t count) {
    bytes_.push_back(compareAndSet_ ? 1 : 0);
    if (compareAndSet_) bytes_.push_back(static_cast<std::uint8_t>(count - 1));
    return *this;
  }
  // Its own properties, or (`phone1`) phone 1's.
  Seed& PlayerWrite(bool phone1, std::uint8_t count) {
    Put(Kind::PlayerWrite);
    bytes_.push_back(phone1 ? 1 : 0);
    bytes_.push_back(static_cast<std::uint8_t>(count - 1));
    return *this;
  }
  // Of phone 1's car or phone 2's, which need no more bytes.
  Seed& Destroy(View car) {
    Put(Kind::Destroy);
    return Raw(Index(car));
  }
  // The argument values follow, then the target.
  Seed& Call(View car, std::string_view method, std::uint8_t args) {
    Put(Kind::Call);
    Raw(Index(car));
    Pick(kMethods, method);
    return Raw(args);
  }
  Seed& Target(std::uint8_t target, bool stamped = false) {
    bytes_.push_back(target);
    bytes_.push_back(stamped ? 1 : 0);
    return *this;
  }

  template <std::size_t N>
  Seed& Key(const std::array<const char*, N>& keys, std::string_view key) {
    Pick(keys, key);
    return *this;
  }
  Seed& Null() { return Put(Tag::Null); }
  Seed& Bool(bool value) { return Put(Tag::Bool).Raw(value ? 1 : 0); }
  Seed& Int(std::int8_t value) { return Put(Tag::Int8).Raw(static_cast<std::uint8_t>(value)); }
  Seed& Int32(std::int32_t value) {
    Put(Tag::Int32);
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<std::uint8_t>(bits >> shift));
    return *this;
  }
  Seed& Known(std::string_view text) {
    Put(Tag::Known);
    return Raw(static_cast<std::uint8_t>(std::find(kTexts.begin(), kTexts.end(), text) - kTexts.begin()));
  }
  Seed& Array(std::uint8_t count) { return Put(Tag::Array).Raw(count); }
  Seed& Repeat(std::uint8_t sixteens) { return Put(Tag::Repeat).Raw(sixteens); }
  Seed& Table(std::uint8_t count) { return Put(Tag::Table).Raw(count); }
  Seed& ActorValue(Actor who) { return Put(Tag::Actor).Raw(Index(who)); }
  Seed& StampValue(Stamp when) { return Put(Tag::Stamp).Raw(Index(when)); }
  Seed& ViewValue(View which) { return Put(Tag::View).Raw(Index(which)); }
  // A view, an actor or a stamp where the format has one without a tag.
  Seed& Raw(std::uint8_t byte) {
    bytes_.push_back(byte);
    return *this;
  }

  [[nodiscard]] const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  Seed& Put(Kind kind) {
    bytes_.push_back(Index(kind));
    return *this;
  }
  Seed& Put(Tag tag) {
    bytes_.push_back(Index(tag));
    return *this;
  }
  void Code(std::uint8_t code) {
    const auto* found = std::find(kCodes.begin(), kCodes.end(), code);
    if (found != kCodes.end()) {
      bytes_.push_back(static_cast<std::uint8_t>(found - kCodes.begin()));
    } else {
      bytes_.push_back(static_cast<std::uint8_t>(kCodes.size()));
      bytes_.push_back(code);
    }
  }
  template <std::size_t N>
  void Pick(const std::array<const char*, N>& names, std::string_view name) {
    const auto* found = std::find(names.begin(), names.end(), name);
    bytes_.push_back(static_cast<std::uint8_t>(found - names.begin()));
    if (found == names.end()) {
      bytes_.push_back(static_cast<std::uint8_t>(name.size()));
      bytes_.insert(bytes_.end(), name.begin(), name.end());
    }
  }

  std::vector<std::uint8_t> bytes_;
  bool compareAndSet_ = false;
};

constexpr std::uint8_t kToAll = 1;            // receivers all, not cached, reliable
constexpr std::uint8_t kToAllCached = 1 + 3;  // receivers all, cached
constexpr std::uint8_t kToMaster = 2;         // receivers the master, not cached

struct NamedSeed {
  std::string name;
  Seed seed;
};

std::vector<NamedSeed> Seeds() {
  std::vector<NamedSeed> seeds;
  for (const Service rules : {Service::Forwarding, Service::Hosted}) {
    const auto add = [&seeds, rules](const std::string& name, Seed seed) {
      seeds.push_back({rules == Service::Hosted ? name + "_hosted" : name, std::move(seed)});
    };
    // City: the directed attacks on phone 1's car, its scene and the room's mode.
    add("city_destroy_and_calls",
        Seed(Scene::City, rules)
            .Destroy(View::Car1)
            .Call(View::Car1, "RequestAcceptedAtReceiver", 1).Known("VERSUS_BETA_1_vs_2")
            .Target(1)
            .Call(View::Car1, "NoSuchCall", 2).Int(1).Known("city").Target(0));
    add("city_scene_and_mode",
        Seed(Scene::City, rules)
            .RoomWrite(1).Key(kRoomKeys, "curScn").Known("Main").Expecting(0)
            .RoomWrite(1).Key(kRoomKeys, "gm").Known("duel").Expecting(0));
    add("city_tow_and_request",
        Seed(Scene::City, rules)
            .Call(View::Car2, "RPC_AttachCar", 1).ViewValue(View::Car1).Target(0)
            .Call(View::Car1, "ReceiveRequest", 3).Known("Cobalt").Int(100).ViewValue(View::Car2)
            .Target(1)
            .Event(68, kToAll).Array(2).ViewValue(View::Car1).Bool(true)
            .Call(View::Car2, "RPC_DetachCar", 1).ViewValue(View::Car1).Target(0));
    // The truck takes phone 1's car, then is gone from phone 1 while phone 2 keeps driving it.
    add("city_tow_then_truck_gone",
        Seed(Scene::City, rules)
            .Call(View::Car2, "RPC_AttachCar", 1).ViewValue(View::Car1).Target(0)
            .Destroy(View::Car2)
            .Call(View::Car2, "RPC_DetachCar", 1).ViewValue(View::Car1).Target(0));
    // King: a stage and its own "alive" without a race; a start, a cancel and the level from phone 2.
    add("king_stage_and_alive",
        Seed(Scene::King, rules)
            .RoomWrite(2).Key(kRoomKeys, "st").Known("race").Key(kRoomKeys, "sealed").Bool(true).Expecting(0)
            .PlayerWrite(false, 1).Key(kPlayerKeys, "alive").Bool(false));
    add("king_start_level_cancel",
        Seed(Scene::King, rules)
            .Event(1, kToAllCached).StampValue(Stamp::Now)
            .RoomWrite(1).Key(kRoomKeys, "selectedLevel").Int(2).Expecting(0)
            .Event(2, kToAll).Null()
            .PlayerWrite(true, 1).Key(kPlayerKeys, "alive").Bool(false)
            .Destroy(View::Car1));
    add("king_slots",
        Seed(Scene::King, rules)
            .RoomWrite(1, true).Key(kRoomKeys, "sp_0").Null()
            .Expecting(1).Key(kRoomKeys, "sp_0").ActorValue(Actor::Phone1)
            .RoomWrite(1).Key(kRoomKeys, "sp_1").ActorValue(Actor::Phone1).Expecting(0));
    // Duel: the winner and stage mid-race, a finish without its car, a result and an abort.
    add("duel_winner_and_stage",
        Seed(Scene::Duel, rules)
            .RoomWrite(2).Key(kRoomKeys, "winnerActor").ActorValue(Actor::Phone2).Key(kRoomKeys, "winnerTs")
            .StampValue(Stamp::Start).Expecting(0)
            .RoomWrite(2).Key(kRoomKeys, "st").Known("wait").Key(kRoomKeys, "sealed").Bool(false).Expecting(0));
    add("duel_finish_result_abort",
        Seed(Scene::Duel, rules)
            .Event(101, kToAll).Table(2).Key(kContentKeys, "actor").ActorValue(Actor::Phone2).Key(kContentKeys, "ts")
            .StampValue(Stamp::Now)
            .Event(101, kToAll).Table(2).Key(kContentKeys, "actor").ActorValue(Actor::Phone1).Key(kContentKeys, "ts")
            .StampValue(Stamp::Now)
            .Event(102, kToAll).Table(1).Key(kContentKeys, "winner").ActorValue(Actor::Phone2)
            .Event(4, kToAll).Null()
            .Event(1, kToAllCached).StampValue(Stamp::Future));
    add("duel_heartbeat_and_big_payloads",
        Seed(Scene::Duel, rules)
            .Event(7, kToMaster).StampValue(Stamp::Future)
            .Event(66, kToAllCached).Repeat(255).ViewValue(View::Car1)
            .Event(67, kToAll).Array(2).ViewValue(View::Car1).Known("")
            .PlayerWrite(true, 2).Key(kPlayerKeys, "carId").Repeat(4).Null()
            .Key(kPlayerKeys, "v").Known("race"));
  }
  return seeds;
}

void WriteSeeds(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const NamedSeed& seed : Seeds()) {
    const std::vector<std::uint8_t>& bytes = seed.seed.Bytes();
    fuzz_support::WriteFile(folder / seed.name,
                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
}

// What the whole run keeps: the rooms, and the arguments libFuzzer is given.
struct Run {
  Rooms rooms;
  std::vector<char*> arguments;
  std::string noLeakCheck = "-detect_leaks=0";
};

Run& TheRun() {
  static Run run;  // test harness only: each room is made once for the whole run
  return run;
}

}  // namespace

// `--write-seeds=FOLDER` writes the seed corpus and ends; every other argument is libFuzzer's.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  constexpr std::string_view kWriteSeeds = "--write-seeds=";
  bool leaksChosen = false;
  for (int i = 1; i < *argc; ++i) {
    const std::string_view argument = (*argv)[i];
    leaksChosen = leaksChosen || argument.starts_with("-detect_leaks=");
    if (!argument.starts_with(kWriteSeeds)) continue;
    WriteSeeds(std::filesystem::path(argument.substr(kWriteSeeds.size())));
    std::exit(0);
  }
  // The rooms keep some of what each input leaves (logs, the room's state, the inputs before), so
  // libFuzzer's check after each input would take nearly every one for a leak, run it again and
  // scan the heap: two thirds of the run. A real leak still shows when the process ends.
  if (!leaksChosen) {
    Run& run = TheRun();
    run.arguments.assign(*argv, *argv + *argc);
    run.arguments.insert(run.arguments.begin() + 1, run.noLeakCheck.data());
    run.arguments.push_back(nullptr);
    *argc += 1;
    *argv = run.arguments.data();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TheRun().rooms.Run(std::span<const std::uint8_t>(data, size));
  return 0;
}
