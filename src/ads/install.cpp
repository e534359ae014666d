// The video flow's component types by their template names.
#include "ads/install.h"

#include "ads/ad_simulator.h"
#include "ads/ads_control.h"
#include "ads/java_invoke_cshape.h"
#include "engine/registry.h"

void InstallAds() {
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<JavaInvokeCShape>("JavaInvokeCShape");
  r.Register<AdsControl>("AdsControl");
  r.Register<ADSimulator>("ADSimulator");
}
