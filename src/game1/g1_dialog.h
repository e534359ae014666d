// The tip dialog of game 1 that offers the bomb for a video when the player is almost out of pieces.
#pragma once
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/handlers.h"

class G1Dialog : public engine::Component {
 public:
  using Callback = std::function<void()>;
  static constexpr const char* kPrefab = "Prefabs/G00106";

  // Closed by the back key: that is the close button.
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<G1Dialog>& h);
  const char* TypeName() const override { return "G1Dialog"; }

  // Each raises its callback, then this dialog closes.
  void OnClickADS();
  void OnClickClose();

  Callback OnClickAdsHandle;
  Callback OnClickCloseHandle;

 private:
  void Choose(const Callback& action);
  bool chosen_ = false;
};
