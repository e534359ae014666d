// Achievement chains: first start, counting, completion, claiming along a chain, reopening and bad records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rewards_fixture.h"

namespace {

using rewards_test::StoreTest;

// Kind 3 comes first in the file (heads are sorted by kind); kind 2's chain is 201 -> 202 -> 203.
constexpr const char* kAchives = R"([
  {"ID": 301, "Type": 3, "Next": 0, "Value": 64, "Item": 5},
  {"ID": 101, "Type": 1, "Next": 102, "Value": 3, "Item": 10},
  {"ID": 102, "Type": 1, "Next": 0, "Value": 5, "Item": 20},
  {"ID": 201, "Type": 2, "Next": 202, "Value": 3, "Item": 10},
  {"ID": 202, "Type": 2, "Next": 203, "Value": 10, "Item": 20},
  {"ID": 203, "Type": 2, "Next": 0, "Value": 12, "Item": 30},
  {"ID": 401, "Type": 4, "Next": 0, "Value": 2, "Item": 5},
  {"ID": 501, "Type": 5, "Next": 0, "Value": 1000, "Item": 5},
  {"ID": 601, "Type": 6, "Next": 0, "Value": 256, "Item": 5}
])";

class AchiveDataTest : public StoreTest {
 protected:
  // The order matters: the table has to be written before it is loaded, and loaded before
  // Initialize places records on its chains. A test that wants an existing record puts it in the
  // store before calling Start, since Initialize reads it there.
  void Start(const std::string& table = kAchives) {
    WriteConfig("Achive", table);
    Engine();
    Configs::LoadAchives();
    AchiveData::Initialize();
  }
  AchiveData& Data() { return AchiveData::GetInstance(); }
  // The record as stored and as held in memory must agree.
  LocalData Record(int type) {
    // Comparing the stored text with the formatted memory copy catches a change that was made in
    // memory but not saved, which the callers' own comparisons would miss.
    LocalData r = Data().Get(type);
    EXPECT_EQ(Text(AchiveData::GetLocalKey(type)), local_data::Format(r)) << "kind " << type;
    return r;
  }
};

// A record is kind, count, stage ID and status, where -1 is in progress, -2 complete but unclaimed
// and -3 a finished chain. Kind 1 counts the level and so starts at 1, the others at 0.
TEST_F(AchiveDataTest, FirstStartWritesEveryKindOnTheHeadOfItsChain) {
  Start();
  EXPECT_EQ(Text("LocalData_Achive_1"), "1,1,101,-1");
  EXPECT_EQ(Text("LocalData_Achive_2"), "2,0,201,-1");
  EXPECT_EQ(Text("LocalData_Achive_3"), "3,0,301,-1");
  EXPECT_EQ(Text("LocalData_Achive_4"), "4,0,401,-1");
  EXPECT_EQ(Text("LocalData_Achive_5"), "5,0,501,-1");
  EXPECT_EQ(Text("LocalData_Achive_6"), "6,0,601,-1");
  EXPECT_EQ(Data().achives.size(), 6u);
}

