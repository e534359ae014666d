// The game 3 level selection page.
#include "game3/game3_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/labels.h"
#include "core/language.h"
#include "core/ui.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/scroll_view.h"
#include "engine/template_props.h"
#include "engine/templates.h"
#include "game3/g3_category.h"
#include "game3/g3_level_item.h"
#include "game3/g3_map_data.h"

namespace {


// Runs the two lists of the level page, the category tiles and the level buttons of one category.
// Awake resolves the nodes through paths_ and publishes the instance; Start then starts the model,
// builds the tiles and subscribes to events, in that order. Taps on tiles and level buttons arrive
// through the model's handlers. Level buttons form a pool in m_checkPoints that is refilled for
// whichever category is asked for.
const std::pair<const char*, const char*> kPaths[] = {
    {"ScrollView", "levels"},           {"ScrollViewLv", "categories"},
    {"gamebox", "levels/content"},      {"gamebox_LV", "categories/content"},
    {"title_levels", "header/ribbon/title_levels"}, {"title_categories", "header/ribbon/title"},
};

engine::Resources& Res() { return engine::Engine::Current().GetResources(); }

void Top(engine::Node* scroll) {
  if (auto* view = scroll->GetComponent<engine::ScrollView>()) view->SetNormalizedPosition(0);
}

}  // namespace

void Game3Manager::Load(const nlohmann::json& props) {
  // A second Load has to replace the paths: the lookup in Awake takes the first match, so appended
  // entries would be ignored.
  paths_.clear();
  for (auto [field, path] : kPaths) paths_.emplace_back(field, engine::props::String(props, field, path));
  categoryPrefab_ = engine::props::String(props, "m_categoryPrefab", categoryPrefab_);
  levelPrefab_ = engine::props::String(props, "m_levelPrefab", levelPrefab_);
  LoadVideoButton(props);
}

void Game3Manager::Awake() {
  // Empty paths_ means Load has not run; loading an empty object fills in the defaults from
  // kPaths.
  if (paths_.empty()) Load(nlohmann::json::object());
  // The field must be one of the names in kPaths, because the search result is used without a test
  // for a miss.
  auto find = [this](const std::string& field) {
    auto it = std::find_if(paths_.begin(), paths_.end(), [&](const auto& p) { return p.first == field; });
    engine::Node* n = GetNode()->Find(it->second);
    if (!n) throw engine::AssetError(GetNode()->Path(), "the level page has no node \"" + it->second + "\" for " + field);
    return n;
  };
  ScrollView = find("ScrollView");
  ScrollViewLv = find("ScrollViewLv");
  gamebox = find("gamebox");
  gamebox_LV = find("gamebox_LV");
  titleLevels_ = find("title_levels");
  titleCategories_ = find("title_categories");
  m_model = GetNode()->GetComponent<G3MapData>();
  if (!m_model) throw engine::AssetError(GetNode()->Path(), "the level page needs its G3MapData");
  BindVideoButton(true);
  // Set last, so an Awake that throws does not publish a half-bound page.
  m_instance = this;
}

void Game3Manager::Start() {
  // InitLv only appends, so a second run would add a second set of tiles.
  if (started_) return;
  started_ = true;
  m_model->Start();  // the catalogue's own start comes first
  InitUI();
  InitEvent();
}

void Game3Manager::OnEnable() { video_.ShowReady(); }

void Game3Manager::OnDestroy() {
  // The lambdas behind these subscriptions capture this page, so they are released before it goes.
  events_.clear();
  video_.Unlisten();
  // Another page may have taken the slot in its own Awake; only the current holder clears it.
  if (m_instance == this) m_instance = nullptr;
}

void Game3Manager::DeclareHandlers(engine::Handlers<Game3Manager>& h) {
  h.Add("OnClickReturn", &Game3Manager::OnClickReturn);
  h.Add("OnClickAds", &Game3Manager::OnClickAds);
}

void Game3Manager::InitUI() {
  video_.ShowReady();
  InitLv();
  // This only prepares the hidden level list. shown_ stays 0 until DoClickLv sets it.
  UpdateCheckPoint(G3MapData::kFirstCategory);
  ShowList(false);
}

