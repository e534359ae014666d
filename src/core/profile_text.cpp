// Stored-text parsing: strict, so that a damaged value is recognised and replaced by its default.
#include "core/profile_text.h"

#include <charconv>
#include <cstdio>

// Converts between stored strings and integers, lists and dates. Both integer parsers accept a
// text only if from_chars consumes it to the last character, so "12a", " 12" and "+12" fail, as
// does a number too large for the type. The list and date parsers cut their text at separators and
// pass each piece to ParseInt, so one bad piece rejects the whole value. The day arithmetic goes
// through epoch seconds.
std::optional<int> ProfileText::ParseInt(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<std::int64_t> ProfileText::ParseInt64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<std::vector<int>> ProfileText::ParseIntList(std::string_view text, std::size_t count) {
  std::vector<int> values;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    // The last piece has no comma after it, so npos as the length takes the rest. An empty piece
    // fails in ParseInt: "1,,3" and "1,2," are both rejected, and so is an empty text even when
    // count is 0.
    auto value = ParseInt(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (values.size() != count) return std::nullopt;
  return values;
}

std::string ProfileText::JoinInts(const std::vector<int>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  return out;
}

// Unlike ParseIntList this keeps empty pieces: "a,,b" gives three parts and "a," gives two. Join
// restores the text, but a list holding one empty string joins to "" and splits back to no parts.
std::vector<std::string> ProfileText::Split(std::string_view text) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    parts.emplace_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

std::string ProfileText::Join(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += ',';
    out += parts[i];
  }
  return out;
}

std::optional<platform::DateTime> ProfileText::ParseDate(std::string_view text) {
  std::size_t a = text.find('-');
  if (a == std::string_view::npos) return std::nullopt;
  std::size_t b = text.find('-', a + 1);
  // Exactly two dashes are allowed, which also rules out a negative year, month or day.
  if (b == std::string_view::npos || text.find('-', b + 1) != std::string_view::npos) return std::nullopt;
  auto y = ParseInt(text.substr(0, a));
  auto m = ParseInt(text.substr(a + 1, b - a - 1));
  auto d = ParseInt(text.substr(b + 1));
  // Rough limits first, so the calendar conversion below only sees small numbers; day 31 passes
  // here for every month.
  if (!y || !m || !d || *y < 1 || *y > 9999 || *m < 1 || *m > 12 || *d < 1 || *d > 31) return std::nullopt;
  platform::DateTime date{*y, *m, *d, 0, 0, 0};
  // A date like 31 April comes back from the calendar as 1 May: not a real date.
  if (platform::DateTime::FromEpochSeconds(date.ToEpochSeconds()) != date) return std::nullopt;
  return date;
}

std::string ProfileText::FormatDate(const platform::DateTime& date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buf;
}

platform::DateTime ProfileText::Midnight(const platform::DateTime& moment) {
  return {moment.year, moment.month, moment.day, 0, 0, 0};
}

platform::DateTime ProfileText::AddDays(const platform::DateTime& moment, int days) {
  // Widened before multiplying, as 30000 days is 2,592,000,000 seconds, past a 32-bit int. The
  // time of day is kept.
  return platform::DateTime::FromEpochSeconds(moment.ToEpochSeconds() + static_cast<long long>(days) * 86400);
}

// Counts full 24-hour spans, not changes of date: 47 hours gives 1, and 23:00 to 01:00 the next
// day gives 0. Pass both through Midnight to count calendar days.
long long ProfileText::WholeDays(const platform::DateTime& later, const platform::DateTime& earlier) {
  return (later.ToEpochSeconds() - earlier.ToEpochSeconds()) / 86400;
}
