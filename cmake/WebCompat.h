// Included first in every C++ file of the browser build: what its C++ library (libc++ 13) lacks
// of what the game's code uses, so that code needs no #ifdef. std::bit_cast, by the compiler.
#pragma once
#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>

namespace std {
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
