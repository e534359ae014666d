// Emit operations of the notification hub.
#include "core/global_event_handle.h"

// Forwards each Emit call to the Invoke of one static Multicast, passing the arguments on
// unchanged. Handlers run before the call returns, so an emitter such as GM saves its change first
// and a handler can read the new state. The handler lists are static and last until they are
// unsubscribed or ResetForTests clears them.
void GlobalEventHandle::EmitGetDiamondHandle(int number, bool isPlayAni) { GetDiamondHandle.Invoke(number, isPlayAni); }
void GlobalEventHandle::EmitConsumeDiamondHandle(int number) { ConsumeDiamondHandle.Invoke(number); }
void GlobalEventHandle::EmitAddExpHandle(bool isLevelUp) { AddExpHandle.Invoke(isLevelUp); }
void GlobalEventHandle::EmitDoClickBottom() { DoClickBottom.Invoke(); }
void GlobalEventHandle::EmitDoGoHome() { DoGoHome.Invoke(); }
void GlobalEventHandle::EmitDoUseProps(bool isDel, const std::vector<engine::Node*>& objs) {
  DoUseProps.Invoke(isDel, objs);
}
void GlobalEventHandle::EmitAdsHandle(const std::string& timer, bool isEnd) { AdsHandle.Invoke(timer, isEnd); }
void GlobalEventHandle::EmitClickPageButtonHandle(const std::string& name, int value) {
  OnClickPageButtonHandle.Invoke(name, value);
}
void GlobalEventHandle::EmitDoRefreshCheckPoint(int lv) { DoRefreshCheckPoint.Invoke(lv); }
void GlobalEventHandle::EmitRefreshTaskHandle(int id) { OnRefreshTaskHandle.Invoke(id); }
void GlobalEventHandle::EmitRefreshAchiveHandle(int id) { OnRefreshAchiveHandle.Invoke(id); }
void GlobalEventHandle::EmitRefreshMaxScoreHandle(const std::vector<std::string>& array) {
  OnRefreshMaxScoreHandle.Invoke(array);
}

// The list is kept by hand: a notification left out here would carry its handlers from one test
// into the next. DoTransiformSkin belongs here too, although it has no Emit.
void GlobalEventHandle::ResetForTests() {
  GetDiamondHandle.Clear();
  ConsumeDiamondHandle.Clear();
  AddExpHandle.Clear();
  DoClickBottom.Clear();
  DoGoHome.Clear();
  DoUseProps.Clear();
  AdsHandle.Clear();
  OnClickPageButtonHandle.Clear();
  DoRefreshCheckPoint.Clear();
  OnRefreshTaskHandle.Clear();
  OnRefreshAchiveHandle.Clear();
  OnRefreshMaxScoreHandle.Clear();
  DoTransiformSkin.Clear();
}
