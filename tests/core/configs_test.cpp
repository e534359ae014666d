// Configuration tables: file format, keys, duplicate and missing members, reloads and bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/configs.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/resources.h"

namespace {

namespace fs = std::filesystem;

// Writes small JSON tables into a temporary Config folder, loads them through the static Configs
// functions and compares the resulting records, keys and error messages. The tables are static and
// outlive a single test, so the fixture resets them before and after each one. Loading takes no
// path, so the fixture keeps an engine over the temporary root alive while a test runs. Several
// tests rewrite one file and load it again, which works only because a load replaces the earlier
// content.
class ConfigsTest : public ::testing::Test {
 protected:
  ConfigsTest() {
    // The members below are already initialised when this body runs, so the root path is set and
    // the engine exists before the folder does.
    fs::create_directories(root / "Config");
    Configs::ResetForTests();
  }
  ~ConfigsTest() override {
    Configs::ResetForTests();
    // The error_code overload reports a failed removal without throwing, which matters in a
    // destructor, where an escaping exception would end the program.
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // loader opens it. Opening truncates an earlier file, and binary mode keeps line ends as
    // written.
    std::ofstream(root / "Config" / (name + ".json"), std::ios::binary) << text;
  }

  // Returns keys in iteration order, so that comparisons cover row order as well as membership.
  static std::vector<std::string> Keys(const ConfigTable<TAchive>& table) {
    std::vector<std::string> keys;
    for (const auto& [key, record] : table) keys.push_back(key);
    return keys;
  }

  // The test's name in the path keeps the tests of this fixture apart. Declaration order matters:
  // resources is built from root, and engine from resources.
  fs::path root = fs::temp_directory_path() /
                  ("zorvane-configs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  engine::Resources resources{root};
  engine::Engine engine{resources, {}};
};

TEST_F(ConfigsTest, LoadConfigFillsEveryTableFromItsFileByMemberName) {
  Write("Player", R"([{"ID": 1, "Lv": 1, "Exp": 100, "Item": 5}])");
  Write("Life", R"([{"ID": 1, "Number": 2, "Percent": 30}])");
  Write("Life2", R"([{"ID": 3, "Number": 8, "Percent": 70}])");
  Write("Achive", R"([{"ID": 101, "Type": 1, "Next": 102, "Value": 5, "Item": 20, "Title": "TXT_NO_1", "Desc": "TXT_NO_2"}])");
  Write("Task", R"([{"ID": 1, "Value": 3, "Item": 10, "Desc": "TXT_NO_3"}])");
  Write("Activity", R"([{"ID": 7, "Item": 50, "Desc": "TXT_NO_4"}])");
  Write("Sound", R"([{"ID": "sound_eff_button", "Type": 2, "Path": "Sound/button"}])");
  Write("Language", R"([{"ID": "TXT_NO_10001", "L_ZH_CN": "zh", "L_ZH_TW": "tw", "L_EN": "en", "L_ID": "id",
                         "L_HI": "hi", "L_PT": "pt", "L_JP": "jp", "L_RU": "ru"}])");
  Write("G003", R"([{"ID": 2, "Lv": 1, "Star": 3, "Count": 60, "Lang": "TXT_NO_5"}])");
  Write("G00301", R"([{"ID": 11, "Next": 12, "Level": 1, "G003": 2, "Row": 5, "Col": 6, "Target": 4,
                       "Maps": "0,1", "Award": 9}])");
  Configs::LoadConfig();

  EXPECT_EQ(Configs::TPlayers.at("1").Exp, 100);
  // Lookup works with the integer ID as well as with its text form used above.
  EXPECT_EQ(Configs::TPlayers.at(1).Item, 5);
  EXPECT_EQ(Configs::TLifes.at("1").Percent, 30);
  EXPECT_EQ(Configs::TLifes2.at("3").Number, 8);
  const TAchive& a = Configs::TAchives.at("101");
  // Neighbouring integer members hold different values, so a swapped pair would show up here.
  EXPECT_EQ(std::vector<int>({a.Type, a.Next, a.Value, a.Item}), std::vector<int>({1, 102, 5, 20}));
  EXPECT_EQ(a.Title + "|" + a.Desc, "TXT_NO_1|TXT_NO_2");
  EXPECT_EQ(Configs::TTasks.at("1").Desc, "TXT_NO_3");
  EXPECT_EQ(Configs::TActivitys.at("7").Item, 50);
  EXPECT_EQ(Configs::TSounds.at("sound_eff_button").Path, "Sound/button");
  const TLanguage& l = Configs::TLanguages.at("TXT_NO_10001");
  EXPECT_EQ(l.L_ZH_CN + l.L_ZH_TW + l.L_EN + l.L_ID + l.L_HI + l.L_PT + l.L_JP + l.L_RU, "zhtwenidhiptjpru");
  EXPECT_EQ(Configs::_G3CateroryModel.at("2").Count, 60);
  const LevelModel& m = Configs::TG00301.at("11");
  EXPECT_EQ(std::vector<int>({m.Next, m.Level, m.G003, m.Row, m.Col, m.Target, m.Award}),
            std::vector<int>({12, 1, 2, 5, 6, 4, 9}));
  EXPECT_EQ(m.Maps, "0,1");
}

