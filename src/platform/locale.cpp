// Maps POSIX / BCP-47 locale names to the platform's system-language numbers.
#include "platform/locale.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

// Turns a locale name into a language number by splitting it into lower-case subtags and looking
// the first one up in a table. Chinese is handled apart, because its script or region decides
// between two numbers. The device's language comes from the first environment variable that names
// a real locale, with English as the fallback.
struct Code {
  std::string_view code;
  int language;
};

// ISO 639 codes, with the retired ones (in, iw, sh, mo) some systems still report.
constexpr Code kCodes[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"cs", 7},  {"da", 8},
    {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22},
    {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"nn", 26}, {"pl", 27}, {"pt", 28},
    {"ro", 29}, {"mo", 29}, {"ru", 30}, {"sh", 31}, {"sr", 31}, {"hr", 31}, {"bs", 31}, {"sk", 32},
    {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};

// Lower-cased subtags of "ll_RR.codeset@modifier" or "ll-Script-RR", without codeset and modifier.
std::vector<std::string> Subtags(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  // Starting with one part means tags[0] exists even for an empty name. "zh_TW.UTF-8" gives "zh"
  // and "tw".
  std::vector<std::string> parts(1);
  for (char c : locale) {
    if (c == '_' || c == '-') {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  return parts;
}

int Chinese(const std::vector<std::string>& tags) {
  for (const std::string& t : tags) {  // an explicit script decides before a region
    if (t == "hant") return language::ChineseTraditional;
    if (t == "hans") return language::ChineseSimplified;
  }
  for (const std::string& t : tags) {
    // Here "mo" is a region, while in the table it is a language; the two do not clash because
    // Chinese never reaches the table.
    if (t == "tw" || t == "hk" || t == "mo") return language::ChineseTraditional;
  }
  return language::ChineseSimplified;
}

bool IsPlainC(const std::vector<std::string>& tags) {
  // The codeset is already gone, so "C.UTF-8" counts as plain C too.
  return tags.size() == 1 && (tags[0].empty() || tags[0] == "c" || tags[0] == "posix");
}

}  // namespace

int LanguageFromLocale(std::string_view locale) {
  std::vector<std::string> tags = Subtags(locale);
  if (IsPlainC(tags)) return language::English;
  if (tags[0] == "zh") return Chinese(tags);
  for (const Code& c : kCodes) {
    if (c.code == tags[0]) return c.language;
  }
  return language::Unknown;
}

int DeviceLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // Unset, empty and plain C values are passed over, so LC_ALL=C does not hide LANG=ja_JP. A
    // real but unlisted locale does end the search, with Unknown.
    if (!value || !*value || IsPlainC(Subtags(value))) continue;
    return LanguageFromLocale(value);
  }
  return language::English;
}

}  // namespace platform
