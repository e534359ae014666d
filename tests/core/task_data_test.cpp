// Daily tasks: first start, counting, claiming once, the daily reset and bad records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rewards_fixture.h"

namespace {

using rewards_test::StoreTest;

// Out of ID order on purpose.
constexpr const char* kTasks = R"([
  {"ID": 100103, "Value": 8, "Item": 30},
  {"ID": 100101, "Value": 10, "Item": 10},
  {"ID": 100105, "Value": 1, "Item": 50},
  {"ID": 100102, "Value": 5, "Item": 20},
  {"ID": 100104, "Value": 16, "Item": 40}
])";
// The same IDs as in kTasks, but sorted. A task added there has to be added here too, or the
// checks over all tasks will miss it.
constexpr int kIds[] = {100101, 100102, 100103, 100104, 100105};

class TaskDataTest : public StoreTest {
 protected:
  // The table has to be written and loaded before Initialize, which makes one record for each
  // task. Records already in the store are kept, so a test can put its own there first.
  void Start() {
    WriteConfig("Task", kTasks);
    Engine();
    Configs::LoadTasks();
    TaskData::Initialize();
  }
  // Drops only the task data in memory. The store and the loaded table stay, so the records have
  // to come back from their stored text.
  void Restart() {
    TaskData::ResetForTests();
    TaskData::Initialize();
  }
  TaskData& Data() { return TaskData::GetInstance(); }
  // Returns the record in memory after checking that the stored text matches it, so each use also
  // proves that the last change was saved.
  LocalData Record(int id) {
    LocalData r = Data().Get(id);
    EXPECT_EQ(Text(TaskData::GetLocalKey(id)), local_data::Format(r)) << "task " << id;
    return r;
  }
  // The fields are -1, the count, the task ID and the status. Status -1 is in progress, -2
  // complete but unclaimed, and -3 claimed.
  void ExpectAllFresh() {
    for (int id : kIds) EXPECT_EQ(Record(id), (LocalData{-1, 0, id, -1}));
  }
};

TEST_F(TaskDataTest, FirstStartWritesFiveFreshRecords) {
  Start();
  // Spelled out because Record formats its expected text with the code under test and would not
  // notice a changed format.
  EXPECT_EQ(Text("LocalData_Task_100101"), "-1,0,100101,-1");
  ExpectAllFresh();
  EXPECT_EQ(Data().tasks.size(), 5u);
}

