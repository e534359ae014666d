// Fixed tuning values that are not in the configuration tables.
#pragma once

struct Constant {
  // Diamond price of the in-game props, indexed by prop number minus 1.
  static constexpr int COMMON_CONFIG_PROP[3] = {0, 200, 300};
};
