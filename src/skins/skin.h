// The skins page and the unlock dialog: choose a skin, buy skin 2 for gems or borrow it with a video.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "ads/video_page.h"
#include "core/multicast.h"
#include "engine/component.h"
#include "engine/handlers.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

// Template properties: "m_items" (node paths, skin 1 first; each has an image "img_status" and
// may have a label "txt_status" and an in-use mark "img_select"), "m_sprites" (status pictures:
// owned, in use, locked), "m_video", "m_videoTimer" (node paths), "m_prefab_unlock" (the unlock
// dialog, "Prefabs/skinBuy").
class Skin : public VideoPage {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnEnable() override;
  void Update(float dt) override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<Skin>& h);
  const char* TypeName() const override { return "Skin"; }

  void InitUI();
  void OnClickSkin(int id);
  void OnClickReturn();

  std::vector<engine::Node*> m_items;
  std::vector<std::string> m_sprites;
  std::string m_prefab_unlock = "Prefabs/skinBuy";

 private:
  std::vector<std::string> itemPaths_;
  std::vector<int> drawnData_;
  int drawnSkin_ = 0;
  std::vector<Subscription> events_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The unlock dialog. Properties: "m_skins" (skin pictures, skin 1 first), node paths
// "m_skinIcon" (an Image) and "m_skinPrice" (a Text), "SkinID" (default 1), "prices", and
// optionally "m_names" (text keys of the skin names) with "m_skinName" (the label showing it).
class SkinUnLock : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<SkinUnLock>& h);
  const char* TypeName() const override { return "SkinUnLock"; }

  void Load(int skinID);
  void OnClickBuy();
  // Borrows the skin for three days once a video has been watched to the end.
  void OnClickVedio();
  void OnClickClose();
  void SetOnUnlockSuccess(std::function<void(int)> callfunc) { OnUnlockSuccess = std::move(callfunc); }

  std::vector<std::string> m_skins;
  engine::Image* m_skinIcon = nullptr;
  engine::Text* m_skinPrice = nullptr;
  int m_skinID = 1;
  std::array<int, 2> prices{0, 100};
  std::function<void(int)> OnUnlockSuccess;

 private:
  void CloseSelf();

  std::vector<std::string> names_;
  engine::Node* name_ = nullptr;
  std::string iconPath_ = "card/icon", pricePath_ = "card/btn_buy/face/txt_price", namePath_;
  bool done_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
