/*
 * Turns the command line into console options, then runs the game from a script file, a terminal
 * or piped input. Parsing only fills local variables; the app-store, service and device settings
 * are applied afterwards, and the data folder is prepared last, before the console is built. A
 * refused setting or folder prints its reason to the error stream and exits with 2.
 */
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "app/console.h"
#include "engine/ui/localization.h"

int main(int argc, char** argv) {
  CLI::App cli{"kestrin: the car game, played from the terminal.\n\n" + app::Console::Help()};
  app::ConsoleOptions options;
  options.dataDir = app::DefaultDataDir();
  std::string script;
  std::string language;
  std::vector<std::string> deviceOverrides;
  cli.add_option("--data-dir", options.dataDir, "where the game keeps its data")->capture_default_str();
  // Built before the option is added, because the help text is handed over at that point. The
  // first name gets no separator, so two names read "a, b".
  std::string languages;
  for (const auto& known : engine::ui::Localization::kLanguages) {
    languages += (languages.empty() ? "" : ", ") + std::string(known.name);
  }
  cli.add_option("--lang", language, "the device language (" + languages + ")");
  cli.add_option("--players", options.players, "how many devices play at once")
      ->check(CLI::Range(1, 16))
      ->capture_default_str();
  cli.add_option("--seed", options.seed, "seed of the worlds' random numbers")->capture_default_str();
  cli.add_option("--script", script, "read commands from a file instead of the terminal")->check(CLI::ExistingFile);
  cli.add_option("--device", deviceOverrides,
                 "device setting KEY=VALUE: language, memory, gpu, resolution (WxH), reachability "
                 "(none|carrier|wifi), version, development (on|off: the developer tools)");
  cli.add_option("--version-url", options.versionUrl, "where the version gate asks for the version document");
  std::string versionDoc;
  auto* versionDocOption = cli.add_option(
      "--version-doc", versionDoc, "serve this text as the version document on loopback for the run and ask there");
  std::vector<std::string> serviceOverrides;
  cli.add_option("--service", serviceOverrides,
                 "stand-in setting NAME.KEY=VALUE for every player: room.latency (ms), room.jitter (ms), "
                 "room.loss (percent); ads.fill, ads.load, ads.show, ads.delay, ads.length, ads.expire (each also "
                 "as ads.banner.KEY, ads.interstitial.KEY, ads.rewarded.KEY), ads.rewarded (watch|early), "
                 "ads.duplicate (yes|no); analytics.unreachable (yes|no); backend.delay (s), "
                 "backend.fail.OPERATION (ERROR|none), backend.country (CODE|none)");
  std::vector<std::string> appStoreOverrides;
  cli.add_option("--appstore", appStoreOverrides,
                 "app-store stand-in KEY=VALUE for every player: ticket (ok|fail), review (ok|fail), update "
                 "(none|available|fail), delay (s), flow (s)");
  // Returns from main here on a parse error or a help request. The options write into the locals
  // above, so those must live until this point.
  CLI11_PARSE(cli, argc, argv);
  // Tests whether the option was given, not whether its text is empty: an explicit empty document
  // is still set, while leaving the option out keeps it unset.
  if (*versionDocOption) options.versionDoc = versionDoc;
  // The prefix sends these through the same parser as the service settings, so "delay=2" becomes
  // "appstore.delay=2". They run first, so a later service setting for the same key is applied on
  // top.
  for (const std::string& assignment : appStoreOverrides) {
    std::string error;
    if (!app::ApplyServiceOverride(options, "appstore." + assignment, &error)) {
      std::cerr << "--appstore " << assignment << ": " << error << '\n';
      return 2;
    }
  }

  for (const std::string& assignment : serviceOverrides) {
    std::string error;
    if (!app::ApplyServiceOverride(options, assignment, &error)) {
      std::cerr << "--service " << assignment << ": " << error << '\n';
      return 2;
    }
  }

  for (const std::string& assignment : deviceOverrides) {
    std::string error;
    if (!engine::ApplyDeviceOverride(options.device, assignment, &error)) {
      std::cerr << "--device " << assignment << ": " << error << '\n';
      return 2;
    }
  }
  // Applied after the device settings, so this language replaces one given there as
  // "language=...".
  if (!language.empty()) options.device.language = language;
  // Comes after every setting has been accepted, so a mistyped one ends the run before a missing
  // folder is created.
  if (std::string error; !app::PrepareDataDir(options.dataDir, &error)) {
    std::cerr << "--data-dir " << options.dataDir.string() << ": " << error << '\n';
    return 2;
  }

  app::Console console(options, std::cout);
  // A script file wins even at a terminal. Without one, piped input is run as a script too, so its
  // game time follows the commands instead of the clock.
  if (!script.empty()) {
    std::ifstream in(script);
    console.RunScript(in);
  } else if (isatty(STDIN_FILENO) != 0) {
    console.RunInteractive();
  } else {
    console.RunScript(std::cin);
  }
  return 0;
}
