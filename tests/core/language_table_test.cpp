// Checks the shipped text table Config/Language.json: keys, translations and placeholders.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Keys the code refers to by number; each must exist with every translation.
const std::vector<std::string> kFixedKeys = {
    "TXT_NO_10001", "TXT_NO_10007", "TXT_NO_20001", "TXT_NO_20002", "TXT_NO_20004",
    "TXT_NO_50001", "TXT_NO_50006", "TXT_NO_50011", "TXT_NO_50013", "TXT_NO_50014",
    "TXT_NO_50015", "TXT_NO_50016", "TXT_NO_50017", "TXT_NO_50033", "TXT_NO_50034",
    "TXT_NO_50035", "TXT_NO_50037", "TXT_NO_50039", "TXT_NO_50040", "TXT_NO_50041",
    "TXT_NO_50043", "TXT_NO_50044", "TXT_NO_50045", "TXT_NO_50046", "TXT_NO_50047",
    "TXT_NO_50048", "TXT_NO_50049", "TXT_NO_50050", "TXT_NO_50052", "TXT_NO_50055",
};

// The six languages the game offers; these columns must never be empty.
const std::vector<std::string> kRequired = {"L_EN", "L_ZH_CN", "L_JP", "L_RU", "L_ID", "L_PT"};
// Carried in every record; traditional Chinese and Hindi are filled but not shown.
const std::vector<std::string> kAllColumns = {"L_ZH_CN", "L_ZH_TW", "L_EN", "L_ID",
                                              "L_HI",    "L_PT",    "L_JP", "L_RU"};

// Never throws on bad input: a file that won't open gives a null value, and malformed text gives
// nlohmann's discarded value because exceptions are turned off in parse. Neither is an array, so
// the is_array assertions report the problem.
json LoadTable() {
  std::ifstream in(std::string(ZORVANE_TEST_ASSETS) + "/Config/Language.json");
  if (!in) return json();
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str(), nullptr, false);
}

// The static is filled on first use and lives until the process ends, so references and pointers
// into the table, such as those held by ById, stay valid across tests.
const json& Table() {
  static const json table = LoadTable();
  return table;
}

// Reads a missing column and a non-string value alike as empty text. find on a record that is not
// an object gives end(), so odd records are harmless here; telling missing from empty needs
// contains and is_string.
std::string Column(const json& record, const std::string& column) {
  auto it = record.find(column);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An empty string counts as blank too, since find_first_not_of finds nothing in it.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// "{0}" and "{0:D2}" both name argument 0.
std::set<int> Placeholders(const std::string& s) {
  // Group 1 holds the digits and the optional second group swallows a format up to the closing
  // brace, so "{0:D2}" yields 0 while "{x}" does not match.
  static const std::regex pattern(R"(\{(\d+)(:[^}]*)?\})");
  std::set<int> found;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), pattern); it != std::sregex_iterator();
       ++it)
    found.insert(std::stoi((*it)[1].str()));
  // Being a set, the result ignores order and repeats: "{1} {0} {0}" gives {0, 1}, so a
  // translation may reorder its arguments or use one twice.
  return found;
}

// The values point into the static table and own nothing. emplace keeps the first record for a
// repeated key, so duplicates cannot be seen through this map and have their own test. Records
// without a text ID land under the empty key.
std::map<std::string, const json*> ById() {
  std::map<std::string, const json*> byId;
  for (const json& record : Table()) byId.emplace(Column(record, "ID"), &record);
  return byId;
}

// Lists "key column" for every required column that is missing, not text, blank or padded.
std::vector<std::string> MissingTranslations(const std::string& key, const json& record) {
  std::vector<std::string> missing;
  for (const std::string& column : kRequired) {
    const std::string text = Column(record, column);
    // Blank has to come first: it stops the expression for an empty text, on which front() and
    // back() would be undefined.
    if (Blank(text) || text.front() == ' ' || text.back() == ' ') missing.push_back(key + " " + column);
  }
  return missing;
}

// "TXT_NO_" takes indices 0 to 6, so index 7 is the first of five digits and a full key has 12
// characters. "TXT_NO_70001" is therefore in block '7'.
bool InBlock(const std::string& key, char block) {
  return key.size() == 12 && key[7] == block;
}

}  // namespace

