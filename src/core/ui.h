// The shell's dialog stack, notices and back key as the layers under the shell reach them.
#pragma once
#include <functional>
#include <string>

namespace engine {
class Node;
}

// The shell sets the hooks when it is installed; an unset hook does nothing (no dialog stack,
// no notices), as with the shell's own services before the main screen exists.
class Ui {
 public:
  struct Hooks {
    std::function<void(const std::string& msg, bool isID)> toast;
    std::function<engine::Node*(const std::string& prefab)> createDialog;
    std::function<void(engine::Node* view, bool isIgnoreBack)> showDialog;
    std::function<void(engine::Node* view)> closeDialogOf;
    std::function<void(engine::Node* page, std::function<void()> action)> backListener;
    std::function<void(int value, const std::string& key)> videoConfirm;
  };
  static inline Hooks hooks;

  // A short notice: `msg` is a text key when isID.
  static void Toast(const std::string& msg, bool isID) {
    if (hooks.toast) hooks.toast(msg, isID);
  }
  // A dialog's template built under the dialog layer, ready for ShowDialog; nullptr without a stack.
  static engine::Node* CreateDialog(const std::string& prefab) { return hooks.createDialog ? hooks.createDialog(prefab) : nullptr; }
  static void ShowDialog(engine::Node* view, bool isIgnoreBack) {
    if (hooks.showDialog) hooks.showDialog(view, isIgnoreBack);
  }
  // Closes the dialog holding `view`, whichever dialog is on top by then.
  static void CloseDialogOf(engine::Node* view) {
    if (hooks.closeDialogOf) hooks.closeDialogOf(view);
  }
  // Pages call this every frame: the back key released this frame closes the top dialog, or
  // runs `action` when no dialog is open.
  static void BackListener(engine::Node* page, std::function<void()> action) {
    if (hooks.backListener) hooks.backListener(page, std::move(action));
  }
  // The OK-and-cancel dialog whose OK plays a video worth `value` gems.
  static void ShowVideoConfirm(int value, const std::string& key) {
    if (hooks.videoConfirm) hooks.videoConfirm(value, key);
  }
};
