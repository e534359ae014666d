// One piece moved down its column by gravity: the value type both number boards share.
#pragma once
#include "games_common/drop_data.h"
