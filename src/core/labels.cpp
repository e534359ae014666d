// Label texts and text keys.
#include "core/labels.h"

#include "core/language.h"
#include "engine/node.h"
#include "engine/text.h"

void SetLabel(engine::Node* node, const std::string& text) {
  if (!node) return;
  if (auto* t = node->GetComponent<engine::Text>()) t->SetText(text);
}

void SetLabelKey(engine::Node* node, const std::string& key) {
  if (!node) return;
  if (auto* lang = node->GetComponent<LanguageComponent>()) lang->SetText(key);
  else SetLabel(node, Language::GetInstance().GetText(key));
}
