// The player profile's stored texts: comma lists of integers and "yyyy-MM-dd" dates, read strictly.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

struct ProfileText {
  // A 32-bit decimal integer ("-12"); nullopt for anything else, including blanks and overflow.
  static std::optional<int> ParseInt(std::string_view text);
  // The same for a 64-bit integer (stored numbers are read whole, then clamped to their range).
  static std::optional<std::int64_t> ParseInt64(std::string_view text);
  // Exactly `count` decimal integers separated by ","; nullopt otherwise.
  static std::optional<std::vector<int>> ParseIntList(std::string_view text, std::size_t count);
  static std::string JoinInts(const std::vector<int>& values);
  // The parts of a comma list as they are stored, however many there are (none for "").
  static std::vector<std::string> Split(std::string_view text);
  static std::string Join(const std::vector<std::string>& parts);

  // "yyyy-MM-dd" (split at "-", so "2024-3-1" reads too) at midnight; nullopt unless a real date.
  static std::optional<platform::DateTime> ParseDate(std::string_view text);
  static std::string FormatDate(const platform::DateTime& date);  // "yyyy-MM-dd"
  static platform::DateTime Midnight(const platform::DateTime& moment);
  static platform::DateTime AddDays(const platform::DateTime& moment, int days);
  // Whole days of (later - earlier), truncated toward zero.
  static long long WholeDays(const platform::DateTime& later, const platform::DateTime& earlier);
};
