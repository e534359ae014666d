// The game's few addresses and service settings, read from assets/settings.json.
#pragma once
#include <string>

struct AppSettings {
  std::string applicationId = "com.zorvane.puzzles";
  std::string storePageAddress = "https://play.google.com/store/apps/details?id=";
  std::string feedbackMail = "feedback@zorvane.app";
  std::string adsGameId = "zorvane-desktop";
  std::string adsRewardPlacement = "rewardedVideo";
  // Whether the engine's (simulated) ad service reports a rewarded video as ready.
  bool adsVideoReady = true;
  // The frame loop draws at this rate (0: the full rate) while only endless loops move and the
  // player has not touched the game for `loopRateAfterSeconds`.
  int loopFrameRate = 24;
  float loopRateAfterSeconds = 2;

  // Loaded once from "settings" through the engine's resources; absent members keep their
  // defaults. Throws engine::AssetError when the file is malformed.
  static AppSettings& Get();
  static void Load();
  static void ResetForTests();
};
