// Receives the native side's outcome callbacks (video watched, closed, shared) by method name.
#pragma once
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/handlers.h"

// The instance is the one created last. Each outcome handler is one-shot: the first video
// outcome runs its handler and clears both video handlers, so a repeated or late callback from
// the native side runs nothing.
class JavaInvokeCShape : public engine::Component {
 public:
  using Handle = std::function<void()>;

  static JavaInvokeCShape* GetInstance() { return m_instance; }
  static void ResetForTests() { m_instance = nullptr; }

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "JavaInvokeCShape"; }
  // Native messages arrive by method name (Call), each with its channel text.
  static void DeclareHandlers(engine::Handlers<JavaInvokeCShape>& h);

  void OnAdsComplateCallback(const std::string& channel);
  void OnAdsCancelCallback(const std::string& channel);
  void OnShareSuccess(const std::string& channel);

  // The handlers of one video request; replaces those of any earlier request.
  void SetAdsHandles(Handle complate, Handle cancel);
  bool HasAdsHandles() const { return OnAdsComplateHandle || OnAdsCancelHandle; }

  Handle OnAdsComplateHandle;
  Handle OnAdsCancelHandle;
  Handle OnShareHandle;

 private:
  static inline JavaInvokeCShape* m_instance = nullptr;
};
