// What the fuzz targets share: a check that stops the run with a message, as a finding.
#pragma once
#include <cstdio>
#include <cstdlib>

// An invariant of the code under test; libFuzzer keeps the input that breaks it.
#define FUZZ_CHECK(cond)                                                              \
  do {                                                                                \
    if (!(cond)) {                                                                    \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)