void Game3Manager::InitLv() {
  if (m_model->GetLvCount() == 0) return;
  gamebox_LV->SetSize({gamebox_LV->Size().x, m_model->GetLvBoxHeight() + kCategoryExtra});
  for (const auto& [key, category] : m_model->modelConfig()) {
    engine::Node* node = engine::Instantiate(Res(), categoryPrefab_, gamebox_LV);
    node->SetName("category" + std::to_string(m_lvs.size() + 1));  // one name each, for scripts and tests
    auto* tile = node->GetComponent<G3Category>();
    if (!tile) throw engine::AssetError(categoryPrefab_, "a category tile needs its G3Category");
    tile->Init(category.ID, category.Star, 0, category.Count, category.Lang);
    node->SetActive(true);
    m_lvs.push_back(tile);
  }
  UpdateLv();
}

void Game3Manager::UpdateLv() {
  for (G3Category* tile : m_lvs) {
    const int id = tile->Id();
    tile->SetIsUnLock(m_model->GetScore(id) != G3MapData::kLocked);
    tile->SetLabel(0);
    tile->SetProgress(0);
    const int k = m_model->GetFinishedCount(id);
    const int n = m_model->GetCheckPointCount(id);
    // Zero label and zero progress stand for a category with nothing finished. The test on n also
    // guards the division: 3 finished of 12 gives 0.25.
    if (k > 0 && n > 0) {
      tile->SetLabel(k);
      tile->SetProgress(static_cast<float>(k) / static_cast<float>(n));
    }
  }
}

void Game3Manager::UpdateCheckPoint(int lv) {
  m_model->LoadScore();
  // The whole pool is hidden first, so a shorter category leaves no buttons of a longer one
  // behind: after 30 levels, one with 20 shows only the first 20 again.
  for (G3LevelItem* item : m_checkPoints) item->GetNode()->SetActive(false);
  const std::vector<std::string> keys = m_model->GetcheckPointByLv(lv);
  if (!keys.empty()) {
    gamebox->SetSize({gamebox->Size().x, m_model->GetGameBoxHeightEx(lv) + kLevelExtra});
    for (size_t i = 0; i < keys.size(); ++i) {
      // The index rises by one each time, so the pool is at most one button short and the new one
      // lands at index i.
      if (m_checkPoints.size() < i + 1) {
        engine::Node* node = engine::Instantiate(Res(), levelPrefab_, gamebox);
        node->SetName("level" + std::to_string(i + 1));
        auto* item = node->GetComponent<G3LevelItem>();
        if (!item) throw engine::AssetError(levelPrefab_, "a level button needs its G3LevelItem");
        m_checkPoints.push_back(item);
      }
      G3LevelItem* item = m_checkPoints[i];
      item->GetNode()->SetActive(true);
      item->Init(static_cast<int>(i) + 1, static_cast<int>(i), keys[i]);
      item->SetCheckpointStatus(m_model->IsOpen(lv, keys[i]));
    }
  }
  UpdateLv();
}

void Game3Manager::InitEvent() {
  // Dropping earlier subscriptions keeps a repeated call from handling each tap twice.
  events_.clear();
  events_.push_back(m_model->DoClickLvHandler.Scoped([this](G3Category* btn) { DoClickLv(btn); }));
  events_.push_back(m_model->DoClickCheckPointHandler.Scoped([this](G3LevelItem* btn) { DoClickCheckPoint(btn); }));
  events_.push_back(GlobalEventHandle::DoRefreshCheckPoint.Scoped([this](int lv) { UpdateCheckPoint(lv); }));
}

void Game3Manager::ShowList(bool levels) {
  ScrollView->SetActive(levels);
  ScrollViewLv->SetActive(!levels);
  titleLevels_->SetActive(levels);
  titleCategories_->SetActive(!levels);
}

void Game3Manager::DoClickLv(G3Category* btn) {
  shown_ = btn->Id();
  if (const G3CateroryModel* category = m_model->modelConfig().Find(shown_)) SetLabelKey(titleLevels_, category->Lang);
  ShowList(true);
  UpdateCheckPoint(shown_);
  // Comes after the refill, so the position is set against the new content height.
  Top(ScrollView);
}

void Game3Manager::DoClickCheckPoint(G3LevelItem* btn) {
  m_model->StartNewGame(btn->Key());
  // The page is hidden, not destroyed: its buttons and subscriptions stay, and a refresh event can
  // still update them.
  GetNode()->SetActive(false);
}

void Game3Manager::OnClickReturn() {
  // Return steps back one list at a time: from the levels to the tiles, and from the tiles to the
  // main page.
  if (ScrollViewLv->ActiveSelf()) {
    GlobalEventHandle::EmitClickPageButtonHandle("main", 0);
    return;
  }
  ShowList(false);
}

void Game3Manager::Update(float) { Ui::BackListener(GetNode(), [this] { OnClickReturn(); }); }
