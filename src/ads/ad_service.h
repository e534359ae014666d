// The engine's own rewarded-video service: simulated on desktop, none linked on Android yet.
#pragma once
#include <functional>
#include <string>

enum class ShowResult { Finished, Skipped, Failed };

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

// On desktop a video is "ready" as AppSettings::adsVideoReady says, and showing one opens the
// simulated video dialog: watched to the end is Finished, closed early Skipped. Showing with no
// video ready reports Failed ("no video ready") at once. Every show reports exactly once.
class AdService {
 public:
  static void Initialize(const std::string& gameId);
  static bool IsInitialized();
  static const std::string& GameId();
  static bool IsReady(const std::string& placementId);
  static void Show(const std::string& placementId, const ShowOptions& options);
  static void ResetForTests();
};
