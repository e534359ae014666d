// A second exact counter: depth-first search over edges with the deductions at every step.
#pragma once

#include "lines/counter.h"

namespace lines {

// Same contract as CountSolutions (the state limit counts search nodes); fastest on boards whose
// cells are mostly forced, and stops as soon as it has found `cap` solutions.
CountResult CountBySearch(const Board& board, const CountOptions& options = {});

}  // namespace lines
