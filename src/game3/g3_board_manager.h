// The game 3 board screen: draws the model, feeds it the pointer, the hint, the victory wave, the finger.
#pragma once
#include <deque>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/multicast.h"
#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/math.h"
#include "engine/tween.h"
#include "game3/g3_board_generator.h"

namespace engine {
class Node;
}

class G3Block;
class G3Line;
class GameList;

// Sits on the board screen's root beside its G3BoardGenerator. The pointer reaches it through the
// screen (a dialog's mask over the board keeps it away). Properties: node paths "gameBox",
// "guide_finger", "txt_level", "txt_tips", "btn_symbols"; the piece templates "m_cellPrefab",
// "m_piecePrefab", "m_winPrefab"; "m_tipKeys" (the tutorial's tip per step).
class G3BoardManager : public engine::Component, public engine::PointerHandler, public G3BoardView, public G3BoardTypes {
 public:
  static G3BoardManager* GetInstance() { return m_instance; }
  static void ResetForTests() { m_instance = nullptr; }

  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<G3BoardManager>& h);
  const char* TypeName() const override { return "G3BoardManager"; }

  // Pointer.
  bool WantsClicks() const override { return false; }
  bool WantsDrags() const override { return true; }
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void CheckMouseClick(engine::Vec2 pos);
  void CheckMouseDrop(engine::Vec2 pos);
  void CheckMouseUp(engine::Vec2 pos);
  void RefreshBoard();
  engine::Vec2 InputPosTransformToLocalPos(engine::Vec2 canvas, engine::Node* obj) const;

  // Building.
  void LoadBoard();
  void ReloadMaps();
  G3Line* CreateBlock();
  void AddBlock(int index);
  void RemoveBlock(int index);
  void RecoveryBlock(G3Line* block);
  int ExistInBlocks(int index) const;
  void ResetDirection(G3Line* block, const Color_Node& node);
  void RefreshMaps();
  engine::Vec2 GetBlockPosition(int index) const;

  // Buttons.
  void OnClickPrompted();
  void OnClickReturn(GameList* obj);
  void OnClickSymbols();

  // Called by the model.
  void ShowVictory() override;
  void DestroyMap() override;
  void PlayHandAnimation(int idx) override;
  void StopHandAnimation() override;

  G3BoardGenerator* Model() const { return model_; }
  bool IsCanClick() const { return m_isCanClick; }
  const std::vector<G3Block*>& Boards() const { return m_boards; }
  const std::vector<G3Line*>& EndPoints() const { return m_maps; }
  const std::vector<G3Line*>& Blocks() const { return m_blocks; }
  size_t Recovered() const { return m_recovery.size(); }

  engine::Node* guide_finger = nullptr;
  engine::Vec2 mousePosition;
  engine::Vec2 mouseClickPosition;
  engine::Node* gameBox = nullptr;
  bool m_isCanClick = true;
  std::vector<G3Block*> m_boards;
  std::vector<G3Line*> m_maps;
  std::deque<engine::Node*> m_recovery;
  std::vector<G3Line*> m_blocks;
  int isDragTarget = -1;

 private:
  engine::Node* Layer(const char* name) const;
  void StartLevel(int level);
  // The level id did not start (not in the table): the player chooses another.
  void OpenLevelChoice();
  void ShowLevel();
  void ShowTip(int step);
  void ShowSymbolsButton();
  int CellUnder(engine::Vec2 local) const;
  static void PlayEffect(const char* name);

  std::map<std::string, std::string> paths_;
  std::string cellPrefab_ = "Prefabs/G00304", piecePrefab_ = "Prefabs/G00302", winPrefab_ = "Prefabs/G00303";
  std::vector<std::string> tipKeys_;
  engine::Node* txtLevel_ = nullptr;
  engine::Node* txtTips_ = nullptr;
  engine::Node* btnSymbols_ = nullptr;
  G3BoardGenerator* model_ = nullptr;
  int lastCell_ = -1;  // the cell the drag was last in: the route is searched only on entering a new one
  engine::TweenPtr handAni_;
  std::vector<Subscription> events_;
  static inline G3BoardManager* m_instance = nullptr;
};
