#pragma once

// The coroutine library, wherever the standard library keeps it. libstdc++ and newer libc++
// have <coroutine>; the libc++ of the web build's toolchain (13) has only the Coroutines TS's
// <experimental/coroutine>, with the same types in std::experimental. There they are brought
// into std under their standard names, which is also where clang looks for coroutine_traits,
// so that routines read std::coroutine_handle and std::suspend_always in both builds.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
