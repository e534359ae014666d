// The confirmation dialog: a message, an optional number and the buttons its type shows.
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

enum class ConfirmType : int {
  OK = 0,           // confirm only
  OkAndCancel = 1,  // OK and cancel
  VIDEO = 2,        // cancel and watch a video
  VIDEO2 = 3,       // OK and cancel
};

class Confirm : public engine::Component {
 public:
  using Callback = std::function<void()>;

  // Properties: "m_type" (0-3 or the type's name) and the node paths of the texts and buttons
  // ("m_txt_content", "m_txt_value", "m_btn_ok", "m_btn_cancel", "m_btn_confirm", "m_btn_vedio").
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  static void DeclareHandlers(engine::Handlers<Confirm>& h);
  const char* TypeName() const override { return "Confirm"; }

  // A text key (kept current through the language) when isID, else shown as it is.
  void SetText(const std::string& txt, bool isID);
  void SetValue(int value);
  void SetType(ConfirmType type);
  void SetCallFunc(Callback okCallFunc, Callback cancelCallFunc);

  // Both close the dialog first, then run their action.
  void OnClickOk();
  void OnClickCancel();

  Callback m_onClickOkHandle;
  Callback m_onClickCancelHandle;
  engine::Text* m_txt_content = nullptr;
  engine::Text* m_txt_value = nullptr;
  engine::Node* m_btn_ok = nullptr;
  engine::Node* m_btn_cancel = nullptr;
  engine::Node* m_btn_confirm = nullptr;
  engine::Node* m_btn_vedio = nullptr;
  ConfirmType m_type = ConfirmType::OK;

 private:
  void ShowButtons();

  std::string contentPath_ = "card/txt_content", valuePath_;
  std::string okPath_, cancelPath_, confirmPath_, vedioPath_;
};
