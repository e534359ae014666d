// The player profile: defaults, levelling, score lists, flags, skins and damaged stored values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/system.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/hooks.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "platform/clock.h"
#include "platform/settings_store.h"

namespace {

using platform::DateTime;

// Runs GM against an in-memory store and a clock set by the test, checking what Init loads, what
// is written back and which events and hooks fire. The usual path puts raw values in the store,
// calls Init, acts through gm(), then compares the getters with the stored values. GM is a
// singleton that outlives a test, so the fixture resets the services before and after each one,
// and loops that load a new profile per case also call GM::ResetForTests before Init.
class GMTest : public ::testing::Test {
 protected:
  GMTest() {
    clock.SetOverride({2025, 3, 1, 10, 0, 0});
    app::ResetServices();
    // The hook captures the fixture, so it must not be called once the fixture is gone. One call
    // is expected for each level passed.
    CoreHooks::AchiveAdd = [this](int type, int value, bool merge) {
      EXPECT_EQ(type, 1);
      EXPECT_EQ(value, 1);
      EXPECT_TRUE(merge);
      ++achievements;
    };
    // The third field is the experience the level needs: level 7 needs 70. Row 120 is the top
    // level that several tests rely on.
    for (int lv = 1; lv <= 120; ++lv) Configs::TPlayers.Put(TPlayer{lv, lv, lv * 10, lv});
  }
  ~GMTest() override { app::ResetServices(); }

  GM& gm() { return GM::GetInstance(); }
  // The fallback text tells a missing key from one stored as empty text.
  std::string Text(const char* key) { return store->GetString(key, "<absent>"); }
  void SetNow(DateTime now) { clock.SetOverride(now); }

