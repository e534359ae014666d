// The application-wide notification hub between the stores, the game screens and the main screen.
#pragma once
#include <string>
#include <vector>

#include "core/multicast.h"

namespace engine {
class Node;
}

// Each notification is a Multicast: `Subscribe` returns an id for `Unsubscribe`, `Scoped` returns
// an object that unsubscribes when destroyed. Handlers run inside the emitting call, in
// subscription order; see Multicast for changes made from inside a handler.
class GlobalEventHandle {
 public:
  GlobalEventHandle() = delete;

  // Events, raised through their Emit... operation.
  static inline Multicast<int, bool> GetDiamondHandle;  // number, isPlayAni
  static inline Multicast<int> ConsumeDiamondHandle;    // number
  static inline Multicast<bool> AddExpHandle;           // isLevelUp
  static inline Multicast<> DoClickBottom;
  static inline Multicast<> DoGoHome;
  static inline Multicast<bool, const std::vector<engine::Node*>&> DoUseProps;  // isDel, objs
  static inline Multicast<const std::string&, bool> AdsHandle;                  // timer, isEnd
  static inline Multicast<const std::string&, int> OnClickPageButtonHandle;     // name, value
  static inline Multicast<int> DoRefreshCheckPoint;                             // lv

  // Callback fields.
  static inline Multicast<int> OnRefreshTaskHandle;                                   // id
  static inline Multicast<int> OnRefreshAchiveHandle;                                 // id
  static inline Multicast<const std::vector<std::string>&> OnRefreshMaxScoreHandle;  // array
  static inline Multicast<> DoTransiformSkin;  // invoked directly (no Emit)

  static void EmitGetDiamondHandle(int number, bool isPlayAni);
  static void EmitConsumeDiamondHandle(int number);
  static void EmitAddExpHandle(bool isLevelUp);
  static void EmitDoClickBottom();
  static void EmitDoGoHome();
  static void EmitDoUseProps(bool isDel, const std::vector<engine::Node*>& objs);
  static void EmitAdsHandle(const std::string& timer, bool isEnd);
  static void EmitClickPageButtonHandle(const std::string& name, int value);
  static void EmitDoRefreshCheckPoint(int lv);
  static void EmitRefreshTaskHandle(int id);
  static void EmitRefreshAchiveHandle(int id);
  static void EmitRefreshMaxScoreHandle(const std::vector<std::string>& array);

  // Drops every handler of all thirteen notifications.
  static void ResetForTests();
};