TEST(LanguageTable, IsAnArrayOfRecordsWithWellFormedKeysAndAllColumns) {
  const json& table = Table();
  // The shape is asserted, since the loops below make no sense without an array, while single
  // columns use EXPECT so that one run lists all the faulty ones.
  ASSERT_TRUE(table.is_array()) << "Config/Language.json is missing or not a JSON array";
  ASSERT_FALSE(table.empty());
  static const std::regex keyPattern(R"(TXT_NO_\d{5})");
  for (const json& record : table) {
    ASSERT_TRUE(record.is_object());
    const std::string key = Column(record, "ID");
    // regex_match must cover the whole key, so a sixth digit fails as well as a missing one.
    EXPECT_TRUE(std::regex_match(key, keyPattern)) << "bad key \"" << key << "\"";
    // contains guards the lookup, because operator[] on a const object requires the key to exist.
    // An empty string passes here; blanks in the required languages are caught by the translation
    // tests.
    for (const std::string& column : kAllColumns)
      EXPECT_TRUE(record.contains(column) && record[column].is_string()) << key << " " << column;
  }
}

TEST(LanguageTable, HasNoDuplicateKeys) {
  ASSERT_TRUE(Table().is_array());
  std::set<std::string> seen;
  for (const json& record : Table()) {
    const std::string key = Column(record, "ID");
    EXPECT_TRUE(seen.insert(key).second) << "duplicate key " << key;
  }
}

TEST(LanguageTable, EveryFixedKeyIsTranslatedIntoAllSixLanguages) {
  const auto byId = ById();
  // Problems are gathered and printed together, so a single run shows the full list of gaps.
  std::vector<std::string> problems;
  for (const std::string& key : kFixedKeys) {
    auto it = byId.find(key);
    if (it == byId.end()) {
      problems.push_back(key + " absent");
      continue;
    }
    for (const std::string& p : MissingTranslations(key, *it->second)) problems.push_back(p);
  }
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST(LanguageTable, EveryRewardAndScreenKeyIsTranslatedIntoAllSixLanguages) {
  const auto byId = ById();
  std::vector<std::string> problems;
  // Guards against an empty pass: with no matching keys the loop would find no problems and the
  // test would succeed without having checked a screen text.
  int screenKeys = 0;
  for (const auto& [key, record] : byId) {
    if (!InBlock(key, '6') && !InBlock(key, '7')) continue;
    if (InBlock(key, '7')) ++screenKeys;
    for (const std::string& p : MissingTranslations(key, *record)) problems.push_back(p);
  }
  EXPECT_GT(screenKeys, 0) << "no screen keys (TXT_NO_7xxxx) in the table";
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST(LanguageTable, TranslationsKeepExactlyThePlaceholdersOfTheEnglishText) {
  ASSERT_TRUE(Table().is_array());
  int withPlaceholders = 0;
  for (const json& record : Table()) {
    const std::string key = Column(record, "ID");
    const std::set<int> english = Placeholders(Column(record, "L_EN"));
    if (!english.empty()) ++withPlaceholders;
    for (const std::string& column : kAllColumns) {
      const std::string text = Column(record, column);
      // An empty column has no translation to compare, and whether it may be empty is decided by
      // the other tests.
      if (text.empty()) continue;
      EXPECT_EQ(Placeholders(text), english) << key << " " << column << ": \"" << text << "\"";
    }
  }
  // Without this a scanner that finds nothing would make both sides of the comparison empty and
  // let every text pass.
  EXPECT_GT(withPlaceholders, 0) << "expected some texts with {0}";
}

// Checks the scanner on known strings, since the comparison of translations is worth no more than
// the sets it returns.
TEST(LanguageTable, PlaceholderScanFindsIndicesWithAndWithoutFormat) {
  EXPECT_EQ(Placeholders("Level {0}"), (std::set<int>{0}));
  EXPECT_EQ(Placeholders("{0:D2}:{1:D2}"), (std::set<int>{0, 1}));
  EXPECT_EQ(Placeholders("no braces {x} here"), (std::set<int>{}));
}
