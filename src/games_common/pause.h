// The pause dialog of all three games: a number under a caption, and home, restart and resume.
#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/component.h"
#include "engine/handlers.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

class Pause : public engine::Component {
 public:
  using Callback = std::function<void()>;
  static constexpr const char* kPrefab = "Prefabs/pause";

  // The dialog with its three actions and the number it shows; the back key resumes.
  // nullptr when there is no dialog stack.
  static Pause* Show(int score, Callback homeCallFunc, Callback refreshCallFunc, Callback continueCallFunc);

  // Template properties: node paths "m_lb_title", "m_lb_score", "m_lb_score_value", "m_btn_home",
  // "m_btn_refresh", "m_btn_continue".
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<Pause>& h);
  const char* TypeName() const override { return "Pause"; }

  // "{0}" below 1000, thousands grouped from 1000 on.
  void SetScore(int score);
  // Captions the number with the text key `id` (game 3 shows its level there).
  void SetTitle(const std::string& id);

  // Each runs its action, then this dialog goes.
  void OnClickHome();
  void OnClickRefresh();
  void OnClickContinue();

  engine::Text* m_lb_title = nullptr;
  engine::Text* m_lb_score = nullptr;
  engine::Text* m_lb_score_value = nullptr;
  engine::Node* m_btn_home = nullptr;
  engine::Node* m_btn_refresh = nullptr;
  engine::Node* m_btn_continue = nullptr;
  Callback OnClickHomeHandle;
  Callback OnClickRefreshHandle;
  Callback OnClickContinueHandle;

 private:
  void Choose(const Callback& action);

  std::string titlePath_ = "m_lb_title", scorePath_ = "m_lb_score", valuePath_ = "m_lb_score_value";
  std::string homePath_ = "m_btn_home", refreshPath_ = "m_btn_refresh", continuePath_ = "m_btn_continue";
  bool chosen_ = false;
};
