// The confirmation dialog.
#include "shell/confirm.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "core/language.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/template_props.h"
#include "engine/text.h"
#include "shell/dialog_manager.h"

namespace {

// Runs a message box whose type decides which of its buttons show. Load reads the type and the
// node paths, Awake resolves the paths and applies the type, and the opener can then set text,
// number, type and the two actions. A click closes the top dialog and then runs the matching
// action. A path left empty gives a null pointer, which the setters and ShowButtons skip, so a
// template need not have all the parts. ParseType returns the given default when "m_type" is
// absent.
ConfirmType ParseType(const nlohmann::json& props, ConfirmType def) {
  auto it = props.find("m_type");
  if (it == props.end()) return def;
  if (it->is_number_integer()) {
    const int v = it->get<int>();
    if (v >= 0 && v <= 3) return static_cast<ConfirmType>(v);
  } else if (it->is_string()) {
    const std::string s = it->get<std::string>();
    if (s == "OK") return ConfirmType::OK;
    if (s == "OkAndCancel") return ConfirmType::OkAndCancel;
    if (s == "VIDEO") return ConfirmType::VIDEO;
    if (s == "VIDEO2") return ConfirmType::VIDEO2;
  }
  // Reached by an integer outside the range such as 4, an unknown name, or another JSON kind such
  // as 1.0, which is_number_integer rejects.
  throw engine::props::Error("m_type", "must be 0-3 or OK, OkAndCancel, VIDEO, VIDEO2");
}

void ShowIf(engine::Node* n, bool on) {
  if (n) n->SetActive(on);
}

}  // namespace

void Confirm::Load(const nlohmann::json& props) {
  m_type = ParseType(props, m_type);
  contentPath_ = engine::props::String(props, "m_txt_content", contentPath_);
  valuePath_ = engine::props::String(props, "m_txt_value", valuePath_);
  okPath_ = engine::props::String(props, "m_btn_ok", okPath_);
  cancelPath_ = engine::props::String(props, "m_btn_cancel", cancelPath_);
  confirmPath_ = engine::props::String(props, "m_btn_confirm", confirmPath_);
  vedioPath_ = engine::props::String(props, "m_btn_vedio", vedioPath_);
}

// An empty path means the part is optional and stays null, but a path that is given must resolve,
// or the AssetError names it.
void Confirm::Awake() {
  auto find = [this](const std::string& path) -> engine::Node* {
    if (path.empty()) return nullptr;
    engine::Node* n = GetNode()->Find(path);
    if (!n) throw engine::AssetError(GetNode()->Path(), "Confirm: no node at \"" + path + "\"");
    return n;
  };
  auto text = [&](const std::string& path) -> engine::Text* {
    engine::Node* n = find(path);
    if (!n) return nullptr;
    auto* t = n->GetComponent<engine::Text>();
    if (!t) throw engine::AssetError(GetNode()->Path(), "Confirm: \"" + path + "\" has no Text");
    return t;
  };
  m_txt_content = text(contentPath_);
  m_txt_value = text(valuePath_);
  m_btn_ok = find(okPath_);
  m_btn_cancel = find(cancelPath_);
  m_btn_confirm = find(confirmPath_);
  m_btn_vedio = find(vedioPath_);
  ShowButtons();
}

void Confirm::DeclareHandlers(engine::Handlers<Confirm>& h) {
  h.Add("OnClickOk", &Confirm::OnClickOk);
  h.Add("OnClickCancel", &Confirm::OnClickCancel);
}

void Confirm::SetText(const std::string& txt, bool isID) {
  if (!m_txt_content) return;
  auto* binding = m_txt_content->GetNode()->GetComponent<LanguageComponent>();
  if (isID) {
    if (!binding) {
      auto made = std::make_unique<LanguageComponent>();
      made->m_linespace_default = 0;  // keep the template's spacing
      made->m_id = txt;
      // Take the raw pointer first: AttachComponent receives the unique_ptr by move and leaves
      // `made` empty.
      binding = made.get();
      m_txt_content->GetNode()->AttachComponent(std::move(made));
    }
    // Link the text again even on an existing binding, since an earlier call with a literal sets
    // m_text to null.
    binding->m_text = m_txt_content;
    binding->SetText(txt);
  } else {
    // A literal must not be replaced by the binding's key on the next language change.
    if (binding) binding->m_text = nullptr;
    m_txt_content->SetText(txt);
  }
  // Literals need the current language's font as well, so this runs for both branches.
  const std::string& font = Language::GetInstance().GetFont();
  if (m_txt_content->Font() != font) m_txt_content->SetFont(font);
}

void Confirm::SetValue(int value) {
  if (m_txt_value) m_txt_value->SetText(std::to_string(value));
}

// Works before Awake too: the buttons are still null then, and Awake applies the stored type.
void Confirm::SetType(ConfirmType type) {
  m_type = type;
  ShowButtons();
}

void Confirm::SetCallFunc(Callback okCallFunc, Callback cancelCallFunc) {
  m_onClickOkHandle = std::move(okCallFunc);
  m_onClickCancelHandle = std::move(cancelCallFunc);
}

// OK shows the confirm button alone, VIDEO shows cancel and the video button, and OkAndCancel and
// VIDEO2 both show OK and cancel.
void Confirm::ShowButtons() {
  const bool ok = m_type == ConfirmType::OkAndCancel || m_type == ConfirmType::VIDEO2;
  const bool cancel = m_type != ConfirmType::OK;
  ShowIf(m_btn_ok, ok);
  ShowIf(m_btn_cancel, cancel);
  ShowIf(m_btn_confirm, m_type == ConfirmType::OK);
  ShowIf(m_btn_vedio, m_type == ConfirmType::VIDEO);
}

void Confirm::OnClickOk() {
  // The dialog and this component go at the end of the frame; keep the action.
  Callback action = m_onClickOkHandle;
  // Closing comes before the action so that a dialog opened by the action is not the one Close
  // takes off the stack.
  if (DialogManager* dialogs = DialogManager::GetInstance()) dialogs->Close();
  if (action) action();
}

void Confirm::OnClickCancel() {
  Callback action = m_onClickCancelHandle;
  if (DialogManager* dialogs = DialogManager::GetInstance()) dialogs->Close();
  if (action) action();
}
