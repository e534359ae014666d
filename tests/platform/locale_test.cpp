// Locale names to system-language numbers, and the environment lookup order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/locale.h"

namespace {

// Checks how locale names map to language numbers, then which environment variable DeviceLanguage
// goes by. The second test changes the real process environment, so it saves the three variables
// first and restores them at the end.
TEST(LocaleTest, MapsLocaleNamesToLanguageNumbers) {
  struct Case {
    const char* locale;
    int language;
  };
  // Letter case, separator, charset and modifier make no difference. For Chinese a script outranks
  // the region: zh-Hant-CN gives 41 and zh-Hans-TW 40, while without a script TW, HK and MO give
  // 41.
  const Case cases[] = {
      {"en_US.UTF-8", 10}, {"en", 10},         {"EN-gb", 10},          {"C", 10},
      {"POSIX", 10},       {"", 10},           {"C.UTF-8", 10},        {"pt_BR.UTF-8@euro", 28},
      {"pt-PT", 28},       {"ru_RU.KOI8-R", 30}, {"ja_JP.eucJP", 22},  {"de_DE@euro", 15},
      {"zh", 40},          {"zh_CN.GB18030", 40}, {"zh_SG", 40},       {"zh-Hans", 40},
      {"zh_TW.UTF-8", 41}, {"zh-HK", 41},      {"zh_MO", 41},          {"zh-Hant", 41},
      {"zh-Hant-CN", 41},  {"zh-Hans-TW", 40}, {"in_ID", 20},          {"id", 20},
      {"iw_IL", 17},       {"he", 17},         {"nb_NO", 26},          {"nn", 26},
      {"sr_RS@latin", 31}, {"hr_HR", 31},      {"af_ZA", 0},           {"vi_VN", 39},
      {"uk_UA", 38},       {"fo", 12},         {"eu_ES", 2},           {"ko_KR", 23},
      {"xx_YY", 42},       {"ast_ES", 42},     {"english", 42},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::LanguageFromLocale(c.locale), c.language) << '"' << c.locale << '"';
  }
}

TEST(LocaleTest, DeviceLanguageTakesTheFirstRealLocale) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    // Copied, because the setenv calls below may invalidate the pointer.
    if (const char* v = std::getenv(names[i])) saved[i] = v;
  }
  struct Case {
    const char* values[3];  // LC_ALL, LC_MESSAGES, LANG; null means unset
    int language;
  };
  // Empty, C and POSIX values are passed over for the next variable. An unknown language such as
  // xx still ends the search, giving 42 and not the 15 of de_DE.
  const Case cases[] = {
      {{nullptr, nullptr, nullptr}, 10},
      {{nullptr, nullptr, "ja_JP.UTF-8"}, 22},
      {{"ru_RU.UTF-8", "ja_JP", "de_DE"}, 30},
      {{"", "zh_TW", "de_DE"}, 41},
      {{"C", "POSIX", "pt_BR"}, 28},
      {{"C.UTF-8", nullptr, nullptr}, 10},
      {{nullptr, "xx", "de_DE"}, 42},
  };
  for (const Case& c : cases) {
    // Sets or clears all three, so nothing from the previous case or the user's shell leaks in.
    for (int i = 0; i < 3; ++i) {
      if (c.values[i]) setenv(names[i], c.values[i], 1);
      else unsetenv(names[i]);
    }
    // EXPECT and not ASSERT, so a failure still reaches the restoring loop below.
    EXPECT_EQ(platform::DeviceLanguage(), c.language)
        << (c.values[0] ? c.values[0] : "-") << ' ' << (c.values[1] ? c.values[1] : "-") << ' '
        << (c.values[2] ? c.values[2] : "-");
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
    else unsetenv(names[i]);
  }
}

}  // namespace
