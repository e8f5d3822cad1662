/*
 * Runs the game from text commands, with one world per player and one room service, backend
 * service and lockstep shared by them. The constructor builds the shared services, then the
 * worlds, and asks each for the start scene. RunScript and RunInteractive gather input into lines
 * for Execute, which splits a line and hands its words to Run. Run acts on the current player's
 * world and passes larger commands to handlers such as Room and Ads, whose set forms share
 * ParseSet and ApplyAll. Game time moves through StepAll for commands and follows the wall clock
 * in interactive mode.
 */
#include "app/console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "app/backend_command.h"
#include "app/car_report.h"
#include "app/chat_command.h"
#include "app/command_line.h"
#include "app/content.h"
#include "app/device_command.h"
#include "app/version_doc_server.h"
#include "engine/core/parse_number.h"
#include "engine/core/world.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/screenshot.h"
#include "engine/device/keyboard.h"
#include "engine/ui/ui_driver.h"
#include "scenes/start_scene.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/drive.h"
#include "engine/vehicle/touch_input.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/core/ads_manager.h"
#include "game/core/analytics_manager.h"
#include "services/ads/local_ads_client.h"
#include "services/analytics/local_analytics.h"
#include "services/appstore/local_app_store.h"
#include "services/backend/local_backend_client.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/lockstep.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"
#include "services/storage/atomic_file.h"
#include "services/storage/storage.h"

