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

// The first lines of an object the block pool made (it starts blocks of whole lines on a
// line), for a loop that reads more of it than prefetchObject asks for (a node's components and
// scene lie on its third line).
template <int Lines, typename T>
void prefetchLines(const T* object) {
    const char* c = reinterpret_cast<const char*>(object);
    for (int line = 0; line < Lines; ++line) prefetch(c + 64 * line);
}

// The first two cache lines of an object the block pool made: a node's flags, position,
// children and transform (see Node's field order), or a small component. No more: every line
// asked for holds a place among the few the core can fetch at once, and lines nobody reads
// would take those places from lines that are read.
template <typename T>
void prefetchObject(const T* object) {
    prefetchLines<2>(object);
}

}  // namespace eng