TEST_F(TaskDataTest, CountingAddsOrReplacesAndCompletesAtTheTarget) {
  struct Call {
    int id, value;
    bool isMerge;
  };
  struct Case {
    const char* name;
    std::vector<Call> calls;
    int id;
    LocalData expected;
  };
  // With isMerge the value is added, otherwise it replaces the count. For 100102, 2 + 3 reaches
  // the target of 5 and the status becomes -2. For 100103, 8 completes the task, and the later 4
  // lowers the count but not the status.
  const Case cases[] = {
      {"replace goes down but stays complete", {{100103, 8, false}, {100103, 4, false}}, 100103, {-1, 4, 100103, -2}},
      {"replace below target", {{100104, 8, false}, {100104, 4, false}}, 100104, {-1, 4, 100104, -1}},
      {"merging reaches target", {{100102, 2, true}, {100102, 3, true}}, 100102, {-1, 5, 100102, -2}},
      {"counts on past the target", {{100101, 12, true}, {100101, 1, true}}, 100101, {-1, 13, 100101, -2}},
      {"unknown task is ignored", {{999, 5, true}}, 100101, {-1, 0, 100101, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from nothing: memory is reset and the store emptied before Start, or the
    // counts of the previous case would be loaded again.
    rewards_test::ResetSingletons();
    Store().DeleteAll();
    Start();
    for (const Call& call : c.calls) Data().Add(call.id, call.value, call.isMerge);
    EXPECT_EQ(Record(c.id), c.expected);
    EXPECT_EQ(Data().isFinised(c.id), c.expected.status == -2);
  }
  // The store was last emptied before the case that adds to 999, so this shows that the unknown ID
  // left no record.
  EXPECT_FALSE(Store().HasKey("LocalData_Task_999"));
}

TEST_F(TaskDataTest, ClaimingPaysOnlyOnce) {
  Start();
  EXPECT_FALSE(Data().Finish(100105));  // in progress
  Data().Add(100105, 1, true);
  EXPECT_TRUE(Data().Finish(100105));
  EXPECT_EQ(Record(100105), (LocalData{-1, 1, 100105, -3}));
  EXPECT_FALSE(Data().Finish(100105));
  Data().Add(100105, 1, true);  // still counts, stays claimed
  EXPECT_EQ(Record(100105), (LocalData{-1, 2, 100105, -3}));
  EXPECT_FALSE(Data().Finish(100105));
  EXPECT_FALSE(Data().Finish(999));
}

TEST_F(TaskDataTest, ClaimRefusedWhenTheCounterFellBelowTheTarget) {
  Start();
  Data().Add(100103, 9, false);
  Data().Add(100103, 3, false);  // complete, but a replace took the count back down
  EXPECT_TRUE(Data().isFinised(100103));
  // The status alone is not enough for a claim: the count of 3 is also compared with the target of
  // 8. The refusal leaves the record as it was.
  EXPECT_FALSE(Data().Finish(100103));
  EXPECT_EQ(Record(100103), (LocalData{-1, 3, 100103, -2}));
}

TEST_F(TaskDataTest, AnnouncesEveryChangeAndTheRedDotFollowsUnclaimedTasks) {
  Start();
  std::vector<int> refreshed;
  auto sub = GlobalEventHandle::OnRefreshTaskHandle.Scoped([&](int id) { refreshed.push_back(id); });
  bool dot = false;
  TaskData::CheckDot = [&] {
    dot = false;
    for (int id : kIds) dot = dot || TaskData::GetInstance().isFinised(id);
  };
  Data().Add(100102, 1, true);
  // A task still in progress is announced twice for each Add, a complete one only once, as checked
  // further down.
  EXPECT_EQ(refreshed, (std::vector<int>{100102, 100102}));
  Data().Add(100102, 4, true);
  Data().Add(100105, 1, true);
  // Both tasks are now complete: 1 + 4 reaches 5 for 100102, and 1 reaches 1 for 100105.
  EXPECT_TRUE(dot);
  refreshed.clear();
  Data().Add(100102, 1, true);  // complete: once
  EXPECT_EQ(refreshed, (std::vector<int>{100102}));
  EXPECT_TRUE(Data().Finish(100102));
  // The dot stays on after the first claim because 100105 is still unclaimed, and goes out with
  // the second.
  EXPECT_TRUE(dot);
  EXPECT_TRUE(Data().Finish(100105));
  EXPECT_FALSE(dot);
}

TEST_F(TaskDataTest, DailyResetDropsEverythingThroughTheCoreHook) {
  Start();
  Data().Add(100101, 10, true);  // complete, unclaimed
  Data().Add(100105, 1, true);
  EXPECT_TRUE(Data().Finish(100105));
  Data().Add(100102, 2, true);
  // The hook is called on the next line, so the test stops here if nothing has set it.
  ASSERT_TRUE(CoreHooks::ResetDailyTasks);
  CoreHooks::ResetDailyTasks();
  ExpectAllFresh();
  // This task could have been claimed before the reset, so an unclaimed reward does not carry
  // over.
  EXPECT_FALSE(Data().Finish(100101));
}

TEST_F(TaskDataTest, RecordsSurviveARestartTheSameDay) {
  Start();
  Data().Add(100104, 20, false);
  EXPECT_TRUE(Data().Finish(100104));
  Data().Add(100101, 3, true);
  Restart();
  EXPECT_EQ(Record(100104), (LocalData{-1, 20, 100104, -3}));
  EXPECT_EQ(Record(100101), (LocalData{-1, 3, 100101, -1}));
}

TEST_F(TaskDataTest, UnreadableRecordsStartAfresh) {
  // Covers a wrong number of fields, text in place of numbers, an empty last field, a first field
  // other than -1, another task's ID and an unknown status.
  const char* bad[] = {"nil",          "",           "-1,2,100101",     "-1,2,100101,-1,0", "x,y,z,w",
                       "-1,2,100101,", "0,2,100101,-1", "-1,2,100102,-1", "-1,2,100101,3",   "5,2,100101,-1"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    rewards_test::ResetSingletons();
    Store().DeleteAll();
    Store().SetString("LocalData_Task_100101", text);
    // A valid neighbour, to show that one bad record does not discard the others.
    Store().SetString("LocalData_Task_100102", "-1,3,100102,-1");
    Start();
    EXPECT_EQ(Record(100101), (LocalData{-1, 0, 100101, -1}));
    EXPECT_EQ(Record(100102), (LocalData{-1, 3, 100102, -1}));
  }
}

}  // namespace