namespace app {

namespace {

// The step handed to the lockstep, and the time many commands let pass so that their effect is
// there for the next command.
constexpr double kFrame = 1.0 / 60.0;
// Longer waits are almost surely typos; they would freeze the terminal.
constexpr double kLongestWait = 3600.0;

std::optional<int> ParseInt(const std::string& text) { return engine::ParseNumber<int>(text); }
std::optional<double> ParseNumber(const std::string& text) { return engine::ParseNumber<double>(text); }

std::optional<double> ParseSeconds(const std::string& text) {
  const auto seconds = ParseNumber(text);
  // Both ends are good: 0 and 3600 pass, -1 and 3601 do not. A command that needs time to pass,
  // such as drive, refuses 0 itself.
  if (!seconds || *seconds < 0 || *seconds > kLongestWait) return std::nullopt;
  return seconds;
}

std::string Unquote(std::string text) {
  // A pair of quotes takes two characters, so a lone quote mark is returned as it is. Text quoted
  // at one end alone keeps its mark too.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

using Assignments = std::vector<std::pair<std::string, std::string>>;

// Every assignment or none: they are tried on a copy, which replaces the settings only when all
// of them are good.
template <class Settings, class Apply>
bool ApplyAll(Settings& settings, const Assignments& assignments, Apply&& apply, std::string* error) {
  Settings changed = settings;
  for (const auto& [key, value] : assignments) {
    // The first bad assignment ends the work, and the changed copy is dropped. With no assignments
    // at all the result is true and the settings keep their values.
    if (!apply(changed, key, value, error)) return false;
  }
  settings = changed;
  return true;
}

// The stand-ins' settings as `--service NAME.KEY=VALUE` reaches them.
struct ServiceSetting {
  // Compared with the part of the override before its first dot.
  const char* name;
  // A plain function pointer, which a lambda without captures converts to. It gives the entries
  // one signature although their settings differ in type, and lets the table be constexpr.
  bool (*apply)(ConsoleOptions& options, const std::string& key, const std::string& value, std::string* error);
};
// Searched by ApplyServiceOverride. A new entry also needs its name in that function's error
// message, where the list is written by hand.
constexpr ServiceSetting kServiceSettings[] = {
    {"room",
     [](ConsoleOptions& options, const std::string& key, const std::string& value, std::string* error) {
       return services::ApplyNetworkSetting(options.room, key, value, error);
     }},
    {"ads",
     [](ConsoleOptions& options, const std::string& key, const std::string& value, std::string* error) {
       return services::ApplyAdsSetting(options.ads, key, value, error);
     }},
    {"analytics",
     [](ConsoleOptions& options, const std::string& key, const std::string& value, std::string* error) {
       // This setting is a single bool, not a structure; the analytics command passes its own bool
       // to the same function.
       return services::ApplyAnalyticsSetting(options.analyticsUnreachable, key, value, error);
     }},
    {"appstore",
     [](ConsoleOptions& options, const std::string& key, const std::string& value, std::string* error) {
       return services::ApplyAppStoreSetting(options.appStore, key, value, error);
     }},
    {"backend",
     [](ConsoleOptions& options, const std::string& key, const std::string& value, std::string* error) {
       return services::ApplyBackendSetting(options.backend, key, value, error);
     }},
};

std::string DescribeAds(const services::LocalAdsClient& ads) {
  using services::AdKind;
  std::string text = ads.Started() ? "started: " + services::KindsToString(ads.StartedKinds()) + "\n"
                                   : std::string("started: no\n");
  for (const AdKind kind : {AdKind::Interstitial, AdKind::Banner, AdKind::RewardedVideo}) {
    const auto& counters = ads.CountersOf(kind);
    // Loaded is asked first, so a kind that is both loaded and loading reads as loaded.
    const char* state = ads.Loaded(kind) ? "loaded" : ads.Loading(kind) ? "loading" : "not loaded";
    text += fmt::format("{}: {}; loads {}, loaded {}, failed to load {}, shown {}, show failed {}, closed {}, "
                        "expired {}\n",
                        services::ToString(kind), state, counters.cached, counters.loaded, counters.failedToLoad,
                        counters.shown, counters.showFailed, counters.closed, counters.expired);
  }
  text += std::string("banner: ") + (ads.BannerOnScreen() ? "on screen (top)" : "not on screen") + "\n";
  // Empty without a full-screen ad; the seconds left are then not asked for and the line says
  // none.
  const auto onScreen = ads.FullScreenOnScreen();
  text += "on screen: " +
          (onScreen ? fmt::format("{} ({:.1f} s left)", services::ToString(*onScreen), ads.SecondsLeftOnScreen())
                    : std::string("none")) +
          "\n";
  text += "answers:\n" + services::Describe(ads.Answers());
  text += "calls:" + std::string(ads.Calls().empty() ? " none" : "") + "\n";
  for (const auto& call : ads.Calls()) {
    // A count appears just for repeated calls: 1 adds nothing, 3 adds (x3).
    const std::string repeats = call.repeats > 1 ? fmt::format(" (x{})", call.repeats) : "";
    text += fmt::format("  {:.1f} s {}{}\n", call.time, call.text, repeats);
  }
  return text;
}

// What a person sees of the ads over the game.
std::string AdsOnScreen(engine::World& world) {
  // Find may give null, and then the screen command prints no ad lines at all.
  const services::LocalAdsClient* ads = services::LocalAdsClient::Find(world);
  if (ads == nullptr) return {};
  std::string text;
  if (ads->BannerOnScreen()) text += "ad banner top\n";
  // Tested apart from the banner, so both lines can appear together.
  if (const auto kind = ads->FullScreenOnScreen()) {
    text += fmt::format("ad {} full screen ({:.1f} s left)\n", services::ToString(*kind), ads->SecondsLeftOnScreen());
  }
  return text;
}

}  // namespace

std::filesystem::path DefaultDataDir() {
  // An empty variable counts as unset. XDG_DATA_HOME comes first, then .local/share under HOME,
  // then a folder in the current directory, which needs neither variable.
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && *dataHome != '\0') {
    return std::filesystem::path(dataHome) / "kestrin";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "kestrin";
  }
  return std::filesystem::current_path() / "kestrin-data";
}

// Creates the folder if needed and checks that files can be made in it. The steps share one error
// code and each later step runs only while it is clear, so the message is that of the first
// failure. A null error pointer is accepted.
bool PrepareDataDir(const std::filesystem::path& dataDir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  // is_directory can answer false without setting a code, as for a plain file, so one is set by
  // hand; otherwise the function would report success.
  if (!ec && !std::filesystem::is_directory(dataDir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  // Making files in a folder takes both write and search permission, so the two are asked for
  // together. The reason is in errno, which is read before another call can change it.
  if (!ec && ::access(dataDir.c_str(), W_OK | X_OK) != 0) ec = std::error_code(errno, std::generic_category());
  if (ec && error != nullptr) *error = ec.message();
  return !ec;
}

bool ApplyServiceOverride(ConsoleOptions& options, const std::string& assignment, std::string* error) {
  const std::size_t dot = assignment.find('.');
  const std::size_t equals = assignment.find('=');
  // The first dot parts the service from the key, so it must come before the equals sign: room=1.5
  // is refused because its dot belongs to the value.
  if (dot == std::string::npos || equals == std::string::npos || equals < dot) {
    if (error != nullptr) *error = "expected NAME.KEY=VALUE";
    return false;
  }
  const std::string name = assignment.substr(0, dot);
  for (const ServiceSetting& service : kServiceSettings) {
    if (name != service.name) continue;
    // Only the first dot and the first equals sign count. In ads.banner.fill=no they are at 3 and
    // 15, which gives the service ads, the key banner.fill (11 characters from position 4) and the
    // value no.
    const Assignments one{{assignment.substr(dot + 1, equals - dot - 1), assignment.substr(equals + 1)}};
    // The copy that ApplyAll works on is the whole options object, so a refused value leaves all
    // of it as it was.
    return ApplyAll(options, one, service.apply, error);
  }
  if (error != nullptr) *error = "unknown service '" + name + "' (room, ads, analytics, appstore, backend)";
  return false;
}

// The order of the setup matters: the shared services must exist before the loop installs clients
// for them, and the version address must be settled before the worlds are given it.
Console::Console(ConsoleOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
  // A caller may bring its own installer; an empty one is replaced here so that the call in the
  // loop has a target.
  if (!options_.install) options_.install = InstallContent;
  if (options_.versionDoc) {
    // The server's own address replaces any versionUrl from the options. A member holds the
    // server, so it lasts beyond the constructor.
    versionDoc_ = std::make_unique<VersionDocServer>(*options_.versionDoc);
    options_.versionUrl = versionDoc_->Url();
  }
  services::LocalRoomService::Options rooms;
  rooms.seed = options_.seed;
  rooms.conditions = options_.room;
  rooms_ = std::make_unique<services::LocalRoomService>(RoomServiceOptions(rooms));
  // Built on the room service, which therefore has to be made first.
  lockstep_ = std::make_unique<services::Lockstep>(*rooms_);
  services::LocalBackendService::Options backend;
  // The backend uses the base data folder, the one the first player also gets, however many
  // players there are.
  backend.folder = options_.dataDir;
  backend.clients = options_.backend;
  backend.passwordHashing = options_.passwordHashing;
  backend_ = std::make_unique<services::LocalBackendService>(backend);
  // Zero or a negative count still gives one world, because the commands need a current player to
  // act on.
  const int players = std::max(1, options_.players);
  for (int player = 1; player <= players; ++player) {
    engine::WorldOptions world;
    world.name = "player" + std::to_string(player);
    // The first player keeps the plain folder, so a later single-player run finds its data.
    world.dataDir = player == 1 ? options_.dataDir : options_.dataDir / world.name;
    world.device = options_.device;
    // Seeds follow from the options alone, so they are the same on the next run, and differ
    // between players: seed 7 with three players gives 7, 8 and 9.
    world.seed = options_.seed + static_cast<std::uint64_t>(player - 1);
    // The vector holds pointers, so this reference and the references kept by the services stay
    // good when it grows for the next player.
    auto& added = *worlds_.emplace_back(std::make_unique<engine::World>(world));
    if (options_.echoLog) {
      // The bracket stays open for the level: a line reads "[p2 log] text" with several players
      // and "[log] text" with one.
      const std::string prefix = players > 1 ? "[p" + std::to_string(player) + " " : "[";
      // Set before the installation so that its log entries are echoed too. The callback keeps a
      // pointer to this console, which must therefore not move or go away while the world still
      // logs.
      added.GetLog().SetEcho([this, prefix](const engine::LogEntry& entry) {
        const std::string_view level = entry.level == engine::LogLevel::Info ? "log" : engine::ToString(entry.level);
        out_ << prefix << level << "] " << entry.text << '\n';
      });
    }
    // Lasts to the end of the loop body, so the installation, the settings and the scene request
    // of one player all happen in the scope of that player's world.
    const engine::World::Scope scope(added);
    options_.install(added);
    if (!options_.versionUrl.empty()) ApplyVersionAddress(added, options_.versionUrl);
    services::RoomClient::Install(added, *rooms_);
    services::LocalBackendClient::Install(added, *backend_);
    lockstep_->Add(added);
    services::LocalAdsClient::Of(added).SetAnswers(options_.ads);
    services::LocalAnalytics::Of(added).SetUnreachable(options_.analyticsUnreachable);
    services::LocalAppStore::Of(added).SetAnswers(options_.appStore);
    added.Scenes().LoadScene(scenes::kStart);
  }
  // Runs once after the last world was added, so all players take their first frame together and
  // before the first command.
  StepAll(kFrame);
}

Console::~Console() = default;

// Written by hand and not derived from Run: a command added there needs its lines here, and a
// changed range or option has to be changed in both places.
std::string Console::Help() {
  return "commands:\n"
         "  screen                   what the current player sees: texts, images and widgets with their paths\n"
         "  click PATH               press a button (or flip a toggle)\n"
         "  type PATH TEXT           type into an input field and confirm\n"
         "  toggle PATH on|off       set a toggle\n"
         "  slide PATH VALUE         move a slider\n"
         "  select PATH INDEX        pick a dropdown option\n"
         "  hold PATH SECONDS        press and hold\n"
         "  drive THROTTLE STEER SECONDS\n"
         "                           drive the player's car (throttle -1..1, below 0 brakes; steer -1..1)\n"
         "                           while time passes for every player; says the speed after\n"
         "                           (refused where the scene has no driving controls, as in the garage,\n"
         "                           while it keeps the pedals off, as in a countdown, or while the car\n"
         "                           takes no driver, as when stopped past the duel's finish)\n"
         "  wait SECONDS             let time pass for every player\n"
         "  key NAME                 press a hardware key (N: day or night in the racing room) for one frame\n"
         "  scene [NAME]             the active scene, or load another (OfflineMode: a car to drive)\n"
         "  log [N]                  the last N log lines (20)\n"
         "  prefs [KEY]              stored preferences\n"
         "  player N                 switch to player N\n"
         "  screenshot FILE          save what the main camera sees as a PNG\n"
         "  device                   this player's device: profile and the addresses it was asked to open\n"
         "  device KEY=VALUE...      change it mid-run: language, memory, gpu, resolution, reachability\n"
         "                           (none|carrier|wifi), version\n"
         "  car                      the player's car as shown: parts, paint, tint, wheels, plate,\n"
         "                           suspension, top speed and torque\n"
         "  room                     the room service as this player sees it: connection, lobby, room,\n"
         "                           players, networked objects and the region's rooms\n"
         "  room set KEY=VALUE... [player=N]\n"
         "                           this player's link: latency=MS, jitter=MS, loss=PERCENT\n"
         "  chat                     the room chat as this player sees it: state, user, channels\n"
         "  chat set connected=no    cut this player's chat connection (it comes back 3 s later)\n"
         "  ads                      the ad stand-in: kinds started, loaded, on screen, counters, answers\n"
         "                           and every call it was asked\n"
         "  ads set KEY=VALUE... [player=N]\n"
         "                           how it answers, for every kind or one (banner., interstitial., rewarded.):\n"
         "                           fill=yes|no, load=ok|fail, show=ok|fail|silent, delay=S, length=S,\n"
         "                           expire=S|never; rewarded=watch|early (closed halfway), duplicate=yes|no\n"
         "  ads request NAME         one of the ad buttons: ShowInterstitialAd, ShowInterstitialAdColor,\n"
         "                           ShowInterstitialAdTuning, ShowInterstitialAdSuspension,\n"
         "                           ShowInterstitialAdNumber, ShowRewardAd\n"
         "  ads close                close the full-screen ad (a video before its end)\n"
         "  analytics [N]            the last N calls the analytics stand-ins recorded (20)\n"
         "  analytics set unreachable=yes|no [player=N]\n"
         "                           drop every call, as without a way to the services\n"
         "  appstore                 the app-store stand-in: answers, counters and every call\n"
         "  appstore set KEY=VALUE... [player=N]\n"
         "                           ticket=ok|fail, review=ok|fail, update=none|available|fail,\n"
         "                           delay=S (each answer), flow=S (the update flow on screen)\n"
         "  backend                  the backend stand-in: this player's login, settings and requests,\n"
         "                           and the accounts\n"
         "  backend set KEY=VALUE... [player=N]\n"
         "                           how it answers: delay=S, fail.OPERATION=ERROR|none, country=CODE|none\n"
         "  quit                     save and leave\n"
         "Paths and texts with spaces go in double quotes.\n";
}

// Goes through the lockstep and not through one world, so time passes for every player whichever
// of them the command was for.
void Console::StepAll(double seconds) { lockstep_->Seconds(seconds, kFrame); }

// Returns nothing on purpose of use: a void handler can print the reason and leave in one
// statement, return Refuse(...).
void Console::Refuse(const std::string& message) { out_ << "refused: " << message << '\n'; }

// For callers with a whole line in hand. The length is that of the text itself, so the size limit
// holds on this way in too.
bool Console::Execute(const std::string& line) { return Execute(LineGatherer::Line{line, line.size()}); }

// The result says whether the console goes on, not whether the command worked: a refused line
// gives true, and false follows once the console has quit.
bool Console::Execute(const LineGatherer::Line& line) {
  if (quit_) return false;
  if (line.TooLong()) {
    // Gives the length as sent, since the text kept from such a line may be cut short, and does
    // not print the text back.
    Refuse(fmt::format("line too long ({} bytes, at most {})", line.length, kLongestCommandLine));
    return true;
  }
  const CommandLine parsed(line.text);
  const std::vector<std::string>& words = parsed.Words();
  // Blank lines and # comments are dropped before the quote check, so a comment may hold an open
  // quote.
  if (words.empty() || words.front().starts_with('#')) return true;
  // An open quote takes in the rest of the line as one word, so nothing of the line is run.
  if (parsed.Unterminated()) {
    Refuse("unterminated quote: " + line.text);
    return true;
  }
  // There is at least one word here, so the range is valid and simply empty for a command without
  // arguments.
  const std::vector<std::string> args(words.begin() + 1, words.end());
  // Word 0 is the command and word 1 the path, so this is the text behind the path. It travels
  // beside the words because splitting loses the quotes and the runs of blanks that type needs.
  Run(words.front(), args, std::string(parsed.RestAfter(1)));
  // The game can close itself (its own quit button); once every device has, the console is done.
  if (std::all_of(worlds_.begin(), worlds_.end(), [](const auto& world) { return world->HasQuit(); })) Quit();
  return !quit_;
}

// Carries out one command for the current player. The branches check the number and form of their
// arguments before they act, so a line with bad usage changes nothing in the game.
void Console::Run(const std::string& command, const std::vector<std::string>& args,
                  const std::string& textAfterPath) {
  engine::World& world = CurrentWorld();
  // A world that has quit takes no more game commands. The player command must still work, or
  // there would be no way to reach the players who are left.
  if (world.HasQuit() && command != "player" && command != "help" && command != "quit") {
    return Refuse(fmt::format("player {} has left the game (try player N)", current_ + 1));
  }
  // Open for the whole command. Some calls below, such as ActivePlayerVehicle() in drive, are not
  // told which world is meant, so the scope has to stand before any branch runs.
  const engine::World::Scope scope(world);
  // The driver lets time pass through StepAll, so an action that lasts moves the other players'
  // worlds along as well.
  engine::ui::UiDriver driver(world, [this](double seconds) { StepAll(seconds); });
  // For commands with a fixed number of arguments. It prints the refusal itself, so a caller just
  // has to stop on false.
  auto need = [&](std::size_t count, const char* usage) {
    if (args.size() == count) return true;
    Refuse(std::string("usage: ") + usage);
    return false;
  };
  // The common end of the interface commands. After a success one frame passes before the ok, so
  // the next command meets the result; after a failure none is added.
  auto report = [&](const engine::ui::UiResult& result) {
    if (!result.ok) {
      Refuse(result.message);
      return;
    }
    StepAll(kFrame);
    out_ << "ok\n";
  };

  if (command == "help") {
    out_ << Help();
  } else if (command == "screen") {
    if (need(0, "screen")) out_ << driver.Screen() << AdsOnScreen(world);
  } else if (command == "click") {
    if (need(1, "click PATH")) report(driver.Click(args[0]));
  } else if (command == "type") {
    // Not need(2), because text without quotes may be several words: type Name Blue Fox has three
    // arguments and is good.
    if (args.size() < 2) {
      Refuse("usage: type PATH TEXT");
      return;
    }
    // The text is everything after the path, as typed.
    report(driver.Type(args[0], Unquote(textAfterPath)));
  } else if (command == "toggle") {
    if (!need(2, "toggle PATH on|off")) return;
    // Checked here because the comparison in the next step would take any other word for off.
    if (args[1] != "on" && args[1] != "off") return Refuse("toggle takes on or off, not '" + args[1] + "'");
    report(driver.SetToggle(args[0], args[1] == "on"));
  } else if (command == "slide") {
    if (!need(2, "slide PATH VALUE")) return;
    const auto value = ParseNumber(args[1]);
    if (!value) return Refuse("not a number: " + args[1]);
    report(driver.Slide(args[0], static_cast<float>(*value)));
  } else if (command == "select") {
    if (!need(2, "select PATH INDEX")) return;
    const auto index = ParseInt(args[1]);
    // Only the form of the number is checked here; whether the driver could pick that option shows
    // in its result, which report prints.
    if (!index) return Refuse("not an index: " + args[1]);
    report(driver.Select(args[0], *index));
  } else if (command == "hold") {
    if (!need(2, "hold PATH SECONDS")) return;
    const auto seconds = ParseSeconds(args[1]);
    if (!seconds) return Refuse("not a number of seconds (0 to 3600): " + args[1]);
    report(driver.Hold(args[0], *seconds));
  } else if (command == "wait") {
    if (!need(1, "wait SECONDS")) return;
    const auto seconds = ParseSeconds(args[0]);
    if (!seconds) return Refuse("not a number of seconds (0 to 3600): " + args[0]);
    // Calls StepAll directly and not through report, which would add a frame to the time asked
    // for.
    StepAll(*seconds);
    out_ << "ok\n";
  } else if (command == "key") {
    if (!need(1, "key NAME")) return;
    // One to 16 letters or digits. The lambda takes unsigned char because isalnum is undefined for
    // negative values other than EOF, which a byte outside ASCII can become as a plain char.
    const bool named = !args[0].empty() && args[0].size() <= 16 &&
                       std::all_of(args[0].begin(), args[0].end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    if (!named) return Refuse("not a key name (letters and digits): " + args[0]);
    // The press has to come before the frame, so that it is there when the frame runs.
    engine::Keyboard::Of(world).Press(args[0]);
    StepAll(kFrame);
    out_ << "ok\n";
  } else if (command == "drive") {
    if (!need(3, "drive THROTTLE STEER SECONDS")) return;
    const auto throttle = ParseNumber(args[0]);
    // A value out of range is refused and not clamped, so a slip such as 10 for 1.0 does not
    // become full throttle.
    if (!throttle || *throttle < -1 || *throttle > 1) return Refuse("not a throttle (-1 to 1): " + args[0]);
    const auto steer = ParseNumber(args[1]);
    if (!steer || *steer < -1 || *steer > 1) return Refuse("not a steer (-1 to 1): " + args[1]);
    const auto seconds = ParseSeconds(args[2]);
    // ParseSeconds lets 0 through, but a drive has to last for some time.
    if (!seconds || *seconds <= 0) return Refuse("not a number of seconds (above 0, to 3600): " + args[2]);
    // The checks go from the car to the controls to whether it takes a driver; Drive is called
    // only when all have passed.
    engine::vehicle::CarController* car = engine::vehicle::VehicleManager::ActivePlayerVehicle();
    if (car == nullptr) return Refuse("no car to drive");
    // The command stands in for the on-screen pedals: while a scene keeps them off (a countdown),
    // or the car takes no driver (stopped past the duel's finish), the player has no way to drive.
    const auto pedals = world.FindObjectsOfType<engine::vehicle::TouchInput>(true);
    // Without pedals a scene drives only a car it handed the controls to (the racing room's); the
    // garage's stand car is there to be looked at.
    if (pedals.empty() && !car->CanControl()) return Refuse("this scene has no driving controls");
    // none_of is true for an empty list. Without the first test a scene that has no pedals would
    // count as one that keeps them off, and a car with control handed to it could not be driven.
    const bool pedalsOff = !pedals.empty() && std::none_of(pedals.begin(), pedals.end(),
                                                           [](const auto* touch) { return touch->IsActiveAndEnabled(); });
    if (pedalsOff || !car->TakesPlayerInput()) return Refuse("the driving controls are off");
    // Drive gets the inputs and their duration first; the time itself passes in the StepAll that
    // follows, for the same number of seconds.
    if (!engine::vehicle::Drive(*car, static_cast<float>(*throttle), static_cast<float>(*steer), *seconds)) {
      return Refuse("the car refused the drive");
    }
    StepAll(*seconds);
    // The car may have gone with its scene meanwhile.
    car = engine::vehicle::VehicleManager::ActivePlayerVehicle(world);
    // The speed is the one at the end of the drive. A car that has gone is not a refusal, since
    // the drive itself was accepted.
    out_ << (car != nullptr ? fmt::format("speed {:.1f} km/h\n", car->Speed()) : std::string("ok (the car is gone)\n"));
  } else if (command == "scene") {
    if (args.size() > 1) return Refuse("usage: scene [NAME]");
    if (args.size() == 1) {
      // Asked before loading, so an unknown name leaves the active scene alone.
      if (!world.Scenes().Has(args[0])) return Refuse("no scene " + args[0]);
      world.Scenes().LoadScene(args[0]);
      StepAll(kFrame);
    }
    // The load may need more than the one frame above; the mark then tells a script to wait before
    // it goes on.
    out_ << world.Scenes().ActiveSceneName() << (world.Scenes().IsLoading() ? " (loading)" : "") << '\n';
  } else if (command == "log") {
    if (args.size() > 1) return Refuse("usage: log [N]");
    // Both arms need one type, hence the optional around 20. The default passes the next test, so
    // args[0] in its refusal is read only when it was given.
    const auto count = args.empty() ? std::optional<int>(20) : ParseInt(args[0]);
    if (!count || *count < 0) return Refuse("not a count: " + args[0]);
    const auto& entries = world.GetLog().Entries();
    // Limited to what there is, or the iterator below would start before the beginning: 5 entries
    // with N of 20 show 5, and N of 0 shows none.
    const std::size_t shown = std::min(entries.size(), static_cast<std::size_t>(*count));
    for (auto it = entries.end() - static_cast<std::ptrdiff_t>(shown); it != entries.end(); ++it) {
      out_ << engine::ToString(it->level) << ": " << it->text << '\n';
    }
  } else if (command == "prefs") {
    if (args.size() > 1) return Refuse("usage: prefs [KEY]");
    const auto& prefs = services::Storage::Of(world).Prefs();
    if (args.size() == 1) {
      const auto described = prefs.Describe(args[0]);
      if (!described) return Refuse("no preference " + args[0]);
      out_ << args[0] << " = " << *described << '\n';
      return;
    }
    // Used without a test because the keys come from the same preferences, which nothing changes
    // in between.
    for (const std::string& key : prefs.Keys()) out_ << key << " = " << *prefs.Describe(key) << '\n';
  } else if (command == "player") {
    if (!need(1, "player N")) return;
    const auto player = ParseInt(args[0]);
    if (!player || *player < 1 || *player > static_cast<int>(worlds_.size())) {
      return Refuse("no player " + args[0] + " (players 1 to " + std::to_string(worlds_.size()) + ")");
    }
    // Players count from 1 for the user and from 0 in worlds_, so player 2 is index 1. The world
    // reference of this call still names the former player; the change holds from the next
    // command.
    current_ = static_cast<std::size_t>(*player - 1);
    out_ << "player " << *player << '\n';
  } else if (command == "screenshot") {
    if (!need(1, "screenshot FILE")) return;
    std::string error;
    const auto& screen = engine::render::RenderPipeline::Of(world).Screen();
    if (screen.Width() == 0) return Refuse("no screenshot: nothing has been drawn yet");
    const auto png = engine::render::EncodePng(screen, &error);
    // The second call is skipped when encoding fails, so no file is written then. Both put their
    // reason in the same string.
    if (!png || !services::WriteFileAtomically(args[0], *png, &error)) return Refuse("no screenshot: " + error);
    out_ << "saved " << args[0] << " (" << screen.Width() << "x" << screen.Height() << ")\n";
  } else if (command == "device") {
    std::string error;
    if (!DeviceCommand(world, args, out_, &error)) return Refuse(error);
    // A bare device just prints, so no time passes. After a change one frame runs, so that the
    // game can react before the next command.
    if (!args.empty()) StepAll(kFrame);
  } else if (command == "car") {
    if (need(0, "car")) out_ << DescribeActiveCar(world);
  } else if (command == "room") {
    Room(args);
  } else if (command == "chat") {
    std::string error;
    if (!ChatCommand(world, *rooms_, args, out_, &error)) return Refuse(error);
    // ChatCommand accepts arguments only for cutting the connection, so after a success they mean
    // that something changed and a frame is due.
    if (!args.empty()) StepAll(kFrame);
  } else if (command == "ads") {
    Ads(args);
  } else if (command == "analytics") {
    Analytics(args);
  } else if (command == "appstore") {
    AppStore(args);
  } else if (command == "backend") {
    Backend(args);
  } else if (command == "quit") {
    Quit();
  } else {
    Refuse("unknown command '" + command + "' (try help)");
  }
}

// Reads the set form that several commands share. On false it has already printed the refusal, and
// callers must drop the outputs, which may be half filled.
bool Console::ParseSet(const std::vector<std::string>& args, const std::string& usage, std::size_t* player,
                       std::vector<std::pair<std::string, std::string>>* assignments) {
  // Also refuses set without anything behind it. The empty test comes first so that args[0] can be
  // read.
  if (args.empty() || args[0] != "set" || args.size() < 2) {
    Refuse("usage: " + usage);
    return false;
  }
  *player = current_;
  assignments->clear();
  for (std::size_t i = 1; i < args.size(); ++i) {
    // May stand anywhere among the assignments, and the last one counts. It needs none beside it:
    // room set player=2 is accepted and prints that player's unchanged link.
    if (args[i].starts_with("player=")) {
      // Cuts off the 7 characters of player=, so player=2 leaves 2 to be read.
      const auto number = ParseInt(args[i].substr(7));
      if (!number || *number < 1 || *number > static_cast<int>(worlds_.size())) {
        Refuse("no player " + args[i].substr(7) + " (players 1 to " + std::to_string(worlds_.size()) + ")");
        return false;
      }
      *player = static_cast<std::size_t>(*number - 1);
      continue;
    }
    // Splits at the first equals sign, so a=b=c gives the key a and the value b=c. Whether the key
    // exists is judged later by the service's own Apply function.
    const std::size_t equals = args[i].find('=');
    if (equals == std::string::npos) {
      Refuse("expected KEY=VALUE, not '" + args[i] + "'");
      return false;
    }
    assignments->emplace_back(args[i].substr(0, equals), args[i].substr(equals + 1));
  }
  return true;
}

// With arguments it changes one player's link, otherwise it prints the room service from the
// current player's side, including the rooms of the region when that player is in none.
void Console::Room(const std::vector<std::string>& args) {
  engine::World& world = CurrentWorld();
  if (!args.empty()) {
    std::size_t player = 0;
    Assignments assignments;
    if (!ParseSet(args, "room | room set KEY=VALUE... [player=N]", &player, &assignments)) return;
    auto& client = services::RoomClient::Of(*worlds_[player]);
    // A copy, handed back only when every assignment was good. It starts from the present values,
    // so those that were not named keep theirs.
    services::NetworkConditions conditions = rooms_->ConditionsOf(client);
    std::string error;
    if (!ApplyAll(conditions, assignments, services::ApplyNetworkSetting, &error)) return Refuse(error);
    rooms_->SetConditions(client, conditions);
    out_ << fmt::format("player {}: latency {} ms, jitter {} ms, loss {}%\n", player + 1, conditions.latencyMs,
                        conditions.jitterMs, conditions.lossPercent);
    return;
  }
  const auto& client = services::RoomClient::Of(world);
  const auto& config = rooms_->Config();
  const auto& settings = services::RoomClient::Of(world).GetSettings();
  // A client that has no app ID yet is shown with the one from its settings, so the listing still
  // says which server is meant.
  const std::string appId = client.CurrentAppId().empty() ? settings.appId : client.CurrentAppId();
  // Null for an ID the service does not know, which the server line shows as unknown.
  const auto* app = config.FindApp(appId);
  // The client's region comes first, then the fixed one from the settings, then the best one of
  // the service. The same value picks the rooms listed at the end.
  const std::string region = !client.CurrentRegion().empty()      ? client.CurrentRegion()
                             : !settings.fixedRegion.empty() ? settings.fixedRegion
                                                             : config.bestRegion;
  const services::NetworkConditions conditions = rooms_->ConditionsOf(client);
  out_ << "state: " << services::ToString(client.State()) << '\n';
  out_ << "server: " << (app != nullptr ? app->key + " (" + appId + ")" : appId + " (unknown)") << '\n';
  // While the client has no region, the text marks the chosen one as what it would be.
  out_ << "region: " << (client.CurrentRegion().empty() ? "none (would be " + region + ")" : region) << '\n';
  out_ << fmt::format("ping: {} ms (latency {} ms, jitter {} ms, loss {}%)\n", client.Ping(), conditions.latencyMs,
                      conditions.jitterMs, conditions.lossPercent);
  out_ << "server time: " << client.ServerTimestamp() << '\n';
  // Room names, nicknames, properties and paths come from other phones: one line each, escaped.
  const auto outside = [](std::string_view text) { return engine::EscapeForLog(text); };
  // A lobby with an empty name is the default lobby, which is not the same as being in no lobby.
  out_ << "lobby: " << (client.InLobby() ? (client.CurrentLobby().empty() ? "default" : outside(client.CurrentLobby())) : "none")
       << '\n';
  if (!client.InRoom()) {
    out_ << "room: none\n";
  } else {
    out_ << fmt::format("room: {} ({}/{}, {}, {})\n", outside(client.RoomName()), client.PlayerCount(), client.MaxPlayers(),
                        client.IsOpen() ? "open" : "closed", client.IsVisible() ? "visible" : "hidden");
    out_ << "properties: " << outside(services::ToString(client.RoomProperties())) << '\n';
    out_ << "players:\n";
    for (const services::RoomPlayer* player : client.PlayerList()) {
      out_ << "  " << player->actorNumber << ' ' << outside(player->nickName) << (player->isMasterClient ? " master" : "")
           << (player->isLocal ? " self" : "")
           << (player->customProperties.empty() ? "" : " " + outside(services::ToString(player->customProperties))) << '\n';
    }
  }
  const auto views = client.Views();
  out_ << "views:" << (views.empty() ? " none" : "") << '\n';
  for (const services::NetworkView* view : views) {
    const glm::vec3 position = view->GetTransform().Position();
    out_ << fmt::format("  {} {} owner {}{} at ({:.1f}, {:.1f}, {:.1f})\n", view->ViewId(), outside(view->ResourcePath()),
                        view->OwnerActorNumber(), view->IsMine() ? " (mine)" : "", position.x, position.y, position.z);
  }
  // Asked of the service and not of the client, and narrowed to one app, version and region, so a
  // player outside any room sees the list too.
  const auto rooms = rooms_->Rooms(appId, settings.appVersion, region);
  out_ << "rooms in " << region << ":" << (rooms.empty() ? " none" : "") << '\n';
  for (const auto& room : rooms) {
    out_ << fmt::format("  {} {}/{} lobby {} {} {}\n", outside(room.name), room.playerCount, room.maxPlayers,
                        room.lobby.empty() ? "default" : outside(room.lobby), room.isOpen ? "open" : "closed",
                        room.isVisible ? "visible" : "hidden");
  }
}

void Console::Ads(const std::vector<std::string>& args) {
  engine::World& world = CurrentWorld();
  auto& ads = services::LocalAdsClient::Of(world);
  if (args.empty()) {
    out_ << DescribeAds(ads);
    return;
  }
  if (args[0] == "request") {
    if (args.size() != 2) return Refuse("usage: ads request NAME");
    using Request = void (game::AdsManager::*)();
    // Ties a typed name to a member function, so requests are limited to these entries. The help
    // text repeats the names by hand.
    static constexpr std::pair<const char*, Request> kRequests[] = {
        {"ShowInterstitialAd", &game::AdsManager::ShowInterstitialAd},
        {"ShowInterstitialAdColor", &game::AdsManager::ShowInterstitialAdColor},
        {"ShowInterstitialAdTuning", &game::AdsManager::ShowInterstitialAdTuning},
        {"ShowInterstitialAdSuspension", &game::AdsManager::ShowInterstitialAdSuspension},
        {"ShowInterstitialAdNumber", &game::AdsManager::ShowInterstitialAdNumber},
        {"ShowRewardAd", &game::AdsManager::ShowRewardAd},
    };
    const auto* found = std::find_if(std::begin(kRequests), std::end(kRequests),
                                     [&](const auto& request) { return args[1] == request.first; });
    if (found == std::end(kRequests)) {
      std::string names;
      // Built from the table, so the refusal stays right when an entry is added; the comma is left
      // out before the first name.
      for (const auto& request : kRequests) names += (names.empty() ? "" : ", ") + std::string(request.first);
      return Refuse("no ad request " + args[1] + " (" + names + ")");
    }
    // Looked up anew for each request, since another scene may have been loaded, and a scene
    // without one is an ordinary refusal.
    game::AdsManager* manager = world.FindObjectOfType<game::AdsManager>();
    if (manager == nullptr) return Refuse("no ad manager in this scene");
    (manager->*found->second)();
    StepAll(kFrame);
    out_ << "ok\n";
    return;
  }
  if (args[0] == "close") {
    if (args.size() != 1) return Refuse("usage: ads close");
    // False means there was nothing to close, and then no frame passes either.
    if (!ads.CloseOnScreen()) return Refuse("no full-screen ad on screen");
    StepAll(kFrame);
    out_ << "ok\n";
    return;
  }
  std::size_t player = 0;
  Assignments assignments;
  // What is left must be a set. ParseSet refuses anything else, which is why the usage text given
  // to it names all four forms.
  if (!ParseSet(args, "ads | ads set KEY=VALUE... [player=N] | ads request NAME | ads close", &player, &assignments)) {
    return;
  }
  // May belong to another player than ads above, which is the current player's client.
  auto& target = services::LocalAdsClient::Of(*worlds_[player]);
  services::AdsAnswers answers = target.Answers();
  std::string error;
  if (!ApplyAll(answers, assignments, services::ApplyAdsSetting, &error)) return Refuse(error);
  // Unlike request and close, a set lets no time pass; the new answers are simply in place for
  // what comes next.
  target.SetAnswers(answers);
  out_ << "player " << player + 1 << ":\n" << services::Describe(answers);
}

void Console::Analytics(const std::vector<std::string>& args) {
  engine::World& world = CurrentWorld();
  // Tested before the count, or the word set would be taken for N.
  if (!args.empty() && args[0] == "set") {
    std::size_t player = 0;
    Assignments assignments;
    if (!ParseSet(args, "analytics set unreachable=yes|no [player=N]", &player, &assignments)) return;
    auto& target = services::LocalAnalytics::Of(*worlds_[player]);
    // ApplyAll works on a plain bool here in the same way as on a structure: the assignments
    // change a copy, and the value is passed on only if all were good.
    bool unreachable = target.Unreachable();
    std::string error;
    if (!ApplyAll(unreachable, assignments, services::ApplyAnalyticsSetting, &error)) return Refuse(error);
    target.SetUnreachable(unreachable);
    out_ << fmt::format("player {}: analytics {}\n", player + 1, unreachable ? "unreachable" : "reachable");
    return;
  }
  if (args.size() > 1) return Refuse("usage: analytics [N] | analytics set unreachable=yes|no [player=N]");
  const auto count = args.empty() ? std::optional<int>(20) : ParseInt(args[0]);
  if (!count || *count < 0) return Refuse("not a count: " + args[0]);
  const auto& analytics = services::LocalAnalytics::Of(world);
  out_ << fmt::format("product: {}, events: {}, {}, dropped {}\n", analytics.ProductActive() ? "active" : "not active",
                      analytics.EventsInitialized() ? "initialised" : "not initialised",
                      analytics.Unreachable() ? "unreachable" : "reachable", analytics.Dropped());
  const auto& calls = analytics.Calls();
  // As in log, an N beyond the list shows all of it, and an N of 0 leaves just the summary line
  // above.
  const std::size_t shown = std::min(calls.size(), static_cast<std::size_t>(*count));
  for (auto it = calls.end() - static_cast<std::ptrdiff_t>(shown); it != calls.end(); ++it) {
    out_ << "  " << services::Describe(*it) << '\n';
  }
}

void Console::AppStore(const std::vector<std::string>& args) {
  if (args.empty()) {
    out_ << services::LocalAppStore::Of(CurrentWorld()).Describe();
    return;
  }
  std::size_t player = 0;
  Assignments assignments;
  if (!ParseSet(args, "appstore | appstore set KEY=VALUE... [player=N]", &player, &assignments)) return;
  auto& store = services::LocalAppStore::Of(*worlds_[player]);
  // The assignments change this copy, so the store gets all of the new answers at once or none.
  services::AppStoreAnswers answers = store.Answers();
  std::string error;
  if (!ApplyAll(answers, assignments, services::ApplyAppStoreSetting, &error)) return Refuse(error);
  store.SetAnswers(answers);
  out_ << "player " << player + 1 << ":\n" << services::Describe(answers);
}

void Console::Backend(const std::vector<std::string>& args) {
  // The plain form copes with a missing or different client by saying so; the set form below
  // expects the LocalBackendClient that the constructor installed.
  if (args.empty()) return DescribeBackend(CurrentWorld(), *backend_, out_);
  std::size_t player = 0;
  Assignments assignments;
  if (!ParseSet(args, "backend | backend set KEY=VALUE... [player=N]", &player, &assignments)) return;
  auto& target = dynamic_cast<services::LocalBackendClient&>(services::BackendClient::Of(*worlds_[player]));
  std::string error;
  // Settings() gives a reference to the client's own settings, so the final assignment in ApplyAll
  // reaches them and no setter call is needed, unlike in the other set forms.
  if (!ApplyAll(target.Settings(), assignments, services::ApplyBackendSetting, &error)) return Refuse(error);
  out_ << "player " << player + 1 << ": " << DescribeBackendSettings(target.Settings()) << '\n';
}

void Console::Quit() {
  // The quit command, Execute and the ends of both run loops can all come here; just the first
  // call tells the worlds to quit.
  if (quit_) return;
  for (auto& world : worlds_) world->Quit();
  quit_ = true;
}

// Runs lines until the input ends or a command quits. Both ways end in Quit, so a script needs no
// quit line to close its worlds.
void Console::RunScript(std::istream& in) {
  LineGatherer gatherer;
  char c = 0;
  // A byte at a time: the stream's own buffer makes that cheap, and a pipe is never waited on
  // for more than the next line.
  while (!quit_ && in.get(c)) {
    for (const LineGatherer::Line& line : gatherer.Feed(std::string_view(&c, 1))) Execute(line);
  }
  // A last line without a newline is still run, unless an earlier command has quit.
  if (const auto unfinished = gatherer.Finish(); unfinished && !quit_) Execute(*unfinished);
  Quit();
}

void Console::RunInteractive() {
  using Clock = std::chrono::steady_clock;
  // A steady clock does not jump when the system time is changed, so the elapsed time cannot
  // become negative.
  auto last = Clock::now();
  auto prompt = [&] {
    // Flushed by hand because the prompt ends without a newline. The player mark, such as p2,
    // appears only with several worlds.
    out_ << (worlds_.size() > 1 ? "p" + std::to_string(current_ + 1) : std::string()) << "> " << std::flush;
  };
  prompt();
  LineGatherer gatherer;
  while (!quit_) {
    // A rate of 0 or less falls back to 60, which also keeps the division below valid. It is asked
    // for in each round because the current player can change.
    const int fps = CurrentWorld().TargetFrameRate() > 0 ? CurrentWorld().TargetFrameRate() : 60;
    // Both poll and read use the raw descriptor; std::cin could hold bytes in its own buffer that
    // poll does not see.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // Also serves as the frame timer: without input it waits about one frame, 33 ms at a rate of
    // 30, and typing ends the wait early.
    const int ready = poll(&input, 1, 1000 / fps);
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - last).count();
    // Set before any command runs, so the real time a command takes is counted in the next frame.
    last = now;
    lockstep_->Frame(elapsed);
    // Zero is a timeout and a negative value a failed or interrupted poll; nothing is read then,
    // but the frame above has already run.
    if (ready <= 0) continue;
    char buffer[1024];
    // A read may bring part of a line or several lines; the gatherer keeps an unfinished part for
    // the next round.
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) break;  // end of input
    for (const LineGatherer::Line& line : gatherer.Feed(std::string_view(buffer, static_cast<std::size_t>(count)))) {
      // Lines that came in the same read behind a quit are dropped.
      if (quit_) break;
      Execute(line);
      if (!quit_) prompt();
    }
  }
  // Input can end without a newline after the last line; that line still counts as a command.
  if (const auto unfinished = gatherer.Finish(); unfinished && !quit_) Execute(*unfinished);
  Quit();
}

}  // namespace app
