// Stored text form of the progress records.
#include "rewards/local_data.h"

#include "core/profile_text.h"

namespace local_data {

LocalData Parse(std::string_view text) {
  if (text == "nil") return {};
  auto parts = ProfileText::ParseIntList(text, 4);
  if (!parts) return {};
  return {(*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]};
}

std::string Format(const LocalData& r) { return ProfileText::JoinInts({r.type, r.value, r.key, r.status}); }

}  // namespace local_data
