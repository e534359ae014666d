// Builders of the common dialogs, the back-key rule and leaving the application.
#pragma once
#include <functional>
#include <string>

#include "shell/confirm.h"

namespace engine {
class Node;
}

class Utils {
 public:
  using Callback = std::function<void()>;

  // Each returns the dialog's Confirm, or nullptr when there is no dialog stack. The back key
  // may close all of them.
  // "Prefabs/confirm" as a single-button notice.
  static Confirm* ShowConfirm(Callback confirmCallFunc, const std::string& text, bool isID = true);
  // "Prefabs/confirm" with the template's own type (OK and cancel).
  static Confirm* ShowConfirmOrCancel(Callback confirmCallFunc, Callback cancelConfirm, const std::string& text,
                                      bool isID = true);
  // "Prefabs/confirm02": confirming requests a gem video worth `value`.
  static Confirm* ShowVideoConfirm(int value, const std::string& txtID, ConfirmType type);

  // The sign-in calendar as a dialog the back key does not close, when a day is waiting to be
  // claimed and today is not the install day.
  static void ShowLoginRewards();
  // The simulated video, where there is no native ad side.
  static void ShowWinAds();

  // Pages call this every frame: when the view is active and the back key was released in this
  // frame, AndroidBack(action).
  static void BackListener(engine::Node* activty, Callback action);
  // Runs the top dialog's back action, or closes it unless it ignores the back key; with no
  // dialog open runs `action`.
  static void AndroidBack(const Callback& action);
  static void ExitGame();
};
