// The stored texts read back on their own: numbers, comma lists, dates, progress records and
// game 1's saved board and queue. A text that reads must write back to the same meaning.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/profile_text.h"
#include "fuzz_check.h"
#include "game1/game1_data_loader.h"
#include "platform/clock.h"
#include "rewards/local_data.h"

// Hands the same raw bytes to each reader in turn; a reader that refuses them just skips its
// block. Round trips mostly compare parsed values, not text, since a value may be spelled
// differently when written back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto v = ProfileText::ParseInt(text)) FUZZ_CHECK(ProfileText::ParseInt(std::to_string(*v)) == v);
  if (auto v = ProfileText::ParseInt64(text)) FUZZ_CHECK(ProfileText::ParseInt64(std::to_string(*v)) == v);

  // Splitting cannot refuse, so here the text itself must return exactly, empty parts included:
  // ",," needs three empty parts to join back.
  const auto parts = ProfileText::Split(text);
  FUZZ_CHECK(ProfileText::Join(parts) == text);
  // The last count is the input's own, so "1,2,3" is tried as a list of three although no fixed
  // count fits it.
  for (std::size_t count : {std::size_t{2}, std::size_t{4}, std::size_t{7}, parts.size()}) {
    if (auto list = ProfileText::ParseIntList(text, count)) {
      FUZZ_CHECK(list->size() == count);
      FUZZ_CHECK(ProfileText::ParseIntList(ProfileText::JoinInts(*list), count) == list);
    }
  }

  if (auto date = ProfileText::ParseDate(text)) {
    FUZZ_CHECK(date->hour == 0 && date->minute == 0 && date->second == 0);
    FUZZ_CHECK(ProfileText::ParseDate(ProfileText::FormatDate(*date)) == date);
    // Day arithmetic near the dates a profile holds stays on real dates.
    const auto later = ProfileText::AddDays(*date, 4);
    // Crossing a month end must not lose a day: 2024-02-27 plus 4 is 2024-03-02, and the
    // difference must again be 4.
    FUZZ_CHECK(ProfileText::WholeDays(later, *date) == 4);
  }
  if (auto moment = platform::DateTime::Parse(text)) {
    FUZZ_CHECK(platform::DateTime::Parse(moment->ToString()) == moment);
    // Going through seconds tests the calendar arithmetic, which the text round trip above does
    // not touch.
    FUZZ_CHECK(platform::DateTime::FromEpochSeconds(moment->ToEpochSeconds()) == *moment);
  }

  // Parse gives a record for any text, so there is no refusal branch; what it made of the text
  // must survive being written.
  const LocalData record = local_data::Parse(text);
  FUZZ_CHECK(local_data::Parse(local_data::Format(record)) == record);

  if (auto board = Game1DataLoader::ParseMap(text)) {
    for (const auto& row : *board)
      for (int cell : row) FUZZ_CHECK(cell >= 0 && cell <= Game1DataLoader::kMaxCell);
    FUZZ_CHECK(Game1DataLoader::ParseMap(Game1DataLoader::FormatMap(*board)) == board);
  }
  if (auto life = Game1DataLoader::ParseLife(text)) {
    FUZZ_CHECK(life->size() == static_cast<std::size_t>(Game1DataLoader::kQueue));
    // Unlike board cells, queue entries may be negative, down to the same size as the largest
    // piece.
    for (int piece : *life) FUZZ_CHECK(piece >= -Game1DataLoader::kMaxPiece && piece <= Game1DataLoader::kMaxPiece);
    FUZZ_CHECK(Game1DataLoader::ParseLife(Game1DataLoader::FormatLife(*life)) == life);
  }
  return 0;
}
