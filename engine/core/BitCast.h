#pragma once

// std::bit_cast, wherever the standard library has it: libstdc++ does, the libc++ of the web
// build's toolchain (13) does not. There it is the compiler's own __builtin_bit_cast, which
// std::bit_cast is made of elsewhere: the same bits in both builds (a float's bits in a save
// or a state hash).
#include <version>
#if defined(__cpp_lib_bit_cast)
#include <bit>
#else
#include <type_traits>
namespace std {
// clang-format off (clang-format 14 folds a requires clause into the declaration after it)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
// clang-format on
}  // namespace std
#endif