TEST_F(AchiveDataTest, CountingAddsOrReplacesAndCompletesAtTheTarget) {
  struct Call {
    // With isMerge the value is added to the count, otherwise it replaces it. Kind 1 shows the
    // adding: it starts at 1, and two calls of 1 bring it to 3, the target of stage 101.
    int type, value;
    bool isMerge;
  };
  struct Case {
    const char* name;
    std::vector<Call> calls;
    int type;
    LocalData expected;
  };
  const Case cases[] = {
      {"below target", {{2, 1, true}, {2, 1, true}}, 2, {2, 2, 201, -1}},
      {"reaches target", {{2, 1, true}, {2, 1, true}, {2, 1, true}}, 2, {2, 3, 201, -2}},
      {"keeps counting when complete", {{2, 1, true}, {2, 1, true}, {2, 1, true}, {2, 1, true}}, 2, {2, 4, 201, -2}},
      {"replace goes down but stays complete", {{5, 1200, false}, {5, 900, false}}, 5, {5, 900, 501, -2}},
      {"replace below target", {{3, 32, false}, {3, 16, false}}, 3, {3, 16, 301, -1}},
      {"level starts at one", {{1, 1, true}, {1, 1, true}}, 1, {1, 3, 101, -2}},
      {"unknown kind is ignored", {{9, 5, true}}, 2, {2, 0, 201, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both resets are needed for a fresh case: dropping only the objects would let Start read the
    // previous case's records back from the store.
    rewards_test::ResetSingletons();
    Store().DeleteAll();
    Start();
    for (const Call& call : c.calls) Data().Add(call.type, call.value, call.isMerge);
    EXPECT_EQ(Record(c.type), c.expected);
    EXPECT_EQ(Data().isFinised(c.type), c.expected.status == -2);
  }
  // The store still holds the last case, the one with the unknown kind, so this shows that
  // ignoring a kind also means writing no record for it. Adding a case after that one would empty
  // the check of its meaning.
  EXPECT_FALSE(Store().HasKey("LocalData_Achive_9"));
}

// A claim moves to the next stage without resetting the count and judges the new target at once.
// With 12, stage 202 (target 10) and stage 203 (target 12, reached exactly) are both complete on
// arrival. Stage 203 has no Next, so the last claim stays on it and sets -3.
TEST_F(AchiveDataTest, ClaimingWalksTheChainWithTheRunningCount) {
  struct Case {
    int count;                        // kind 2's counter before the claims
    std::vector<LocalData> afterEach; // the record after each successful claim
  };
  const Case cases[] = {
      // Next target 10 not reached: in progress on 202 with the count kept.
      {4, {{2, 4, 202, -1}}},
      // Count already past the next targets: each claim lands on a complete stage, the last one ends the chain.
      {12, {{2, 12, 202, -2}, {2, 12, 203, -2}, {2, 12, 203, -3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    rewards_test::ResetSingletons();
    Store().DeleteAll();
    Start();
    // Replacing instead of adding sets the exact count in one call, which also completes stage
    // 201, whose target is 3.
    Data().Add(2, c.count, false);
    for (const LocalData& expected : c.afterEach) {
      EXPECT_TRUE(Data().Finish(2));
      EXPECT_EQ(Record(2), expected);
    }
    // Nothing further to claim: in progress, or the chain is finished.
    const LocalData before = Record(2);
    // The refused claim must change nothing, hence the comparison with the record taken just
    // before it.
    EXPECT_FALSE(Data().Finish(2));
    EXPECT_EQ(Record(2), before);
  }
}

TEST_F(AchiveDataTest, ClaimRefusedUnlessComplete) {
  Start();
  EXPECT_FALSE(Data().Finish(4));  // in progress
  EXPECT_FALSE(Data().Finish(9));  // no such kind
  EXPECT_EQ(Record(4), (LocalData{4, 0, 401, -1}));
  Data().Add(4, 2, true);
  EXPECT_TRUE(Data().Finish(4));
  EXPECT_FALSE(Data().Finish(4));  // claimed twice
  EXPECT_EQ(Record(4), (LocalData{4, 2, 401, -3}));
  // A finished chain keeps counting.
  Data().Add(4, 1, true);
  EXPECT_EQ(Record(4), (LocalData{4, 3, 401, -3}));
}

TEST_F(AchiveDataTest, AnnouncesEveryChangeAndTheRedDotFollowsCompleteStages) {
  Start();
  std::vector<int> refreshed;
  auto sub = GlobalEventHandle::OnRefreshAchiveHandle.Scoped([&](int id) { refreshed.push_back(id); });
  bool dot = false;
  int checks = 0;
  // The dot is worked out afresh from all six kinds on each check, so it can go off again when the
  // last complete stage is claimed, and stays on while another one waits.
  AchiveData::CheckDot = [&] {
    ++checks;
    dot = false;
    for (int k = 1; k <= 6; ++k) dot = dot || AchiveData::GetInstance().isFinised(k);
  };

  Data().Add(4, 1, true);  // in progress: saved and announced twice
  EXPECT_EQ(refreshed, (std::vector<int>{4, 4}));
  EXPECT_FALSE(dot);
  Data().Add(4, 1, true);  // completes
  EXPECT_TRUE(dot);
  Data().Add(2, 3, true);
  // Forget the earlier announcements, so that the next comparison sees those of a single call.
  refreshed.clear();
  Data().Add(4, 1, true);  // already complete: announced once, no dot check
  EXPECT_EQ(refreshed, (std::vector<int>{4}));
  // The first three Add calls account for all three checks. The fourth finds its stage already
  // complete and adds none.
  EXPECT_EQ(checks, 3);

  EXPECT_TRUE(Data().Finish(4));
  EXPECT_TRUE(dot);  // kind 2 still waits
  EXPECT_TRUE(Data().Finish(2));
  EXPECT_FALSE(dot);
  Data().Add(9, 1, true);
  // The list still holds the one entry from before the claims, so neither the two claims nor the
  // unknown kind raised this event.
  EXPECT_EQ(refreshed, (std::vector<int>{4}));
}

TEST_F(AchiveDataTest, LevelUpsReachTheStoreThroughTheCoreHook) {
  WriteConfig("Player", R"([{"ID": 1, "Lv": 1, "Exp": 10}, {"ID": 2, "Lv": 2, "Exp": 10},
                            {"ID": 3, "Lv": 3, "Exp": 10}, {"ID": 4, "Lv": 4, "Exp": 10}])");
  Start();
  Configs::LoadPlayers();
  GM::GetInstance().Init();
  // Each level costs 10, so 31 points pay for three levels with 1 left over. The test never calls
  // Add itself: the achievement count goes from 1 to 4 through the level-ups alone, past the
  // target of 3.
  EXPECT_TRUE(GM::GetInstance().AddExp(31));  // three levels
  EXPECT_EQ(GM::GetInstance().Lv(), 4);
  EXPECT_EQ(Record(1), (LocalData{1, 4, 101, -2}));
}

TEST_F(AchiveDataTest, RecordsSurviveARestart) {
  Start();
  Data().Add(2, 5, true);
  EXPECT_TRUE(Data().Finish(2));
  // Only the object in memory is dropped and the store is kept, which is what a restart looks
  // like. The count 5 passed the target 3 of stage 201, was claimed, and is still short of the 10
  // needed on 202.
  AchiveData::ResetForTests();
  AchiveData::Initialize();
  EXPECT_EQ(Record(2), (LocalData{2, 5, 202, -1}));
}

// The record says that the chain ended on 102 with a count of 7. Once 102 has a Next, start-up
// moves the record to 103 without a claim and compares the kept count with the new target: 7 is
// short of 10, but meets 7 and exceeds 5.
TEST_F(AchiveDataTest, FinishedChainReopensWhenTheTableGainsAStage) {
  struct Case {
    int nextTarget;
    int status;
  };
  for (const Case& c : {Case{10, -1}, Case{7, -2}, Case{5, -2}}) {
    SCOPED_TRACE(c.nextTarget);
    rewards_test::ResetSingletons();
    Store().DeleteAll();
    Store().SetString("LocalData_Achive_1", "1,7,102,-3");
    std::string grown = kAchives;
    const std::string last = R"("ID": 102, "Type": 1, "Next": 0)";
    // The search text runs from the ID to the Next value, so it matches stage 102 alone and not
    // the other stages that end a chain with 0.
    grown.replace(grown.find(last), last.size(), R"("ID": 102, "Type": 1, "Next": 103)");
    grown.insert(grown.rfind(']'),
                 ", {\"ID\": 103, \"Type\": 1, \"Next\": 0, \"Value\": " + std::to_string(c.nextTarget) + "}");
    Start(grown);
    EXPECT_EQ(Record(1), (LocalData{1, 7, 103, c.status}));
  }
  // Without a new stage the chain stays finished.
  rewards_test::ResetSingletons();
  Store().DeleteAll();
  Store().SetString("LocalData_Achive_1", "1,7,102,-3");
  Start();
  EXPECT_EQ(Record(1), (LocalData{1, 7, 102, -3}));
}

TEST_F(AchiveDataTest, UnreadableRecordsStartAfresh) {
  // Besides text with the wrong number of fields or with fields that are not plain numbers, the
  // list has well-formed records that do not fit: an unknown stage 999, kind 2 under kind 1's key,
  // stage 201 from another chain, statuses 0 and -4, and a number too large for a 32-bit int.
  const char* bad[] = {
      "nil",         "",           "1,2,101",     "1,2,101,-1,5", "a,b,c,d",    "1,x,101,-1",
      "1,2,101,-1 ", "1,,101,-1",  "1,5,999,-1",  "2,5,101,-1",   "1,5,201,-1", "1,5,101,0",
      "1,5,101,-4",  "99999999999,5,101,-1",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    rewards_test::ResetSingletons();
    Store().DeleteAll();
    Store().SetString("LocalData_Achive_1", text);
    Start();
    EXPECT_EQ(Record(1), (LocalData{1, 1, 101, -1}));
    EXPECT_EQ(Text("LocalData_Achive_2"), "2,0,201,-1");  // damage does not spread
  }
  // The conversion itself checks only the form: unreadable text gives a default record, while
  // stage 302 passes although the table has no such stage. Fitting a record to the table is left
  // to start-up.
  EXPECT_EQ(AchiveData::ConvertLocalData("nil"), LocalData{});
  EXPECT_EQ(AchiveData::ConvertLocalData("3,128,302,-1"), (LocalData{3, 128, 302, -1}));
}

}  // namespace
