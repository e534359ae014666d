// The progress record of one achievement kind or one daily task, and its stored text form.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct LocalData {
  std::int32_t type = 0;  // 0: no record
  std::int32_t value = 0;
  std::int32_t key = 0;
  std::int32_t status = 0;  // -1 in progress, -2 complete and claimable, -3 claimed

  friend bool operator==(const LocalData&, const LocalData&) = default;
};

namespace local_data {

inline constexpr std::int32_t kInProgress = -1;
inline constexpr std::int32_t kComplete = -2;
inline constexpr std::int32_t kClaimed = -3;

// "type,value,key,status"; "nil" and any text that is not exactly four int32 read as all zeros.
LocalData Parse(std::string_view text);
std::string Format(const LocalData& r);

}  // namespace local_data
