// The device language as the platform's system-language numbers (10 English, 40 simplified Chinese, ...).
#pragma once
#include <string_view>

namespace platform {

namespace language {
inline constexpr int Chinese = 6, English = 10, Indonesian = 20, Japanese = 22, Portuguese = 28,
                     Russian = 30, ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 42;
}

// Maps a POSIX or BCP-47 locale name ("pt_BR.UTF-8", "zh-Hant", "ja") to a language number.
int LanguageFromLocale(std::string_view locale);
// The language of this device: LC_ALL, LC_MESSAGES, LANG in that order; English when none is set.
int DeviceLanguage();

}  // namespace platform
