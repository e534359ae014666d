// One piece moved within its column, as the number boards report it to their screens.
#pragma once

struct sDropData {
  int srcIdx = 0;
  int dstIdx = 0;

  friend bool operator==(const sDropData&, const sDropData&) = default;
};