TEST_F(ConfigsTest, RowsAreKeyedByIdTextAndKeepTheirFirstPosition) {
  struct Case {
    const char* name;
    const char* file;
    std::vector<std::string> keys;
    // Null skips the record check, as for the empty array, which has no row to look at.
    const char* checkKey;
    const char* title;
    int value;
  };
  // In the duplicate case ID 5 comes first with title "a" and value 1, and again after ID 7 with
  // title "b" only. The keys stay 5, 7 and the value becomes 0, so the later record replaces the
  // whole earlier one and is not merged into it.
  const Case cases[] = {
      {"empty array", "[]", {}, nullptr, "", 0},
      {"file order kept", R"([{"ID": 9}, {"ID": 2}, {"ID": 30}])", {"9", "2", "30"}, "2", "", 0},
      {"duplicate replaces in place", R"([{"ID": 5, "Title": "a", "Value": 1}, {"ID": 7}, {"ID": 5, "Title": "b"}])",
       {"5", "7"}, "5", "b", 0},
      {"missing members default", R"([{"ID": 4, "Desc": "d"}])", {"4"}, "4", "", 0},
      {"negative id", R"([{"ID": -1, "Value": 3}])", {"-1"}, "-1", "", 3},
      {"unknown and miscased members ignored", R"([{"ID": 6, "title": "x", "Extra": [1, {}], "Value": 2}])", {"6"},
       "6", "", 2},
      {"null keeps the default", R"([{"ID": 8, "Title": null, "Value": null}])", {"8"}, "8", "", 0},
      {"no ID is ID 0", R"([{"Value": 4}])", {"0"}, "0", "", 4},
      {"byte-order mark", "\xEF\xBB\xBF[{\"ID\": 1}]", {"1"}, "1", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("Achive", c.file);
    Configs::LoadAchives();
    EXPECT_EQ(Keys(Configs::TAchives), c.keys);
    if (c.checkKey) {
      const TAchive* row = Configs::TAchives.Find(c.checkKey);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->Title, c.title);
      EXPECT_EQ(row->Value, c.value);
    }
  }
}

// IDs 1, 2 and 3 are followed by a file with ID 2 alone. A load that merged would still hold 1 and
// 3.
TEST_F(ConfigsTest, ReloadingEmptiesTheTableFirst) {
  Write("Task", R"([{"ID": 1}, {"ID": 2}, {"ID": 3}])");
  Configs::LoadTasks();
  ASSERT_EQ(Configs::TTasks.size(), 3u);
  Write("Task", R"([{"ID": 2, "Value": 9}])");
  Configs::LoadTasks();
  EXPECT_EQ(Configs::TTasks.size(), 1u);
  EXPECT_FALSE(Configs::TTasks.ContainsKey("1"));
  EXPECT_EQ(Configs::TTasks.at("2").Value, 9);
}

TEST_F(ConfigsTest, BadFilesThrowAnAssetErrorNamingTheFileAndTheFault) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file at all
    const char* fault;
  };
  // Faults are matched as substrings. Records count from 1, so the bad ID in the second element is
  // "record 2". The stray comma sits on the file's second line, so the reported position must
  // refer to the file itself. The two large numbers lie one step outside the 32-bit range.
  const Case cases[] = {
      {"missing", nullptr, "missing"},
      {"empty text", "", "malformed JSON"},
      {"broken JSON, position in the file", "[\n  {\"ID\": 1,}\n]", "line 2"},
      {"object, not array", R"({"ID": 1})", "array"},
      {"element not an object", "[1]", "record 1 is not an object"},
      {"text for an integer", R"([{"ID": 1}, {"ID": "2"}])", "record 2: member \"ID\" is not a 32-bit integer"},
      {"fraction for an integer", R"([{"ID": 1.5}])", "\"ID\" is not a 32-bit integer"},
      {"integer too large", R"([{"Exp": 2147483648}])", "\"Exp\" is not a 32-bit integer"},
      {"integer too small", R"([{"Exp": -2147483649}])", "\"Exp\" is not a 32-bit integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the file first gives the "missing" case a truly absent file; the call is harmless
    // when there is none.
    fs::remove(root / "Config" / "Player.json");
    if (c.file) Write("Player", c.file);
    // Only AssetError is caught; another exception type escapes and fails the test.
    try {
      Configs::LoadPlayers();
      ADD_FAILURE() << "no error";
    } catch (const engine::AssetError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("Player"), std::string::npos) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << what;
      // The message must fit on one log line, even when the fault lies in text of several lines.
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
  // The reverse mismatch, a number for a text member, has to throw as well.
  Write("Achive", R"([{"ID": 1, "Title": 5}])");
  EXPECT_THROW(Configs::LoadAchives(), engine::AssetError);
}

TEST_F(ConfigsTest, LimitsOfSignedThirtyTwoBitIntegersRead) {
  auto rows = Configs::GetJsonArray<TPlayer>(R"([{"ID": 2147483647, "Exp": -2147483648}])");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].ID, 2147483647);
  // The literal 2147483648 does not fit a 32-bit int, so the minimum is written as a subtraction.
  EXPECT_EQ(rows[0].Exp, -2147483647 - 1);
}

}  // namespace
