// The shipped sound table: every effect the game plays, and the music, has a row with a real clip.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/resources.h"
#include "platform/audio.h"

namespace {

// The table's rows by ID, read the way the configuration loader reads every table.
std::map<std::string, nlohmann::json> SoundRows(engine::Resources& resources, int* rowCount) {
  // The file holds a bare JSON array, so it is wrapped in an object to give the rows a name: [..]
  // becomes { "Array": [..]}.
  const std::string text = "{ \"Array\": " + resources.LoadText("Config/Sound") + "}";
  const nlohmann::json doc = nlohmann::json::parse(text);
  std::map<std::string, nlohmann::json> rows;
  // A later row with the same ID replaces the earlier one, so duplicates show only as a map
  // smaller than the row count: three rows with one repeated ID leave two entries. A row without a
  // string ID throws.
  for (const nlohmann::json& row : doc.at("Array")) rows[row.at("ID").get<std::string>()] = row;
  *rowCount = static_cast<int>(doc.at("Array").size());
  return rows;
}

TEST(SoundTable, EveryPlayedNameHasAnEffectRowWithALoadableClip) {
  engine::Resources resources(ZORVANE_TEST_ASSETS);
  int rowCount = 0;
  const auto rows = SoundRows(resources, &rowCount);
  EXPECT_EQ(rows.size(), static_cast<size_t>(rowCount)) << "an ID appears twice";

  // The silent backend still has to load each clip, so no sound is played while the files are
  // checked.
  const auto audio = platform::MakeSilentAudio();
  for (const char* name :
       {"sound_eff_button", "sound_eff_popup", "sound_eff_coin", "sound_eff_levelUp",
        "sound_eff_achive", "sound_eff_task", "sound_eff_click_1", "sound_eff_click_2",
        "sound_eff_clear_1", "sound_eff_clear_2", "sound_eff_newNum", "sound_eff_item_bomb",
        "sound_eff_item_hammer", "sound_eff_item_star", "sound_eff_victory", "sound_eff_star_2"}) {
    SCOPED_TRACE(name);
    const auto row = rows.find(name);
    // An assertion, because the row is dereferenced next. The first missing name therefore ends
    // the whole test.
    ASSERT_NE(row, rows.end());
    // Effects carry Type 1, and the music row below carries 2.
    EXPECT_EQ(row->second.at("Type").get<int>(), 1);
    const std::string path = row->second.at("Path").get<std::string>();
    EXPECT_EQ(path, std::string("Sound/") + name);
    std::string error;
    EXPECT_TRUE(audio->Preload(resources.SoundFile(path), &error)) << error;
  }
}

TEST(SoundTable, MusicRowNamesTheOggLoop) {
  engine::Resources resources(ZORVANE_TEST_ASSETS);
  int rowCount = 0;
  const auto rows = SoundRows(resources, &rowCount);
  const auto music = rows.find("sound_bg");
  ASSERT_NE(music, rows.end());
  EXPECT_EQ(music->second.at("Type").get<int>(), 2);
  // The extension is checked on the resolved file, not on the table's path.
  const auto file = resources.SoundFile(music->second.at("Path").get<std::string>());
  EXPECT_EQ(file.extension(), ".ogg");
  std::string error;
  EXPECT_TRUE(platform::MakeSilentAudio()->Preload(file, &error)) << error;
}

}  // namespace
