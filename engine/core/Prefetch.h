#pragma once

namespace eng {

// Ask for the cache line holding p ahead of use. Loops over thousands of objects that lie
// scattered in memory (components, nodes) call it some entries ahead, so the memory works
// while the loop does; it never faults and does nothing where the compiler has no such hint.
inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// The lines of an object's first 192 bytes, wherever it starts in its first line: all of
// a component, or a node's flags, transform, lists and scene (see Node's field order).
template <typename T>
void prefetchObject(const T* object) {
    const char* c = reinterpret_cast<const char*>(object);
    for (int offset = 0; offset < 256; offset += 64) prefetch(c + offset);
}

}  // namespace eng
