// The simulated ad service.
#include "ads/ad_service.h"

#include <iostream>

#include "ads/ad_simulator.h"
#include "core/app_settings.h"
#include "engine/engine.h"

namespace {

std::string g_gameId;
bool g_initialized = false;

bool OnDesktop() { return engine::Engine::Current().GetServices().platform == engine::RuntimePlatform::Desktop; }

void Report(const ShowOptions& options, ShowResult result) {
  if (options.resultCallback) options.resultCallback(result);
}

}  // namespace

void AdService::Initialize(const std::string& gameId) {
  g_gameId = gameId;
  g_initialized = true;
}

bool AdService::IsInitialized() { return g_initialized; }
const std::string& AdService::GameId() { return g_gameId; }

// The placement id plays no part in the answer: Initialize must have run, the platform must be
// desktop, the setting must be on and no simulated video may be open.
bool AdService::IsReady(const std::string&) {
  return g_initialized && OnDesktop() && AppSettings::Get().adsVideoReady && !ADSimulator::GetInstance();
}

void AdService::Show(const std::string& placementId, const ShowOptions& options) {
  if (!IsReady(placementId)) {
    std::clog << "ads: no video ready for " << placementId << '\n';
    Report(options, ShowResult::Failed);
    return;
  }
  // Copied into the lambda because the dialog reports after this call has returned, when the
  // caller's options may be gone.
  auto callback = options.resultCallback;
  const bool shown = ADSimulator::Show([callback](bool complate) {
    if (callback) callback(complate ? ShowResult::Finished : ShowResult::Skipped);
  });
  // A false return means the lambda was dropped without running, so this is still the only report
  // for the request.
  if (!shown) Report(options, ShowResult::Failed);
}

void AdService::ResetForTests() {
  g_gameId.clear();
  g_initialized = false;
}
