// The rewarded-video requests: which videos exist, what a watched one is worth, the free-gem cool-down.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AdsManager {
 public:
  using Callback = std::function<void()>;

  // Callers pass the numbers.
  enum AdType : int {
    Stimulate = 0,     // free gems, under the cool-down
    GotoMainPage = 1,  // 1-3 and 7-10: no video, the finish callback runs at once
    GetTask = 2,
    GetAchiev = 3,
    ResetLife = 4,
    MultiAwards = 5,   // worth `awardValue` gems, then the callbacks
    UseProp = 6,
    Refresh = 7,
    Continue = 8,
    Finish = 9,
    ForceGround = 10,
    Skin = 11,
    ResetLife2 = 12,
  };

  static constexpr int kStimulateCoolDown = 600;  // seconds between two free-gem videos
  static constexpr const char* kPreVedioTimeKey = "LocalData_PreVedioTime";

  // Creates one when none exists.
  static AdsManager& GetInstance();
  // A fresh instance with the stored time of the last free-gem video; hooks the cool-down tick
  // into the global timer.
  static void Initialize();
  static void ResetForTests();

  // The cool-down tick, every frame while the free-gem video is not available: emits AdsHandle
  // with the remaining time as "mm:ss".
  void Update();
  // Requests a video of `type`; `awardValue` is a gem count; `unLoadCallfunc` is not used.
  // Each request's outcome runs at most once.
  void Play(int type, Callback finishCallback = nullptr, Callback cancelCallback = nullptr, int awardValue = 0,
            Callback unLoadCallfunc = nullptr);
  bool IsWatch() const { return m_isWatch; }
  void RefreshRewardTime();
  // The stored time of the last free-gem video; 0 when none is stored or it does not read.
  std::int64_t GetPreVedioTime();
  void SaveVedioTime();
  static std::int64_t GetTimeStamp();
  // "mm:ss" of a number of whole seconds.
  static std::string FormatRemaining(int remaining);

  float m_stimulateTimer = 0;
  std::int64_t m_preVedioTime = 0;
  bool m_isWatch = false;

 private:
  static void OnStimulateComplate(int awardValue);

  static inline std::unique_ptr<AdsManager> m_instance;
};
