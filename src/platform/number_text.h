// Reading a floating-point number from text the same way on every toolchain (the browser's
// standard library has no floating-point std::from_chars).
#pragma once
#include <cstddef>
#include <string_view>

namespace platform {

// Reads a decimal number (optional '-', digits with an optional fraction and exponent, or inf and
// nan) from the start of `text`, as std::from_chars does: no leading spaces or '+', a value out
// of float's range is refused. Returns how many characters it took; 0 when there is no number
// (`value` is then left alone).
std::size_t ParseFloat(std::string_view text, float* value);

}  // namespace platform
