// The modal dialog stack: a dimming mask per dialog, the pop-in, closing, and the back key.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handlers.h"

namespace engine {
class Node;
}

struct DialogData {
  engine::Node* parent = nullptr;  // the mask that holds the dialog
  engine::Node* child = nullptr;   // the dialog's content
  bool isIgnoreBack = false;       // the back key must not close it
  std::function<void()> onBack;    // what the back key does instead of closing it, when set
};

// A component of the main screen; the one created last is the instance.
class DialogManager : public engine::Component {
 public:
  static DialogManager* GetInstance() { return Instance; }
  static inline DialogManager* Instance = nullptr;
  static void ResetForTests();

  // Template properties: "m_prefab_mask" (template path), "m_parent" (node path of the layer).
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<DialogManager>& h);
  const char* TypeName() const override { return "DialogManager"; }

  // Builds a dialog's template under the dialog layer, ready for `show`.
  engine::Node* Create(const std::string& prefab);
  // Moves `obj` (a placed view) under a new mask and pops it in as the top dialog.
  void show(engine::Node* obj, bool isIgnoreBack);
  // Create + show; returns the dialog's content view.
  engine::Node* ShowPrefab(const std::string& prefab, bool isIgnoreBack);
  // Pops and destroys the top dialog, then calls `callfunc`; on an empty stack does neither.
  void Close(std::function<void()> callfunc = nullptr);
  bool IsShow();
  // The top dialog's flag; false on an empty stack.
  bool isIgnoreBack();
  // The back key on the dialog holding `view` runs `action` instead of closing it (a dialog
  // whose closing must not lose what it offers, such as a reward).
  void SetBackAction(engine::Node* view, std::function<void()> action);
  // The top dialog's back action; empty on an empty stack or when it has none.
  std::function<void()> BackAction();
  // The open dialogs, bottom first.
  const std::vector<DialogData>& Dialogs();

  // The back key counts as released for the whole of the frame after it arrived, whatever
  // the order in which the pages update; the first page that acts on it takes it.
  static bool IsBackReleased();
  static bool TakeBack();

  std::vector<DialogData> m_childs;
  std::string m_prefab_mask = "Prefabs/mask";
  engine::Node* m_parent = nullptr;

 private:
  friend class DialogMaskGuard;
  engine::Node* CreateMask();
  void PopIn(engine::Node* mask, engine::Node* obj, bool isIgnoreBack);
  // Drops dialogs whose mask went away without Close.
  void Prune();
  void Forget(engine::Node* mask);

  std::string parentPath_;
  int backListener_ = 0;
  static inline std::uint64_t backFrame_ = 0;
  static inline bool backTaken_ = false;
};
