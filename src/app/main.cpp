// Entry point of the zorvane program: command line, then the game or an automation run.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "app/application.h"
#include "app/profile_reset.h"
#include "app/script.h"
#include "app/signals.h"
#include "engine/errors.h"
#include "platform/paths.h"

// Turns the command line into app::Options, settles the requests that need no game (version,
// profile reset), then builds one Application and either hands control to its own loop or drives
// it in virtual time. A script or a screenshot makes the run automated. The script is parsed in
// full before the application exists, so a typo in it is reported without a start-up. Outside Run,
// whose result is passed on as it is, 2 means an unusable command line or script and 1 a failure
// while running or a reset that was not done.
int main(int argc, char** argv) {
  CLI::App cli{"Zorvane: three puzzle games in one collection.", "zorvane"};
  app::Options options;
  std::string profile, assets, now, script, screenshot;
  // Optional, so that an option left out stays distinct from a given 0; for the strings above,
  // empty stands for "not given".
  std::optional<int> language;
  std::optional<unsigned> seed;
  bool fullscreen = false, windowed = false, version = false, resetProfile = false, yes = false;
  cli.add_flag("--version", version, "Print the version and exit");
  cli.add_option("--profile", profile, "Folder of the player's profile (prefs.sqlite)");
  cli.add_option("--lang", language, "Device language number (10 English, 40 Chinese, 22 Japanese, 30 Russian, ...)");
  cli.add_option("--now", now, "Set the wall clock: \"YYYY-MM-DD HH:MM:SS\"");
  auto* fs = cli.add_flag("--fullscreen", fullscreen, "Start in full screen");
  cli.add_flag("--windowed", windowed, "Start in a window (the default)")->excludes(fs);
  cli.add_flag("--headless", options.headless, "No window: render offscreen (automation)");
  cli.add_option("--renderer", options.renderer,
                 "A window's renderer: auto (a GPU's, else software), software, accelerated, or an SDL driver name");
  cli.add_option("--script", script, "Play an automation script (virtual time), then exit");
  cli.add_option("--screenshot", screenshot, "Save a PNG of the screen after start-up (or after the script), then exit");
  cli.add_option("--assets", assets, "Folder of the game's assets");
  cli.add_option("--seed", seed, "Seed of the random numbers (automation)");
  cli.add_flag("--stats", options.stats, "Show the statistics (renderer, frames per second, frame times); F3 toggles them");
  cli.add_flag("--whole-frames", options.wholeFrames, "Draw every frame whole, not only what changed (checks)");
  cli.add_flag("--draw-every-frame", options.drawEveryFrame,
               "Automation: draw every frame that changed, as the window does, not only the shots");
  auto* reset = cli.add_flag("--reset-profile", resetProfile,
                             "Move the profile aside as a dated backup (after asking), then exit");
  cli.add_flag("--yes", yes, "Do not ask before --reset-profile")->needs(reset);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // Help is itself a ParseError to CLI11, so it has to be caught first: here the library's own
    // exit code is kept, while real errors below are printed the same way but all end with 2.
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    cli.exit(e);
    return 2;
  }
  if (version) {
    std::printf("zorvane %s\n", ZORVANE_VERSION);
    return 0;
  }
  // With neither flag, options.fullscreen keeps its own default. The two flags exclude each other,
  // so --windowed alone writes false.
  if (fullscreen || windowed) options.fullscreen = fullscreen;
  options.catchSignals = true;
  options.profile = profile;
  options.assets = assets;
  options.language = language;
  options.seed = seed;
  if (!now.empty()) {
    options.now = platform::DateTime::Parse(now);
    if (!options.now) {
      std::fprintf(stderr, "zorvane: --now \"%s\" is not a date and time \"YYYY-MM-DD HH:MM:SS\"\n", now.c_str());
      return 2;
    }
  }
  // Comes before the script is loaded or an Application is built, so a --script or --screenshot
  // given along with it has no effect.
  if (resetProfile) {
    const std::filesystem::path folder = profile.empty() ? platform::DefaultProfileDir() : std::filesystem::path(profile);
    if (folder.empty()) {
      std::fprintf(stderr, "zorvane: no folder for the player's profile; pass one with --profile DIR\n");
      return 2;
    }
    // This `now` hides the string above. With --now the backup is named after that time, which
    // makes the name repeatable.
    const platform::DateTime now = options.now ? *options.now : platform::Clock([] { return 0.0; }).Now();
    return app::ResetProfile(folder, now, yes, std::cin, std::cout, std::cerr);
  }

  const bool automated = !script.empty() || !screenshot.empty();
  if (options.headless && !automated) {
    std::fprintf(stderr, "zorvane: --headless needs --script FILE or --screenshot PNG\n");
    return 2;
  }
  options.virtualTime = automated;

  std::vector<app::Step> steps;
  try {
    // A separate try block from the one below, because a script that cannot be parsed ends with 2
    // and a step that fails while playing ends with 1.
    if (!script.empty()) steps = app::LoadScript(script);
  } catch (const app::ScriptSyntaxError& e) {
    std::fprintf(stderr, "zorvane: %s\n", e.what());
    return 2;
  }

  // The specific types come before std::exception, else a failed expect step would be announced as
  // an internal error. The application lives inside the block, so it is already destroyed when a
  // message is printed.
  try {
    app::Application game(options);
    if (!automated) return game.Run();
    if (!script.empty()) app::RunScript(game, steps, script);
    else game.Advance(2.0);  // past the logos, onto the main screen
    // Ended from outside (log-out, Ctrl+C): a normal quit, without the work that was still to come.
    if (!screenshot.empty() && !app::EndingSignal()) game.Screenshot(screenshot);
    return 0;
  } catch (const app::ScriptFailure& e) {
    std::fprintf(stderr, "zorvane: %s\n", e.what());
    return 1;
  } catch (const app::FatalError& e) {
    std::fprintf(stderr, "zorvane: %s\n", e.what());
    return 1;
  } catch (const engine::AssetError& e) {
    // Input builds templates too (a tap opens a dialog): a broken one is named, whenever it shows.
    std::fprintf(stderr, "zorvane: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorvane: internal error: %s\n", e.what());
    return 1;
  }
}
