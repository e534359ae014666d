// Every text key that the code, the templates or the tables use has its six translations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Keys mentioned in files under `root` with one of the extensions, with where they were seen.
void CollectKeys(const fs::path& root, const std::set<std::string>& extensions, const fs::path& skip,
                 std::map<std::string, std::string>& out) {
  static const std::regex key(R"(TXT_NO_\d{5})");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // The text table is left out because its rows carry the keys as their IDs, so scanning it
    // would count every row as used.
    if (!entry.is_regular_file() || !extensions.count(entry.path().extension().string()) || entry.path() == skip) continue;
    const std::string text = ReadFile(entry.path());
    // emplace keeps the first place a key was seen and ignores later ones, so a failure names one
    // file even when several use the key.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
      out.emplace(it->str(), fs::relative(entry.path(), root.parent_path()).string());
  }
}

TEST(TextKeysUsed, HaveSixTranslations) {
  const fs::path assets = ZORVANE_TEST_ASSETS;
  const fs::path table = assets / "Config" / "Language.json";
  const nlohmann::json rows = nlohmann::json::parse(ReadFile(table));
  std::map<std::string, nlohmann::json> byId;
  for (const auto& row : rows) byId[row.at("ID").get<std::string>()] = row;

  std::map<std::string, std::string> used;
  CollectKeys(assets, {".json"}, table, used);
  // The empty skip path equals no entry, so no source file is left out here.
  CollectKeys(fs::path(ZORVANE_TEST_ASSETS).parent_path() / "src", {".cpp", ".h"}, {}, used);
  // Without this, a pattern that no longer matches the keys would find nothing, and the loop below
  // would pass without a single check.
  ASSERT_FALSE(used.empty());
  for (const auto& [id, where] : used) {
    auto it = byId.find(id);
    if (it == byId.end()) {
      ADD_FAILURE() << id << " (used in " << where << ") is not in the text table";
      continue;
    }
    for (const char* column : {"L_EN", "L_ZH_CN", "L_JP", "L_RU", "L_ID", "L_PT"}) {
      // A missing column comes back as null, so absent, non-text and empty translations all fail
      // alike. is_string has to come first, as get throws on other types.
      const auto& v = it->second.value(column, nlohmann::json());
      EXPECT_TRUE(v.is_string() && !v.get<std::string>().empty()) << id << " has no " << column << " text";
    }
  }
}

}  // namespace
