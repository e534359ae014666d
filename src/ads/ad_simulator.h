// The simulated rewarded video: a five-second countdown dialog where there is no native ad side.
#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/tween.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

// Counting down to 0 completes the video, the close button cancels it; either reports once.
class ADSimulator : public engine::Component {
 public:
  // true: watched to the end; false: closed early.
  using Result = std::function<void(bool complate)>;
  static constexpr const char* kPrefab = "Prefabs/ADSimulator";

  // Opens the dialog on the dialog stack. Without `onResult` the outcome goes to the native
  // callback receiver as the native side would send it. Does nothing (returns false) while one
  // is open or when there is no dialog stack.
  static bool Show(Result onResult = nullptr);
  // The open dialog, if any.
  static ADSimulator* GetInstance() { return m_instance; }

  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<ADSimulator>& h);
  const char* TypeName() const override { return "ADSimulator"; }

  void OnClickClose();

  engine::Text* m_timer = nullptr;
  int m_count = 5;

 private:
  void Tick();
  void ShowCount();
  void CloseDialog();
  void Report(bool complate);

  Result onResult_;
  bool reported_ = false;
  engine::SequencePtr countdown_;
  engine::TweenPtr progressTween_;
  engine::Text* caption_ = nullptr;
  engine::Image* progress_ = nullptr;
  std::string timerPath_ = "card/ring/m_timer";
  std::string captionPath_ = "card/caption";
  std::string progressPath_ = "card/bar/fill";
  std::string captionKey_ = "TXT_NO_71003";
  static inline ADSimulator* m_instance = nullptr;
};