  // Member order matters: the engine is handed the store, clock and resources, so it is declared
  // last, built after them and destroyed before them.
  std::unique_ptr<platform::SettingsStore> store = platform::MakeMemoryStore();
  platform::Clock clock{[] { return 0.0; }};
  engine::Resources resources{"."};
  engine::Engine engine{resources, engine::Services{.store = store.get(), .clock = &clock}};
  int achievements = 0;
};

TEST_F(GMTest, FreshInstallReadsTheDefaultsAndRecordsTheInstallDay) {
  EXPECT_TRUE(gm().Init());
  EXPECT_EQ(gm().Diamond(), 0);
  EXPECT_EQ(gm().Lv(), 1);
  EXPECT_EQ(gm().Exp(), 0);
  EXPECT_EQ(gm().SkinID(), 1);
  EXPECT_EQ(gm().GameId(), 0);
  EXPECT_EQ(gm().GetSkinData(), std::vector<int>({0, 1}));
  EXPECT_FALSE(gm().isSavedGame());
  EXPECT_EQ(gm().GetSavedGameMap(), "");
  EXPECT_EQ(gm().GetSavedLife(), "");
  for (int game = 1; game <= 3; ++game) {
    EXPECT_EQ(gm().GetScore(game), 0);
    EXPECT_EQ(gm().GetScoreRecord(game), 0);
  }
  // -1 means no record yet, which keeps it distinct from a real score of 0.
  EXPECT_EQ(gm().GetG003ScoreRecord(1), -1);
  EXPECT_TRUE(gm().isFirstGame());
  EXPECT_TRUE(gm().IsFirstFinishGame());
  EXPECT_TRUE(gm().isFirstShare());
  EXPECT_EQ(Text("LocalData_InitTime"), "2025-03-01");
  EXPECT_TRUE(gm().IsNewUser());

  // The install date is written once.
  SetNow({2025, 3, 2, 0, 0, 0});
  gm().Init();
  EXPECT_EQ(Text("LocalData_InitTime"), "2025-03-01");
  EXPECT_FALSE(gm().IsNewUser());
  // Only the calendar day decides: the last second of 1 March still counts as new, while midnight
  // on 2 March did not.
  SetNow({2025, 3, 1, 23, 59, 59});
  EXPECT_TRUE(gm().IsNewUser());
}

TEST_F(GMTest, LoadLocalDataReadsTheStoredProfile) {
  store->SetInt("LocalData_Diamond", 250);
  store->SetInt("LocalData_Lv", 7);
  store->SetInt("LocalData_Exp", 33);
  store->SetInt("LocalData_GameId", 2);
  store->SetInt("LocalData_SkinID", 2);
  gm().Init();
  EXPECT_EQ(gm().Diamond(), 250);
  EXPECT_EQ(gm().Lv(), 7);
  EXPECT_EQ(gm().Exp(), 33);
  EXPECT_EQ(gm().GameId(), 2);
  EXPECT_EQ(gm().SkinID(), 2);
  EXPECT_TRUE(gm().isSavedGame());
}

// A level is passed only when experience exceeds its need, and the need is then subtracted. From
// level 1, a gain of 61 pays 10, 20 and 30, ending at level 4 with 1 left.
TEST_F(GMTest, AddExpLevelsUpOnlyAboveTheThreshold) {
  struct Case {
    const char* name;
    int lv, exp, add;
    // One large gain can end above the top: from level 119, 3591 pays 1190, 1200 and 1200,
    // reaching level 122 with 1 left.
    int wantLv, wantExp;
    bool levelled;
    int wantAchievements;
  };
  // Row n needs n * 10 experience.
  const Case cases[] = {
      {"exactly on the threshold", 1, 0, 10, 1, 10, false, 0},
      {"one point more", 1, 0, 11, 2, 1, true, 1},
      {"three levels at once", 1, 0, 10 + 20 + 30 + 1, 4, 1, true, 3},
      {"a loss of experience stops at none", 3, 5, -8, 3, 0, false, 0},
      {"at the top the bar fills and stops", 120, 1190, 50, 120, 1200, false, 0},
      {"above the top falls back to it", 125, 0, 5000, 120, 1200, false, 0},
      {"past the last row the last threshold repeats", 119, 0, 1190 + 1200 + 1200 + 1, 122, 1, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GM::ResetForTests();
    GlobalEventHandle::ResetForTests();
    achievements = 0;
    // Both values must be in the store before Init, which loads them.
    store->SetInt("LocalData_Lv", c.lv);
    store->SetInt("LocalData_Exp", c.exp);
    gm().Init();
    std::vector<bool> events;
    // The subscription lasts for one case only; its listener writes to the events list of that
    // case, which is declared first and so outlives it.
    Subscription listening = GlobalEventHandle::AddExpHandle.Scoped([&](bool up) { events.push_back(up); });

    EXPECT_EQ(gm().AddExp(c.add), c.levelled);
    EXPECT_EQ(gm().Lv(), c.wantLv);
    EXPECT_EQ(gm().Exp(), c.wantExp);
    EXPECT_EQ(achievements, c.wantAchievements);
    // A call raises one false event, then a single true event if it levelled, even when three
    // levels were passed at once.
    EXPECT_EQ(events, c.levelled ? std::vector<bool>({false, true}) : std::vector<bool>({false}));
    // The -99 fallback makes a key that was not written fail instead of matching an expected 0.
    EXPECT_EQ(store->GetInt("LocalData_Exp", -99), c.wantExp);
    EXPECT_EQ(store->GetInt("LocalData_Lv", -99), c.wantLv);
  }
  // The call after overshooting brings the level back to the top.
  EXPECT_FALSE(gm().AddExp(0));
  // Depends on the last case above, which ended at level 122 with 1 experience. A gain of 0 lowers
  // the level but leaves the experience as it is.
  EXPECT_EQ(gm().Lv(), 120);
  EXPECT_EQ(gm().Exp(), 1);
}

TEST_F(GMTest, AddExpWithoutHookOrPassableThresholdEnds) {
  // Removes the fixture's achievement hook, so levelling has to work with none set.
  CoreHooks::Clear();
  gm().Init();
  EXPECT_TRUE(gm().AddExp(15));
  EXPECT_EQ(gm().Lv(), 2);
  EXPECT_EQ(gm().Exp(), 5);

  // A level needing 0 experience cannot be passed (it would be passed for ever).
  Configs::TPlayers.Put(TPlayer{2, 2, 0, 0});
  // The gain is kept although no level is passed: experience goes from 5 to 10.
  EXPECT_FALSE(gm().AddExp(5));
  EXPECT_EQ(gm().Lv(), 2);
  Configs::TPlayers.Put(TPlayer{2, 2, 5, 0});
  Configs::TPlayers.Put(TPlayer{3, 3, 0, 0});
  EXPECT_TRUE(gm().AddExp(10));  // passes level 2, then stops at level 3
  EXPECT_EQ(gm().Lv(), 3);
  // 10 held plus 10 gained is 20; level 2 takes 5, and the remaining 15 stay at level 3 because
  // its need is 0.
  EXPECT_EQ(gm().Exp(), 15);
}

TEST_F(GMTest, DiamondsAreStoredBeforeListenersHear) {
  gm().Init();
  std::vector<std::string> heard;
  // Reading the balance and the store inside the listener is what proves the order: a notice sent
  // before the write would record the old amount.
  GlobalEventHandle::GetDiamondHandle.Subscribe([&](int n, bool ani) {
    heard.push_back("get " + std::to_string(n) + (ani ? " ani " : " ") + std::to_string(gm().Diamond()) + " " +
                    std::to_string(store->GetInt("LocalData_Diamond")));
  });
  GlobalEventHandle::ConsumeDiamondHandle.Subscribe([&](int n) {
    heard.push_back("use " + std::to_string(n) + " " + std::to_string(store->GetInt("LocalData_Diamond")));
  });
  EXPECT_EQ(gm().AddDiamond(300, true), 300);
  // AddDiamondBase changes the balance without raising the get event, so the expected list has no
  // entry for 20.
  EXPECT_EQ(gm().AddDiamondBase(20), 320);
  // The check passes when the balance equals the amount asked for.
  EXPECT_TRUE(gm().isFullGEM(320));
  EXPECT_FALSE(gm().isFullGEM(321));
  gm().ConsumeGEM(200);
  gm().AddDiamond(5, false);
  EXPECT_EQ(heard, std::vector<std::string>({"get 300 ani 300 300", "use 200 120", "get 5 125 125"}));
}

TEST_F(GMTest, ScoreListsWriteOnlyKnownGamesAndBestScoresOnlyUpwards) {
  gm().Init();
  // Stored after Init on purpose: the score lists are read from the store when used, so 40 is the
  // best that 50 has to beat.
  store->SetString("LocalData_Record_Score", "10,40,7");
  std::vector<std::vector<std::string>> emitted;
  GlobalEventHandle::OnRefreshMaxScoreHandle.Subscribe([&](const std::vector<std::string>& a) { emitted.push_back(a); });

  gm().SaveScoreRecord(2, 50);
  EXPECT_EQ(Text("LocalData_Record_Score"), "10,50,7");
  // An equal score, a lower score and an unknown game neither write nor raise the event, which is
  // why only one list is emitted.
  gm().SaveScoreRecord(2, 50);
  gm().SaveScoreRecord(1, 9);
  gm().SaveScoreRecord(4, 1000);
  EXPECT_EQ(Text("LocalData_Record_Score"), "10,50,7");
  EXPECT_EQ(emitted, std::vector<std::vector<std::string>>({{"10", "50", "7"}}));
  EXPECT_EQ(gm().GetScoreRecord(2), 50);

  gm().SaveScore(3, 12);
  gm().SaveScore(1, 400);
  // Games 4 and 0 lie outside 1 to 3, so these calls leave the list alone; game 2 was not saved
  // and fills its place with 0.
  gm().SaveScore(4, 9);
  gm().SaveScore(0, 9);
  EXPECT_EQ(Text("LocalData_OldScore"), "400,0,12");
  EXPECT_EQ(gm().GetScore(1), 400);
  EXPECT_EQ(gm().GetScore(4), 0);
  EXPECT_EQ(gm().GetScore(-1), 0);

  // A first result of 0 is stored because it beats the -1 of an absent record. Later, 15 replaces
  // it and 3 does not.
  gm().SaveG003ScoreRecord(2, 0);
  EXPECT_EQ(Text("LocalData_G003_Record_Score_2"), "0");
  gm().SaveG003ScoreRecord(2, 15);
  gm().SaveG003ScoreRecord(2, 3);
  EXPECT_EQ(gm().GetG003ScoreRecord(2), 15);
  EXPECT_EQ(gm().GetG003ScoreRecord(3), -1);
}

TEST_F(GMTest, SaveGameLeavesEmptyTextsAndTheSentinelPositionAlone) {
  gm().Init();
  gm().SaveGame("board", "life", 1.5f, 2.5f);
  // Each argument is judged on its own: the empty map and the sentinel x keep their old values,
  // while life and y are overwritten.
  gm().SaveGame("", "life2", GM::kKeepPosition, 3.0f);
  EXPECT_EQ(gm().GetSavedGameMap(), "board");
  EXPECT_EQ(gm().GetSavedLife(), "life2");
  EXPECT_EQ(gm().GetSavedPos().x, 1.5f);
  EXPECT_EQ(gm().GetSavedPos().y, 3.0f);

  gm().SetSavedGameID(3);
  EXPECT_EQ(gm().GameId(), 3);
  EXPECT_EQ(store->GetInt("LocalData_GameId"), 3);
  EXPECT_TRUE(gm().isSavedGame());
}

TEST_F(GMTest, OnceOnlyFlags) {
  gm().Init();
  // The flag is backed by a counter: it still reads as first after one finish and stops at the
  // second.
  for (int i = 1; i <= 12; ++i) {
    gm().SetFirstFinishGame();
    EXPECT_EQ(gm().IsFirstFinishGame(), i < 2) << i;
  }
  // Twelve calls leave 10 in the store, so the counter stops there.
  EXPECT_EQ(store->GetInt("LocalData_IsFirstFinish"), 10);

  gm().SetFristGame();
  EXPECT_FALSE(gm().isFirstGame());
  // The argument is the new flag value: 1 marks the share as done and 0 makes it available again.
  gm().ResetFirstShare(1);
  EXPECT_FALSE(gm().isFirstShare());
  gm().ResetFirstShare(0);
  EXPECT_TRUE(gm().isFirstShare());
}

TEST_F(GMTest, SkinChoiceAndStatuses) {
  gm().Init();
  int redraws = 0;
  GlobalEventHandle::DoTransiformSkin.Subscribe([&] { ++redraws; });
  gm().SetLocalSkinID(2);
  EXPECT_EQ(gm().SkinID(), 2);
  EXPECT_EQ(gm().GetLocalSkinID(), 2);
  EXPECT_EQ(redraws, 1);

  gm().SetSkinData(2, 2);
  // Skin ids outside 1 and 2 are ignored, so only the first call changes the default "0,1".
  gm().SetSkinData(3, 0);
  gm().SetSkinData(0, 2);
  EXPECT_EQ(Text("LocalData_SkinData"), "0,2");
}

TEST_F(GMTest, TimeLimitedSkinExpiresAtTheFirstDayChangeFromTheFifthDay) {
  gm().Init();
  gm().SetSkinData(2, 2);
  gm().SetSkinFreeTime(2, {2025, 3, 1, 10, 0, 0});
  EXPECT_EQ(Text("LocalData_SkinFreeTime"), "2025-03-01,2025-03-01");  // "-1" parts become today
  // Only the date is stored, so 10:00 is lost and the period runs from midnight.
  EXPECT_EQ(gm().GetSkinFreeTime(2), (DateTime{2025, 3, 1, 0, 0, 0}));
  gm().SetLocalSkinID(2);
  int redraws = 0;
  GlobalEventHandle::DoTransiformSkin.Subscribe([&] { ++redraws; });

  // Still short of four days from the stored midnight by one second; the next check is one second
  // past four days.
  SetNow({2025, 3, 4, 23, 59, 59});
  gm().ResetSkinFreeTime();
  EXPECT_EQ(gm().GetSkinData(), std::vector<int>({0, 2}));
  EXPECT_EQ(gm().SkinID(), 2);

  SetNow({2025, 3, 5, 0, 0, 1});
  gm().ResetSkinFreeTime();
  // Expiry sets the status from 2 back to 1. As this skin was in use, the choice also falls back
  // to skin 1, with one redraw.
  EXPECT_EQ(gm().GetSkinData(), std::vector<int>({0, 1}));
  EXPECT_EQ(gm().SkinID(), 1);
  EXPECT_EQ(store->GetInt("LocalData_SkinID"), 1);
  EXPECT_EQ(redraws, 1);
}

TEST_F(GMTest, ExpiredSkinNotInUseKeepsTheSkinInUse) {
  gm().Init();
  gm().SetSkinData(1, 2);
  // Skin 1 is a month old and expires, but skin 2 is in use, so only the status of skin 1 changes.
  gm().SetSkinFreeTime(1, {2025, 2, 1, 0, 0, 0});
  gm().SetLocalSkinID(2);
  gm().ResetSkinFreeTime();
  EXPECT_EQ(gm().GetSkinData(), std::vector<int>({1, 1}));
  EXPECT_EQ(gm().SkinID(), 2);
}

TEST_F(GMTest, DamagedStoredValuesReadAsTheirDefaults) {
  struct Case {
    const char* key;
    const char* text;  // stored as text
  };
  const Case cases[] = {
      {"LocalData_SkinData", "0"},           {"LocalData_SkinData", "a,1"},     {"LocalData_SkinData", "0,1,1"},
      {"LocalData_SkinData", "0,7"},         {"LocalData_SkinFreeTime", "2025-13-01,-1"},
      {"LocalData_SkinFreeTime", "2025-02-30,-1"}, {"LocalData_SkinFreeTime", "-1"},
      {"LocalData_SkinFreeTime", "2025/03/01,-1"}, {"LocalData_InitTime", "yesterday"},
      {"LocalData_G003_Record_Score_1", "3a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = \"" + c.text + "\"");
    store->DeleteAll();
    GM::ResetForTests();
    // One key is damaged per case and the rest are absent, so the same expectations cover both
    // damaged and missing values.
    store->SetString(c.key, c.text);
    SetNow({2025, 3, 10, 8, 0, 0});
    gm().Init();
    EXPECT_EQ(gm().GetScore(2), 0);
    EXPECT_EQ(gm().GetScoreRecord(1), 0);
    EXPECT_EQ(gm().GetSkinData(), std::vector<int>({0, 1}));
    // An unreadable or missing date reads as the current moment, time of day included, not as
    // midnight.
    EXPECT_EQ(gm().GetSkinFreeTime(1), (DateTime{2025, 3, 10, 8, 0, 0}));
    EXPECT_EQ(gm().GetG003ScoreRecord(1), -1);
    EXPECT_TRUE(gm().IsNewUser());
    // Writers start again from the default.
    gm().SaveScore(2, 5);
    gm().SaveScoreRecord(3, 8);
    // A damaged list is replaced as a whole by "0,1" before the change, so nothing of a text such
    // as "0,7" survives.
    gm().SetSkinData(2, 0);
    EXPECT_EQ(Text("LocalData_OldScore"), "0,5,0");
    EXPECT_EQ(Text("LocalData_Record_Score"), "0,0,8");
    EXPECT_EQ(Text("LocalData_SkinData"), "0,0");
  }
}

// Older profiles hold shorter lists and damaged parts: each part reads on its own, a missing or
// damaged one as 0, and a writer changes only its own part (growing a short list to reach it).
TEST_F(GMTest, ScoreListsReadAnyNumberOfPartsAndKeepTheOthers) {
  struct Case {
    const char* text;
    int game1, game2, game3;
    const char* afterSave;    // after SaveScore(2, 5)
    const char* afterRecord;  // after SaveScoreRecord(3, 8) on the same text
  };
  // Saving to "7" grows it only as far as needed: game 2 gives "7,5", while game 3 gives "7,0,8"
  // with a 0 in the gap.
  const Case cases[] = {
      {"5,6", 5, 6, 0, "5,5", "5,6,8"},
      {"7", 7, 0, 0, "7,5", "7,0,8"},
      {"", 0, 0, 0, "0,5", "0,0,8"},
      {"1,2,3,4", 1, 2, 3, "1,5,3,4", "1,2,8,4"},
      {"1,x,3", 1, 0, 3, "1,5,3", "1,x,8"},
      {"1,,3", 1, 0, 3, "1,5,3", "1,,8"},
      {" 1,2,3", 0, 2, 3, " 1,5,3", " 1,2,8"},
      {"99999999999,1,1", 2147483647, 1, 1, "99999999999,5,1", "99999999999,1,8"},  // held at the top
      {"0,0,9", 0, 0, 9, "0,5,9", "0,0,9"},  // a best is never lowered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    store->SetString("LocalData_OldScore", c.text);
    store->SetString("LocalData_Record_Score", c.text);
    for (int id = 1; id <= 3; ++id) {
      const int expected = id == 1 ? c.game1 : id == 2 ? c.game2 : c.game3;
      EXPECT_EQ(gm().GetScore(id), expected) << "game " << id;
      EXPECT_EQ(gm().GetScoreRecord(id), expected) << "game " << id;
    }
    gm().SaveScore(2, 5);
    gm().SaveScoreRecord(3, 8);
    // Comparing raw text shows that the other parts are carried over unparsed: "x", a leading
    // space or an oversized number stays as it was.
    EXPECT_EQ(Text("LocalData_OldScore"), c.afterSave);
    EXPECT_EQ(Text("LocalData_Record_Score"), c.afterRecord);
  }
}

TEST_F(GMTest, OutOfRangeOrMistypedIntegersReadAsDefaults) {
  store->SetInt("LocalData_GameId", 7);
  store->SetInt("LocalData_SkinID", 9);
  store->SetString("LocalData_Diamond", "lots");
  // 2.5 has no exact whole value, so the level falls back to 1 instead of being rounded.
  store->SetFloat("LocalData_Lv", 2.5f);
  gm().Init();
  EXPECT_EQ(gm().GameId(), 0);
  EXPECT_FALSE(gm().isSavedGame());
  EXPECT_EQ(gm().SkinID(), 1);
  EXPECT_EQ(gm().Diamond(), 0);
  EXPECT_EQ(gm().Lv(), 1);
}

// Gems at the end of the range plus a level's reward used to wrap negative; a stored balance
// out of range is held in range on load and written back.
TEST_F(GMTest, GemsStayInRangeOnLoadAndSaturateOnEveryGain) {
  struct Case {
    int stored, add, want;
  };
  // Gains stop at the largest int and losses at 0. The stored -5 is raised to 0 on load, so adding
  // 3 gives 3, not -2.
  const Case cases[] = {{2147483647, 10, 2147483647}, {2147483600, 100, 2147483647}, {-5, 3, 3}, {40, -100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    GM::ResetForTests();
    store->SetInt("LocalData_Diamond", c.stored);
    gm().Init();
    // Checked before the gain, so the corrected balance must have been written by Init itself.
    EXPECT_EQ(store->GetInt("LocalData_Diamond"), std::max(c.stored, 0));
    gm().AddDiamond(c.add, false);
    EXPECT_EQ(gm().Diamond(), c.want);
    EXPECT_EQ(store->GetInt("LocalData_Diamond"), c.want);
  }
  store->SetInt("LocalData_Lv", 999);
  GM::ResetForTests();
  gm().Init();
  // A stored level above the table is lowered to its last row.
  EXPECT_EQ(gm().Lv(), 120);
  EXPECT_EQ(store->GetInt("LocalData_Lv"), 120);
}

// Experience inside a level never passes the level's threshold in play; an edited profile that
// holds more is held at the threshold on load, where the next gain used to climb hundreds of
// thousands of levels in one call.
TEST_F(GMTest, StoredExperiencePastTheLevelsThresholdIsHeldAtIt) {
  store->SetInt("LocalData_Lv", 7);
  store->SetInt("LocalData_Exp", 2000000000);
  gm().Init();
  EXPECT_EQ(gm().Exp(), 70);
  EXPECT_EQ(store->GetInt("LocalData_Exp"), 70);
  // Held at 70, one more point makes 71, which passes level 7 and leaves 1.
  EXPECT_TRUE(gm().AddExp(1));
  EXPECT_EQ(gm().Lv(), 8);
  EXPECT_EQ(gm().Exp(), 1);
  EXPECT_EQ(achievements, 1);
}

// An older or edited profile may hold a number under another kind: it still counts.
TEST_F(GMTest, NumbersStoredUnderAnotherKindReadWhenTheyConvertExactly) {
  store->SetString("LocalData_Diamond", "250");
  store->SetFloat("LocalData_Lv", 7.0f);
  store->SetInt("LocalData_OldScore", 5);
  gm().Init();
  EXPECT_EQ(gm().Diamond(), 250);
  EXPECT_EQ(gm().Lv(), 7);
  // A plain integer under a list key reads as a list of one part, giving game 1 its score.
  EXPECT_EQ(gm().GetScore(1), 5);
  gm().AddDiamond(10, false);
  EXPECT_EQ(store->GetInt("LocalData_Diamond"), 260);
}

}  // namespace
